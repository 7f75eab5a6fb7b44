// The 2D view of the control: a 2D scene (Model2D) drawn through a GDI
// render context (RC2D) with rulers or a labelled grid around it, an
// optional side annotation and axes glyph, painted through an off-screen
// bitmap, over an optional background bitmap, with a freehand mouse stroke
// while a sketch is open. The control forwards painting, sizing, mouse and
// keys to it; the host reaches it through its COM parts.
//
// Render context fields used for this view (RC2D carries them):
// - m_nState the interaction mode (1 right drag, 2 idle, 4 zoom window,
//   5 measuring, 6 freehand stroke), m_nSubState the measuring sub-mode;
// - m_rcClip the window rectangle, m_rangeView the visible ranges;
// - m_rangeRuler and m_nRangeState the pending visible range and its axis
//   (2 none), applied by the next layout;
// - m_abRuler[RC2D::eRulerAlignType] the alignment type (255 none) and the
//   other ruler bytes (margins, alignment set-up, isolated-item annotation,
//   widening);
// - m_bLandscape, m_nOutputMode (1 metafile or printer), m_pDC;
// - m_rgbCurrent the default item colour, m_rgbLabel the default children
//   colour, m_rgbBackground, m_rgbStroke, m_nLineWidth;
// - m_pSpecsLabel the font of new items (made on demand);
// - m_bAngleLabels, m_bShowRulers, m_bGridMode, m_bPanX, m_bPanY, m_bZoom,
//   m_bSkipPrimaryAngles (edge curves) the view flags.
//
// Ownership: the scene holds one reference on each item (released, never
// deleted outright, so that a host holding an item through IItem keeps a
// live object); the grid drawer, side annotation, measurement mode,
// off-screen DC and bitmap, background bitmap and mouse stroke are owned;
// template, partner and frame wrapper hold one reference each.
#pragma once

#include <vector>

#include "DerivedViewCtxt.h"
#include "Rulers.h"
#include "platform/afxcoll.h"
#include "platform/afxgdi.h"
#include "platform/afxstr.h"
#include "scene/items/Model2D.h"
#include "scene/render/RC2D.h"
#include "talvane.h"
#include "tulmt64/Frame.h"

namespace Ovo {

class DibVurmlek;
class FrameOI;
class GridGDI;
class MeasurementMode2D;
class MouseStroke;
class Ovo2d;
class SceneItem2D;
class SceneItem2DMeasurement;
class SceneItem2DText;

class Derived2DViewCtxt : public DerivedViewCtxt {
  DECLARE_DYNAMIC(Derived2DViewCtxt)

 public:
  // Result of the methods that are not implemented.
  static constexpr HRESULT kNotImplemented = 120;
  // GetSize / GetFaceName of the item font without a text child.
  static constexpr HRESULT kNoFontItem = 5023;
  // Default edge-curve angles, radians (147 and 142 degrees).
  static constexpr double kMaxEdgeCurveAngle = 2.565634000431662;
  static constexpr double kMinEdgeCurveAngle = 2.4783675378319456;
  // The enhanced metafile's description: application, picture, in UTF-16.
  static const char* const kMetafileApp;      // "Ovo Kernel Component"
  static const char* const kMetafilePicture;  // "2D shape"

  explicit Derived2DViewCtxt(COLORREF background);
  // For copies: the default background.
  Derived2DViewCtxt();
  Derived2DViewCtxt(const Derived2DViewCtxt&) = delete;
  Derived2DViewCtxt& operator=(const Derived2DViewCtxt&) = delete;
  ~Derived2DViewCtxt() override;

  // ---- the virtual protocol
  // The parts, IFrame/IFrame2/IFrameEx through the frame wrapper, the
  // native object (this, no reference); else 0x80004002.
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG Release() override;
  ULONG AddRef() override;
  bool RenderToMetafile(CDC* ref, const char* path) override;

  // ---- direct operations of the control and the print component
  void SetDC(CDC* dc);
  // Window rectangle: left 0, right cx, bottom cy (top unchanged).
  void SetWindowSize(int cx, int cy);
  void SetClientRect(const RECT& rc);
  // The layout; false when the rulers cannot be arranged.
  bool UpdateLayout();
  bool UpdateLayout(CDC* dc);
  // Paints through the off-screen bitmap (straight into dc in metafile or
  // printer mode or without an off-screen DC).
  void OnDraw(CDC* dc, RECT* rc, bool withGrid);
  // Background, decorations, rulers or grid, items, rubber band, measuring
  // overlay, stroke; nothing for a null rc.
  void Paint(RC2D* rc, bool withGrid);
  void OnSize(UINT type, int cx, int cy);

