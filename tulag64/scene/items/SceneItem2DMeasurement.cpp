// SceneItem2DMeasurement: snapping and text formatting, the geometry from
// the text location, drawing with the text box, copies, replicas and the
// IMeasurement_Tul part.
#include "scene/items/SceneItem2DMeasurement.h"

#include <cmath>

#include "geometry/base/LibState.h"
#include "geometry/lines/Lineal2D.h"
#include "interfaces/ComWrapper.h"
#include "scene/items/Model2D.h"
#include "scene/render/RC2D.h"
#include "scene/render/ScopedPen.h"
#include "tulbl64/numeric.h"
#include "tulbl64/vynstring.h"

// Draws a measured distance or point as lines with a framed label, and exposes the same data
// through a COM part embedded in the item. Setters store values and, where the label depends on
// them, clear m_bInitialised; the next Draw then snaps the points and formats the text in
// InitMeasurement. Draw computes the line and the label centre from the points, m_dir, m_fOffset
// and m_dTextRatio, and DrawTextBox sizes the box, draws the text and cuts the line around it. The
// box is kept in geometry and pixels, so hit tests answer for the last drawn view.
OVO_NAMESPACE_BEGIN

namespace {
// Distances below this leave the distance text as it was.
constexpr double kMinDistance = 0.0001;
// Text ratios within this of an end draw no dimension line on that side.
constexpr double kRatioEnd = 0.001;
// Box margins in text heights: left 0.3, right 0.15, above and below 0.15.
constexpr double kMarginLeft = 0.3;
// Left and right margins together: 0.3 + 0.15. Changing kMarginLeft alone shifts the text inside a
// box of unchanged width.
constexpr double kMarginsX = 0.45;
constexpr double kMarginsY = 0.3;

COLORREF ToColorRef(const BYTE rgb[3]) { return RGB(rgb[0], rgb[1], rgb[2]); }

// The position of p along a -> b (0 at a, 1 at b); b != a.
double Along(const Point2D& a, const Point2D& b, const Point2D& p) {
  // The result is not clamped: for a = (0, 0), b = (10, 0), p = (12, 3) it is 120 / 100 = 1.2, a
  // point past b.
  const Point2D d = b - a;
  return (p - a).Prod(d) / d.Prod(d);
}

void Line(RC2D* rc, const Point2D& a, const Point2D& b) {
  rc->MoveTo(a.m_x, a.m_y);
  rc->LineTo(b.m_x, b.m_y);
}
}  // namespace

IMPLEMENT_DYNAMIC(SceneItem2DMeasurement, SceneItem2DText)

SceneItem2DMeasurement::SceneItem2DMeasurement() { m_eType = eTypeMeasurement; }

HRESULT SceneItem2DMeasurement::QueryInterface(REFIID iid, void** ppv) {
  if (ppv == nullptr) return kOiBadArgument;
  if (IsEqualIID(iid, IID_IMeasurement_Tul)) {
    *ppv = static_cast<IMeasurement_Tul*>(&m_xMeasurement);
    // The part has no count of its own, so the reference is taken on the item.
    AddRef();
    return S_OK;
  }
  return SceneItem2D::QueryInterface(iid, ppv);
}

void SceneItem2DMeasurement::Copy(SceneItem2D* src) {
  if (src == nullptr || src == this) return;
  SceneItem2DLoc::Copy(src);
  if (!src->IsKindOf(RUNTIME_CLASS(SceneItem2DMeasurement))) return;
  auto* m = static_cast<SceneItem2DMeasurement*>(src);
  // None of these values enters the label text, so no Reformat is needed.
  m_fOffset = m->m_fOffset;
  m_fExtension = m->m_fExtension;
  m_nSetting = m->m_nSetting;
  m_dTextRatio = m->m_dTextRatio;
}

SceneItem2D* SceneItem2DMeasurement::Replicate() {
  auto* item = new SceneItem2DMeasurement;
  item->Copy(this);
  return item;
}

// ---- changes

void SceneItem2DMeasurement::SetPoint(int i, const Point2D& p) {
  if (i < 0 || i > 2) return;
  m_pts[i].Set(p.m_x, p.m_y);
  // Point 2 is the text location and not part of the label's value. Setting it here leaves offset
  // and ratio alone; SetTextLocation derives them.
  if (i < 2) Reformat();
}

