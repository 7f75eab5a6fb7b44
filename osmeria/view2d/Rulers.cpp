// Rulers: settings and mapping through the break, tick collection from the
// scene, tick sizes and placement, the break of an overlong horizontal
// dimension, alignment to a template, arrangement and fit, drawing, and the
// IVynFont part.
#include "Rulers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ColourBytes.h"
#include "geometry/base/PointList.h"
#include "geometry/base/RangeR12D.h"
#include "geometry/networks/NetworkMLine.h"
#include "scene/items/Model2D.h"
#include "scene/items/SceneItem2D.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/render/RC2D.h"
#include "scene/render/ScopedPen.h"
#include "tulbl64/fonts.h"
#include "tulbl64/vynstring.h"

namespace Ovo {

namespace {

constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT kNoInterface = static_cast<HRESULT>(0x80004002);

// The three bytes are taken in red, green, blue order, the order in which m_rgbLine, m_rgbText and
// m_rgbBreak are stored.
COLORREF Rgb(const BYTE c[3]) { return RGB(c[0], c[1], c[2]); }

// The rulers' font made the render context's current font (and selected
// into its device context, when it has one) for the life of the scope.
class RulerFont {
 public:
  // With a device context the previous font is kept for RestoreFont. Without one there is nothing
  // to select, so SwapFont is called here and again in the destructor. The colour goes into the
  // specs before either call.
  RulerFont(RC2D& rc, const CString& face, int size, COLORREF colour) : m_rc(rc), m_specs(face.GetString(), size) {
    m_specs.SetColor(colour);
    if (m_rc.m_pDC != nullptr)
      m_old = m_rc.SetFont(m_specs);
    else
      m_rc.SwapFont(m_specs, false);
  }
  ~RulerFont() {
    if (m_old != nullptr)
      m_rc.RestoreFont(m_specs, m_old);
    else
      m_rc.SwapFont(m_specs, false);
  }
  // The destructor puts the previous font back, so a copy would do it a second time.
  RulerFont(const RulerFont&) = delete;
  RulerFont& operator=(const RulerFont&) = delete;

