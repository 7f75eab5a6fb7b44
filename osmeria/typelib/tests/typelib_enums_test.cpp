// Every constant of the type library's enumerations, by value, in the
// generated header (compile-time checks only).
#include "talvane.h"

// EVynConst
static_assert(eMaxParamName == 30);
// The constants are named without a qualifier and compared with plain integers, which works for
// unscoped enumerations. A changed value stops this file from compiling, so the mismatch appears
// at build time and no test has to run.
static_assert(eMaxClassName == 50);
static_assert(eMaxPropName == 30);
// The size is pinned as well as the values, because C++ lets a compiler choose the width of an
// enumeration with no fixed underlying type. Another width would move any record field or argument
// that follows one of this type.
static_assert(sizeof(EVynConst) == 4);
// EVynMove
static_assert(eVynMovePan == 1);
static_assert(eVynMoveZoom == 2);
// The three moves are single bits (1, 2, 4), not a running count, so they can be combined: pan
// with zoom is 1 | 2 = 3, which equals none of the three constants. A further move would need 8,
// not 5.
static_assert(eVynMoveRotate == 4);
static_assert(sizeof(EVynMove) == 4);
// EViewMode
static_assert(eViewModeView == 1);
// Numbering starts at 1, so a zero-filled variable holds neither mode. ViewMode_Ovo below uses the
// same 1 and 2, and gives the zero a name.
static_assert(eViewModeModify == 2);
static_assert(sizeof(EViewMode) == 4);
// EHighLight
static_assert(eHighLightPoint == 128);
// These are bits 7, 8 and 9. EEnableBit gives its three high-light flags the same values, so a
// mask built from one enumeration tests correctly against the other: point with surface is 128 |
// 512 = 640 in both.
static_assert(eHighLightLine == 256);
static_assert(eHighLightSurface == 512);
static_assert(sizeof(EHighLight) == 4);
// EEnableBit
static_assert(eEnablePan == 1);
static_assert(eEnableZoom == 2);
// Pan, zoom and rotate keep the values of EVynMove (1, 2, 4), so a move can be tested directly
// against an enable mask. Changing one enumeration means changing the other.
static_assert(eEnableRotate == 4);
// The values jump from 4 to 128 here, which leaves bits 8 to 64 without a constant in this
// enumeration. The jump keeps the flag equal to eHighLightPoint.
static_assert(eEnableHighLightPoint == 128);
static_assert(eEnableHighLightLine == 256);
static_assert(eEnableHighLightSurface == 512);
static_assert(eEnableTransparency == 1024);
static_assert(eEnablePerspectiveProjection == 2048);
// This is the highest flag. All nine are distinct powers of two, so the mask with everything
// enabled is 7 + 896 + 7168 = 8071, and clearing one flag leaves the others as they were.
static_assert(eEnableNormals == 4096);
static_assert(sizeof(EEnableBit) == 4);
// EViewType
static_assert(eViewType2D == 2);
// The value is the number of dimensions itself, so 0 and 1 match no view type and a zero-filled
// field is not a valid one. ViewType_Ovo repeats the same pair.
static_assert(eViewType3D == 3);
static_assert(sizeof(EViewType) == 4);
// E3DViewProjectionType
static_assert(e3DViewProjectionTypeOrthographic == 0);
// Orthographic is 0, so a zero-filled setting reads as orthographic and there is no value for "not
// set". ProjectionType_Ovo has the same numbers.
static_assert(e3DViewProjectionTypePerspective == 1);
static_assert(sizeof(E3DViewProjectionType) == 4);
// EGeometryType
static_assert(eGeometryTypeUnknown == 0);
static_assert(eGeometryTypeWireFrame == 1);
static_assert(eGeometryTypeSurface == 2);
// Solid is 3 and wire frame is 1 here, while RenderType_Ovo has solid 1 and wire frame 2. A cast
// between the two would turn a solid into a wire frame, so a conversion has to go by name.
static_assert(eGeometryTypeSolid == 3);
static_assert(sizeof(EGeometryType) == 4);
// ESegmentType
static_assert(eSegmTypeLine == 1);
// Line and arc start at 1, so a record cleared to zero names neither segment type and the field
// has to be set explicitly.
static_assert(eSegmTypeArc == 2);
static_assert(sizeof(ESegmentType) == 4);
// EPatchType
static_assert(ePatchTypeCurvature == 1);
// As with the segment types, 0 is left without a constant, so a cleared field can be told from a
// chosen patch type.
static_assert(ePatchTypeRadius == 2);
static_assert(sizeof(EPatchType) == 4);
// ECoordinatesType
static_assert(eCoordTypeCartesian == 1);
// Polar is 2 and Cartesian 1, so a test such as "not zero" accepts both; code has to compare with
// the constant it means.
static_assert(eCoordTypePolar == 2);
static_assert(sizeof(ECoordinatesType) == 4);
// EBooleanOperation
static_assert(eBoolOpUnknown == 0);
static_assert(eBoolOpSubtract == 1);
static_assert(eBoolOpUnion == 2);
// The operations are exclusive choices, not bits: 3 is the intersection, although it is also 1 |
// 2, the values of subtract and union. Select with a comparison or a switch, not with a mask.
static_assert(eBoolOpInters == 3);
static_assert(eBoolOpClip == 4);
static_assert(sizeof(EBooleanOperation) == 4);
// Tul3State
static_assert(tulUnknown == -1);
// False is 0 but unknown is -1, so a plain truth test takes unknown for true. Compare with tulTrue
// when only a definite yes should pass. The -1 also needs a signed representation.
static_assert(tulFalse == 0);
static_assert(tulTrue == 1);
static_assert(sizeof(Tul3State) == 4);
// EObjectType
static_assert(eObjTypeNULL == 0);
// Object types run without a gap from 0 to 50, with 0 for no type. A type inserted in the middle
// would renumber those after it and break data or clients that hold the old numbers, so additions
// belong after the last one.
static_assert(eObjTypeLine == 1);
static_assert(eObjTypeMeshSection == 2);
// The generators at 3, 4 and 5 are types of their own, apart from the things they are named after:
// 3DS is 21 and SOR is 22, and their sections are 46 and 47.
static_assert(eObjType3DSGenerator == 3);
static_assert(eObjTypeSORGenerator == 4);
static_assert(eObjTypeModelGenerator == 5);
static_assert(eObjTypeFrame == 6);
static_assert(eObjType3DPoint == 7);
static_assert(eObjTypePointSet == 8);
static_assert(eObjTypeLineStrip == 9);
static_assert(eObjTypePlane == 10);
static_assert(eObjTypeBox == 11);
static_assert(eObjTypeArc == 12);
static_assert(eObjTypeFreeFormCurve == 13);
static_assert(eObjTypeArcSplineCurve == 14);
static_assert(eObjTypePipeSection == 15);
static_assert(eObjTypeNumericArray == 16);
static_assert(eObjTypeCircle == 17);
// Section types are scattered over the range (2, 15, 18, 26, 30, 38 and more), so no comparison
// such as "between 15 and 18" can tell whether an object is a section: 16 is a numeric array and
// 17 a circle.
static_assert(eObjTypeBRepSection == 18);
static_assert(eObjTypePathCollisionDetector == 19);
static_assert(eObjTypeMove == 20);
static_assert(eObjType3DS == 21);
static_assert(eObjTypeSOR == 22);
static_assert(eObjTypeGraphicItem == 23);
static_assert(eObjTypeCutEffect == 24);
static_assert(eObjTypeMeasurement == 25);
// The line section (26) is separate from the line (1) and the line strip (9); a switch that
// handles one does not cover the others.
static_assert(eObjTypeLineSection == 26);
static_assert(eObjTypeEllipse == 27);
static_assert(eObjTypeRay == 28);
static_assert(eObjTypeArray == 29);
static_assert(eObjTypeSectionOCC == 30);
static_assert(eObjTypeESPAlgorithm == 31);
static_assert(eObjTypeLabel3D == 32);
static_assert(eObjTypeViewPoint == 33);
static_assert(eObjTypeSceneItemMeasurement == 34);
static_assert(eObjTypeSceneItemAngleAnnotation == 35);
static_assert(eObjTypeOverlay == 36);
static_assert(eObjTypeListUnkn == 37);
// The label family is spread out too: 3D label 32, label section 38, smart label 41.
static_assert(eObjTypeLabelSection == 38);
static_assert(eObjTypeBRepTextSection == 39);
static_assert(eObjTypeBRepCharSection == 40);
static_assert(eObjTypeSmartLabel == 41);
static_assert(eObjTypeMesh == 42);
static_assert(eObjTypeSphere == 43);
static_assert(eObjTypePrizmInfinite == 44);
static_assert(eObjTypeArcLineStrip == 45);
static_assert(eObjType3DSSection == 46);
static_assert(eObjTypeSORSection == 47);
static_assert(eObjTypeImageOrientedSection == 48);
static_assert(eObjTypeTorus == 49);
// This is the highest object type, so a table indexed by type needs 51 entries, 0 to 50.
static_assert(eObjTypeSurfacePointArray == 50);
static_assert(sizeof(EObjectType) == 4);
// EDrawPrimitive
static_assert(ePoints == 0);
static_assert(eLines == 1);
static_assert(eLineLoop == 2);
static_assert(eLineStrip == 3);
static_assert(eTriangles == 4);
// The values 0 to 9 are those of the OpenGL primitive modes, from GL_POINTS to GL_POLYGON, so they
// can serve as the mode without a lookup. Renumbering them would draw the wrong primitives.
static_assert(eTriangleStrip == 5);
static_assert(eTriangleFan == 6);
static_assert(eQuads == 7);
static_assert(eQuadStrip == 8);
static_assert(ePolygon == 9);
// Unknown sits just past the ten modes because 0 is already taken by points. It equals no OpenGL
// mode from that list, so it has to be filtered out before the value is used as one, and a
// zero-filled variable means points, not unknown.
static_assert(eDrawPrimitiveUnknown == 10);
static_assert(sizeof(EDrawPrimitive) == 4);
// EDataType
static_assert(eDataTypeNULL == 0);
static_assert(eDataTypeDouble == 1);
static_assert(eDataTypeSingle == 2);
static_assert(eDataTypeLong == 3);
static_assert(eDataTypeShort == 4);
// Types 0 to 5 have the same numbers in ETulType, so a value of this enumeration converts to that
// one unchanged. The reverse holds only up to 5.
static_assert(eDataTypeString == 5);
static_assert(sizeof(EDataType) == 4);
// ETulType
static_assert(eTulTypeNULL == 0);
static_assert(eTulTypeDouble == 1);
static_assert(eTulTypeSingle == 2);
static_assert(eTulTypeLong == 3);
static_assert(eTulTypeShort == 4);
static_assert(eTulTypeString == 5);
// From here on ETulType goes beyond EDataType: 6, 7 and 8 have no counterpart there, so such a
// value has to be caught before it is converted down.
static_assert(eTulTypeBool == 6);
static_assert(eTulTypeIUnknown == 7);
static_assert(eTulTypeColor == 8);
static_assert(sizeof(ETulType) == 4);
// EDictionaryType_Tul
static_assert(eZubUnknown == 0);
static_assert(eZubInt == 1);
// Dictionary types have a numbering of their own: double is 2 here but 1 in ETulType, and bool is
// 3 here but 6 there. A value passed across without mapping would give the data another type.
static_assert(eZubDouble == 2);
static_assert(eZubBool == 3);
// The three-state type is separate from bool (3), since its values include -1 for unknown, which a
// bool cannot hold.
static_assert(eZub3State == 4);
static_assert(eZubString == 5);
static_assert(eZubVariant == 6);
static_assert(eZubInterface == 7);
static_assert(eZubPointer == 8);
static_assert(sizeof(EDictionaryType_Tul) == 4);
// ESymmType
static_assert(eSymmTypeNULL == 0);
static_assert(eSymmTypeAxial == 1);
static_assert(eSymmTypeMirror == 2);
// Zero means no symmetry type, and the three kinds are consecutive numbers, not flags: 3 is
// translation, not axial combined with mirror.
static_assert(eSymmTypeTranslation == 3);
static_assert(sizeof(ESymmType) == 4);
// EVynEvent
static_assert(eEventMouseHover == 0);
// The events are indexes from 0, so there is no neutral value: a zero-filled event reads as a
// mouse hover.
static_assert(eEventClientDraw == 1);
static_assert(eEventCollision == 2);
static_assert(eEventUICommand == 3);
static_assert(eEventSelection == 4);
static_assert(eEventExplorerSelection == 5);
static_assert(eEvent2DEditor == 6);
static_assert(eEventMouseSimple == 7);
static_assert(eEventMouseMove == 8);
static_assert(eEventMouseLButtonDown == 9);
static_assert(eEventMouseRButtonDown == 10);
// The same notion has another number in EEditorEvent_Tul, where the changed model structure is 2.
// Handlers of the two event sets cannot share their constants.
static_assert(eEventModelStructureChanged == 11);
static_assert(eEventMouseRButtonMove == 12);
static_assert(eEventMouseRButtonUp == 13);
// The count is not an event but the number of them: the last one is 13, so an array of eEventCount
// entries has the indexes 0 to 13. A new event goes just before it and raises it to 15.
static_assert(eEventCount == 14);
static_assert(sizeof(EVynEvent) == 4);
// EEditorEvent_Tul
static_assert(eEditEventUnknown == 0);
static_assert(eEditEventActivated == 1);
static_assert(eEditEventModelStructureChanged == 2);
static_assert(eEditEventItemStructureChanged == 3);
// Unlike EVynEvent, this set reserves 0 for unknown and has no count, so the bound of a table has
// to come from the last constant: closing is 4, which makes 5 entries.
static_assert(eEditEventClosing == 4);
static_assert(sizeof(EEditorEvent_Tul) == 4);
// EElemTypeTul
static_assert(eElTypeVertex == 0);
static_assert(eElTypeEdge == 1);
static_assert(eElTypeFace == 2);
static_assert(eElTypeEntity == 3);
// Unknown comes last here, so 0 is a real element type, the vertex. A variable of this type has to
// start as eElTypeUnknown explicitly; zero-filling it would claim a vertex.
static_assert(eElTypeUnknown == 4);
static_assert(sizeof(EElemTypeTul) == 4);
// EItemType
static_assert(eItemTypeSection == 0);
static_assert(eItemTypeLabel == 1);
// There is no unknown value: 0 is a section, and a caller without an item type cannot express that
// with these constants.
static_assert(eItemTypeViewPoint == 2);
static_assert(sizeof(EItemType) == 4);
// EModelViewFrame
static_assert(eModelViewFrameGlobal == 0);
// The global frame is 0 and so is what a zero-filled argument selects.
static_assert(eModelViewFrameEye == 1);
static_assert(sizeof(EModelViewFrame) == 4);
// EModelEntity
static_assert(eModelEntityUnknown == 0);
static_assert(eModelEntityObject == 1);
static_assert(eModelEntityModel == 2);
static_assert(sizeof(EModelEntity) == 4);
// ESTLAnalysis
static_assert(eStlAnalysAuto == 0);
static_assert(eStlAnalysPerform == 1);
// Auto is 0, which leaves perform and skip as explicit choices; a truth test would take skip (2)
// for a yes.
static_assert(eStlAnalysSkip == 2);
static_assert(sizeof(ESTLAnalysis) == 4);
// EViewReset
static_assert(eViewResetAll == 0);
// Resetting everything is 0 and the volume alone is 1, so the wider reset is what a zero argument
// asks for.
static_assert(eViewResetVolume == 1);
static_assert(sizeof(EViewReset) == 4);
// ECADFormat
static_assert(eCADFormatQMF == 0);
static_assert(eCADFormatVRML == 1);
static_assert(eCADFormatSTL == 2);
static_assert(eCADFormatAutoCADDXF == 3);
static_assert(eCADFormatAutoCADDWG == 4);
static_assert(eCADFormatSAT == 5);
static_assert(eCADFormatCSV == 6);
static_assert(eCADFormatXYZ == 7);
static_assert(eCADFormatPLY == 8);
static_assert(eCADFormatSTEP == 9);
static_assert(eCADFormatIGES == 10);
static_assert(eCADFormatBREP == 11);
static_assert(eCADFormatCSFDB == 12);
static_assert(eCADFormatDat == 13);
static_assert(eCADFormatMVX == 14);
static_assert(eCADFormatOBJ == 15);
// Unknown follows the sixteen formats 0 to 15, so its value also equals their number. Appending a
// format would take 16 and push unknown to 17, which matters to whoever stored 16. Zero is a real
// format, QMF.
static_assert(eCADFormatUnknown == 16);
static_assert(sizeof(ECADFormat) == 4);
// EModifResult
static_assert(eModifResInvalid == -1);
// Invalid is -1, so "not zero" covers both a modification and a failure. Use "greater than 0" or
// the constant itself to detect a real change: 1 passes, 0 and -1 do not.
static_assert(eModifResNoChange == 0);
static_assert(eModifResModified == 1);
static_assert(sizeof(EModifResult) == 4);
// E2DViewGeometryType
static_assert(e2DViewGeometryTypeProjection == 0);
static_assert(e2DViewGeometryTypeIntersection == 1);
static_assert(sizeof(E2DViewGeometryType) == 4);
// EParametrisationType
static_assert(eParametrisationTypePerStep == 0);
// The two parametrisations start at 0, so a cleared field means per step.
static_assert(eParametrisationTypeNormalised == 1);
static_assert(sizeof(EParametrisationType) == 4);
// EPointLocation
static_assert(ePtLocnUnknown == 0);
static_assert(ePtLocnInside == 1);
// The surface lies between inside (1) and outside (3), so "at most 2" covers inside and surface,
// but it also lets unknown (0) through unless that is tested first.
static_assert(ePtLocnSurface == 2);
static_assert(ePtLocnOutside == 3);
static_assert(sizeof(EPointLocation) == 4);
// EPointLocation2D
static_assert(ePointLocation2DUnknown == 0);
static_assert(ePointLocation2DInterval == 1);
static_assert(ePointLocation2DPoint == 2);
// Inside is 3 here and 1 in EPointLocation, where 3 means outside. Mixing the two enumerations
// would therefore invert the answer without any error.
static_assert(ePointLocation2DInside == 3);
static_assert(ePointLocation2DOutsnside == 4);
static_assert(sizeof(EPointLocation2D) == 4);
// EPageOrientation
static_assert(eOrientAuto == 0);
// Automatic orientation is 0, so a zero-filled print setting leaves the choice open instead of
// forcing portrait.
static_assert(eOrientPortrait == 1);
static_assert(eOrientLandscape == 2);
static_assert(sizeof(EPageOrientation) == 4);
// EPaperSize
static_assert(ePaperSizeUnknown == 0);
static_assert(ePaperSizeA4 == 1);
// The larger sheet has the larger number only by order of listing; the values are identifiers, not
// dimensions.
static_assert(ePaperSizeA3 == 2);
static_assert(sizeof(EPaperSize) == 4);
// EMenuCommand_Tul
static_assert(eMenuCommandSaveAs == 0);
// Separators occupy numbers in the same sequence as the commands, so a position in the menu and a
// command value stay the same thing. Removing one would shift the commands after it.
static_assert(eMenuCommandSeparator1 == 1);
static_assert(eMenuCommandFullScreen == 2);
static_assert(eMenuCommandSeparator3 == 3);
static_assert(eMenuCommandSurface == 4);
static_assert(eMenuCommandWireFrame == 5);
static_assert(eMenuCommandSeparator6 == 6);
static_assert(eMenuCommandGlobalFrame == 7);
static_assert(eMenuCommandSeparator8 == 8);
static_assert(eMenuCommandHelp == 9);
static_assert(eMenuCommandAbout == 10);
// The digit in a separator's name is not always its value: those up to 8 match, while this one is
// 11, since 9 and 10 are help and about. Use the constant, not the digit.
static_assert(eMenuCommandSeparator9 == 11);
static_assert(eMenuCommandCustomItem0 == 12);
// Custom items are consecutive, so item n is 12 + n: item 1 is 13 and item 4 is 16. Values from 17
// up name no command in this enumeration.
static_assert(eMenuCommandCustomItem1 == 13);
static_assert(eMenuCommandCustomItem2 == 14);
static_assert(eMenuCommandCustomItem3 == 15);
static_assert(eMenuCommandCustomItem4 == 16);
static_assert(sizeof(EMenuCommand_Tul) == 4);
// EMenuCmdLevel1_Tul
static_assert(eMenuCmdLevel1Normals == 100);
// First-level commands start at 100, above the highest main command (16), and the next levels at
// 200 and 300. The ranges do not overlap, so one integer identifies both level and command: 101 /
// 100 = 1.
static_assert(eMenuCmdLevel1SelectionZoom == 101);
static_assert(eMenuCmdLevel1Explorer == 102);
static_assert(sizeof(EMenuCmdLevel1_Tul) == 4);
// EMenuCmdLevel2_Tul
static_assert(eMenuCmdLevel2EditLine == 200);
static_assert(eMenuCmdLevel2EditCut == 201);
static_assert(eMenuCmdLevel2EditModify == 202);
static_assert(eMenuCmdLevel2MeasurementsModify == 203);
static_assert(eMenuCmdLevel2MeasurementsDelete == 204);
// Deleting all measurements is 205, next to deleting one at 204, so a value off by one runs a
// different command without failing. By the division above, 205 / 100 = 2 gives the level.
static_assert(eMenuCmdLevel2MeasurementsDeleteAll == 205);
static_assert(eMenuCmdLevel2ViewGrid == 206);
static_assert(eMenuCmdLevel2ViewReset == 207);
static_assert(eMenuCmdLevel2ViewFit == 208);
static_assert(eMenuCmdLevel2EditOverlay == 209);
static_assert(eMenuCmdLevel2EditClip == 210);
static_assert(eMenuCmdLevel2ViewBirdsEye == 211);
static_assert(eMenuCmdLevel2ViewPerspective == 212);
static_assert(sizeof(EMenuCmdLevel2_Tul) == 4);
// EMenuCmdLevel3_Tul
static_assert(eMenuCmdLevel1EditSelectVertices == 300);
// These names begin with eMenuCmdLevel1 although the constants belong to the third level; the
// value decides, 301 / 100 = 3. Being unscoped, they share one scope with the real first-level
// names and have to stay distinct from them.
static_assert(eMenuCmdLevel1EditSelectEdges == 301);
static_assert(eMenuCmdLevel1EditSelectSimplexes == 302);
static_assert(eMenuCmdLevel1MeasurementsAddDistance == 303);
static_assert(eMenuCmdLevel1MeasurementsAddPoint == 304);
static_assert(eMenuCmdLevel1MeasurementsAddAngle == 305);
static_assert(eMenuCmdLevel1MeasurementsStyleTransient == 306);
static_assert(eMenuCmdLevel1MeasurementsStylePersistent == 307);
// The selection of sections is 308, apart from the other selection commands at 300 to 302, so a
// range test on those three misses it.
static_assert(eMenuCmdLevel1EditSelectSections == 308);
static_assert(sizeof(EMenuCmdLevel3_Tul) == 4);
// E2DBoolParams
static_assert(e2DBoolParamShowAngles == 0);
static_assert(e2DBoolParamShowRulersOrGrid == 1);
static_assert(e2DBoolParamShowGrid == 2);
static_assert(e2DBoolParamShowSideAnnot == 3);
static_assert(e2DBoolParamShowAxesAnnot == 4);
static_assert(e2DBoolParamBreakLongDimension == 5);
static_assert(e2DBoolParamEnableHorPan == 6);
static_assert(e2DBoolParamEnableVertPan == 7);
static_assert(e2DBoolParamEnableZoom == 8);
static_assert(e2DBoolParamInterpolation == 9);
static_assert(e2DBoolParamRemoveTesselation == 10);
static_assert(e2DBoolParamDetectCurves == 11);
static_assert(e2DBoolParamMarginsWRTGeometry == 12);
static_assert(e2DBoolParamSetupHorAlignment == 13);
static_assert(e2DBoolParamSetupVertAlignment == 14);
static_assert(e2DBoolParamRulersAllSides == 15);
static_assert(e2DBoolParamApplyToAll == 16);
static_assert(e2DBoolParamShowAnnotationIsolatedItems == 17);
static_assert(e2DBoolParamDetectEdgeCurves == 18);
// Parameters are indexes and the count closes the list: 0 to 18 are valid, and 19 is the size of
// an array holding them. It has to rise with each parameter added.
static_assert(e2DBoolParamCount == 19);
static_assert(sizeof(E2DBoolParams) == 4);
// E2DIntParams
static_assert(e2DIntParamGeomType == 0);
static_assert(e2DIntParamLineWidth == 1);
static_assert(e2DIntParamDimentionLineWidth == 2);
// The constant is spelled this way in the generated header, and clients compile against that
// spelling, so the check has to use it too.
static_assert(e2DIntParameIntParamTickLineWidth == 3);
static_assert(e2DIntParamLineWidthAll == 4);
static_assert(e2DIntParamDimensionTextToLinePixelsHor == 5);
static_assert(e2DIntParamDimensionTextToLinePixelsVert == 6);
static_assert(e2DIntParamBreakLineWidth == 7);
static_assert(e2DIntParamBreakLineStyle == 8);
static_assert(e2DIntParamNewItemLineStyle == 9);
static_assert(e2DIntParamDimensionLineStyle == 10);
static_assert(e2DIntParamUserData == 11);
// Valid integer parameters are 0 to 11. Each kind of parameter numbers from 0 again, so an index
// is meaningless without its kind: 2 is a line width here and a scale among the doubles.
static_assert(e2DIntParamCount == 12);
static_assert(sizeof(E2DIntParams) == 4);
// E2DDoubleParams
static_assert(e2DDoubleParamMinTickDistHor == 0);
static_assert(e2DDoubleParamMinTickDistVert == 1);
static_assert(e2DDoubleParamScale == 2);
static_assert(e2DDoubleParamBreak == 3);
static_assert(e2DDoubleLineWidenFactor == 4);
static_assert(e2DDoubleTickSizeFactor == 5);
static_assert(e2DDoubleRulersDistFactor == 6);
static_assert(e2DDoubleBreakRatio == 7);
static_assert(e2DDoubleMinAngleEdgeCurve == 8);
static_assert(e2DDoubleMaxAngleEdgeCurve == 9);
// The count covers all ten doubles, including those whose names lack "Param", such as
// e2DDoubleBreakRatio at 7.
static_assert(e2DDoubleParamCount == 10);
static_assert(sizeof(E2DDoubleParams) == 4);
// E2DColorParams
static_assert(e2DColorParamDefaultItems == 0);
static_assert(e2DColorParamDefaultChildren == 1);
static_assert(e2DColorParamRulerLines == 2);
static_assert(e2DColorParamRulerText == 3);
static_assert(e2DColorParamBreakLine == 4);
static_assert(e2DColorOrientationText == 5);
// Six colours, 0 to 5. EColorParams_Ovo starts its constants at this same 6, so its values do not
// collide with the colours here.
static_assert(e2DColorParamCount == 6);
static_assert(sizeof(E2DColorParams) == 4);
// E2DIUnknownParams
static_assert(e2DIUnknownParamChildrenFont == 0);
static_assert(e2DIUnknownParamDimensionsFont == 1);
static_assert(e2DIUnknownParamSideAnnotationFont == 2);
static_assert(e2DIUnknownParamHorVisibleRange == 3);
static_assert(e2DIUnknownParamVertVisibleRange == 4);
static_assert(e2DIUnknownParamDrawingBounds == 5);
static_assert(e2DIUnknownParamBreakRange == 6);
static_assert(e2DIUnknownParamBreakGap == 7);
// Eight parameters, 0 to 7, whose indexes again overlap those of the other kinds.
static_assert(e2DIUnknownParamCount == 8);
static_assert(sizeof(E2DIUnknownParams) == 4);
// E3DBoolParams
static_assert(e3DBoolParamContextMenu == 0);
static_assert(e3DBoolParamUseClipboard == 1);
static_assert(e3DBoolParamClosedSurfaceHint == 2);
static_assert(e3DBoolParamDump == 3);
static_assert(e3DBoolParamMeasureShowInterm == 4);
static_assert(e3DBoolParamWantSelectEvent == 5);
static_assert(e3DBoolParam3DGrid == 6);
static_assert(e3DBoolParamGridInteractiveDefault == 7);
static_assert(e3DBoolParamGridUseAngleMeasurementDefault == 8);
static_assert(e3DBoolParamPrecisePointPicking == 9);
static_assert(e3DBoolParamExplorerSelectionNotify == 10);
static_assert(e3DBoolParamUpdateDualView == 11);
// The dual mode (12) and the update of the dual view (11) are separate switches, so setting one
// leaves the other as it was.
static_assert(e3DBoolParamDualMode == 12);
static_assert(e3DBoolParamModelStaticOnResize == 13);
static_assert(e3DBoolParamSelectionGeometricOnly == 14);
static_assert(e3DBoolParamSelectionFastApproximation == 15);
static_assert(e3DBoolParamSelectionGeometric == 16);
static_assert(e3DBoolParamBoundingBoxVisibleObjOnly == 17);
static_assert(e3DBoolParamEnableHiddenLabelRemoval == 18);
static_assert(e3DBoolParamShowAxesIcon == 19);
static_assert(e3DBoolParamLeftHandCoordinateSystem == 20);
// The 3D view has 21 flags, 0 to 20, against 19 in the 2D view. The indexes of the two views are
// unrelated: 6 is the 3D grid here and horizontal panning there.
static_assert(e3DBoolParamCount == 21);
static_assert(sizeof(E3DBoolParams) == 4);
// E3DIntParams
static_assert(e3DIntParamBackgroundType == 0);
static_assert(e3DIntParamMeasurementDigits == 1);
static_assert(e3DIntParamSnapToPointDistance == 2);
static_assert(e3DIntParamSnapToLineDistance == 3);
static_assert(e3DIntParamMeasurementStyle == 4);
static_assert(e3DIntParamMeshAutoUpdateFull == 5);
static_assert(e3DIntParamMeshAutoUpdateMedium == 6);
// Seven integer parameters, 0 to 6; an index equal to the count is already out of range.
static_assert(e3DIntParamCount == 7);
static_assert(sizeof(E3DIntParams) == 4);
// E3DDoubleParams
static_assert(e3DDoubleParamDeviationFactor == 0);
// With a count of 1 the only valid index is 0, yet the count is kept so that code looping over
// parameters works here as for the other kinds.
static_assert(e3DDoubleParamCount == 1);
static_assert(sizeof(E3DDoubleParams) == 4);
// EMeshModsAction
static_assert(eMeshActionNone == 0);
static_assert(eMeshActionNormalsFastApprox == 1);
static_assert(eMeshActionNormalsMedium == 2);
// The jump from 2 to 4 shows that the actions are bits: fast approximation with auto is 1 | 8 = 9.
// None is 0, so a truth test tells whether any action is requested.
static_assert(eMeshActionNormalsFull == 4);
static_assert(eMeshActionNormalsAuto == 8);
static_assert(sizeof(EMeshModsAction) == 4);
// EStringSource
static_assert(eStringSourceUnknown == 0);
static_assert(eStringSourceObjectName == 1);
static_assert(eStringSourceLayerName == 2);
static_assert(eStringSourceTemplate == 3);
static_assert(sizeof(EStringSource) == 4);
// EDwgVersion
static_assert(tul_vAC14 == 21);
// The values are not the number in the name: AC15 is 23, and each later version adds 2, up to 31
// for AC27. Casting 15 would match no constant.
static_assert(tul_vAC15 == 23);
static_assert(tul_vAC18 == 25);
static_assert(tul_vAC21 == 27);
static_assert(tul_vAC24 == 29);
static_assert(tul_vAC27 == 31);
static_assert(sizeof(EDwgVersion) == 4);
// EDXFVersion
static_assert(tul_vACdxf12 == 16);
// From 15 on the DXF versions share their values with the DWG ones (23, 25, 27, 29, 31). DXF 12
// has 16 of its own, and DWG AC14 (21) has no DXF counterpart, so the two sets are not
// interchangeable at the low end.
static_assert(tul_vACdxf15 == 23);
static_assert(tul_vACdxf18 == 25);
static_assert(tul_vACdxf21 == 27);
static_assert(tul_vACdxf24 == 29);
static_assert(tul_vACdxf27 == 31);
static_assert(sizeof(EDXFVersion) == 4);
// ESatVersion
static_assert(tul_ASCII_106 == 16777322);
// Each value is the number in the name added to 16777216, which is 2 to the power 24: 16777216 +
// 400 = 16777616. The number can be read back from the low 24 bits.
static_assert(tul_ASCII_400 == 16777616);
static_assert(tul_ASCII_500 == 16777716);
static_assert(tul_ASCII_600 == 16777816);
static_assert(tul_ASCII_700 == 16777916);
// The same rule holds for the longer numbers: 16777216 + 20800 = 16798016. The values still rise
// with the version, so they can be compared for older and newer.
static_assert(tul_ASCII_20800 == 16798016);
static_assert(tul_ASCII_21200 == 16798416);
static_assert(tul_ASCII_21500 == 16798716);
static_assert(sizeof(ESatVersion) == 4);
// EPointInSimplexLocation
static_assert(eSimplexPointLocationUnknown == 0);
static_assert(eSimplexPointLocationInside == 1);
static_assert(eSimplexPointLocationEdge == 2);
static_assert(eSimplexPointLocationVertex == 3);
static_assert(eSimplexPointLocationOutside == 4);
// A point off the plane (5) is told apart from one in the plane but outside the simplex (4). Code
// that wants every miss has to test both.
static_assert(eSimplexPointLocationNotInPlane == 5);
static_assert(sizeof(EPointInSimplexLocation) == 4);
// EMeshRefineType
static_assert(eMeshRefineTypeFlat == 0);
static_assert(eMeshRefineTypeButterfly == 1);
static_assert(eMeshRefineTypeLoop == 2);
static_assert(eMeshRefineTypeCatmull == 3);
static_assert(eMeshRefineTypeONE_QUAD_X_EDGE == 4);
static_assert(sizeof(EMeshRefineType) == 4);
// EMeshSmoothType
static_assert(eMeshSmoothTypeLaplacian == 0);
// One smoothing type exists and it is 0, so a zero-filled argument selects it.
static_assert(sizeof(EMeshSmoothType) == 4);
// TopAbs_ShapeEnumWox
static_assert(eShTop_COMPOUND == 0);
static_assert(eShTop_COMPSOLID == 1);
static_assert(eShTop_SOLID == 2);
static_assert(eShTop_SHELL == 3);
// The order is that of TopAbs_ShapeEnum in Open CASCADE, from the most complex shape to the
// simplest, so a smaller number is the larger container: solid 2, face 4, vertex 7. Comparisons by
// order depend on it.
static_assert(eShTop_FACE == 4);
static_assert(eShTop_WIRE == 5);
static_assert(eShTop_EDGE == 6);
static_assert(eShTop_VERTEX == 7);
static_assert(eShTop_SHAPE == 8);
// Unknown takes 9, one past the last Open CASCADE value (8), so it has to be handled before a
// value is cast to the library's type.
static_assert(eShTop_UNKNOWN == 9);
static_assert(sizeof(TopAbs_ShapeEnumWox) == 4);
// GeomAbs_ShapeWox
static_assert(GeomAbs_C0Wox == 0);
static_assert(GeomAbs_G1Wox == 1);
static_assert(GeomAbs_C1Wox == 2);
static_assert(GeomAbs_G2Wox == 3);
// The number is a rank, not the order of the derivative: C2 is 4 because G1 and G2 are ranked
// between the C classes. A test such as "at least C1" works as a comparison with 2.
static_assert(GeomAbs_C2Wox == 4);
static_assert(GeomAbs_C3Wox == 5);
static_assert(GeomAbs_CNWox == 6);
static_assert(sizeof(GeomAbs_ShapeWox) == 4);
// TopAbs_OrientationWox
static_assert(eOrnTop_FORWARD == 0);
static_assert(eOrnTop_REVERSED == 1);
// Same values as TopAbs_Orientation. Internal and external are states of their own, so "not
// forward" does not mean reversed.
static_assert(eOrnTop_INTERNAL == 2);
static_assert(eOrnTop_EXTERNAL == 3);
static_assert(sizeof(TopAbs_OrientationWox) == 4);
// gp_TrsfFormWox
static_assert(gp_IdentityWox == 0);
static_assert(gp_RotationWox == 1);
static_assert(gp_TranslationWox == 2);
static_assert(gp_PntMirrorWox == 3);
static_assert(gp_Ax1MirrorWox == 4);
static_assert(gp_Ax2MirrorWox == 5);
static_assert(gp_ScaleWox == 6);
// A compound transformation (7) is its own form, not a sum of the simpler ones, although 7 is also
// 1 | 2 | 4.
static_assert(gp_CompoundTrsfWox == 7);
static_assert(gp_OtherWox == 8);
static_assert(sizeof(gp_TrsfFormWox) == 4);
// Extrema_ExtFlagWox
static_assert(Extrema_ExtFlag_MINWox == 0);
static_assert(Extrema_ExtFlag_MAXWox == 1);
// The values are not bits: 0 | 1 gives 1, which is the maximum alone, so asking for both extremes
// takes this constant.
static_assert(Extrema_ExtFlag_MINMAXWox == 2);
static_assert(sizeof(Extrema_ExtFlagWox) == 4);
// Extrema_ExtAlgoWox
static_assert(Extrema_ExtAlgo_GradWox == 0);
static_assert(Extrema_ExtAlgo_TreeWox == 1);
static_assert(sizeof(Extrema_ExtAlgoWox) == 4);
// BRepExtrema_SupportTypeWox
static_assert(BRepExtrema_IsVertexWox == 0);
static_assert(BRepExtrema_IsOnEdgeWox == 1);
// The support types grow with the dimension of what carries the point: vertex 0, edge 1, face 2.
static_assert(BRepExtrema_IsInFaceWox == 2);
static_assert(sizeof(BRepExtrema_SupportTypeWox) == 4);
// ThreeState_Ovo
static_assert(unknownOvo == -1);
// The same three values as Tul3State, so the two convert directly, and the same care is due:
// unknown is -1 and passes a truth test.
static_assert(falseOvo == 0);
static_assert(trueOvo == 1);
static_assert(sizeof(ThreeState_Ovo) == 4);
// EDictionaryType_Ovo
static_assert(eDictTypeUnknown == 0);
static_assert(eDictTypeInt == 1);
static_assert(eDictTypeDouble == 2);
static_assert(eDictTypeBool == 3);
// Numbered exactly like EDictionaryType_Tul, 0 to 8, so a type can pass between the two sets
// unchanged as long as both are edited together.
static_assert(eDictType3State == 4);
static_assert(eDictTypeString == 5);
static_assert(eDictTypeVariant == 6);
static_assert(eDictTypeInterface == 7);
static_assert(eDictTypePointer == 8);
static_assert(sizeof(EDictionaryType_Ovo) == 4);
// EDim_Ovo
static_assert(e0D == 0);
static_assert(e1D == 1);
static_assert(e2D == 2);
static_assert(e3D == 3);
// Values 0 to 3 are the dimension itself; 4 follows them and is not a fourth dimension, so
// arithmetic on the value has to exclude it.
static_assert(eUD == 4);
static_assert(sizeof(EDim_Ovo) == 4);
// DrawPrimitive_Ovo
static_assert(ePointsOvo == 0);
static_assert(eLinesOvo == 1);
static_assert(eLineLoopOvo == 2);
static_assert(eLineStripOvo == 3);
static_assert(eTrianglesOvo == 4);
static_assert(eTriangleStripOvo == 5);
static_assert(eTriangleFanOvo == 6);
static_assert(eQuadsOvo == 7);
static_assert(eQuadStripOvo == 8);
static_assert(ePolygonOvo == 9);
// The list repeats EDrawPrimitive value for value, including this one after the ten OpenGL modes.
static_assert(eDrawPrimitiveUnknownOvo == 10);
static_assert(sizeof(DrawPrimitive_Ovo) == 4);
// ShapeType_Ovo
static_assert(eShTypeCompoundOvo == 0);
static_assert(eShTypeCompsolidOvo == 1);
static_assert(eShTypeSolidOvo == 2);
static_assert(eShTypeShellOvo == 3);
static_assert(eShTypeFaceOvo == 4);
static_assert(eShTypeWireOvo == 5);
static_assert(eShTypeEdgeOvo == 6);
static_assert(eShTypeVertexOvo == 7);
static_assert(eShTypeShapeOvo == 8);
// The list repeats TopAbs_ShapeEnumWox, so both describe a shape with the same number, 0 to 9.
static_assert(eShTypeUnknownOvo == 9);
static_assert(sizeof(ShapeType_Ovo) == 4);
// BRepOrientation_Ovo
static_assert(eBRepOrientationForward == 0);
static_assert(eBRepOrientationReversed == 1);
static_assert(eBRepOrientationInternal == 2);
static_assert(eBRepOrientationExternal == 3);
static_assert(sizeof(BRepOrientation_Ovo) == 4);
// JoinType_Ovo
static_assert(eJoinTypeArc == 0);
static_assert(eJoinTypeTangent == 1);
static_assert(eJoinTypeIntersection == 2);
static_assert(sizeof(JoinType_Ovo) == 4);
// Continuity_Ovo
static_assert(eCont_C0 == 0);
static_assert(eCont_G1 == 1);
static_assert(eCont_C1 == 2);
static_assert(eCont_G2 == 3);
static_assert(eCont_C2 == 4);
static_assert(eCont_C3 == 5);
// The ranks equal those of GeomAbs_ShapeWox, with CN highest, so a comparison for "at least as
// smooth" gives the same answer in either set.
static_assert(eCont_CN == 6);
static_assert(sizeof(Continuity_Ovo) == 4);
// ESurfaceType_Ovo
static_assert(eSurfTypeUnknown == 0);
static_assert(eSurfTypeBSpline == 1);
static_assert(eSurfTypeBezier == 2);
static_assert(eSurfTypePlane == 3);
static_assert(eSurfTypeCylinder == 4);
static_assert(eSurfTypeCone == 5);
static_assert(eSurfTypeSphere == 6);
static_assert(eSurfTypeTorus == 7);
static_assert(eSurfTypeRectangle == 8);
static_assert(eSurfTypeSurfaceOfRevolution == 9);
static_assert(eSurfTypeLinearExtrusion == 10);
static_assert(eSurfTypeOffset == 11);
static_assert(eSurfTypePlate == 12);
// The surface types run from 0 to 13, with plane at 3 and rectangle at 8 as separate types, so a
// test for a plane alone does not catch a rectangle.
static_assert(eSurfTypeComposite == 13);
static_assert(sizeof(ESurfaceType_Ovo) == 4);
// PointVs2dLineLocation_Ovo
static_assert(ePointVs2dLineLocationOvoUnknown == 0);
static_assert(ePointVs2dLineLocationOvoOutside == 1);
static_assert(ePointVs2dLineLocationOvoLeft == 2);
static_assert(ePointVs2dLineLocationOvoRight == 3);
static_assert(ePointVs2dLineLocationOvoInside == 4);
// Up to 4 this agrees with PointVs2dCurveLocation_Ovo; from 5 on they part: origin here, first end
// there.
static_assert(ePointVs2dLineLocationOvoOrigin == 5);
static_assert(ePointVs2dLineLocationOvoBefore == 6);
static_assert(ePointVs2dLineLocationOvoAfter == 7);
static_assert(sizeof(PointVs2dLineLocation_Ovo) == 4);
// PointVs2dCurveLocation_Ovo
static_assert(ePointVs2dCurveLocationOvoUnknown == 0);
static_assert(ePointVs2dCurveLocationOvoOutside == 1);
static_assert(ePointVs2dCurveLocationOvoLeft == 2);
static_assert(ePointVs2dCurveLocationOvoRight == 3);
static_assert(ePointVs2dCurveLocationOvoInside == 4);
static_assert(ePointVs2dCurveLocationOvoFirstEnd == 5);
static_assert(ePointVs2dCurveLocationOvoLastEnd == 6);
// Internal (7) and inside (4) are two different answers, so they cannot be used for one another.
static_assert(ePointVs2dCurveLocationOvoInternal == 7);
static_assert(sizeof(PointVs2dCurveLocation_Ovo) == 4);
// PointVsCurveLocation_Ovo
static_assert(ePointVsCurveLocationOvoUnknown == 0);
static_assert(ePointVsCurveLocationOvoOutside == 1);
// The first end is 2 here but 5 in the 2D set, where 2 means left. Results of the 2D and 3D tests
// need separate switches.
static_assert(ePointVsCurveLocationOvoFirstEnd == 2);
static_assert(ePointVsCurveLocationOvoLastEnd == 3);
static_assert(ePointVsCurveLocationOvoInternal == 4);
static_assert(sizeof(PointVsCurveLocation_Ovo) == 4);
// PointVsSurfaceLocation_Ovo
static_assert(ePointVsSurfaceLocationOvoUnknown == 0);
static_assert(ePointVsSurfaceLocationOvoUnknownOutside == 1);
static_assert(ePointVsSurfaceLocationOvoNegativeSide == 2);
static_assert(ePointVsSurfaceLocationOvoPositiveSide == 3);
// On the surface is 4 for a point, but 5 for a curve, where 4 means intersection.
static_assert(ePointVsSurfaceLocationOvoOnSurface == 4);
static_assert(sizeof(PointVsSurfaceLocation_Ovo) == 4);
// CurveVsSurfaceLocation_Ovo
static_assert(eCurveVsSurfaceLocationOvoUnknown == 0);
static_assert(eCurveVsSurfaceLocationOvoUnknownOutside == 1);
static_assert(eCurveVsSurfaceLocationOvoNegativeSide == 2);
static_assert(eCurveVsSurfaceLocationOvoPositiveSide == 3);
static_assert(eCurveVsSurfaceLocationOvoIntersection == 4);
static_assert(eCurveVsSurfaceLocationOvoOnSurface == 5);
static_assert(sizeof(CurveVsSurfaceLocation_Ovo) == 4);
// SurfaceVsSurfaceLocation_Ovo
static_assert(eSurfaceVsSurfaceLocationOvoUnknown == 0);
static_assert(eSurfaceVsSurfaceLocationOvoUnknownOutside == 1);
static_assert(eSurfaceVsSurfaceLocationOvoNegativeSide == 2);
static_assert(eSurfaceVsSurfaceLocationOvoPositiveSide == 3);
static_assert(eSurfaceVsSurfaceLocationOvoIntersection == 4);
// The first five values match CurveVsSurfaceLocation_Ovo. The last, 5, stands in the place that
// "on surface" has there.
static_assert(eSurfaceVsSurfaceLocationOvoCoinside == 5);
static_assert(sizeof(SurfaceVsSurfaceLocation_Ovo) == 4);
// ViewMode_Ovo
static_assert(eViewModeOvoUnknown == 0);
static_assert(eViewModeOvoView == 1);
static_assert(eViewModeOvoModify == 2);
static_assert(sizeof(ViewMode_Ovo) == 4);
// ViewType_Ovo
static_assert(eViewTypeOvo2D == 2);
static_assert(eViewTypeOvo3D == 3);
static_assert(sizeof(ViewType_Ovo) == 4);
// RenderType_Ovo
static_assert(eRenderTypeOvoUnknown == 0);
static_assert(eRenderTypeOvoSolid == 1);
// Wire frame is 2 and solid 1, the reverse order of EGeometryType, so map by name.
static_assert(eRenderTypeOvoWireFrame == 2);
static_assert(sizeof(RenderType_Ovo) == 4);
// ProjectionType_Ovo
static_assert(eProjectionTypeOvoOrthographic == 0);
static_assert(eProjectionTypeOvoPerspective == 1);
static_assert(sizeof(ProjectionType_Ovo) == 4);
// ViewBoolAttribute_Ovo
static_assert(eViewBoolAttributeOvoUnknown == 0);
static_assert(eViewBoolAttributeOvoShowNormals == 1);
// These are selectors, not bits: 2 names the second attribute, and 1 | 2 = 3 names none.
static_assert(eViewBoolAttributeOvoEnableSurfaceHighLighting == 2);
static_assert(sizeof(ViewBoolAttribute_Ovo) == 4);
// EColorParams_Ovo
static_assert(eColorParamOvoSelectedEntity == 6);
static_assert(eColorParamOvoCurrentEntity == 7);
// Unknown is 8, after the two entities at 6 and 7, so 0 has no constant here and does not mean
// unknown.
static_assert(eColorParamOvoUnknown == 8);
static_assert(sizeof(EColorParams_Ovo) == 4);