void SceneItem2DMeasurement::SetPointCount(int n) {
  m_nPoints = n;
  Reformat();
}

void SceneItem2DMeasurement::SetMode(int mode) {
  m_nMode = mode;
  Reformat();
}

void SceneItem2DMeasurement::SetDirection(double vx, double vy) {
  m_dir.Set(vx, vy);
  m_dir.Normalize();
  m_bDirDirty = true;
}

// ---- text and geometry

void SceneItem2DMeasurement::InitMeasurement(RC2D* rc) {
  if (m_bInitialised) return;
  // Set before the early returns below, so an item with too few points or too short a distance
  // keeps its old text and is not tried again until Reformat.
  m_bInitialised = true;
  if (rc != nullptr && rc->m_pModel != nullptr) {
    // The snap distances are pixels; converting them keeps the reach the same on screen at any
    // zoom. Snapping comes before formatting so that the label shows the snapped points.
    const double dNodes = rc->GDItoVDVect(theStateAnGeo.GetLength1(), 0);
    const double dLines = rc->GDItoVDVect(theStateAnGeo.GetLength2(), 0);
    for (int i = 0; i < m_nPoints && i < 3; ++i) rc->m_pModel->Snap(m_pts[i], dNodes, dLines);
  }
  const int decimals = theStateAnGeo.GetDecimals();
  if (m_nMode == eModePoint) {
    if (m_nPoints < 1) return;
    m_strText.Format("%.*f, %.*f", decimals, m_pts[0].m_x, decimals, m_pts[0].m_y);
    return;
  }
  if (m_nPoints < 2) return;
  // Example: (0, 0) and (3, 4) with 2 decimals and units "mm" give "5.00 mm".
  const double d = m_pts[0].Dist(&m_pts[1]);
  if (d < kMinDistance) return;
  m_strText.Format("%.*f", decimals, d);
  const std::string& units = theStateAnGeo.GetUnits();
  if (!units.empty()) m_strText.AppendFormat(" %s", units.c_str());
}

void SceneItem2DMeasurement::SetTextLocation(const Point2D& p, bool keepRatio, RC2D* rc) {
  m_pts[2].Set(p.m_x, p.m_y);
  // The count must be 3 before UpdateDist, which does nothing in distance mode with fewer points.
  m_nPoints = 3;
  UpdateDist(keepRatio, rc);
}

void SceneItem2DMeasurement::UpdateDist(bool keepRatio, RC2D* /*rc*/) {
  if (m_nMode == eModePoint) {
    Point2D v = m_pts[2] - m_pts[0];
    m_fOffset = static_cast<float>(v.Norm());
    v.Normalize();
    m_dir.Set(v.m_x, v.m_y);
    return;
  }
  if (m_nPoints < 3) return;
  // Example: p0 = (0, 0), p1 = (10, 0), p2 = (4, 3) give foot (4, 0), offset 3, ratio 0.4 and
  // direction (0, 1), from which Draw puts the label centre back at (4, 3).
  const Lineal2D line(m_pts[0], m_pts[1]);
  Point2D foot;
  m_fOffset = static_cast<float>(line.Dist(m_pts[2], &foot));
  if (!keepRatio) m_dTextRatio = m_pts[2].GetRatio(m_pts[0], m_pts[1]);
  Point2D v = m_pts[2] - foot;
  v.Normalize();
  m_dir.Set(v.m_x, v.m_y);
}

void SceneItem2DMeasurement::UpdateGDIRectangle(RC2D* rc) {
  if (rc == nullptr) return;
  // The top edge comes from the largest y because pixel rows count downward; PtInRect finds
  // nothing in a rectangle whose top is below its bottom.
  m_rcText = CRect(rc->VDtoGDI(m_rectText[0].m_min, 0), rc->VDtoGDI(m_rectText[1].m_max, 1),
                   rc->VDtoGDI(m_rectText[0].m_max, 0), rc->VDtoGDI(m_rectText[1].m_min, 1));
}