  // Mouse and keys (the control forwards them in the 2D view type).
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, CPoint pt);
  // True when a zoom window ended.
  bool OnLButtonUp(UINT flags, CPoint pt);
  // The render context's three-state answer (0 nothing, 1 zoomed, -1
  // panned); in stroke mode 0 without the left button, -1 without a stroke.
  int OnMouseMove(UINT flags, CPoint pt);
  void OnRButtonDown(UINT flags, CPoint pt);
  void OnRButtonUp(UINT flags, CPoint pt);

  // The scene takes over the caller's reference; null ignored.
  void AddItem(SceneItem2D* item);
  // Unlinks and releases the item, or every item of the kind.
  void RemoveItem(SceneItem2D* item);
  void RemoveItemsOfKind(int kind);
  SceneItem2D* GetLastItem() const;
  void RecolorItems();
  void Reset();
  void ResetItems();
  // Releases every item; deletes every IDraw vertex and the mouse stroke.
  void DeleteAllItems();
  void HideDecorations();
  void InvalidateRulers();
  RC2D& GetRenderContext() { return m_rc; }
  Rulers& GetRulers() { return m_rulers; }
  Model2D& GetModel() { return m_model; }

  // Copies (Copies in the .cpp).
  // A new context (count 1); settings only or settings and items; no DC;
  // laid out.
  Derived2DViewCtxt* CreateCopy(bool settingsOnly);
  void CopySettings(const Derived2DViewCtxt& from);
  void CopyItems(const Derived2DViewCtxt& from);
  void CopyForPrinting(const Derived2DViewCtxt& from);

  // Metafile output: the enhanced-metafile handle (the caller deletes it);
  // null when the metafile DC could not be made or, for RenderToFile, the
  // extension is neither "emf" nor "wmf" (nothing written then).
  HENHMETAFILE RenderToFile(CDC* ref, const char* path, RECT* rc, float* size);
  HENHMETAFILE RenderToFileEx(CDC* ref, const char* path, RECT rc, const PrintContext_Tul* pc);

  // The stroke: discarded (points cleared, deleted, member null).
  void DiscardMouseStroke();
  MouseStroke* GetMouseStroke() const { return m_pStroke; }
  // Hands the stroke over (the member becomes null).
  MouseStroke* DetachMouseStroke();
  // Takes the background bitmap over (the previous one is deleted).
  void SetBackgroundBitmap(DibVurmlek* dib);
  DibVurmlek* GetBackgroundBitmap() const { return m_pBackground; }
  // The measurement mode, made when missing.
  MeasurementMode2D* GetMeasurementMode(bool create);

  // The view frame of the projection.
  const Frame& GetViewFrame() const { return m_frame; }
  void SetViewFrame(const Frame& frame) { m_frame = frame; }
  int GetGeometryType() const { return m_nGeomType; }
  bool IsPrepared() const { return m_bPrepared; }
  bool IsRemoveTesselation() const { return m_bRemoveTesselation; }
  bool IsDetectCurves() const { return m_bDetectCurves; }
  bool IsInterpolation() const { return m_bInterpolation; }
  double GetMaxEdgeCurveAngle() const { return m_dMaxEdgeAngle; }
  double GetMinEdgeCurveAngle() const { return m_dMinEdgeAngle; }
  const BYTE* GetBackgroundColor() const { return m_rc.m_rgbBackground; }

  // ---- the COM parts (their AddRef/Release are the context's)
  // Each part keeps its context (m_pOwner).
#define OVO_2D_PART_IUNKNOWN(Part)                                            \
  explicit Part(Derived2DViewCtxt* owner) : m_pOwner(owner) {}                \
  Derived2DViewCtxt* m_pOwner;                                                \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override; \
  ULONG STDMETHODCALLTYPE AddRef() override;                                  \
  ULONG STDMETHODCALLTYPE Release() override;

  class X2DView_Tul : public I2DView_Tul {
   public:
    OVO_2D_PART_IUNKNOWN(X2DView_Tul)
    HRESULT STDMETHODCALLTYPE GetContext(ITulContext** context) override;
    HRESULT STDMETHODCALLTYPE AddText(int xLoc, int yLoc, char* text, IText** item) override;
    HRESULT STDMETHODCALLTYPE DeviceToGeom(int K, int Coord, double* value) override;
    HRESULT STDMETHODCALLTYPE GeomToDevice(double val, int Coord, int* value) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;
    HRESULT STDMETHODCALLTYPE AddText2(double x, double y, char* text, IText** item) override;
  } m_x2DView_Tul{this};

