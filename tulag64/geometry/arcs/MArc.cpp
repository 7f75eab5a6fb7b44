// The arc element: construction, copying, lazy initialisation of centre and
// angles, validity, curvature setters, persistence, the state stack and
// dumps. The arc's geometry is in MArcGeometry.cpp, its end ranges in
// MArcRanges.cpp.
#include "geometry/arcs/MArc.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/base/DumpSection.h"
#include "geometry/base/GeometryException.h"
#include "geometry/base/LibState.h"

// Keeps an arc as two ends, a signed curvature and a side flag, and derives the centre and end
// angles from them. An edit writes the curvature or side, then either runs Init at once or clears
// the up-to-date flag so that InitSafe does the work on next use. Init places the centre with
// FindCentre, and SetSweepAngle then reads the angles off it and settles the side again. Update
// and the angle setters run the other way: centre, curvature and angles are given and the ends are
// moved to fit. Storage holds only the ends, curvature and side, so loaded arcs are derived
// afresh.
OVO_NAMESPACE_BEGIN

// Schema 20: the stored curvature carries the side of the arc in its lowest
// mantissa bit. Registered by the library start-up, before MLine.
IMPLEMENT_SERIAL_NOINIT(MArc, MLine, VERSIONABLE_SCHEMA | 20)