bool SceneItem2DMeasurement::IsInBox(const CPoint& pt) const { return m_rcText.PtInRect(pt) != FALSE; }

// ---- drawing

void SceneItem2DMeasurement::Draw(RC2D* rc) {
  if (!m_bVisible || rc == nullptr) return;
  const Point2D& p0 = m_pts[0];
  const Point2D& p1 = m_pts[1];
  if (m_bDirDirty || m_dir.IsZero(TUL_TOL)) {
    m_dir.MakeOrtho2(p1 - p0);
    m_dir.Normalize();
    m_bDirDirty = false;
  }
  // May move the measured points, so it runs before the line geometry is computed; p0 and p1 are
  // references and see the moved values.
  InitMeasurement(rc);

  ScopedPen pen(rc->m_pDC, PS_SOLID, 1, ToColorRef(m_rgbColor));
  const double offset = static_cast<double>(m_fOffset);
  Point2D centre;
  Point2D line[2];
  if (m_nMode != eModeDistance) {
    centre.Set(p0.m_x + m_dir.m_x * offset, p0.m_y + m_dir.m_y * offset);
    line[0].Set(p0.m_x, p0.m_y);
    line[1].Set(centre.m_x, centre.m_y);
  } else if (m_nPoints > 1) {
    // Example: p0 = (0, 0), p1 = (10, 0), direction (0, 1), offset 1, extension 0.1: the extension
    // lines run from y = 0 to 1.1, the dimension line lies at y = 1, and ratio 0.5 centres the
    // label at (5, 1).
    const double reach = offset + static_cast<double>(m_fExtension);
    Point2D a[2], b[2];
    for (int i = 0; i < 2; ++i) {
      a[i].Set(m_pts[i].m_x + m_dir.m_x * offset, m_pts[i].m_y + m_dir.m_y * offset);
      b[i].Set(m_pts[i].m_x + m_dir.m_x * reach, m_pts[i].m_y + m_dir.m_y * reach);
      Line(rc, m_pts[i], b[i]);
    }
    centre.Combine(a[0], a[1], m_dTextRatio);
    line[0].Set(a[0].m_x, a[0].m_y);
    line[1].Set(a[1].m_x, a[1].m_y);
  }
  DrawTextBox(rc, centre, line);
}

void SceneItem2DMeasurement::DrawTextBox(RC2D* rc, const Point2D& centre, const Point2D line[2]) {
  if (rc == nullptr) return;
  double extent[2] = {0.0, 0.0};
  GetTextExtent(rc, m_strText, extent);
  const double w = extent[0], h = extent[1];
  // Example: w = 10 and h = 2 give a box of 10.9 by 2.6. Centred at (5, 1) it starts at (-0.45,
  // -0.3), and the text's upper left corner is (0.15, 2).
  const double boxW = w + kMarginsX * h, boxH = h + kMarginsY * h;
  const double x0 = centre.m_x - boxW / 2, y0 = centre.m_y - boxH / 2;

  SetLocation(Point2D(x0 + kMarginLeft * h, centre.m_y + 0.5 * h));
  SceneItem2DText::Draw(rc);
  {
    // This pen lasts for the frame only; the line pieces below are drawn with the pen Draw has set
    // up.
    ScopedPen pen(rc->m_pDC, PS_SOLID, 1, ToColorRef(GetCurColor()));
    rc->MoveTo(x0, y0);
    rc->LineTo(x0 + boxW, y0);
    rc->LineTo(x0 + boxW, y0 + boxH);
    rc->LineTo(x0, y0 + boxH);
    rc->LineTo(x0, y0);
  }
  m_rectText = Rectangle(x0, x0 + boxW, y0, y0 + boxH);
  UpdateGDIRectangle(rc);

  // Coinciding ends give no direction, and Along would divide by zero.
  if (line[0].IsSame(&line[1], TUL_TOL)) return;
  // The carrier runs past both ends, so crossings may lie outside the line; t1 and t2 tell where.
  // A box from x = 4 to 6 on a line from x = 0 to 10 gives 0.4 and 0.6, leaving the pieces 0 to 4
  // and 6 to 10.
  const Lineal2D carrier(line[0], line[1]);
  RectIntersInfo cut;
  const int n = m_rectText.GetLineIntersectionSorted(carrier, &cut);
  const double t1 = n == Rectangle::eIntersTwo ? Along(line[0], line[1], cut.p1) : 0.0;
  const double t2 = n == Rectangle::eIntersTwo ? Along(line[0], line[1], cut.p2) : 0.0;
  // A box that does not cut the line, or one that covers both its ends,
  // leaves the whole line.
  if (n != Rectangle::eIntersTwo || (t1 < 0.0 && t2 > 1.0)) {
    Line(rc, line[0], line[1]);
    return;
  }
  // A crossing behind an end is no piece of the line: nothing on that side.
  if (m_dTextRatio > kRatioEnd && t1 > 0.0) Line(rc, line[0], cut.p1);
  // A leader has no second piece, since its box is centred on line[1].
  if (m_nMode == eModeDistance && m_dTextRatio < 1.0 - kRatioEnd && t2 < 1.0) Line(rc, cut.p2, line[1]);
}

