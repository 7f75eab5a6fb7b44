// The rulers of the 2D view: the dimension chains of the four sides around
// the drawing (AxisScale, RulerSide), collected from the scene's network
// and circle items, placed beside the drawing, fitted into the window with
// the drawing, and drawn. A long, flat drawing whose proportions differ too
// much from the window's (the break threshold) has its longest horizontal
// dimension cut out: the network items draw a broken copy of their geometry
// and the chains keep the true lengths as their labels.
//
// Coordinates: the chains hold displayed coordinates. After a break, the
// break range is the stretch of geometry x that was cut out and the gap
// range where the cut lies on the displayed x axis, [break start, break
// start + gap]; MapToGeometry and MapToDisplay convert between the two.
// Both ranges are empty without a break.
//
// Render context: its drawing box (m_rangeFit) receives the drawing bounds,
// its reference box (m_rangeScene) the drawing with the ruler bands, its
// view range is fitted to the reference box while the target box
// (m_rangeRulers, set from a template view) is empty; m_nOutputMode 1 is
// metafile or printer output; m_bSkipPrimaryAngles is the view's edge-curve
// setting (primary points of interpolated curves give no tick).
//
// Alignment to a template: the template is another 2D view, passed as its
// rulers and its render context (both or neither; they are only read).
// This render context holds, in its ruler bytes (m_abRuler), the alignment
// type (eRulerAlignType: 0 the y scale and the vertical placement follow the
// template, any other value the horizontal extent), the widening flag
// (eRulerWidening: the window was already widened once for a metafile) and
// the alignment flags that force the ruler bands into the reference box
// (eRulerSetupHorAlignment, eRulerSetupVertAlignment); its target box
// (m_rangeRulers) is the template's view range with the freely laid out
// axis emptied, set by the view before the arrangement.
// In metafile or printer output an alignment that needs a wider window
// fails and reports the missing pixels as the extra width.
//
// Font part: IVynFont over the rulers' font; its reference count is the
// owner's (the 2D view that embeds the rulers), none without an owner.
#pragma once

#include "AxisScale.h"
#include "platform/afxstr.h"
#include "platform/wintypes.h"
#include "talvane.h"
#include "tulbl64/ranges.h"

namespace Ovo {

class Model2D;
class NetworkMLine;
class RC2D;
class RangeR12D;
class SceneItem2D;

class Rulers {
 public:
  // Text background colour methods of the font part answer this.
  static constexpr HRESULT kNoBackground = 120;

  Rulers();
  Rulers(const Rulers&) = delete;
  Rulers& operator=(const Rulers&) = delete;
  ~Rulers() = default;

  // Empties chains, unbroken positions, both ranges and the extra width,
  // collects the ticks, breaks an overlong horizontal dimension (without
  // template) or aligns the view to the template (templRulers and templRc,
  // both null for none), fits the view, sizes and places the rulers and
  // merges close ticks. partner is the ruler set of a view whose ticks the
  // break must respect (may be null). False without rc, while an
  // arrangement runs, for an empty model, when side 0 gets no tick, or when
  // an alignment in metafile or printer output needs a wider window
  // (GetExtraWidth then tells how many pixels).
  bool Arrange(RC2D* rc, Model2D* model, const Rulers* templRulers, const RC2D* templRc, const Rulers* partner);
  // Fits first when not arranged; the break lines, then the four sides.
  void Draw(RC2D* rc);