namespace {
// One tolerance inside -pi, because -pi and pi name the same direction and the default betta is
// pi. Must match the member initialiser in the header.
constexpr double kDefaultAlpha = -(TUL_PI - TUL_TOL);
constexpr UINT kSchemaWithSide = 20;

// memcpy reads the bit pattern without breaking the aliasing rules, which a pointer cast would do.
std::uint64_t Bits(double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double FromBits(std::uint64_t b) {
  double v = 0.0;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
}  // namespace

MArc::MArc() { m_stack.SetInitialSize(2); }

MArc::MArc(Point2D* p, Point2D* q) : MLine(p, q) { m_stack.SetInitialSize(2); }

MArc::MArc(ELineCreate mode) : MLine(mode) { m_stack.SetInitialSize(2); }

MArc::MArc(const MArc& other) : MLine(other) {
  m_stack.SetInitialSize(2);
  m_dCurvature = other.m_dCurvature;
  m_dAlpha = other.m_dAlpha;
  m_dBetta = other.m_dBetta;
  m_bLong = other.m_bLong;
  SetUpToDate(other.IsUpToDate());
  m_centre.Copy(other.m_centre, false);
}

MArc& MArc::operator=(const MArc& other) {
  if (this != &other) Copy(other);
  return *this;
}

MArc::~MArc() = default;

MArc* MArc::CreateArc(const Point2D& p, const Point2D& q) {
  auto* arc = new MArc();
  arc->MLine::SetP(p);
  arc->MLine::SetQ(q);
  return arc;
}

MArc* MArc::CreateArc(ELineCreate mode) {
  auto* arc = new MArc();
  if (mode == eLineCreateP || mode == eLineCreateBoth) arc->MLine::SetP(new Point2D);
  if (mode == eLineCreateQ || mode == eLineCreateBoth) arc->MLine::SetQ(new Point2D);
  return arc;
}

// ---- copying and comparison

void MArc::Copy(const MArc& src) {
  // The derived values and their flag travel together, so a ready source gives a ready copy
  // without another Init.
  MLine::Copy(static_cast<const MLine&>(src));
  m_dCurvature = src.m_dCurvature;
  m_dAlpha = src.m_dAlpha;
  m_dBetta = src.m_dBetta;
  m_bLong = src.m_bLong;
  SetUpToDate(src.IsUpToDate());
  m_centre.Copy(src.m_centre, false);
}

bool MArc::Copy(const MLine& src) {
  const bool r = MLine::Copy(src);
  if (src.IsKindOf(RUNTIME_CLASS(MArc))) {
    const auto& arc = static_cast<const MArc&>(src);
    m_dCurvature = arc.m_dCurvature;
    // The curvature alone names two arcs: the side goes with it.
    m_bLong = arc.m_bLong;
  }
  return r;
}

bool MArc::Copy(const Elemt* source) {
  MLine::Copy(source);
  if (source == nullptr || !source->IsKindOf(RUNTIME_CLASS(MArc))) return false;
  const auto* src = static_cast<const MArc*>(source);
  if (src == this || src->m_dCurvature == m_dCurvature) return false;
  Copy(*src);
  return true;
}

bool MArc::Copy(const MLine* src, ELineCreate mode) {
  MLine::Copy(src, mode);
  if (src == nullptr || src == this || !src->IsKindOf(RUNTIME_CLASS(MArc))) return false;
  const auto* arc = static_cast<const MArc*>(src);
  // Compared before the fields are overwritten. The side counts as a change of its own, since
  // equal curvatures can still mean two different arcs.
  const bool changed = std::fabs(arc->m_dCurvature - m_dCurvature) > TUL_TOL || arc->m_bLong != m_bLong;
  m_dCurvature = arc->m_dCurvature;
  m_bLong = arc->m_bLong;
  if (changed) SetModifiedNow();
  return changed;
}

void MArc::CopyState(const MLine& src) {
  if (!src.IsKindOf(RUNTIME_CLASS(MArc))) return;
  const auto& arc = static_cast<const MArc&>(src);
  // Has to come before the assignments below, which would make the difference vanish. The ends are
  // not touched here.
  if (std::fabs(arc.m_dCurvature - m_dCurvature) > TUL_TOL) SetModifiedNow();
  m_dCurvature = arc.m_dCurvature;
  m_dAlpha = arc.m_dAlpha;
  m_dBetta = arc.m_dBetta;
  m_bLong = arc.m_bLong;
  SetUpToDate(arc.IsUpToDate());
  m_centre.Copy(arc.m_centre, false);
}

void MArc::CopyTo(Elemt* target) const {
  MLine::CopyTo(target);
  if (target == nullptr || target == this || !target->IsKindOf(RUNTIME_CLASS(MArc))) return;
  auto* arc = static_cast<MArc*>(target);
  // The side goes first because SetCurv runs Init on the target, and Init reads the side to place
  // the centre.
  arc->m_bLong = m_bLong;
  arc->SetCurv(m_dCurvature, false);
}

void MArc::CopyAllGeom(MLine& src) {
  MLine::CopyAllGeom(src);
  if (src.IsKindOf(RUNTIME_CLASS(MArc))) Copy(static_cast<const MArc&>(src));
}

bool MArc::operator==(const MArc& other) const {
  if (std::fabs(m_dCurvature - other.m_dCurvature) > TUL_TOL) return false;
  auto same = [](const Point2D* a, const Point2D* b) {
    // A missing end equals only another missing end, so the dereference below sees two real
    // points.
    if (a == nullptr || b == nullptr) return a == b;
    return !(*a != *b);
  };
  if (!same(GetP(), other.GetP()) || !same(GetQ(), other.GetQ())) return false;
  if (std::fabs(m_dAlpha - other.m_dAlpha) > TUL_TOL || std::fabs(m_dBetta - other.m_dBetta) > TUL_TOL) return false;
  return m_centre == other.m_centre;
}

bool MArc::IsSameGeometry(const MArc& other, double tol) const {
  if (std::fabs(m_dCurvature - other.m_dCurvature) > tol) return false;
  auto near = [tol](const Point2D* a, const Point2D* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->DistMax(b) <= tol;
  };
  if (!near(GetP(), other.GetP()) || !near(GetQ(), other.GetQ())) return false;
  if (!near(&m_centre, &other.m_centre)) return false;
  return std::fabs(m_dAlpha - other.m_dAlpha) <= tol && std::fabs(m_dBetta - other.m_dBetta) <= tol;
}

// ---- accessors

double MArc::GetCurv(const MLine& line) {
  if (!line.IsKindOf(RUNTIME_CLASS(MArc))) return 0.0;
  return static_cast<const MArc&>(line).m_dCurvature;
}

double MArc::GetRadius() const { return IsStraight() ? TUL_UNSET : 1.0 / std::fabs(m_dCurvature); }

// Half the chord over the signed radius, which is the sine of half the central angle. Chord 2 with
// curvature 1 gives 1, a half circle; a larger magnitude means that the chord does not fit in the
// circle. The chord is asked of MLine because GetLength is overridden here.
double MArc::GetDiatricity() const { return 0.5 * MLine::GetLength() * m_dCurvature; }

bool MArc::IsValidGeometry() const { return std::fabs(GetDiatricity()) <= 1.0 + TUL_TOL; }

CString MArc::GetName() const { return CString("2D Arc"); }

Elemt::EElemType MArc::GetElemType() const { return eElemTypeMArc; }

MLine* MArc::Create(ELineCreate mode) { return new MArc(mode); }

bool MArc::IsStraight() const {
  return MLine::GetLength() < TUL_TOL || std::fabs(m_dCurvature) < TUL_TOL;
}

// ---- initialisation

bool MArc::FindCentre(bool side) {
  const double k = m_dCurvature;
  if (std::fabs(k) < TUL_TOL || GetP() == nullptr || GetQ() == nullptr) return false;
  const double r = 1.0 / k;
  const Point2D& p = *GetP();
  const Point2D& q = *GetQ();
  const double dx = q.m_x - p.m_x;
  const double dy = q.m_y - p.m_y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Also protects the divisions by length below.
  if (length < m_minChord) return false;
  const double mx = 0.5 * (p.m_x + q.m_x);
  const double my = 0.5 * (p.m_y + q.m_y);
  // A chord longer than the diameter by more than 1e-10 (or, for chords of
  // a million units, by more than their rounding) has no circle.
  const double e = 2.0 * std::fabs(r) - length;
  if (e < -DoubleTul::Slack(length)) return false;
  // The centre's height over the chord, h² = r² - L²/4 = (e/2)(|r| + L/2),
  // in the product form that keeps its precision near the half circle. It
  // grows like sqrt(|r| e), far faster than e: a chord 5e-11 short of the
  // diameter of a unit circle still puts the centre 7e-6 off the chord. A
  // chord within that band beyond the diameter is a half circle (h = 0).
  const double h2 = 0.5 * e * (std::fabs(r) + 0.5 * length);
  // With side true the centre lies left of the chord for positive curvature. P (0,0), Q (2,0), k
  // 0.5: r = 2, e = 2, h2 = 3, centre (1, 1.732), and the counter-clockwise sweep from P to Q is
  // 60 degrees. Either a negative curvature or side false flips the height; with side false the
  // centre is (1, -1.732) and the sweep is 300 degrees.
  double h = h2 > 0.0 ? std::sqrt(h2) : 0.0;
  if (k < 0.0) h = -h;
  if (!side) h = -h;
  m_centre.Set(mx + (h / length) * -dy, my + (h / length) * dx);
  return true;
}

bool MArc::Init() { return Init(!m_bLong); }

bool MArc::Init(bool side) {
  // A straight arc counts as initialised although it has no circle: centre and angles keep
  // whatever they held, so test IsStraight before using them.
  if (IsStraight()) {
    SetUpToDate(true);
    return true;
  }
  // Lowered first, so that each failing return below leaves the arc marked as not initialised.
  SetUpToDate(false);
  if (MLine::GetLength() < std::pow(10.0, 3) * TUL_TOL) return false;
  const Point2D keep(m_centre);
  if (!FindCentre(side)) {
    m_centre.Copy(keep, false);
    return false;
  }
  SetUpToDate(true);
  // This also rewrites m_bLong from the angles, so an explicit side passed in becomes the side
  // that the arc remembers.
  SetSweepAngle();
  return true;
}

bool MArc::InitSafe(bool check) {
  if (IsUpToDate()) return true;
  const bool r = Init();
  if (check && !r) static_cast<void>(static_cast<const MArc*>(this)->IsValid());
  return r;
}

bool MArc::CentralAngleIsLong() const {
  // Measures the sweep from alpha to betta in the sense of the curvature. Alpha at 120 and betta
  // at 60 degrees is 300 degrees counter-clockwise, hence long, but 60 degrees clockwise, hence
  // short. An exact half turn counts as short.
  return S1::diff(m_dBetta, m_dAlpha, m_dCurvature > -TUL_TOL) > TUL_PI + TUL_TOL;
}

bool MArc::SetSweepAngle() {
  bool changed = false;
  // Needs the centre in place already. An angle within tolerance of the old one is left alone, so
  // the result reports real changes only.
  const double a = GetPolarAngle(GetP());
  if (std::fabs(a - m_dAlpha) > TUL_TOL) {
    m_dAlpha = a;
    changed = true;
  }
  const double b = GetPolarAngle(GetQ());
  if (std::fabs(b - m_dBetta) > TUL_TOL) {
    m_dBetta = b;
    changed = true;
  }
  // The angles now decide which of the two arcs this is.
  if (std::fabs(m_dCurvature) >= TUL_TOL) m_bLong = CentralAngleIsLong();
  return changed;
}

bool MArc::SetSweepAngleInit() {
  const bool r = SetSweepAngle();
  SetUpToDate(true);
  return r;
}

void MArc::SetPolarEnd(Point2D* end, double angle) {
  // Without a curvature there is no circle to put the end on (a curvature
  // below 1e-10 still has one, of a radius beyond 1e10).
  if (end == nullptr || m_dCurvature == 0.0) return;
  // The magnitude is used because the angle alone fixes the direction from the centre, whichever
  // way the arc runs. The write goes through the end pointer, so every element sharing that point
  // sees it move.
  const double r = 1.0 / std::fabs(m_dCurvature);
  end->m_x = m_centre.m_x + r * std::cos(angle);
  end->m_y = m_centre.m_y + r * std::sin(angle);
}

bool MArc::Update() {
  // A straight arc is refused, since it has no circle to place the ends on.
  if (std::fabs(m_dCurvature) <= TUL_TOL) return false;
  SetUpToDate(true);
  SetPolarEnd(GetP(), m_dAlpha);
  SetPolarEnd(GetQ(), m_dBetta);
  m_bLong = CentralAngleIsLong();
  return true;
}

void MArc::Reset() {
  // The ends stay as they are, so the arc becomes its chord on the next Init.
  m_dCurvature = 0.0;
  m_dAlpha = kDefaultAlpha;
  m_dBetta = TUL_PI;
  m_centre.Set(0.0, 0.0);
  m_bLong = false;
  SetUpToDate(false);
}

bool MArc::Define(const Point2D& centre, double r) {
  if (r <= TUL_TOL) return false;
  m_centre.Copy(centre, false);
  // Always counter-clockwise. Set before SetSweepAngle, which needs the sign to decide the side.
  // The ends are not moved, so they should already lie at distance r from the centre.
  m_dCurvature = 1.0 / r;
  SetSweepAngle();
  SetUpToDate(true);
  return true;
}

bool MArc::Define(const Point2D& centre, double r, double alpha, double betta) {
  if (r <= TUL_TOL) return false;
  m_centre.Copy(centre, false);
  m_dAlpha = alpha;
  m_dCurvature = 1.0 / r;
  m_dBetta = betta;
  // The sign must be settled before Update, which uses it to tell long from short. Alpha 0 with
  // betta pi/2 stays counter-clockwise; the two exchanged give a clockwise arc.
  if (S1::DiffSigned(betta, alpha) < -TUL_TOL) m_dCurvature = -m_dCurvature;
  Update();
  return true;
}

bool MArc::Init(double alpha, double betta) {
  // Centre and curvature must be set beforehand, because both setters place their end on that
  // circle. The side found after the first call still mixes the new alpha with the old betta; the
  // second call settles it.
  SetAlpha(alpha);
  SetBetta(betta);
  SetUpToDate(true);
  return true;
}

void CheckArcAngle(double angle, const char* method) {
  // Thrown as a pointer, so a handler must catch GeometryException*.
  if (!S1::IsValid(angle)) throw new GeometryException(GeometryException::eTypeGeneral, "Invalind angle", "MArc", method);
}

void MArc::SetAlpha(double a) {
  // Checked before anything is written, so a rejected angle leaves the arc unchanged.
  CheckArcAngle(a, "SetAlpha");
  m_dAlpha = a;
  SetPolarEnd(GetP(), a);
  if (std::fabs(m_dCurvature) >= TUL_TOL) m_bLong = CentralAngleIsLong();
}

void MArc::SetBetta(double b) {
  CheckArcAngle(b, "SetBetta");
  m_dBetta = b;
  SetPolarEnd(GetQ(), b);
  if (std::fabs(m_dCurvature) >= TUL_TOL) m_bLong = CentralAngleIsLong();
}

bool MArc::MakeValid() {
  if (IsValidGeometry()) return false;
  // The smallest circle that still holds the chord has half the chord as its radius. Chord 4 with
  // curvature 1 gives 2 in IsValidGeometry and is refused; the curvature becomes 0.5, radius 2,
  // with its sign kept.
  const double half = 0.5 * MLine::GetLength();
  const double old = m_dCurvature;
  if (half <= TUL_TOL)
    m_dCurvature = 0.0;
  else
    m_dCurvature = (old < 0.0 ? -1.0 : 1.0) / half;
  if (std::fabs(m_dCurvature - old) > TUL_TOL) {
    // Only the curvature is written: the centre and angles are recomputed
    // on the next initialisation.
    SetUpToDate(false);
    SetModifiedNow();
    return true;
  }
  return false;
}

bool MArc::IsValid() const {
  if (!MLine::IsValid()) return false;
  // Until initialisation the centre and angles are stale by design, so there is nothing to hold
  // against the ends.
  if (!IsUpToDate()) return true;
  const double length = MLine::GetLength();
  if (length < m_minChord) return true;
  const double k = std::fabs(m_dCurvature);
  if (k > TUL_TOL) {
    const double r = 1.0 / k;
    double eP = m_centre.Dist(GetP()) - r;
    double eQ = m_centre.Dist(GetQ()) - r;
    // Beyond radius 1 the error is taken relative to the radius: at radius 1000 an end may be 1e-5
    // off the circle.
    if (r > 1.0) {
      eP /= r;
      eQ /= r;
    }
    if (std::fabs(eP) > 1e-8 || std::fabs(eQ) > 1e-8) return false;
    if (length > 2.0 * r + DoubleTul::Slack(length)) return false;
  }
  if (!S1::IsValid(m_dAlpha)) return false;
  if (IsStraight()) return true;
  // The allowed gap grows with the radius between fixed limits: 1e-8 up to radius 1, 1e-5 at
  // radius 1000, and 0.001 from radius 1e5 on.
  const double tau = RangeR1::ToRange(1e-8, 0.001, k < 1.0 ? 1e-8 / k : TUL_TOL);
  Point2D at;
  if (!GetPointPolar(m_dAlpha, at) || at.Dist(GetP()) > tau) return false;
  if (!S1::IsValid(m_dBetta)) return false;
  if (!GetPointPolar(m_dBetta, at) || at.Dist(GetQ()) > tau) return false;
  return true;
}

// ---- curvature

bool MArc::SetCurv(double k, bool push) {
  if (std::fabs(m_dCurvature - k) < TUL_TOL) return false;
  // Saved before the curvature is written, so that Pop can bring the old state back if Init fails.
  // Without push the new curvature stays.
  if (push) Push();
  m_dCurvature = k;
  if (Init()) {
    SetModifiedNow();
    return true;
  }
  if (push) Pop();
  return false;
}

bool MArc::SetCurvMin(double k) {
  if (std::fabs(m_dCurvature - k) < TUL_TOL) return false;
  m_dCurvature = k;
  // No Init here: the caller may go on editing, and the next InitSafe derives centre and angles
  // once.
  SetUpToDate(false);
  SetModifiedNow();
  return true;
}

int MArc::SetCentralAngle(double a, bool push) {
  if (std::fabs(a) < TUL_TOL) {
    const bool curved = std::fabs(m_dCurvature) > TUL_TOL;
    m_dCurvature = 0.0;
    return curved ? 1 : 0;
  }
  const double length = MLine::GetLength();
  if (length < TUL_TOL) return 0;
  // The sense comes from the present curvature; the sign of a has no influence.
  const double sign = m_dCurvature < 0.0 ? -1.0 : 1.0;
  // From chord = 2 r sin(a/2). Chord 2 and a = pi/2 give 0.7071, radius 1.414; a = 3pi/2 gives the
  // same value, so the side has to tell the two apart.
  const double k = sign * std::fabs(2.0 * std::sin(0.5 * a) / length);
  // Beyond half a turn the same curvature gives the long arc.
  const bool wasLong = m_bLong;
  // Set before SetCurv, whose Init reads it.
  m_bLong = std::fabs(a) > TUL_PI + TUL_TOL;
  if (SetCurv(k, push)) return 1;
  // Going from pi/2 to 3pi/2 leaves the curvature equal, so SetCurv returns false without
  // initialising; the changed side needs its own Init.
  if (m_bLong != wasLong && Init()) {
    SetModifiedNow();
    return 1;
  }
  if (!IsUpToDate()) m_bLong = wasLong;
  return 0;
}

// ---- persistence

double MArc::EncodeCurvature() const {
  const double k = m_dCurvature;
  // Serialize applies the same test before reading the bit, so the two conditions must stay in
  // step.
  if (!std::isfinite(k) || std::fabs(k) < TUL_TOL) return k;
  // The bit is cleared for short arcs too, otherwise a curvature that happens to end in 1 would
  // load as long. The value moves by at most one unit in the last place.
  const std::uint64_t b = (Bits(k) & ~std::uint64_t{1}) | (m_bLong ? 1u : 0u);
  return FromBits(b);
}

void MArc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    MLine::Serialize(ar);
    ar << EncodeCurvature();
    return;
  }
  const UINT schema = ar.GetObjectSchema();
  // Read completely before anything is taken over: a record cut off before
  // its curvature frees the points it created and leaves the arc as it was.
  CArchive::LoadScope scope(ar);
  const ArchivedEnds ends = ReadEnds(ar, scope);
  double k = 0.0;
  ar >> k;
  // From here on the scope no longer frees the new points, so it follows the last read that can
  // fail.
  scope.Commit();
  AdoptEnds(ends);
  m_dCurvature = k;
  m_bLong = false;
  // An unknown schema is reported as -1, which as an unsigned number would pass the comparison
  // with 20, so it is excluded by name.
  if (schema != static_cast<UINT>(-1) && schema >= kSchemaWithSide && std::isfinite(k) && std::fabs(k) >= TUL_TOL)
    m_bLong = (Bits(k) & 1u) != 0;
  SetUpToDate(false);
  // Runs after the side is known. If it fails the flag stays down and a later InitSafe tries
  // again.
  Init();
}

