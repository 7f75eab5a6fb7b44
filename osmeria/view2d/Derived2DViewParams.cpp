// Derived2DViewCtxt: the parameter contexts ITulContext (Boolean, integer,
// double and object parameters) and ITulContext2 (colours).
//
// Messages go to the geometry library's error stack: a rejected value at
// level 0 with 0x8002000F, an unknown id at level 1 with S_OK (a Boolean
// write of an unknown id answers 0x8002000F). The Boolean, integer and
// double methods and GetParam clear the stack first (the reads only once
// their output pointer is known to be there); GetParamCount and the colour
// methods leave it alone. Null output pointers: S_OK, nothing written.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ColourBytes.h"
#include "Derived2DViewCtxt.h"
#include "interfaces/ComWrapper.h"
#include "scene/com/Range2DOI.h"
#include "scene/items/SceneItem2DText.h"
#include "tulbl64/wrappers.h"
#include "tulgme64/GeomModule.h"

namespace Ovo {

namespace {

// Turns parameter ids into reads and writes of the fields of one view context, which m_pOwner
// points to in both interface classes. Booleans share the lookup FindBoolSlot, and colours other
// than the side annotation's share ColourBytesOf, so a read and a write of an id reach the same
// storage. Integers and doubles have separate switches for reading and writing, so a new id needs
// a case in both. Range checks come before the assignment, so a rejected value leaves the old one
// in place. Objects go out through GiveInVariant as references that the receiver must release.
constexpr HRESULT kNotImplemented = Derived2DViewCtxt::kNotImplemented;
// Colour ids run from 0 to the stroke colour, which has the enumeration's
// count value.
constexpr int kColorParamLast = e2DColorParamCount;

constexpr const char* kUnknownBool = "Unknown Boolean parameter";
constexpr const char* kUnknownInt = "Unknown integer parameter";
constexpr const char* kUnknownDouble = "Unknown Double parameter";
constexpr const char* kUnknownObject = "Unknown parameter id";
constexpr const char* kBadGeomType = "Valid values for geom type are enumerated in E2DViewGeometryType";
constexpr const char* kBadLineWidth = "Line width must be greater than 0";
constexpr const char* kBadTextDistance = "Text to line distance must not be negative";
constexpr const char* kBadBreakWidth = "Break line width must be greater than 0";
constexpr const char* kBadBreakStyle = "Break line style must be positive or 0";
constexpr const char* kBadNewItemStyle = "New item line style must be in 0 to 4 range";
constexpr const char* kBadDimensionStyle = "Dimension line style must be in 0 to 4 range";

// Break threshold b in [2, 7] and the parameter v in [0, 1]: b = 2 (1 - v) + 7 v.
constexpr double kBreakThresholdMin = 2.0;
// Reading and writing the break parameter both use this pair, so a value survives the round trip:
// v = 0.4 is stored as 2 * 0.6 + 7 * 0.4 = 4, and reads back as (4 - 2) / 5 = 0.4.
constexpr double kBreakThresholdSpan = 5.0;
// Tick size and distance factors below this leave the rulers arranged.
constexpr double kFactorMin = 0.001;

// Only records the message; the caller picks the result code, since an unknown id is answered
// differently by a Boolean write than by the other methods.
void Unknown(const char* message) { theState.PushError(message, StateGeom::kLevelNotice); }

// Returns the code as well as pushing the message, so that a setter can leave with "return
// Reject(...)" before it has changed anything.
HRESULT Reject(const char* message) {
  theState.PushError(message, StateGeom::kLevelError);
  return kOiBadArgument;
}

// Widths and styles are kept in bytes; larger values stop at 255.
BYTE ClampToByte(int v) { return static_cast<BYTE>(std::clamp(v, 0, 255)); }

// VARIANT_TRUE is -1, not 1, so a plain conversion from bool would give a value that fails a
// comparison with VARIANT_TRUE.
VARIANT_BOOL ToVb(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// Where a Boolean parameter is kept: a flag, or a byte read as non-zero.
struct BoolSlot {
  // One of the two pointers is set once FindBoolSlot has returned true. With both null, Get and
  // Set would dereference a null byte pointer, so a slot must not be used after a failed lookup.
  bool* flag = nullptr;
  BYTE* byte = nullptr;
  bool Get() const { return flag != nullptr ? *flag : *byte != 0; }
  void Set(bool v) const {
    if (flag != nullptr)
      *flag = v;
    else
      *byte = v ? 1 : 0;
  }
};

// The slot points into the context itself and is valid only as long as the context is. For an
// unknown id the slot is left as it was.
bool FindBoolSlot(Derived2DViewCtxt& c, int id, BoolSlot& s) {
  RC2D& rc = c.m_rc;
  switch (id) {
    case e2DBoolParamShowAngles: s.flag = &rc.m_bAngleLabels; return true;
    case e2DBoolParamShowRulersOrGrid: s.flag = &rc.m_bShowRulers; return true;
    case e2DBoolParamShowGrid: s.flag = &rc.m_bGridMode; return true;
    case e2DBoolParamShowSideAnnot: s.flag = &c.m_bShowSideAnnot; return true;
    case e2DBoolParamShowAxesAnnot: s.flag = &c.m_bShowAxesGlyph; return true;
    case e2DBoolParamBreakLongDimension: s.flag = &c.m_rulers.m_bBreakLong; return true;
    case e2DBoolParamEnableHorPan: s.flag = &rc.m_bPanX; return true;
    case e2DBoolParamEnableVertPan: s.flag = &rc.m_bPanY; return true;
    case e2DBoolParamEnableZoom: s.flag = &rc.m_bZoom; return true;
    case e2DBoolParamInterpolation: s.flag = &c.m_bInterpolation; return true;
    case e2DBoolParamRemoveTesselation: s.flag = &c.m_bRemoveTesselation; return true;
    case e2DBoolParamDetectCurves: s.flag = &c.m_bDetectCurves; return true;
    // The ruler options are elements of a byte array, not bool members, which is why the slot
    // needs its second pointer.
    case e2DBoolParamMarginsWRTGeometry: s.byte = &rc.m_abRuler[RC2D::eRulerMarginsWRTGeometry]; return true;
    case e2DBoolParamSetupHorAlignment: s.byte = &rc.m_abRuler[RC2D::eRulerSetupHorAlignment]; return true;
    case e2DBoolParamSetupVertAlignment: s.byte = &rc.m_abRuler[RC2D::eRulerSetupVertAlignment]; return true;
    case e2DBoolParamRulersAllSides: s.flag = &c.m_rulers.m_bAllSides; return true;
    case e2DBoolParamApplyToAll: s.flag = &c.m_bApplyToAll; return true;
    case e2DBoolParamShowAnnotationIsolatedItems: s.byte = &rc.m_abRuler[RC2D::eRulerShowAnnotIsolated]; return true;
    // The value is passed on without inversion: switching edge curve detection on sets
    // m_bSkipPrimaryAngles to true. SetBoolParam keeps a second copy in the rulers.
    case e2DBoolParamDetectEdgeCurves: s.flag = &rc.m_bSkipPrimaryAngles; return true;
    default: return false;
  }
}

// The colour bytes of ids 0 to 4 and 6; null for the side annotation's (5)
// and for ids out of range.
BYTE* ColourBytesOf(Derived2DViewCtxt& c, int id) {
  // The result is the live storage of three bytes, not a copy, so writing through it changes the
  // context. Both colour methods check the range and divert the side annotation's id before they
  // call this, and so do not meet the null.
  switch (id) {
    case e2DColorParamDefaultItems: return c.m_rc.m_rgbCurrent;
    case e2DColorParamDefaultChildren: return c.m_rc.m_rgbLabel;
    case e2DColorParamRulerLines: return c.m_rulers.m_rgbLine;
    case e2DColorParamRulerText: return c.m_rulers.m_rgbText;
    case e2DColorParamBreakLine: return c.m_rulers.m_rgbBreak;
    case kColorParamLast: return c.m_rc.m_rgbStroke;
    default: return nullptr;
  }
}

// Hands an interface out in the variant (type 13, the reference of the
// query). Object: an interface or a wrapper (RefObj).
template <class Object>
HRESULT GiveInVariant(Object* object, REFIID iid, VARIANT* value) {
  void* p = nullptr;
  const HRESULT hr = object->QueryInterface(iid, &p);
  // Success with a null pointer counts as no object. Any code other than S_OK is passed on, and
  // the variant is left untouched in both cases.
  if (hr != S_OK || p == nullptr) return hr == S_OK ? kOiNoObject : hr;
  // The variant is overwritten without being cleared, so it must not hold anything that still has
  // to be released.
  value->vt = VT_UNKNOWN;
  // The pointer is the one queried for iid; the cast holds because a COM interface begins with the
  // IUnknown methods. The query's reference passes to the variant, and clearing the variant
  // releases it.
  value->punkVal = static_cast<IUnknown*>(p);
  return S_OK;
}

}  // namespace

// ---------------------------------------------------------------- ITulContext

HRESULT Derived2DViewCtxt::XTulContext::GetParamCount(ETulType type, int* count) {
  if (count == nullptr) return S_OK;
  constexpr int kDoubles = e2DDoubleParamCount;
  constexpr int kInts = e2DIntParamCount;
  constexpr int kBools = e2DBoolParamCount;
  constexpr int kObjects = e2DIUnknownParamCount;
  // The last colour id is itself valid, hence the + 1: ids 0 to 6 make 7 colours.
  constexpr int kColours = kColorParamLast + 1;
  switch (type) {
    case eTulTypeDouble: *count = kDoubles; break;
    case eTulTypeLong: *count = kInts; break;
    case eTulTypeBool: *count = kBools; break;
    case eTulTypeIUnknown: *count = kObjects; break;
    case eTulTypeColor: *count = kColours; break;
    // The null type asks for the total over the five kinds.
    case eTulTypeNULL: *count = kDoubles + kInts + kBools + kObjects + kColours; break;
    // A type without parameters here is not an error: the count is 0 and the result S_OK.
    default: *count = 0; break;
  }
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::GetIntParam(int id, int* value) {
  theState.ClearErrors();
  Derived2DViewCtxt& c = *m_pOwner;
  const Rulers& r = c.m_rulers;
  int v = 0;
  switch (id) {
    case e2DIntParamGeomType: v = c.m_nGeomType; break;
    case e2DIntParamLineWidth: v = c.m_rc.m_nLineWidth; break;
    case e2DIntParamDimentionLineWidth: v = r.m_nDimLineWidth; break;
    case e2DIntParameIntParamTickLineWidth: v = r.m_nTickLineWidth; break;
    // One number stands for three widths that may differ, and the smallest is reported: 3, 1 and 2
    // read as 1. After a write through the same id all three are equal and the read returns that
    // width.
    case e2DIntParamLineWidthAll: v = std::min({c.m_rc.m_nLineWidth, r.m_nDimLineWidth, r.m_nTickLineWidth}); break;
    case e2DIntParamDimensionTextToLinePixelsHor: v = r.GetLabelOffset(true); break;
    case e2DIntParamDimensionTextToLinePixelsVert: v = r.GetLabelOffset(false); break;
    case e2DIntParamBreakLineWidth: v = r.m_nBreakWidth; break;
    case e2DIntParamBreakLineStyle: v = r.m_nBreakStyle; break;
    case e2DIntParamNewItemLineStyle: v = c.m_nNewItemLineStyle; break;
    case e2DIntParamDimensionLineStyle: v = r.m_nDimLineStyle; break;
    case e2DIntParamUserData: v = c.m_nUserData; break;
    // Returns before the output is written, so the caller's variable keeps its old content while
    // the result is still S_OK. Callers have to look at the error stack to notice.
    default: Unknown(kUnknownInt); return S_OK;
  }
  if (value != nullptr) *value = v;
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::SetIntParam(int id, int value) {
  theState.ClearErrors();
  Derived2DViewCtxt& c = *m_pOwner;
  Rulers& r = c.m_rulers;
  switch (id) {
    case e2DIntParamGeomType:
      // Only these two enumeration values are accepted; anything else would be kept as a geometry
      // type that the enumeration does not list.
      if (value != e2DViewGeometryTypeProjection && value != e2DViewGeometryTypeIntersection) return Reject(kBadGeomType);
      c.m_nGeomType = value;
      return S_OK;
    case e2DIntParamLineWidth:
      if (value < 1) return Reject(kBadLineWidth);
      // The lower end is rejected but the upper end is clamped without a message: 0 fails, while
      // 300 succeeds and reads back as 255.
      c.m_rc.m_nLineWidth = ClampToByte(value);
      return S_OK;
    case e2DIntParamDimentionLineWidth:
      if (value < 1) return Reject(kBadLineWidth);
      r.m_nDimLineWidth = ClampToByte(value);
      return S_OK;
    case e2DIntParameIntParamTickLineWidth:
      if (value < 1) return Reject(kBadLineWidth);
      r.m_nTickLineWidth = ClampToByte(value);
      return S_OK;
    case e2DIntParamLineWidthAll:
      if (value < 1) return Reject(kBadLineWidth);
      c.m_rc.m_nLineWidth = r.m_nDimLineWidth = r.m_nTickLineWidth = ClampToByte(value);
      return S_OK;
    case e2DIntParamDimensionTextToLinePixelsHor:
    case e2DIntParamDimensionTextToLinePixelsVert:
      if (value < 0) return Reject(kBadTextDistance);
      // Both directions share the check, and the id then selects the side. The offset is handed
      // over as an int, without the byte clamp used for the widths.
      r.SetLabelOffset(id == e2DIntParamDimensionTextToLinePixelsHor, value);
      return S_OK;
    case e2DIntParamBreakLineWidth:
      if (value < 1) return Reject(kBadBreakWidth);
      r.m_nBreakWidth = ClampToByte(value);
      return S_OK;
    case e2DIntParamBreakLineStyle:
      if (value < 0) return Reject(kBadBreakStyle);
      // Unlike the two styles below, this one has no upper limit of 4: 7 is kept as 7, and 300 as
      // 255.
      r.m_nBreakStyle = ClampToByte(value);
      return S_OK;
    case e2DIntParamNewItemLineStyle:
      if (value < 0 || value > 4) return Reject(kBadNewItemStyle);
      // The check above has limited the value to 0 to 4, so the cast to a byte cannot lose
      // anything.
      c.m_nNewItemLineStyle = static_cast<BYTE>(value);
      return S_OK;
    case e2DIntParamDimensionLineStyle:
      if (value < 0 || value > 4) return Reject(kBadDimensionStyle);
      r.m_nDimLineStyle = static_cast<BYTE>(value);
      return S_OK;
    case e2DIntParamUserData:
      // The host's own number: any int is accepted, negative ones included.
      c.m_nUserData = value;
      return S_OK;
    default:
      Unknown(kUnknownInt);
      return S_OK;
  }
}

HRESULT Derived2DViewCtxt::XTulContext::GetDoubleParam(int id, double* value) {
  if (value == nullptr) return S_OK;
  theState.ClearErrors();
  const Derived2DViewCtxt& c = *m_pOwner;
  const Rulers& r = c.m_rulers;
  switch (id) {
    case e2DDoubleParamMinTickDistHor: *value = r.m_sides[0].m_dMinTickDistance; break;
    case e2DDoubleParamMinTickDistVert: *value = r.m_sides[1].m_dMinTickDistance; break;
    // Inverse of the mapping in SetDoubleParam: the stored threshold 2 reads as 0 and 7 reads as
    // 1.
    case e2DDoubleParamBreak: *value = (r.m_dBreakThreshold - kBreakThresholdMin) / kBreakThresholdSpan; break;
    // The output is not written for this id, nor for an unknown one, so the caller should
    // initialise its variable.
    case e2DDoubleLineWidenFactor: break;  // accepted, nothing to read
    case e2DDoubleTickSizeFactor: *value = r.m_dTickSizeFactor; break;
    case e2DDoubleRulersDistFactor: *value = r.m_dDistanceFactor; break;
    case e2DDoubleBreakRatio: *value = r.m_fBreakRatio; break;
    case e2DDoubleMinAngleEdgeCurve: *value = c.m_dMinEdgeAngle; break;
    case e2DDoubleMaxAngleEdgeCurve: *value = c.m_dMaxEdgeAngle; break;
    default: Unknown(kUnknownDouble); break;
  }
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::SetDoubleParam(int id, double value) {
  theState.ClearErrors();
  Derived2DViewCtxt& c = *m_pOwner;
  Rulers& r = c.m_rulers;
  switch (id) {
    case e2DDoubleParamMinTickDistHor: r.m_sides[0].m_dMinTickDistance = value; break;
    case e2DDoubleParamMinTickDistVert: r.m_sides[1].m_dMinTickDistance = value; break;
    case e2DDoubleParamBreak: {
      // fmin / fmax take NaN to the upper end.
      const double v = std::fmax(0.0, std::fmin(1.0, value));
      // At v = 0 this gives exactly 2 and at v = 1 exactly 7; the clamp before it keeps the
      // threshold inside that interval for any input.
      r.m_dBreakThreshold = kBreakThresholdMin * (1.0 - v) + (kBreakThresholdMin + kBreakThresholdSpan) * v;
      break;
    }
    case e2DDoubleLineWidenFactor: break;  // accepted, ignored
    // This factor and the next go through the rulers' own setters, while the other doubles are
    // assigned directly. Keep the calls when changing this switch.
    case e2DDoubleTickSizeFactor: r.SetTickSizeFactor(value); break;
    case e2DDoubleRulersDistFactor: r.SetDistanceFactor(value); break;
    case e2DDoubleBreakRatio:
      // Converting a double beyond the float range is undefined in C++, so the value is limited
      // first: 1e40 is stored as FLT_MAX, and so is NaN. Since a float is kept, 0.1 reads back
      // only approximately.
      r.m_fBreakRatio = static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
      break;
    case e2DDoubleMinAngleEdgeCurve: c.m_dMinEdgeAngle = value; break;
    case e2DDoubleMaxAngleEdgeCurve: c.m_dMaxEdgeAngle = value; break;
    default: Unknown(kUnknownDouble); break;
  }
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::GetBoolParam(int id, VARIANT_BOOL* value) {
  if (value == nullptr) return S_OK;
  theState.ClearErrors();
  BoolSlot slot;
  if (!FindBoolSlot(*m_pOwner, id, slot)) {
    Unknown(kUnknownBool);
    return S_OK;
  }
  *value = ToVb(slot.Get());
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::SetBoolParam(int id, VARIANT_BOOL value) {
  theState.ClearErrors();
  Derived2DViewCtxt& c = *m_pOwner;
  // Any non-zero value counts as true, so a host that passes 1 instead of VARIANT_TRUE gets the
  // same result.
  const bool v = value != 0;
  BoolSlot slot;
  // The lookup also validates the id, so nothing has been changed when an unknown one is refused.
  if (!FindBoolSlot(c, id, slot)) {
    Unknown(kUnknownBool);
    return kOiBadArgument;
  }
  switch (id) {
    case e2DBoolParamBreakLongDimension:
      slot.Set(v);
      // Follows the store, so that whatever the invalidation triggers sees the new flag.
      c.InvalidateRulers();
      break;
    case e2DBoolParamRulersAllSides:
      // Here the slot has only served to validate the id; the rulers' setter receives the value
      // instead of the flag being written directly.
      c.m_rulers.SetAllSides(v);
      break;
    case e2DBoolParamDetectEdgeCurves:
      slot.Set(v);
      // The setting exists twice, in the render context and in the rulers. GetBoolParam reads only
      // the first, so a write that missed this one would go unnoticed there.
      c.m_rulers.m_bEdgeCurves = v;
      break;
    default:
      slot.Set(v);
      break;
  }
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext::GetStringParam(int, BSTR*) { return kNotImplemented; }
HRESULT Derived2DViewCtxt::XTulContext::SetStringParam(int, char*) { return kNotImplemented; }

HRESULT Derived2DViewCtxt::XTulContext::GetParam(int id, VARIANT* value) {
  if (value == nullptr) return S_OK;
  theState.ClearErrors();
  Derived2DViewCtxt& c = *m_pOwner;
  switch (id) {
    case e2DIUnknownParamChildrenFont:  // through the context's own query
      // A failure of either font query is reported as kOiNoObject, whatever code the query gave;
      // the cases below pass the query's own code on.
      return GiveInVariant(&c.m_x2DView_Tul, IID_IVynFont, value) == S_OK ? S_OK : kOiNoObject;
    case e2DIUnknownParamDimensionsFont:
      return GiveInVariant(c.m_rulers.GetFont(), IID_IVynFont, value) == S_OK ? S_OK : kOiNoObject;
    case e2DIUnknownParamSideAnnotationFont:
      // Called for its effect, with the result ignored, before the font interface is handed out;
      // keep this order.
      c.GetSideAnnotation(true);
      return GiveInVariant(&c.m_xFontSide, IID_IVynFont, value);
    case e2DIUnknownParamHorVisibleRange: return GiveInVariant(&c.m_xRangeX, IID_IRange, value);
    case e2DIUnknownParamVertVisibleRange: return GiveInVariant(&c.m_xRangeY, IID_IRange, value);
    case e2DIUnknownParamDrawingBounds: {
      RangeR12D bounds;
      c.m_rulers.GetGeometryBounds(bounds);
      // The bounds are computed at each call and go out in a new object, whereas the visible
      // ranges above are members of the context.
      return GiveInVariant(new Range2DOI(bounds), IID_IRectangleAxisAligned_Tul, value);
    }
    case e2DIUnknownParamBreakRange:
    case e2DIUnknownParamBreakGap: {
      // The wrapper keeps the context, and with it the range, alive.
      RangeR1* range = id == e2DIUnknownParamBreakRange ? &c.m_rulers.m_rangeBreak : &c.m_rulers.m_rangeGap;
      return GiveInVariant(new RangeR1OI(range, &c.m_x2DView_Tul), IID_IRange, value);
    }
    default:
      Unknown(kUnknownObject);
      return S_OK;
  }
}

// Fails without looking at the arguments, and leaves the error stack as it is.
HRESULT Derived2DViewCtxt::XTulContext::SetParam(int, VARIANT*) { return kNotImplemented; }

// ---------------------------------------------------------------- ITulContext2

HRESULT Derived2DViewCtxt::XTulContext2::GetColorParam(int id, float* red, float* green, float* blue, float*) {
  Derived2DViewCtxt& c = *m_pOwner;
  // A bad id is reported by the result alone, without a message on the stack. The check also keeps
  // the null of ColourBytesOf away from the conversion below.
  if (id < 0 || id > kColorParamLast) return kOiBadIndex;
  // This colour belongs to the side annotation's font object, which has no bytes in ColourBytesOf.
  // The fourth component is ignored in both colour methods.
  if (id == e2DColorOrientationText) return c.m_xFontSide.GetColor(red, green, blue);
  BytesToUnits(ColourBytesOf(c, id), red, green, blue);
  return S_OK;
}

HRESULT Derived2DViewCtxt::XTulContext2::SetColorParam(int id, float red, float green, float blue, float) {
  Derived2DViewCtxt& c = *m_pOwner;
  if (id < 0 || id > kColorParamLast) return kOiBadIndex;
  if (id == e2DColorOrientationText) return c.m_xFontSide.SetColor(red, green, blue);
  BYTE rgb[3];
  UnitsToBytes(red, green, blue, rgb);
  // With apply-to-all on, the two default colours are also pushed to the network or text items
  // already in the model. Other ids, and all ids with the option off, change only the stored
  // colour.
  if (c.m_bApplyToAll && id == e2DColorParamDefaultItems) {
    c.m_model.SetColor(rgb, SceneItem2D::eTypeNetwork, true);
    // Records that the model's items were recoloured; nothing in this method resets it, even when
    // a later write comes with the option off.
    c.m_bItemColorApplied = true;
  } else if (c.m_bApplyToAll && id == e2DColorParamDefaultChildren) {
    c.m_model.SetColor(rgb, SceneItem2D::eTypeText, true);
    c.m_bChildrenColorApplied = true;
  }
  // Runs in the apply-to-all cases too, so the stored default and the recoloured items agree.
  std::copy(rgb, rgb + 3, ColourBytesOf(c, id));
  return S_OK;
}

}  // namespace Ovo