  // Arranged flag cleared, break and gap ranges emptied.
  void Invalidate();
  // Rulers on all sides; sides 2 and 3 enabled with it. Stays arranged.
  void SetAllSides(bool all);
  bool IsAllSides() const { return m_bAllSides; }
  // Stored; a value of magnitude 0.001 or more clears the arranged flag.
  void SetTickSizeFactor(double v);
  void SetDistanceFactor(double v);
  // Label offset in pixels of side 0 (horizontal) or side 1.
  void SetLabelOffset(bool horizontal, int px);
  int GetLabelOffset(bool horizontal) const;
  // x from side 0's extent, y from side 1's (displayed coordinates); an
  // axis without extent is left as it was.
  void GetDrawingBounds(RangeR12D& box) const;
  // GetDrawingBounds with x mapped back through the break.
  void GetGeometryBounds(RangeR12D& box) const;
  double MapToGeometry(double x) const;
  double MapToDisplay(double x) const;
  int GetExtraWidth() const { return m_nExtraWidth; }
  // Sides, both ranges, colours, font, widths, factors, styles, threshold
  // and flags; not the owner.
  void Copy(const Rulers& other);
  // The four sides' tick data and both ranges.
  void CopyScales(const Rulers& other);

  // ---- steps of the arrangement
  // Chains emptied (unbroken positions stay) and refilled from the model;
  // shared ticks of opposite sides removed; at least two ticks on sides 0
  // and 1; the drawing bounds become rc's drawing and reference boxes (and
  // with fit its view range); tick sizes and placement. False for null rc
  // or model, an empty model, or no tick on side 0. The template (may be
  // null) sizes and places the ticks as in SetTickSizes.
  bool CollectTicks(RC2D* rc, Model2D* model, bool fit, const Rulers* templRulers = nullptr,
                    const RC2D* templRc = nullptr);
  // Tick length: the window's smaller side / 60 pixels, or with a template
  // the template's tick half length in its pixels; at least 5; without
  // template times the tick size factor; as a geometry length; then
  // PlaceRulers. Without template a window smaller than a pixel changes
  // nothing.
  void SetTickSizes(RC2D& rc, const Rulers* templRulers = nullptr, const RC2D* templRc = nullptr);
  // Each side beside its drawing edge, rc's reference box with the bands;
  // with a template its label heights are used instead of measuring.
  void PlaceRulers(RC2D& rc, const Rulers* templRulers = nullptr);
  // How much of the drawing's x length must go for the drawing to fill the
  // window; -1 when breaking is off or the proportions are close enough.
  double GetExcess(const RC2D& rc) const;
  // Cuts a stretch of about excess out of the longest horizontal interval
  // (see the .cpp). True when every network item was broken and the ticks
  // saved as unbroken positions; false, with the model and the ticks as
  // they were, otherwise.
  // With growByGap (alignment type 1) the excess grows by the gap first.
  bool Break(RC2D& rc, double excess, Model2D& model, const Rulers* partner, bool growByGap = false);
  // The ticks sized at the isotropic scale; with an empty target box the
  // view fitted around drawing and ruler bands with the default margin
  // (twice in metafile or printer output with a device); otherwise, without
  // a break and for an alignment type other than 0, the target box's
  // non-empty axis becomes the view range of that axis; arranged.
  void Fit(RC2D& rc, const Rulers* templRulers = nullptr, const RC2D* templRc = nullptr);
  // Alignment type 0: the template's y scale and left margin, the view's x
  // range started at the drawing's left less the margin, and a break when
  // the drawing does not fit the window's width. False only for a metafile
  // or printer window that is too narrow (the extra width set, the drawing
  // left unbroken).
  bool AlignVertical(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc);
  // Alignment type 1: the template's break and gap, y scale and left
  // margin; this drawing broken by the length the template cut (or, when
  // that cannot be, shown over the template's x range). False only for a
  // metafile or printer window that is too narrow (the extra width set).
  bool AlignHorizontal(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc);