void MArc::PersistXML(PCExBase& pc) {
  if (pc.PersistElement("MAr", true).IsNull()) return;
  MLine::PersistXML(pc);
  pc.PersistDouble("Cvr", m_dCurvature);
  bool isLong = m_bLong;
  if (pc.IsStoring()) {
    if (isLong) pc.PersistBool("Lng", isLong);
  } else {
    // Short arcs are written without this entry, so the default must be in place before reading.
    isLong = false;
    pc.PersistBool("Lng", isLong);
    m_bLong = isLong;
    // Centre and angles belong to the old geometry.
    SetUpToDate(false);
  }
  pc.PopElement();
}

// ---- state stack

bool MArc::PopDifferent() { return m_stack.PopDifferent(); }
int MArc::GetStackCount() const { return m_stack.GetCount(); }
// Pop restores the arc's own state, not the coordinates of an end that was moved in the meantime.
void MArc::Push() { m_stack.Push(this); }
void MArc::Pop() { m_stack.Pop(); }
bool MArc::Discard() { return m_stack.Discard(); }
void MArc::ResetStack() { m_stack.Reset(); }
int MArc::GetStackSize() const { return m_stack.GetSize(); }
void MArc::AttachStack(int n) { m_stack.Attach(this, n); }
void MArc::SetInitialStackSize(std::int16_t n) { m_stack.SetInitialSize(n); }

