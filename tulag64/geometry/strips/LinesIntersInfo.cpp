// Intersection records: copies, resets, the lazy lengths and parameters,
// the tests on one record, and the pair's operations on both records.
#include "geometry/strips/LinesIntersInfo.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Keeps the outcome of a two-line intersection in two forms: plain per-line arrays for location,
// parameter and length, and the strip positions in m_posns. An intersection routine clears a
// record with ResetResults, writes the arrays and the point, then calls UpdateState to push them
// into the positions, which IsValid reads back. Lengths and parameters may stay unset (-1 and
// TUL_UNSET) until a getter asks the attached line and caches the answer. The pair class forwards
// these steps to both of its records.
OVO_NAMESPACE_BEGIN

// ---- LinesSingleIntersInfo

void LinesSingleIntersInfo::Construct() {
  // Copy leaves the two switches it does not carry: they are reset here.
  Copy(LinesSingleIntersInfo());
  m_bUpdateParam[0] = m_bUpdateParam[1] = false;
  m_bHandleCollinear = false;
}

// The copy constructor and operator= both come through here. m_bUpdateParam and m_bHandleCollinear
// are left out, so a new record has them false and an assigned one keeps its own. Line pointers
// are shared with the source, so the lines must outlive both records.
void LinesSingleIntersInfo::Copy(const LinesSingleIntersInfo& o) {
  if (&o == this) return;
  m_bWantPoint = o.m_bWantPoint;
  m_point = o.m_point;
  for (int i = 0; i < 2; ++i) {
    m_locations[i] = o.m_locations[i];
    m_params[i] = o.m_params[i];
    m_bWantLocation[i] = o.m_bWantLocation[i];
    m_pLines[i] = o.m_pLines[i];
    m_lengths[i] = o.m_lengths[i];
    m_bInteriorOnly[i] = o.m_bInteriorOnly[i];
    m_posns[i].Copy(o.m_posns[i]);
    m_nRayLocations[i] = o.m_nRayLocations[i];
  }
  m_nCornerLocation = o.m_nCornerLocation;
  m_nCrossingSide = o.m_nCrossingSide;
  m_nCollinearStart = o.m_nCollinearStart;
  m_stripLink = o.m_stripLink;
}

void LinesSingleIntersInfo::CopyMin(const LinesSingleIntersInfo& o) {
  m_bWantLocation[0] = o.m_bWantLocation[0];
  m_bWantLocation[1] = o.m_bWantLocation[1];
}

// MLine::IntersectSeg uses this to move the second crossing into the first record when the first
// one misses the segment. The want switches, the attached lines and m_posns[1] stay those of the
// target.
void LinesSingleIntersInfo::CopyResults(const LinesSingleIntersInfo& o) {
  m_point = o.m_point;
  m_posns[0].CopyResults(o.m_posns[0]);
  for (int i = 0; i < 2; ++i) {
    m_locations[i] = o.m_locations[i];
    m_params[i] = o.m_params[i];
    m_lengths[i] = o.m_lengths[i];
    m_nRayLocations[i] = o.m_nRayLocations[i];
  }
  m_nCornerLocation = o.m_nCornerLocation;
  m_nCrossingSide = o.m_nCrossingSide;
}

void LinesSingleIntersInfo::Copy(unsigned char i, const StripPosnBase& p) {
  m_locations[i] = p.m_location;
  m_params[i] = p.m_param;
  // A negative length means not computed, so it must not wipe out a length this record already
  // knows.
  if (p.m_length >= 0.0) m_lengths[i] = p.m_length;
  m_point.m_x = p.m_x;
  m_point.m_y = p.m_y;
  m_stripLink = p.m_stripLink;
}

void LinesSingleIntersInfo::CopyTo(unsigned char i, StripPosnBase& p) const {
  p.m_location = m_locations[i];
  p.m_param = m_params[i];
  if (m_lengths[i] >= 0.0) p.m_length = m_lengths[i];
  p.m_x = m_point.m_x;
  p.m_y = m_point.m_y;
  p.m_stripLink = m_stripLink;
}

// Goes one way, from record to positions, so it has to run after the last write to the arrays or
// the point. The strip link and the range data of the positions are not touched.
void LinesSingleIntersInfo::UpdateState() {
  for (int i = 0; i < 2; ++i) {
    StripPosn& p = m_posns[i];
    p.m_x = m_point.m_x;
    p.m_y = m_point.m_y;
    p.m_location = m_locations[i];
    p.m_param = m_params[i];
    p.m_length = m_lengths[i];
  }
}

// The point and the corner and ray locations keep their former values, so after a reset they mean
// nothing until written again.
void LinesSingleIntersInfo::ResetResults(bool alsoSecondLength) {
  m_nCrossingSide = -1;
  for (int i = 0; i < 2; ++i) {
    m_locations[i] = MLine::eLocnUndef;
    m_params[i] = TUL_UNSET;
    m_posns[i].ResetMin();
  }
  m_lengths[0] = -1.0;
  if (alsoSecondLength) m_lengths[1] = -1.0;
  m_nCollinearStart = 0;
}

// Swapping twice restores the order, which lets a caller swap, run the operation from the other
// line's side, and swap back.
void LinesSingleIntersInfo::Swap() {
  std::swap(m_locations[0], m_locations[1]);
  std::swap(m_params[0], m_params[1]);
  std::swap(m_bWantLocation[0], m_bWantLocation[1]);
  std::swap(m_pLines[0], m_pLines[1]);
  std::swap(m_lengths[0], m_lengths[1]);
  std::swap(m_bInteriorOnly[0], m_bInteriorOnly[1]);
  const StripPosn first(m_posns[0]);
  m_posns[0].Copy(m_posns[1]);
  m_posns[1].Copy(first);
  std::swap(m_nRayLocations[0], m_nRayLocations[1]);
}