 private:
  // Held by reference: the render context must outlive the scope.
  RC2D& m_rc;
  FontSpecs m_specs;
  CFont* m_old = nullptr;
};

// The render context's ruler bytes.
BYTE AlignType(const RC2D& rc) { return rc.m_abRuler[RC2D::eRulerAlignType]; }
bool RulerFlag(const RC2D& rc, RC2D::ERulerByte which) { return rc.m_abRuler[which] != 0; }

// The network items of the list and of their children, depth first.
void ListNetworks(SceneItem2D* item, std::vector<SceneItem2DNetwork*>& out) {
  if (item == nullptr) return;
  // The type test is what makes the static_cast valid. A network's children are still visited,
  // since networks may be nested.
  if (item->GetType() == SceneItem2D::eTypeNetwork) out.push_back(static_cast<SceneItem2DNetwork*>(item));
  for (INT_PTR i = 0; i < item->GetChildCount(); ++i) ListNetworks(item->GetChild(i), out);
}

// Every network item of the model, children included.
std::vector<SceneItem2DNetwork*> Networks(Model2D& model) {
  std::vector<SceneItem2DNetwork*> nets;
  for (POSITION pos = model.GetHeadPosition(); pos != nullptr;)
    ListNetworks(static_cast<SceneItem2D*>(model.GetNext(pos)), nets);
  return nets;
}

}  // namespace

// Side indices used throughout: 0 bottom, 1 right, 2 top, 3 left. Sides 0 and 2 carry x ticks, 1
// and 3 carry y ticks. Top and left start disabled until SetAllSides enables them.
Rulers::Rulers() {
  for (BYTE s = 0; s < 4; ++s) m_sides[s].SetSide(s);
  m_sides[2].m_bEnabled = false;
  m_sides[3].m_bEnabled = false;
}

// --- Settings ----------------------------------------------------------------

void Rulers::Invalidate() {
  // The next Draw then runs Fit. Fit does not look for a break, so a dimension that was broken
  // gets a new break only from Arrange.
  m_bArranged = false;
  m_rangeBreak.SetEmpty();
  m_rangeGap.SetEmpty();
}

void Rulers::SetAllSides(bool all) {
  m_bAllSides = all;
  m_sides[2].m_bEnabled = all;
  m_sides[3].m_bEnabled = all;
}

void Rulers::SetTickSizeFactor(double v) {
  m_dTickSizeFactor = v;
  // A factor smaller than 0.001 in magnitude is stored without asking for a new fit, so it has no
  // effect before the next sizing of the ticks.
  if (std::fabs(v) >= 0.001) m_bArranged = false;
}

void Rulers::SetDistanceFactor(double v) {
  m_dDistanceFactor = v;
  if (std::fabs(v) >= 0.001) m_bArranged = false;
}

void Rulers::SetLabelOffset(bool horizontal, int px) { m_sides[horizontal ? 0 : 1].SetLabelOffset(px); }

int Rulers::GetLabelOffset(bool horizontal) const { return m_sides[horizontal ? 0 : 1].m_chain.m_nLabelOffset; }

// The box comes from the bottom and right rulers, not from the scene items, so it is meaningful
// only after ticks were collected. With a break its x range is in display coordinates, that is,
// shortened.
void Rulers::GetDrawingBounds(RangeR12D& box) const {
  m_sides[0].GetExtent(box[0]);
  m_sides[1].GetExtent(box[1]);
}

// Only x can be broken, so only the x ends are mapped back and y is taken as it is. An empty x
// range is left empty instead of being mapped.
void Rulers::GetGeometryBounds(RangeR12D& box) const {
  GetDrawingBounds(box);
  if (box[0].IsEmpty()) return;
  box[0].Set(MapToGeometry(box[0].GetMin()), MapToGeometry(box[0].GetMax()));
}

// With a break of 100 to 300 drawn as a gap of 100 to 120, 110 gives 100 + 10 * 200 / 20 = 200,
// and 150 gives 150 - 120 + 300 = 330. A gap of no length never reaches the division, because no x
// lies inside it.
double Rulers::MapToGeometry(double x) const {
  if (m_rangeBreak.IsEmpty() || x < m_rangeGap.GetMin()) return x;
  if (x < m_rangeGap.GetMax())
    return m_rangeBreak.GetMin() + (x - m_rangeGap.GetMin()) * m_rangeBreak.GetLength() / m_rangeGap.GetLength();
  return x - m_rangeGap.GetMax() + m_rangeBreak.GetMax();
}

// The inverse of MapToGeometry: with the same ranges 200 gives 110 and 330 gives 150. The two
// agree left of the break because the gap starts where the break starts.
double Rulers::MapToDisplay(double x) const {
  if (m_rangeBreak.IsEmpty() || x < m_rangeBreak.GetMin()) return x;
  if (x < m_rangeBreak.GetMax())
    return m_rangeGap.GetMin() + (x - m_rangeBreak.GetMin()) * m_rangeGap.GetLength() / m_rangeBreak.GetLength();
  return x - m_rangeBreak.GetMax() + m_rangeGap.GetMax();
}

// The owner and the busy flag are not copied: they belong to the object itself and not to its
// settings or layout.
void Rulers::Copy(const Rulers& o) {
  if (this == &o) return;
  for (int s = 0; s < 4; ++s) m_sides[s].Copy(o.m_sides[s]);
  m_bAllSides = o.m_bAllSides;
  m_rangeBreak = o.m_rangeBreak;
  m_rangeGap = o.m_rangeGap;
  m_bArranged = o.m_bArranged;
  m_bBreakLong = o.m_bBreakLong;
  std::copy(o.m_rgbBreak, o.m_rgbBreak + 3, m_rgbBreak);
  m_nBreakWidth = o.m_nBreakWidth;
  m_nBreakStyle = o.m_nBreakStyle;
  std::copy(o.m_rgbLine, o.m_rgbLine + 3, m_rgbLine);
  std::copy(o.m_rgbText, o.m_rgbText + 3, m_rgbText);
  m_strFace = o.m_strFace;
  m_nFontSize = o.m_nFontSize;
  m_dBreakThreshold = o.m_dBreakThreshold;
  m_nExtraWidth = o.m_nExtraWidth;
  m_nDimLineWidth = o.m_nDimLineWidth;
  m_nTickLineWidth = o.m_nTickLineWidth;
  m_dTickSizeFactor = o.m_dTickSizeFactor;
  m_dDistanceFactor = o.m_dDistanceFactor;
  m_fBreakRatio = o.m_fBreakRatio;
  m_nDimLineStyle = o.m_nDimLineStyle;
  m_bEdgeCurves = o.m_bEdgeCurves;
}

// Ticks and break ranges are taken together because ticks collected from a broken drawing are
// display positions, which mean nothing without the ranges that map them. Styles, font and the
// arranged flag stay as they are.
void Rulers::CopyScales(const Rulers& o) {
  if (this == &o) return;
  for (int s = 0; s < 4; ++s) m_sides[s].CopyTicks(o.m_sides[s]);
  m_rangeBreak = o.m_rangeBreak;
  m_rangeGap = o.m_rangeGap;
}

// --- Collection --------------------------------------------------------------

void Rulers::ClearTicks() {
  for (RulerSide& side : m_sides) {
    side.m_chain.m_ticks.RemoveAll();
    side.m_overall.m_ticks.RemoveAll();
  }
}

void Rulers::CollectItem(SceneItem2D* item) {
  if (item == nullptr) return;
  if (item->GetType() == SceneItem2D::eTypeNetwork) {
    // The drawn network is read, not the item's own, so after a break the ticks follow the broken
    // drawing. It may be null, and then only the children add ticks.
    NetworkMLine* net = static_cast<SceneItem2DNetwork*>(item)->GetDrawn();
    if (net != nullptr) {
      if (m_bAllSides) {
        CollectNetworkPerSide(*net);
      } else {
        POSITION pos = net->GetNodes().GetHeadPosition();
        while (pos != nullptr) {
          const Point2D* p = net->GetNodes().GetNext(pos);
          // In edge curve mode primary points give no tick here.
          if (m_bEdgeCurves && p->IsPrimary()) continue;
          m_sides[0].m_chain.AddTick((*p)[0]);
          m_sides[1].m_chain.AddTick((*p)[1]);
        }
      }
    }
  } else if (item->GetType() == SceneItem2D::eTypeCircle) {
    // A circle gives one tick per direction at its location. These go to the bottom and right
    // rulers even when all four sides are in use.
    const Ovo2d& loc = static_cast<SceneItem2DLoc*>(item)->GetLocation();
    m_sides[0].m_chain.AddTick(loc[0]);
    m_sides[1].m_chain.AddTick(loc[1]);
  }
  for (INT_PTR i = 0; i < item->GetChildCount(); ++i) CollectItem(item->GetChild(i));
}

// For each direction the points visible from the lower side (bottom, left)
// and from the upper side (top, right) feed those sides; the points hidden
// from both are peeled in layers: the lines among the remaining points form
// a sub-network, and the selection repeats on it. A layer that shows no
// further point ends the peeling (its points are covered by lines among
// themselves on both sides, which cannot happen for a planar drawing).
void Rulers::CollectNetworkPerSide(NetworkMLine& net) {
  RangeR12D box;
  if (m_bEdgeCurves) net.GetBounds(box);
  for (int dir = 0; dir < 2; ++dir) {
    const bool horizontal = dir == 0;
    const int axis = horizontal ? 0 : 1;
    RulerSide& lower = m_sides[horizontal ? 0 : 3];
    RulerSide& upper = m_sides[horizontal ? 2 : 1];
    PointList all;
    POSITION pos = net.GetNodes().GetHeadPosition();
    while (pos != nullptr) {
      Point2D* p = net.GetNodes().GetNext(pos);
      if (m_bEdgeCurves && p->IsPrimary()) continue;
      all.AddTail(p);
    }
    // The points' data words are saved before the selection and sub-network steps and put back by
    // PopData after them. The peeling removes points from a second list, work, so that all still
    // holds the complete set when they are restored.
    PointDataWords* saved = all.PushData();
    PointList work;
    for (POSITION q = all.GetHeadPosition(); q != nullptr;) work.AddTail(all.GetNext(q));
    NetworkMLine sub;
    // The first round looks through the lines of the whole network, later rounds only through
    // those of the sub-network.
    const NetworkMLine* current = &net;
    while (!work.IsEmpty()) {
      VynPtrList<Point2D> below;
      VynPtrList<Point2D> above;
      // No line below (left of) the point: the lower side sees it.
      current->SelectPointsBelow(work, below, true, horizontal);
      current->SelectPointsBelow(work, above, false, horizontal);
      // Without this exit a round that selects nothing would leave work unchanged and the loop
      // would not end.
      if (below.IsEmpty() && above.IsEmpty()) break;
      for (POSITION q = below.GetHeadPosition(); q != nullptr;) {
        Point2D* p = below.GetNext(q);
        lower.m_chain.AddTick((*p)[axis]);
        work.Remove(p);
      }
      // A point seen from both sides gets a tick on both. CollectTicks later compares the upper
      // chains with the lower ones through RemoveShared.
      for (POSITION q = above.GetHeadPosition(); q != nullptr;) {
        Point2D* p = above.GetNext(q);
        upper.m_chain.AddTick((*p)[axis]);
        work.Remove(p);
      }
      if (work.IsEmpty()) break;
      // The sub-network is built from the full network each round, not from the previous
      // sub-network, with work as the points that are left.
      net.BuildSubnetFromPoints(work, sub);
      current = &sub;
    }
    all.PopData(saved);
    sub.ClearAllEx();
    // Primary points were skipped, so the outline's ends may lack a tick. They are added only
    // where they lie outside the chain: ticks 10 to 90 in a box of 0 to 100 gain 0 and 100. The
    // test relies on the ticks being in ascending order.
    if (m_bEdgeCurves && !box[axis].IsEmpty()) {
      for (RulerSide* side : {&lower, &upper}) {
        if (!side->m_bEnabled) continue;
        AxisScale& chain = side->m_chain;
        for (double v : {box[axis].GetMin(), box[axis].GetMax()})
          if (chain.GetTickCount() == 0 || v < chain.GetTick(0) || v > chain.GetTick(chain.GetTickCount() - 1))
            chain.AddTick(v);
      }
    }
  }
}

// Without a context, model or geometry the old ticks stay; a false result after that point leaves
// the chains already cleared and refilled. It runs again after each successful break, because the
// drawn geometry has then changed.
bool Rulers::CollectTicks(RC2D* rc, Model2D* model, bool fit, const Rulers* templRulers, const RC2D* templRc) {
  if (rc == nullptr || model == nullptr || model->IsEmptyGeometry()) return false;
  ClearTicks();
  // Set before the items are visited, since CollectItem and CollectNetworkPerSide read it.
  m_bEdgeCurves = rc->m_bSkipPrimaryAngles;
  for (POSITION pos = model->GetHeadPosition(); pos != nullptr;)
    CollectItem(static_cast<SceneItem2D*>(model->GetNext(pos)));
  RangeR12D bounds;
  GetDrawingBounds(bounds);
  double tol = 0.001 * bounds.GetMaxDimension();
  // A drawing 50 units across gives a tolerance of 0.05, one of 250 units would give 0.25 and is
  // held to 0.1. The negated test also sends a NaN or the size of an empty drawing to 0.1.
  if (!(tol >= 1e-10) || tol > 0.1) tol = 0.1;
  m_sides[2].m_chain.RemoveShared(m_sides[0].m_chain, tol);
  m_sides[3].m_chain.RemoveShared(m_sides[1].m_chain, tol);
  m_sides[0].EnsureTwoTicks();
  m_sides[1].EnsureTwoTicks();
  if (m_sides[0].m_chain.GetTickCount() == 0) return false;
  RangeR12D drawing;
  GetDrawingBounds(drawing);
  rc->m_rangeFit = drawing;
  rc->m_rangeScene = drawing;
  // The view range is touched only on request, so that a view aligned to a template keeps the
  // scale it was given.
  if (fit) rc->m_rangeView = drawing;
  SetTickSizes(*rc, templRulers, templRc);
  return true;
}

// --- Tick sizes and placement ------------------------------------------------

void Rulers::SetTickSizes(RC2D& rc, const Rulers* templRulers, const RC2D* templRc) {
  const bool templ = templRulers != nullptr && templRc != nullptr;
  int px = 0;
  if (templ) {
    px = templRc->VDtoGDIVect(templRulers->m_sides[0].m_chain.m_dTickHalfLength);
  } else {
    const int dim = rc.GetViewPortMinDim();
    // Without a usable viewport the former sizes and positions are kept.
    if (dim < 1) return;
    px = dim / 60;
  }
  // A viewport of 600 pixels gives 10, one of 240 gives 4 and is raised to 5.
  px = std::max(px, 5);
  double len = rc.GDItoVDVect(px, 1);
  // Not applied with a template, whose tick length is to be matched as it is.
  if (!templ && m_dTickSizeFactor > 1e-10) len *= m_dTickSizeFactor;
  for (RulerSide& side : m_sides) side.SetTickSize(len, len);
  PlaceRulers(rc, templ ? templRulers : nullptr);
}

// Index 0 of which asks for the width, 1 for the height. A result of -1 means that nothing could
// be measured; PlaceRulers hands it on as such.
double Rulers::MeasureLabel(RC2D& rc, const CString& text, int which) const {
  if (rc.m_pDC == nullptr || text.IsEmpty()) return -1.0;
  RulerFont font(rc, m_strFace, m_nFontSize, Rgb(m_rgbText));
  double ext[2] = {-1.0, -1.0};
  rc.GetTextExtent(text, ext);
  return ext[which];
}

void Rulers::PlaceRulers(RC2D& rc, const Rulers* templRulers) {
  // With a template its label sizes are taken over, so that both views
  // place their bands alike.
  const auto label = [&](int side, const CString& text, int which) {
    return templRulers != nullptr ? templRulers->m_sides[side].m_dLabelHeight : MeasureLabel(rc, text, which);
  };
  double h = -1.0;
  // One digit is enough for the height, as the labels share a font. While h stays -1, no widths
  // are measured either.
  if ((rc.m_nOutputMode == 1 || m_bAllSides) && rc.m_pDC != nullptr) h = label(0, "0", 1);
  RangeR12D drawing;
  GetDrawingBounds(drawing);
  const double f = m_dDistanceFactor;
  m_sides[0].Place(drawing[1].GetMin(), f, h);
  double w = -1.0;
  if (h > 0.0) w = label(1, m_sides[1].m_overall.GetLongestLabel(), 0);
  m_sides[1].Place(drawing[0].GetMax(), f, w);
  m_sides[2].Place(drawing[1].GetMax(), f, h);
  // When the left ruler is inactive, the width found for the right one is passed on instead.
  if (w > 0.0 && m_sides[3].IsActive()) w = label(3, m_sides[3].m_chain.GetLongestLabel(), 0);
  m_sides[3].Place(drawing[0].GetMin(), f, w);
  // The reference box starts again from the bare drawing, so repeated calls do not add the ruler
  // bands twice. The right and left rulers then widen x, the bottom and top ones y.
  RangeR12D& ref = rc.m_rangeScene;
  ref[0] = drawing[0];
  ref[1] = drawing[1];
  const bool rulers = rc.m_bShowRulers && !rc.m_bGridMode;
  const bool vert = RulerFlag(rc, RC2D::eRulerSetupVertAlignment);
  const bool hor = RulerFlag(rc, RC2D::eRulerSetupHorAlignment);
  if (rulers || vert) {
    m_sides[1].IncludePosition(ref[0], vert);
    m_sides[3].IncludePosition(ref[0], vert);
  }
  if (rulers || hor) {
    m_sides[0].IncludePosition(ref[1], hor);
    m_sides[2].IncludePosition(ref[1], hor);
  }
}

// --- Excess and break --------------------------------------------------------

double Rulers::GetExcess(const RC2D& rc) const {
  if (!m_bBreakLong) return -1.0;
  double r1 = rc.GetViewPortRatio();
  if (r1 < 1e-10) r1 = 0.001;
  RangeR12D drawing;
  GetDrawingBounds(drawing);
  double r2 = drawing.GetRatio();
  if (r2 < 1e-10) r2 = 0.001;
  if (std::max(r1, r2) / std::min(r1, r2) < m_dBreakThreshold) return -1.0;
  return drawing[0].GetLength() - drawing[1].GetLength() / r1;
}

// The work chain holds this view's bottom and top ticks and the partner's:
// a break must fall between ticks of both views. Its length is the excess,
// or, when the longest interval cannot take the excess, that interval less
// two gaps on either side. The range is centred on the middle of the chain
// when the interval there takes it, else in the nearest interval (left
// before right) that is longer than the break.
bool Rulers::FindBreakRange(double excess, double gap, const Rulers* partner) {
  AxisScale work;
  const AxisScale& bottom = m_sides[0].m_chain;
  for (int i = 0; i < bottom.GetTickCount(); ++i) work.AddTick(bottom.GetTick(i));
  if (m_sides[2].IsActive()) work.AddTicks(m_sides[2].m_chain);
  if (partner != nullptr) {
    work.AddTicks(partner->m_sides[0].m_chain);
    work.AddTicks(partner->m_sides[2].m_chain);
  }
  double longest = 0.0;
  if (work.FindLongestInterval(longest) < 0) return false;
  const double e = excess - 1e-6;
  const double gap2 = 2.0 * gap;
  // An excess too long for the longest interval is accepted only if that interval holds at least
  // six gaps. Four come off below, so the shortened break is still two gaps long.
  if (e > longest && 3.0 * gap2 > longest) return false;
  // For ticks 0, 100, 900, 1000 and a gap of 20, an excess of 500 is used as it is and gives 250
  // to 750. An excess of 900 is cut to 800 - 80 = 720 and gives 140 to 860.
  const double len = e > longest ? longest - 2.0 * gap2 : excess;
  const int n = work.GetTickCount();
  const double mid = 0.5 * (work.GetTick(0) + work.GetTick(n - 1));
  // The clamp keeps k a valid interval index, the last one being n - 2.
  const int k = std::clamp(work.FindInterval(mid), 0, n - 2);
  RangeR1 centred(mid - 0.5 * len, mid + 0.5 * len);
  if (centred.GetMin() > work.GetTick(k) && centred.GetMax() < work.GetTick(k + 1)) {
    m_rangeBreak = centred;
    return true;
  }
  // k, then k - 1, k + 1, k - 2, k + 2, ...
  for (int step = 0; step < 2 * n; ++step) {
    // For k = 1 and five ticks the order is 1, 0, 2, -1 (skipped), 3. Running to 2 * n reaches
    // both ends of the chain from any k.
    const int d = (step + 1) / 2;
    const int j = step % 2 == 1 ? k - d : k + d;
    if (j < 0 || j > n - 2 || work.GetIntervalLength(j) <= len) continue;
    const double c = 0.5 * (work.GetTick(j) + work.GetTick(j + 1));
    m_rangeBreak.Set(c - 0.5 * len, c + 0.5 * len);
    return true;
  }
  return false;
}

// A model without network items counts as broken successfully. On failure the reset includes the
// item that refused.
bool Rulers::BreakItems(Model2D& model, const RangeR1& range, double gap) {
  const std::vector<SceneItem2DNetwork*> nets = Networks(model);
  for (size_t i = 0; i < nets.size(); ++i) {
    if (nets[i]->Break(0, range, gap)) continue;
    // All or none: the items broken so far draw their own geometry again.
    for (size_t j = 0; j <= i; ++j) nets[j]->ResetDerivedAttributes();
    return false;
  }
  return true;
}

bool Rulers::Break(RC2D& rc, double excess, Model2D& model, const Rulers* partner, bool growByGap) {
  if (!(excess > 1e-10)) return false;
  const double gap = rc.GetBreakGap(std::max(m_fBreakRatio, 0.0f));
  // The gap itself takes up room: to save 500 with a gap of 20, 520 must be cut out.
  return BreakWithGap(growByGap ? excess + gap : excess, gap, model, partner);
}

bool Rulers::BreakWithGap(double excess, double gap, Model2D& model, const Rulers* partner) {
  if (!FindBreakRange(excess, gap, partner)) {
    m_rangeBreak.SetEmpty();
    m_rangeGap.SetEmpty();
    return false;
  }
  // Gap and break start at the same x, so what lies left of the break stays put and what lies
  // right of it moves left by the break's length less the gap.
  m_rangeGap.Set(m_rangeBreak.GetMin(), m_rangeBreak.GetMin() + gap);
  if (!(excess > gap + 1e-10)) {
    m_rangeBreak.SetEmpty();
    m_rangeGap.SetEmpty();
    return false;
  }
  return ApplyBreak(model, gap);
}

bool Rulers::ApplyBreak(Model2D& model, double gap) {
  if (!BreakItems(model, m_rangeBreak, gap)) {
    // Nothing is broken: no range may map the axis.
    m_rangeBreak.SetEmpty();
    m_rangeGap.SetEmpty();
    return false;
  }
  // Done before the callers collect again, since that clears the ticks of the unbroken drawing.
  for (RulerSide& side : m_sides) side.SaveUnbroken(true);
  return true;
}

// --- Alignment to a template -------------------------------------------------

bool Rulers::TooNarrow(RC2D& rc, double missing) {
  if (rc.m_nOutputMode != 1 || RulerFlag(rc, RC2D::eRulerWidening) || !(missing > 1e-10)) return false;
  m_nExtraWidth = rc.VDtoGDIVect(missing);
  return true;
}

bool Rulers::AlignVertical(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc) {
  rc.m_rangeView[1] = rc.m_rangeRulers[1];
  RangeR12D bounds;
  GetGeometryBounds(bounds);
  rc.SetGeomLengthPerPixel(1, templRc.GetGeomLengthPerPixel(1), RC2dBase::eScaleKeepCenter);
  rc.MakeIsotropic2(1);
  rc.SetMarginLeftPx(templRc.GetMarginLeftPx(1), 1);
  rc.MakeIsotropic2(1);
  // The view starts the margin left of the drawing (of the left ruler when
  // there is one), its width kept. The margin is taken at the template's
  // scale, now this view's: before, the view may not have had a scale yet.
  const double m = rc.GetMargin(RC2dBase::m_fDefaultMarginRatio);
  RangeR1& xs = rc.m_rangeView[0];
  const double start = (m_sides[3].IsActive() ? rc.m_rangeScene[0].GetMin() : bounds[0].GetMin()) - m;
  const double width = xs.GetLength();
  xs.Set(start, start + width);
  // The room needed is the unbroken width, the distance from the drawing down to the bottom
  // dimension line, and a margin on either side.
  const double needed =
      bounds[0].GetLength() + (bounds[1].GetMin() - m_sides[0].m_chain.m_dAxisPosition) + 2.0 * m;
  if (!(needed > width)) return true;
  const double gap = rc.GetBreakGap(std::max(m_fBreakRatio, 0.0f));
  // If 1200 is needed and 1000 is there, a gap of 20 makes the excess 220. When no break is
  // possible the view simply stays unbroken.
  const double excess = needed - width + gap;
  if (!BreakWithGap(excess, gap, model, nullptr)) return true;
  // FindBreakRange may have settled for a shorter break; the difference is the width still
  // missing.
  if (TooNarrow(rc, excess - m_rangeBreak.GetLength())) {
    // The layout fails: the drawing is not left broken.
    for (SceneItem2DNetwork* net : Networks(model)) net->ResetDerivedAttributes();
    m_rangeBreak.SetEmpty();
    m_rangeGap.SetEmpty();
    return false;
  }
  CollectTicks(&rc, &model, false, &templRulers, &templRc);
  return true;
}

// The x range is shared as it stands and this view gets no break. The ranges are emptied because
// AlignHorizontal has already taken over the template's, although nothing is cut here.
bool Rulers::AlignToTemplateRange(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc) {
  rc.m_rangeView[0] = templRc.m_rangeView[0];
  rc.MakeIsotropic2(0);
  m_rangeBreak.SetEmpty();
  m_rangeGap.SetEmpty();
  CollectTicks(&rc, &model, false, &templRulers, &templRc);
  m_bArranged = true;
  return true;
}

bool Rulers::AlignHorizontal(RC2D& rc, Model2D& model, const Rulers& templRulers, const RC2D& templRc) {
  m_rangeBreak = templRulers.m_rangeBreak;
  m_rangeGap = templRulers.m_rangeGap;
  rc.SetGeomLengthPerPixel(1, templRc.GetGeomLengthPerPixel(1), RC2dBase::eScaleKeepCenter);
  rc.MakeIsotropic2(1);
  rc.SetMarginLeftPx(templRc.GetMarginLeftPx(0), 0);
  // Template lengths through its pixels into this view's geometry.
  const auto convert = [&](double templLength) { return rc.GDItoVDVect(templRc.VDtoGDIVect(templLength), 1, true); };
  const bool templBroken = !templRulers.m_rangeBreak.IsEmpty();
  const double g = templBroken ? convert(templRulers.m_rangeGap.GetLength()) : 0.0;
  RangeR12D templBounds;
  templRulers.GetGeometryBounds(templBounds);
  RangeR1 ys;
  m_sides[1].GetExtent(ys);
  // An unbroken template at least as tall as this view needs no cut, so its range is used
  // directly.
  if (!templBroken && templBounds[1].GetLength() + 1e-10 > ys.GetLength())
    return AlignToTemplateRange(rc, model, templRulers, templRc);
  // The template's full width less what it shows, plus the gap. If 1000 units are shown as 400
  // with a gap of 20, need is 620, and cutting 620 for a gap of 20 again leaves 400.
  const double need = templBounds[0].GetLength() - convert(templRc.m_rangeFit[0].GetLength()) + g;
  if (!(need > 1e-6)) return AlignToTemplateRange(rc, model, templRulers, templRc);
  if (!templBroken) {
    if (Break(rc, need, model, nullptr, true)) CollectTicks(&rc, &model, false, &templRulers, &templRc);
    m_bArranged = true;
    return true;
  }
  // The same length cut where the template cuts, pixel column for pixel
  // column.
  const double start = rc.GDItoVD(templRc.VDtoGDI(templRulers.m_rangeBreak.GetMin(), 0), 0);
  m_rangeBreak.Set(start, start + need);
  // A cut reaching outside the template's drawing cannot be repeated here, so the range is shared
  // instead.
  if (!templBounds[0].IsIn(m_rangeBreak)) return AlignToTemplateRange(rc, model, templRulers, templRc);
  m_rangeGap.Set(start, start + g);
  // A refused break has already emptied both ranges. The layout fails only if even the longest
  // interval is too short and TooNarrow objects; otherwise the view goes on unbroken.
  if (!ApplyBreak(model, g)) {
    double longest = 0.0;
    if (m_sides[0].m_chain.FindLongestInterval(longest) >= 0 && longest > 1e-10 && TooNarrow(rc, need - longest))
      return false;
  }
  CollectTicks(&rc, &model, false, &templRulers, &templRc);
  m_bArranged = true;
  return true;
}

// --- Arrangement and fit -----------------------------------------------------

bool Rulers::Arrange(RC2D* rc, Model2D* model, const Rulers* templRulers, const RC2D* templRc,
                     const Rulers* partner) {
  // The busy flag refuses a nested call while a layout is under way, so each return below has to
  // clear it.
  if (rc == nullptr || m_bBusy) return false;
  // A template counts only as a pair of rulers and context; half of one is treated as none.
  if (templRulers == nullptr || templRc == nullptr) {
    templRulers = nullptr;
    templRc = nullptr;
  }
  m_bBusy = true;
  for (RulerSide& side : m_sides) side.Clear();
  m_rangeBreak.SetEmpty();
  m_rangeGap.SetEmpty();
  m_nExtraWidth = 0;
  const bool templ = templRulers != nullptr;
  // The view range is left alone only for a template with align type 0, where AlignVertical sets
  // it.
  if (!CollectTicks(rc, model, !templ || AlignType(*rc) != 0, templRulers, templRc)) {
    m_bBusy = false;
    return false;
  }
  if (!templ) {
    const double excess = GetExcess(*rc);
    // The excess is measured on the unbroken ticks. After a break they are collected again from
    // the shortened drawing.
    if (excess > 1e-10 && Break(*rc, excess, *model, partner)) CollectTicks(rc, model, true);
  } else if (!(AlignType(*rc) == 0 ? AlignVertical(*rc, *model, *templRulers, *templRc)
                                     : AlignHorizontal(*rc, *model, *templRulers, *templRc))) {
    m_bBusy = false;
    return false;
  }
  Fit(*rc, templRulers, templRc);
  // Fit has changed the scale, so the pixel-based lengths are set once more. Ticks are merged
  // last, when sizes and positions are final.
  SetTickSizes(*rc, templRulers, templRc);
  for (RulerSide& side : m_sides) side.MergeTicks();
  m_bBusy = false;
  return true;
}

void Rulers::Fit(RC2D& rc, const Rulers* templRulers, const RC2D* templRc) {
  rc.MakeIsotropic(true);
  // The ticks sized at the isotropic scale, so that the bands taken into the
  // reference box are those the rulers get once the view is fitted.
  SetTickSizes(rc, templRulers, templRc);
  const RangeR12D& target = rc.m_rangeRulers;
  if (target[0].IsEmpty() && target[1].IsEmpty()) {
    // Label sizes depend on the scale, and the bands they need change the scale in turn. With real
    // text measurement a second round therefore measures again at the fitted scale.
    const int rounds = rc.m_nOutputMode == 1 && rc.m_pDC != nullptr ? 2 : 1;
    for (int r = 0; r < rounds; ++r) {
      if (r > 0) SetTickSizes(rc, templRulers, templRc);
      rc.IncludeSceneBounds();
      rc.MakeIsotropic(true);
      rc.AddMargin(-1.0);
      rc.MakeIsotropic(true);
    }
  } else if (m_rangeBreak.IsEmpty() && AlignType(rc) != 0) {
    // A prescribed range is used for one axis only, x before y, and the other follows from the
    // isotropic scale. With a break it is not applied, as the x axis is then shortened.
    const BYTE axis = target[0].IsEmpty() ? 1 : 0;
    rc.m_rangeView[axis] = target[axis];
    rc.MakeIsotropic2(axis);
  }
  m_bArranged = true;
}

// --- Drawing -----------------------------------------------------------------

void Rulers::Draw(RC2D* rc) {
  if (rc == nullptr) return;
  if (!m_bArranged) Fit(*rc);
  CDC* dc = rc->m_pDC;
  RangeR1 ys;
  m_sides[1].GetExtent(ys);
  if (!m_rangeBreak.IsEmpty() && !ys.IsEmpty()) {
    ScopedPen pen(dc, m_nBreakStyle, m_nBreakWidth, Rgb(m_rgbBreak));
    for (double x : {m_rangeGap.GetMin(), m_rangeGap.GetMax()}) {
      rc->MoveTo(x, ys.GetMin());
      rc->LineTo(x, ys.GetMax());
    }
  }
  const BYTE width = rc->GetLineWidthParam();
  rc->SetLineWidthParam(m_nDimLineWidth);
  {
    ScopedPen pen(dc, m_nDimLineStyle, m_nDimLineWidth, Rgb(m_rgbLine));
    const bool keepText = rc->m_nOutputMode != 1 && dc != nullptr;
    const COLORREF text = dc != nullptr ? dc->SetTextColor(Rgb(m_rgbText)) : 0;
    {
      // The inner scope ends the ruler font before the text colour is put back, and the pen before
      // the line width parameter is.
      RulerFont font(*rc, m_strFace, m_nFontSize, Rgb(m_rgbText));
      for (RulerSide& side : m_sides) side.Draw(*rc, m_rgbLine, m_nTickLineWidth);
    }
    if (keepText) dc->SetTextColor(text);
  }
  rc->SetLineWidthParam(width);
}

// --- The font part -----------------------------------------------------------

HRESULT Rulers::XVynFont::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return kBadArgument;
  if (IsEqualIID(riid, IID_IVynFont) || IsEqualIID(riid, IID_IUnknown)) {
    *ppv = static_cast<IVynFont*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return kNoInterface;
}

// The font part has no count of its own: references to it keep the owner alive. Without an owner
// the result is a constant 1 and nothing is counted.
ULONG Rulers::XVynFont::AddRef() { return m_pOwner->m_pOwner != nullptr ? m_pOwner->m_pOwner->AddRef() : 1; }

ULONG Rulers::XVynFont::Release() { return m_pOwner->m_pOwner != nullptr ? m_pOwner->m_pOwner->Release() : 1; }

HRESULT Rulers::XVynFont::SetSize(int size) {
  // The size is stored in tenths, so 12 becomes 120. The product is formed in 64 bits and clamped:
  // 300000000 would give 3000000000 and is stored as INT_MAX.
  const long long tenths = static_cast<long long>(size) * 10;
  m_pOwner->m_nFontSize = static_cast<int>(std::clamp<long long>(tenths, INT_MIN, INT_MAX));
  return S_OK;
}

HRESULT Rulers::XVynFont::GetSize(int* size) {
  // The division drops a fraction: a stored 125 is reported as 12. A null pointer is accepted and
  // nothing is written.
  if (size != nullptr) *size = m_pOwner->m_nFontSize / 10;
  return S_OK;
}

HRESULT Rulers::XVynFont::SetFaceName(char* name) {
  if (name == nullptr) return kBadArgument;
  m_pOwner->m_strFace = name;
  return S_OK;
}

// The caller receives a BSTR and frees it, as is usual for a COM out parameter.
HRESULT Rulers::XVynFont::GetFaceName(BSTR* name) {
  if (name == nullptr) return kBadArgument;
  *name = VynString::CStringToBSTR(m_pOwner->m_strFace);
  return S_OK;
}

HRESULT Rulers::XVynFont::GetColor(float* red, float* green, float* blue) {
  BytesToUnits(m_pOwner->m_rgbText, red, green, blue);
  return S_OK;
}

HRESULT Rulers::XVynFont::SetColor(float red, float green, float blue) {
  UnitsToBytes(red, green, blue, m_pOwner->m_rgbText);
  return S_OK;
}

// The rulers' text has no background colour: both calls return the same code, and the pointers
// passed to this one are not written.
HRESULT Rulers::XVynFont::GetTextBkColor(float*, float*, float*) { return kNoBackground; }

HRESULT Rulers::XVynFont::SetTextBkColor(float, float, float) { return kNoBackground; }

}  // namespace Ovo