// ---- dumps

ISection* MArc::CreateDump(bool arrow) {
  if (GetP() == nullptr || GetQ() == nullptr) return nullptr;
  DumpSection d(eObjTypeLineStrip);
  if (!d.IsValid()) return nullptr;
  constexpr int kCount = 32;
  std::vector<DumpSection::Xyz> points;
  points.reserve(kCount + 2);
  Point2D at;
  for (int i = 0; i < kCount; ++i) {
    // Dividing by 31 puts the first point on P and the last on Q.
    GetPoint(static_cast<double>(i) / (kCount - 1), at);
    points.push_back({at.m_x, at.m_y, 0.0});
  }
  if (arrow) {
    Point2D n;
    GetTangentAt(1.0, n);
    n.MakeOrtho();  // turned by +pi/2
    // Scaled with the arc's length, so the head keeps its proportion on small and large arcs.
    n *= 0.01 * GetLength();
    GetPoint(0.9, at);
    points.push_back({at.m_x + n.m_x, at.m_y + n.m_y, 0.0});
    points.push_back({at.m_x - n.m_x, at.m_y - n.m_y, 0.0});
  }
  if (!d.SetPoints(points)) return nullptr;
  if (arrow) {
    std::vector<int> index;
    for (int i = 0; i < kCount; ++i) index.push_back(i);
    // The two barbs are points 32 and 33. The strip runs on from the tip, 31, to 32, back to 31
    // and out to 33, which draws the head without a second section.
    index.push_back(kCount);
    index.push_back(kCount - 1);
    index.push_back(kCount + 1);
    d.AppendIndices(index);  // without a line strip the index is left out
  }
  for (int c = 0; c < 3; ++c)
    if (!d.SetMaterialColor(c, 0.0, 0.0, 0.0)) return nullptr;
  // Ownership passes to the caller, who must release the section as Dump does.
  return d.Detach();
}

void MArc::Dump(bool arrow) {
  ISection* s = CreateDump(arrow);
  if (s == nullptr) return;
  char name[64];
  // Only the low 32 bits of the address are used, so the name has eight hex digits on 64-bit
  // builds too.
  std::snprintf(name, sizeof name, "MArc %08x", static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(this) & 0xFFFFFFFFu));
  BSTR b = SysAllocStringUtf8(name);
  s->SetName(b);
  SysFreeString(b);
  theStateAnGeo.ShowSection(s, this, -1);
  s->Release();
}

OVO_NAMESPACE_END