double LinesSingleIntersInfo::GetLength(unsigned char i) {
  // Zero counts as a known length. A cached value does not follow later changes of the line until
  // it is reset to -1.
  if (m_lengths[i] >= 0.0) return m_lengths[i];
  if (m_pLines[i] == nullptr) return TUL_UNSET;
  m_lengths[i] = m_pLines[i]->GetLength();
  return m_lengths[i];
}

double LinesSingleIntersInfo::GetParam(unsigned char i) {
  // Negative parameters are kept, as they belong to points before the line's start; only values at
  // or beyond the unset mark of either sign are computed again.
  if (m_params[i] > -TUL_UNSET && m_params[i] < TUL_UNSET) return m_params[i];
  if (m_pLines[i] == nullptr) return TUL_UNSET;
  m_params[i] = m_pLines[i]->GetNatParam(m_point);
  return m_params[i];
}

double LinesSingleIntersInfo::GetRatio(unsigned char i) {
  const double length = GetLength(i);
  // The limit lies below the 1e307 returned without a line, so that mark is passed on instead of
  // being divided into. With length 8 and parameter 2 the result is 0.25.
  if (length > 1e306) return length;
  return GetParam(i) / length;
}

void LinesSingleIntersInfo::UpdateParam(unsigned char i) {
  // Stricter than GetParam: a cached -3 is returned there as it is, but here the line is asked
  // again.
  const bool known = m_params[i] >= -TUL_TOL && m_params[i] < 1e306;
  if (!known && m_pLines[i] != nullptr) m_params[i] = m_pLines[i]->GetNatParam(m_point);
}

bool LinesSingleIntersInfo::IsIntersection(unsigned char i, bool strict) const {
  if (strict && m_bInteriorOnly[i]) return m_locations[i] == MLine::eLocnInside;
  // Relies on the enum order: the undefined location, 0, falls below the range and the places off
  // the element fall above it.
  return m_locations[i] >= MLine::eLocnInside && m_locations[i] <= MLine::eLocnOnLine;
}

bool LinesSingleIntersInfo::IsValid() const {
  // Position 0 stands for both, as UpdateState gives them the same point. Moving m_point without
  // that call makes this false.
  const Point2D p(m_posns[0].m_x, m_posns[0].m_y);
  return p.DistMax(&m_point) < TUL_TOL;
}

bool LinesSingleIntersInfo::IsTangentialReflection() const {
  auto touches = [](std::int32_t l) { return l == 2 || l == 4; };
  return m_nCornerLocation != 2 && (touches(m_nRayLocations[0]) || touches(m_nRayLocations[1]));
}

std::int16_t LinesSingleIntersInfo::FindEndOnLeft() const {
  if (m_nRayLocations[0] == 1) return 0;
  if (m_nRayLocations[1] == 1) return 1;
  return -1;
}

void LinesSingleIntersInfo::UpdateCollinearStart() {
  const bool corner = m_nCornerLocation == 1 || m_nCornerLocation == 5;
  // Corner 1 with ray locations 0 and 4 gives 1; corner 2 with the same rays gives 0. Both inputs
  // must be set before the call.
  m_nCollinearStart = corner && (m_nRayLocations[0] == 4 || m_nRayLocations[1] == 4) ? 1 : 0;
}

// ---- LinesIntersInfo

void LinesIntersInfo::Construct() {
  m_bSegment[0] = m_bSegment[1] = true;
  m_bHandleCollinear = false;
}

void LinesIntersInfo::AttachLine(unsigned char i, MLine* l) {
  m_records[0].AttachLine(i, l);
  m_records[1].AttachLine(i, l);
}

void LinesIntersInfo::AttachStrip(unsigned char i, MLineStrip* s) {
  m_records[0].AttachStrip(i, s);
  m_records[1].AttachStrip(i, s);
}

// Only the records are taken over; the segment flags and the collinear switch stay, whereas
// operator= copies them too.
void LinesIntersInfo::Copy(const LinesIntersInfo& o) {
  m_records[0].Copy(o.m_records[0]);
  m_records[1].Copy(o.m_records[1]);
}

void LinesIntersInfo::Swap() {
  m_records[0].Swap();
  m_records[1].Swap();
}

void LinesIntersInfo::ResetResults(bool alsoSecondLength) {
  m_records[0].ResetResults(alsoSecondLength);
  m_records[1].ResetResults(alsoSecondLength);
}

void LinesIntersInfo::UpdateState() {
  m_records[0].UpdateState();
  m_records[1].UpdateState();
}

void LinesIntersInfo::CopyMin(const LinesIntersInfo& o) {
  m_bSegment[1] = o.m_bSegment[1];
  m_records[0].CopyMin(o.m_records[0]);
  m_records[1].CopyMin(o.m_records[1]);
}

MLine::ELocn* LinesIntersInfo::GetLocn(unsigned char i) {
  return m_records[i].m_bWantLocation[0] ? m_records[i].m_locations : nullptr;
}

Point2D* LinesIntersInfo::GetPt(unsigned char i) {
  return m_records[i].m_bWantPoint ? &m_records[i].m_point : nullptr;
}

void LinesIntersInfo::GetPoints(Point2D* p) const {
  if (p == nullptr) return;
  p[0] = m_records[0].m_point;
  p[1] = m_records[1].m_point;
}

void LinesIntersInfo::SetHandleCollinear(bool b) {
  // MLine::IntersectSeg reads the pair's switch, so it is set together with those of the records
  // to keep them alike.
  m_bHandleCollinear = b;
  m_records[0].m_bHandleCollinear = b;
  m_records[1].m_bHandleCollinear = b;
}

OVO_NAMESPACE_END