  // Align holds its template (one reference) and refuses one whose chain of
  // templates leads back to this view; SetupAlignment holds a settings copy
  // of the target as the partner.
  class X2DView2_Tul : public I2DView2_Tul {
   public:
    OVO_2D_PART_IUNKNOWN(X2DView2_Tul)
    HRESULT STDMETHODCALLTYPE CreateTemplate(I2DView_Tul** templ) override;
    HRESULT STDMETHODCALLTYPE Align(I2DView_Tul* templ, int type) override;
    HRESULT STDMETHODCALLTYPE SetupAlignment(I2DView_Tul* target, int type) override;
  } m_x2DView2_Tul{this};

  class XDraw : public IDraw {
   public:
    OVO_2D_PART_IUNKNOWN(XDraw)
    HRESULT STDMETHODCALLTYPE Begin(EDrawPrimitive mode) override;
    HRESULT STDMETHODCALLTYPE end() override;
    HRESULT STDMETHODCALLTYPE vertex(double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE Normal(double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE Color(float red, float green, float blue, float alpha) override;
    HRESULT STDMETHODCALLTYPE LineWidth(float width) override;
    HRESULT STDMETHODCALLTYPE PointSize(float size) override;
    HRESULT STDMETHODCALLTYPE PushAttrib() override;
    HRESULT STDMETHODCALLTYPE PopAttrib() override;
    HRESULT STDMETHODCALLTYPE PushMatrix() override;
    HRESULT STDMETHODCALLTYPE PopMatrix() override;
    HRESULT STDMETHODCALLTYPE Translate(double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE Rotate(double angle, double x, double y, double z) override;
    HRESULT STDMETHODCALLTYPE LoadIdentity() override;
  } m_xDraw{this};

  class XTulContext : public ITulContext {
   public:
    OVO_2D_PART_IUNKNOWN(XTulContext)
    HRESULT STDMETHODCALLTYPE GetParamCount(ETulType type, int* count) override;
    HRESULT STDMETHODCALLTYPE GetIntParam(int id, int* value) override;
    HRESULT STDMETHODCALLTYPE SetIntParam(int id, int value) override;
    HRESULT STDMETHODCALLTYPE GetDoubleParam(int id, double* value) override;
    HRESULT STDMETHODCALLTYPE SetDoubleParam(int id, double value) override;
    HRESULT STDMETHODCALLTYPE GetBoolParam(int id, VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE SetBoolParam(int id, VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE GetStringParam(int id, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE SetStringParam(int id, char* value) override;
    HRESULT STDMETHODCALLTYPE GetParam(int id, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE SetParam(int id, VARIANT* value) override;
  } m_xTulContext{this};

  class XTulContext2 : public ITulContext2 {
   public:
    OVO_2D_PART_IUNKNOWN(XTulContext2)
    HRESULT STDMETHODCALLTYPE GetColorParam(int id, float* red, float* green, float* blue, float* alpha) override;
    HRESULT STDMETHODCALLTYPE SetColorParam(int id, float red, float green, float blue, float alpha) override;
  } m_xTulContext2{this};

  // The font of the scene items.
  class XVynFont : public IVynFont {
   public:
    OVO_2D_PART_IUNKNOWN(XVynFont)
    HRESULT STDMETHODCALLTYPE SetSize(int size) override;
    HRESULT STDMETHODCALLTYPE GetSize(int* size) override;
    HRESULT STDMETHODCALLTYPE SetFaceName(char* name) override;
    HRESULT STDMETHODCALLTYPE GetFaceName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE SetColor(float red, float green, float blue) override;
    HRESULT STDMETHODCALLTYPE GetTextBkColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE SetTextBkColor(float red, float green, float blue) override;
  } m_xVynFont{this};

  // The font of the side annotation.
  class XFontSide : public IVynFont {
   public:
    OVO_2D_PART_IUNKNOWN(XFontSide)
    HRESULT STDMETHODCALLTYPE SetSize(int size) override;
    HRESULT STDMETHODCALLTYPE GetSize(int* size) override;
    HRESULT STDMETHODCALLTYPE SetFaceName(char* name) override;
    HRESULT STDMETHODCALLTYPE GetFaceName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE SetColor(float red, float green, float blue) override;
    HRESULT STDMETHODCALLTYPE GetTextBkColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE SetTextBkColor(float red, float green, float blue) override;
  } m_xFontSide{this};

  // The visible range of one axis (0 x, 1 y).
  class XRange : public IRange {
   public:
    XRange(Derived2DViewCtxt* owner, BYTE axis) : m_pOwner(owner), m_nAxis(axis) {}
    Derived2DViewCtxt* m_pOwner;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetMin(double* value) override;
    HRESULT STDMETHODCALLTYPE GetMax(double* value) override;
    HRESULT STDMETHODCALLTYPE Set(double minimum, double maximum) override;
    BYTE m_nAxis;
  };
  XRange m_xRangeX{this, 0};
  XRange m_xRangeY{this, 1};

  // The scene items. An item that leaves the list (RemoveAt, SetCount, the
  // item SetAt replaces, RemoveAll) is released, never deleted, so a host
  // holding it through IItem keeps a live object; InsertAt, Add and SetAt
  // take over the reference of the item's IItem query.
  class XItems : public IArray2 {
   public:
    OVO_2D_PART_IUNKNOWN(XItems)
    HRESULT STDMETHODCALLTYPE GetCount(int* count) override;
    HRESULT STDMETHODCALLTYPE GetAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE InsertAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE RemoveAt(int index) override;
    HRESULT STDMETHODCALLTYPE Add(VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE Find(VARIANT* value, int* index) override;
    HRESULT STDMETHODCALLTYPE InsertNew(int type, int index) override;
    HRESULT STDMETHODCALLTYPE SetCount(int count) override;
    HRESULT STDMETHODCALLTYPE SetAt(int index, VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE RemoveAll() override;
  } m_xItems{this};
#undef OVO_2D_PART_IUNKNOWN

  // ---- members, in order (after the parts)
  int m_nGeomType = 0;  // E2DViewGeometryType
  bool m_bPrepared = false;
  RC2D m_rc;
  // IDraw's attribute stack (PushAttrib / PopAttrib).
  std::vector<RC2D> m_attribStack;
  Rulers m_rulers;
  Derived2DViewCtxt* m_pTemplate = nullptr;  // one reference
  Derived2DViewCtxt* m_pPartner = nullptr;   // one reference
  GridGDI* m_pGrid = nullptr;                // owned, made on first grid paint
  int m_nPrimitive = 3;                      // EDrawPrimitive, eLineStrip
  CPtrList m_vertices;                       // owned Ovo2d*
  Frame m_frame;
  FrameOI* m_pFrameOI = nullptr;  // one reference, made on first IFrame query
  Model2D m_model;                // by value; one reference on each item
  bool m_bShowSideAnnot = false;
  bool m_bShowAxesGlyph = false;
  bool m_bInterpolation = false;
  bool m_bRemoveTesselation = false;
  bool m_bDetectCurves = false;
  bool m_bApplyToAll = false;
  bool m_bItemColorApplied = false;
  bool m_bChildrenColorApplied = false;
  SceneItem2DText* m_pSideAnnot = nullptr;  // owned, made on demand
  MeasurementMode2D* m_pMeasure = nullptr;  // owned, made on demand
  int m_nUserData = 0;
  double m_dMaxEdgeAngle = kMaxEdgeCurveAngle;
  double m_dMinEdgeAngle = kMinEdgeCurveAngle;
  CDC* m_pOffscreenDC = nullptr;           // owned, empty at construction
  CBitmap* m_pOffscreenBitmap = nullptr;   // owned
  DibVurmlek* m_pBackground = nullptr;     // owned
  MouseStroke* m_pStroke = nullptr;        // owned
  // The line style of items IDraw makes (0 to 4).
  BYTE m_nNewItemLineStyle = 0;

  // ---- helpers shared by the parts and the painting
  // The side annotation, made when missing (font size 200, colour 160, 160, 255).
  SceneItem2DText* GetSideAnnotation(bool create);
  // Index of the item in the scene, -1 when absent.
  int IndexOfItem(const SceneItem2D* item) const;
  // Applies a pending visible range (layout step 7).
  void ApplyPendingRange();
  void DrawSideAnnotation(RC2D* rc);
  void DrawAxesGlyph(RC2D* rc);
  bool CreateOffscreenDC(int cx, int cy);
  void DeleteOffscreenDC();
  // The prepared flag and the rulers' arranged state cleared.
  void InvalidateLayout();
  // Every IDraw vertex deleted, the list emptied.
  void DeleteVertices();
  // The side annotation (made or released to match) and the view frame of
  // another context.
  void CopySideAnnotationAndFrame(const Derived2DViewCtxt& from);
};

}  // namespace Ovo