  // ---- the font part
  class XVynFont : public IVynFont {
   public:
    explicit XVynFont(Rulers* owner) : m_pOwner(owner) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // size points: the rulers' font size becomes size * 10 tenths.
    HRESULT STDMETHODCALLTYPE SetSize(int size) override;
    // Null: S_OK. The size in whole points.
    HRESULT STDMETHODCALLTYPE GetSize(int* size) override;
    // Null: 0x8002000F.
    HRESULT STDMETHODCALLTYPE SetFaceName(char* name) override;
    HRESULT STDMETHODCALLTYPE GetFaceName(BSTR* name) override;
    // The text colour, components 0 to 1 (byte / 255); null outputs skipped.
    HRESULT STDMETHODCALLTYPE GetColor(float* red, float* green, float* blue) override;
    // Components times 255, clamped into [0, 255] and truncated.
    HRESULT STDMETHODCALLTYPE SetColor(float red, float green, float blue) override;
    HRESULT STDMETHODCALLTYPE GetTextBkColor(float* red, float* green, float* blue) override;
    HRESULT STDMETHODCALLTYPE SetTextBkColor(float red, float green, float blue) override;

   private:
    Rulers* m_pOwner;
  };
  IVynFont* GetFont() { return &m_xVynFont; }
  // The owner whose reference count the font part uses (not counted here).
  void SetOwner(IUnknown* owner) { m_pOwner = owner; }

  // ---- fields, in declared order
  XVynFont m_xVynFont{this};
  RulerSide m_sides[4];
  bool m_bAllSides = false;
  RangeR1 m_rangeBreak;
  RangeR1 m_rangeGap;
  bool m_bArranged = false;
  bool m_bBusy = false;
  bool m_bBreakLong = true;
  BYTE m_rgbBreak[3] = {0, 0, 0};
  BYTE m_nBreakWidth = 1;
  BYTE m_nBreakStyle = 1;  // PS_DASH
  BYTE m_rgbLine[3] = {0, 0, 200};
  BYTE m_rgbText[3] = {0, 0, 200};
  CString m_strFace = "Arial";
  int m_nFontSize = 100;  // tenths of a point
  double m_dBreakThreshold = 3.0;
  int m_nExtraWidth = 0;
  IUnknown* m_pOwner = nullptr;
  BYTE m_nDimLineWidth = 1;
  BYTE m_nTickLineWidth = 1;
  double m_dTickSizeFactor = 1.0;
  double m_dDistanceFactor = 1.0;
  float m_fBreakRatio = 0.02f;
  BYTE m_nDimLineStyle = 0;  // PS_SOLID
  bool m_bEdgeCurves = false;

 private:
  // Every chain and overall chain emptied; unbroken positions kept.
  void ClearTicks();
  // The item's points and its children's, recursively.
  void CollectItem(SceneItem2D* item);
  // The network's points split over the sides that see them.
  void CollectNetworkPerSide(NetworkMLine& net);
  // Break steps 2 to 4: the break range for excess, or false.
  bool FindBreakRange(double excess, double gap, const Rulers* partner);
  // Break steps 2 to 5 with the gap given; false (both ranges empty, model
  // and ticks as they were) when there is no break.
  bool BreakWithGap(double excess, double gap, Model2D& model, const Rulers* partner);
  // Every network item broken over the break range with the gap and the
  // ticks saved as unbroken positions; false (both ranges empty) when an
  // item cannot be broken.
  bool ApplyBreak(Model2D& model, double gap);
  // AlignHorizontal's last resort: the template's x range, no break, the
  // ticks collected again without fitting; arranged.
  bool AlignToTemplateRange(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc);
  // A window missing `missing` geometry units of width: in metafile or
  // printer output not yet widened, and for missing above 1e-10, the extra
  // width becomes its pixel length and the answer is true (the alignment
  // fails); otherwise false and nothing changes.
  bool TooNarrow(RC2D& rc, double missing);
  // Every network item of the model broken, all or none.
  static bool BreakItems(Model2D& model, const RangeR1& range, double gap);
  // The width (which 0) or height (1) of the text in the rulers' font, in
  // geometry units; -1 without a device context or text.
  double MeasureLabel(RC2D& rc, const CString& text, int which) const;
};

}  // namespace Ovo