// ---- IMeasurement_Tul

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return kOiBadArgument;
  if (IsEqualIID(riid, IID_IMeasurement_Tul)) {
    *ppv = static_cast<IMeasurement_Tul*>(this);
    m_pOwner->AddRef();
    return S_OK;
  }
  // Other ids go to the item, so both objects give the same answers for them.
  return m_pOwner->QueryInterface(riid, ppv);
}

ULONG SceneItem2DMeasurement::XMeasurement_Tul::AddRef() { return m_pOwner->AddRef(); }
ULONG SceneItem2DMeasurement::XMeasurement_Tul::Release() { return m_pOwner->Release(); }

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetPointCount(int* count) {
  if (count != nullptr) *count = m_pOwner->m_nPoints;
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetPointCount(int count) {
  // A count of 3 arises from the item's SetTextLocation, not through this interface.
  if (count != 1 && count != 2) return kOiBadArgument;
  m_pOwner->SetPointCount(count);
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetPoint(int index, double* x, double* y, double* z) {
  if (index < 0 || index >= m_pOwner->m_nPoints) return kOiBadIndex;
  const Point2D& p = m_pOwner->m_pts[index];
  if (x != nullptr) *x = p.m_x;
  if (y != nullptr) *y = p.m_y;
  if (z != nullptr) *z = 0.0;
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetPoint(int index, double x, double y, double /*z*/) {
  // The count starts at 0, so a client must call SetPointCount before any index is accepted.
  if (index < 0 || index >= m_pOwner->m_nPoints) return kOiBadIndex;
  m_pOwner->SetPoint(index, Point2D(x, y));
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetText(BSTR* text) {
  // The caller owns the returned string and frees it with SysFreeString.
  if (text != nullptr) *text = VynString::CStringToBSTR(m_pOwner->m_strText);
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetText(char* text) {
  // The text lasts until the label is next formatted, which replaces it with the measured value.
  if (text != nullptr) m_pOwner->m_strText = text;
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetDirection(double* vx, double* vy, double* vz) {
  if (vx != nullptr) *vx = m_pOwner->m_dir.m_x;
  if (vy != nullptr) *vy = m_pOwner->m_dir.m_y;
  if (vz != nullptr) *vz = 0.0;
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetDirection(double vx, double vy, double /*vz*/) {
  m_pOwner->SetDirection(vx, vy);
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetTextLocation(double* offset) {
  if (offset != nullptr) *offset = static_cast<double>(m_pOwner->m_fOffset);
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetTextLocation(double offset) {
  // Direction and m_pts[2] stay as they are; a later UpdateDist derives the offset from m_pts[2]
  // again and overwrites this one.
  m_pOwner->m_fOffset = static_cast<float>(offset);
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::GetTextPosition(double* ratio) {
  if (ratio != nullptr) *ratio = m_pOwner->m_dTextRatio;
  return S_OK;
}

HRESULT SceneItem2DMeasurement::XMeasurement_Tul::SetTextPosition(double ratio) {
  // The ratio is rounded to single precision, so 0.3 reads back as about 0.300000012.
  m_pOwner->SetTextPosition(ratio);
  return S_OK;
}

OVO_NAMESPACE_END
