// The measurement item: texts from the library's decimals and units, the
// geometry derived from the text location, both modes drawn on the recording
// DC at every scale and offset (end points, text point, box, cut dimension
// line, pens and fonts), the box measured in the font that draws, texts that
// follow every point change, hit tests, copies, and the IMeasurement_Tul
// part with its reference counts and refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/base/LibState.h"
#include "geometry/base/Point2D.h"
#include "platform/gdirecording.h"
#include "scene/items/SceneItem2DMeasurement.h"
#include "scene/render/RC2D.h"
#include "tests/support/Frames.h"
#include "tests/support/RecordingRc.h"
#include "tulbl64/vynstring.h"

using namespace Ovo;
using ovo::gdi::Op;
using ovo::gdi::Record;
using testutil::Frame;

namespace {

// The top bit is set, so the value does not fit a signed 32-bit HRESULT as written; the cast makes
// it the negative failure code that the interface returns.
constexpr HRESULT kBadArgument = static_cast<HRESULT>(0x8002000F);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000B);

// The library's measurement settings for one test, put back afterwards.
struct MeasureSettings {
  // Member initialisers run before the constructor body, so the library's settings are saved here
  // before the two setters overwrite them. The units are kept as a string of their own.
  std::string units = theStateAnGeo.GetUnits();
  std::uint8_t decimals = theStateAnGeo.GetDecimals();
  MeasureSettings(const char* u, std::uint8_t d) {
    theStateAnGeo.SetUnits(u);
    theStateAnGeo.SetDecimals(d);
  }
  ~MeasureSettings() {
    theStateAnGeo.SetUnits(units);
    theStateAnGeo.SetDecimals(decimals);
  }
};

// A measurement with the creator's reference, released at the end.
struct Held {
  // A new item starts with a count of one. That reference belongs to this holder, so a test that
  // takes further references must release them itself.
  SceneItem2DMeasurement* m = new SceneItem2DMeasurement;
  ~Held() { m->Release(); }
  SceneItem2DMeasurement* operator->() const { return m; }
};

// Leaves the count at 2 and the direction unset, so a test that needs a certain side, offset or
// ratio sets it afterwards, through SetTextLocation or the members.
SceneItem2DMeasurement* Distance(SceneItem2DMeasurement* m, const Point2D& a, const Point2D& b) {
  m->SetMode(SceneItem2DMeasurement::eModeDistance);
  m->SetPointCount(2);
  m->SetPoint(0, a);
  m->SetPoint(1, b);
  return m;
}

std::string Text(const SceneItem2DMeasurement* m) { return std::string(m->m_strText.GetString()); }

// The recording render context over a frame: the window [0, 10] x [0, 5] of
// the frame's local coordinates on 400 x 200 pixels (40 pixels per local
// unit); unframed until Aim.
struct FramedRc : testutil::RecordingRc {
  // With scale 1 and offset 0, local and geometry coordinates are the same, so the TEST_F cases
  // can write plain numbers such as (1, 1).
  FramedRc() { Aim(Frame{1, 0, 0}); }
  // Call it before drawing: the item and ExpectAt both map through this range. 400 / 10 and 200 /
  // 5 both give 40 pixels per unit, so a 45 degree line in geometry stays one on the pixels.
  void Aim(const Frame& f) {
    rc.m_rcClip = CRect(0, 0, 400, 200);
    rc.m_rangeView = RangeR12D(f.X(0), f.X(10), f.Y(0), f.Y(5));
  }
  void Restart() {
    ::DeleteDC(dc.Detach());
    // The fresh recording DC starts with an empty record list, so indices into rec() count from 0
    // again for the next case. The view range in rc stays.
    dc.Attach(OvoCreateRecordingDC(nullptr));
  }
  // The exact pixel of a geometry point.
  void ExpectAt(const POINT& got, const Point2D& p, const std::string& what) const {
    // Recorded points are whole pixels while the exact mapping is fractional, so one pixel of
    // tolerance covers the rounding on either axis.
    EXPECT_NEAR(got.x, rc.VDtoGDIExact(p.m_x, 0), 1.0) << what;
    EXPECT_NEAR(got.y, rc.VDtoGDIExact(p.m_y, 1), 1.0) << what;
  }
  void ExpectSegment(size_t i, const Point2D& a, const Point2D& b, COLORREF pen, const std::string& what) const {
    // An ASSERT in a helper leaves only the helper, not the test that called it. The size check
    // comes first because records i and i + 1 are read next.
    ASSERT_GT(rec().size(), i + 1) << what;
    const Record& from = rec()[i];
    const Record& to = rec()[i + 1];
    ASSERT_EQ(from.op, Op::MoveTo) << what;
    ASSERT_EQ(to.op, Op::LineTo) << what;
    ExpectAt(from.points[0], a, what + " start");
    ExpectAt(to.points[0], b, what + " end");
    // The pen is read from the LineTo record, since that is the call that strokes; the pen
    // selected at the MoveTo does not matter.
    EXPECT_EQ(to.state.pen.color, pen) << what;
    EXPECT_EQ(to.state.pen.style, PS_SOLID) << what;
    EXPECT_EQ(to.state.pen.width, 1) << what;
  }
  // The closed box (x0, y0) .. (x1, y1), starting at (x0, y0).
  void ExpectBox(size_t i, double x0, double y0, double x1, double y1, COLORREF pen, const std::string& what) const {
    // A box takes five records: the MoveTo at i and four LineTo up to i + 4, the last one
    // returning to the start.
    ASSERT_GT(rec().size(), i + 4) << what;
    ASSERT_EQ(rec()[i].op, Op::MoveTo) << what;
    ExpectAt(rec()[i].points[0], Point2D(x0, y0), what + " corner 0");
    // Counterclockwise in geometry, where y grows upward: bottom right, top right, top left, then
    // back to bottom left.
    const Point2D corners[4] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    for (size_t k = 0; k < 4; ++k) {
      const Record& r = rec()[i + 1 + k];
      ASSERT_EQ(r.op, Op::LineTo) << what << " " << k;
      ExpectAt(r.points[0], corners[k], what + " corner " + std::to_string(k + 1));
      EXPECT_EQ(r.state.pen.color, pen) << what;
    }
  }
  // Text extent in geometry units in the font, measured directly on the
  // render context, which is left with its font.
  void Extent(const FontSpecs& specs, const CString& text, double out[2]) {
    // SetCurrentFont changes both the specs and the font pointer, so both are saved and put back
    // directly. The pointer is then the same one as before, which a later check of rc.m_pFont
    // relies on.
    FontSpecs saved(rc.m_specsCurrent);
    FontTul* font = rc.m_pFont;
    rc.SetCurrentFont(specs);
    rc.GetTextExtent(text, out);
    rc.m_pFont = font;
    rc.m_specsCurrent = saved;
  }
};

using MeasurementRc = FramedRc;

// A type of this namespace, so that gtest finds the PrintTo below by argument-dependent lookup and
// reports a failing case by its frame's Id.
struct FrameCase {
  Frame f;
};
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.f.Id(); }

std::vector<FrameCase> FrameCases() {
  std::vector<FrameCase> out;
  for (const Frame& f : testutil::Frames()) out.push_back({f});
  return out;
}

// The constructor has only aimed at the unit frame, so each test body must call Aim with its
// parameter before it draws or computes pixels.
struct MeasurementFrames : FramedRc, ::testing::WithParamInterface<FrameCase> {};

// The two fonts differ in face, size and weight, so a text drawn or measured in the wrong one
// shows up in the checks.
const FontSpecs kItemFont("Liberation Sans", 160, FW_BOLD);
const FontSpecs kContextFont("Liberation Serif", 80);

}  // namespace

// ---------------------------------------------------------------- texts

TEST(SceneItem2DMeasurement, DefaultsAreThoseOfADistance) {
  Held m;
  EXPECT_EQ(m->m_eType, SceneItem2D::eTypeMeasurement);
  EXPECT_EQ(m->m_nMode, SceneItem2DMeasurement::eModeDistance);
  EXPECT_EQ(m->m_nPoints, 0);
  EXPECT_EQ(m->m_fOffset, 1.0f);
  EXPECT_EQ(m->m_fExtension, 0.1f);
  EXPECT_EQ(m->m_dTextRatio, 0.5);
  EXPECT_EQ(m->m_nSetting, 120);
  EXPECT_FALSE(m->m_bInitialised);
  // A zero direction means that no side has been chosen yet; the next draw then takes the left
  // normal of p1 - p0.
  EXPECT_TRUE(m->m_dir.IsZero(0.0));
  EXPECT_TRUE(m->IsKindOf(RUNTIME_CLASS(SceneItem2DText)));
}

struct TextCase {
  const char* name;
  // A plain number, so that values without a name can be tried: 1 is the point mode, 2 the
  // distance mode, and 3 is formatted like a distance.
  int mode;
  // Written straight into m_nPoints, which allows 0, a count that the interface's SetPointCount
  // refuses.
  int points;
  Point2D p0, p1;
  const char* units;
  std::uint8_t decimals;
  const char* before;  // the text before formatting
  const char* expected;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class MeasurementTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(MeasurementTexts, FormattedFromDecimalsAndUnits) {
  const TextCase& c = GetParam();
  MeasureSettings settings(c.units, c.decimals);
  Held m;
  // The members are written directly and m_bInitialised is still false from construction, so the
  // formatting seen here is done by InitMeasurement alone.
  m->m_strText = c.before;
  m->m_nMode = c.mode;
  m->m_nPoints = c.points;
  m->m_pts[0].Set(c.p0.m_x, c.p0.m_y);
  m->m_pts[1].Set(c.p1.m_x, c.p1.m_y);
  m->InitMeasurement(nullptr);
  // The flag is set even in the cases that keep the old text: it records that formatting was
  // tried, not that a text came out.
  EXPECT_TRUE(m->m_bInitialised);
  EXPECT_EQ(Text(m.m), c.expected);
  // Once: a second call formats nothing.
  m->m_pts[1].Set(100, 100);
  m->m_pts[0].Set(7, 7);
  // Direct writes to m_pts leave m_bInitialised set, so the new distance is not formatted.
  // SetPoint, by contrast, makes the next draw format again.
  m->InitMeasurement(nullptr);
  EXPECT_EQ(Text(m.m), c.expected);
}

// In the rounding case the distance is sqrt(6.25 + 36) = 6.5 exactly, a tie that goes to the even
// digit and gives 6. In the minimum case the points are 0.00005 apart, too close to be formatted,
// so the old text stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasurementTexts,
    ::testing::Values(
        TextCase{"distance_with_units", 2, 2, {0, 0}, {3, 4}, "mm", 2, "", "5.00 mm"},
        TextCase{"distance_without_units", 2, 2, {0, 0}, {3, 4}, "", 2, "", "5.00"},
        TextCase{"distance_default_decimals", 2, 2, {1, 1}, {1, 3.5}, "m", 4, "", "2.5000 m"},
        TextCase{"distance_no_decimals_rounds", 2, 2, {0, 0}, {2.5, 6}, "", 0, "", "6"},
        TextCase{"distance_below_the_minimum_keeps_text", 2, 2, {1, 1}, {1.00005, 1}, "mm", 2, "old", "old"},
        TextCase{"distance_with_one_point_keeps_text", 2, 1, {0, 0}, {3, 4}, "mm", 2, "old", "old"},
        TextCase{"point_coordinates", 1, 1, {1.25, 3}, {9, 9}, "mm", 4, "", "1.2500, 3.0000"},
        TextCase{"point_ignores_units", 1, 2, {-0.5, 1e6}, {0, 0}, "mm", 1, "", "-0.5, 1000000.0"},
        TextCase{"point_without_points_keeps_text", 1, 0, {1, 2}, {0, 0}, "", 2, "old", "old"},
        TextCase{"other_mode_formats_a_distance", 3, 2, {0, 0}, {0, -2}, "cm", 3, "", "2.000 cm"}),
    [](const ::testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- geometry from the text location

TEST(SceneItem2DMeasurement, TextLocationGivesOffsetDirectionAndRatio) {
  for (const Frame& f : testutil::Frames()) {
    Held m;
    Distance(m.m, Point2D(f.X(1), f.Y(1)), Point2D(f.X(5), f.Y(1)));
    // The text lies 1 of 4 units along p0 - p1 and 3 units below it: ratio 0.25, offset 3 and
    // direction (0, -1). The offset stays positive and the direction carries the side.
    m->SetTextLocation(Point2D(f.X(2), f.Y(-2)), false, nullptr);
    // The text location is stored as a third point, which raises the count from 2 to 3.
    EXPECT_EQ(m->m_nPoints, 3) << f.Name();
    // The offset is a float, so it is off by up to about 6e-8 of its size; the relative term
    // allows for that and Tol() for the frame's coordinates.
    EXPECT_NEAR(static_cast<double>(m->m_fOffset), 3 * f.s, 3 * f.s * 1e-7 + f.Tol()) << f.Name();
    EXPECT_NEAR(m->m_dTextRatio, 0.25, 1e-6) << f.Name();
    EXPECT_NEAR(m->m_dir.m_x, 0.0, 1e-6) << f.Name();
    EXPECT_NEAR(m->m_dir.m_y, -1.0, 1e-9) << f.Name();
    // keepRatio leaves the ratio.
    m->SetTextLocation(Point2D(f.X(4), f.Y(2)), true, nullptr);
    // Local x = 4 would give a ratio of 0.75. With keepRatio it stays 0.25, while the direction
    // turns to the other side and the offset becomes 1 unit.
    EXPECT_NEAR(m->m_dTextRatio, 0.25, 1e-6) << f.Name();
    EXPECT_NEAR(m->m_dir.m_y, 1.0, 1e-9) << f.Name();
    EXPECT_NEAR(static_cast<double>(m->m_fOffset), f.s, f.s * 1e-7 + f.Tol()) << f.Name();

    // Point mode: the leader from p0 to the location.
    Held p;
    p->SetMode(SceneItem2DMeasurement::eModePoint);
    p->SetPointCount(1);
    p->SetPoint(0, Point2D(f.X(1), f.Y(1)));
    // From (1, 1) to (4, 5) is a 3-4-5 triangle, so the offset is 5 units and the direction (0.6,
    // 0.8).
    p->SetTextLocation(Point2D(f.X(4), f.Y(5)), false, nullptr);
    EXPECT_NEAR(static_cast<double>(p->m_fOffset), 5 * f.s, 5 * f.s * 1e-7 + f.Tol()) << f.Name();
    EXPECT_NEAR(p->m_dir.m_x, 0.6, 1e-6) << f.Name();
    EXPECT_NEAR(p->m_dir.m_y, 0.8, 1e-6) << f.Name();
    // With a single point there is no line to place the text along, so the ratio keeps its default
    // although keepRatio is false.
    EXPECT_EQ(p->m_dTextRatio, 0.5) << f.Name();
  }
}

TEST(SceneItem2DMeasurement, UpdateDistInDistanceModeNeedsThreePoints) {
  Held m;
  Distance(m.m, Point2D(0, 0), Point2D(4, 0));
  // Writing the location point directly leaves the count at 2, so UpdateDist does not use it yet
  // and offset and ratio keep their defaults.
  m->m_pts[2].Set(1, 3);
  m->UpdateDist(false, nullptr);
  EXPECT_EQ(m->m_fOffset, 1.0f);
  EXPECT_EQ(m->m_dTextRatio, 0.5);
  m->m_nPoints = 3;
  m->UpdateDist(false, nullptr);
  // The point (1, 3) lies 3 above the line and 1 of 4 along it. These values are exact in binary,
  // so plain equality holds.
  EXPECT_EQ(m->m_fOffset, 3.0f);
  EXPECT_EQ(m->m_dTextRatio, 0.25);
}

// ---------------------------------------------------------------- drawing

// Distance mode: the extension lines, the text in its box at the ratio, the
// dimension line cut by the box; lines in the item's colour, text and box in
// the current (here the selection) colour and the item's font.
TEST_P(MeasurementFrames, DistanceDrawnWithExtensionLinesAndACutDimensionLine) {
  const Frame& f = GetParam().f;
  Aim(f);
  MeasureSettings settings("mm", 2);
  rc.SetCurrentFont(kContextFont);
  // Taken before the item draws, to compare at the end: Draw must select its own font and pen and
  // then put the caller's back.
  const FontTul* contextFont = rc.m_pFont;
  const HGDIOBJ penBefore = CurrentPen();
  Held m;
  Distance(m.m, Point2D(f.X(1), f.Y(1)), Point2D(f.X(9), f.Y(1)));
  m->SetSpecs(kItemFont);
  // The extension is a length in geometry units, so it is scaled with the frame; a fixed value
  // would vanish or dominate at other scales.
  m->m_fExtension = static_cast<float>(0.5 * f.s);
  // Local (4, 3) is 3 of 8 units along the line and 2 above it, hence the ratio 0.375 used below.
  m->SetTextLocation(Point2D(f.X(4), f.Y(3)), false, &rc);
  m->SetColor(0, 0, 200);
  m->SetColorSelected(0, 150, 0);
  m->SetSelected(true);
  m->Draw(&rc);

  CString text;
  text.Format("%.2f mm", 8 * f.s);
  EXPECT_EQ(Text(m.m), std::string(text.GetString())) << f.Name();
  double ext[2] = {0, 0};
  // Measured after Draw, because m_strText is filled only when the draw formats it.
  Extent(kItemFont, m->m_strText, ext);
  ASSERT_GT(ext[0], 0.0);
  const double w = ext[0], h = ext[1];
  // Offset and extension are read back from the item, so the expected points carry the same float
  // rounding as the drawn ones.
  const double offset = static_cast<double>(m->m_fOffset), reach = offset + static_cast<double>(m->m_fExtension);
  const Point2D a0(f.X(1), f.Y(1) + offset), a1(f.X(9), f.Y(1) + offset);
  const double cx = a0.m_x + 0.375 * (a1.m_x - a0.m_x), cy = a0.m_y;
  // The margins go with the text height h: 0.3 h to the left of the text, 0.15 h to its right, and
  // 0.15 h above and below. For h = 1 the box is 1.3 high and w + 0.45 wide.
  const double boxW = w + 0.45 * h, boxH = 1.3 * h;
  const double x0 = cx - boxW / 2, y0 = cy - boxH / 2;

  // Two extension lines of two records each, one text, five for the box and two dimension line
  // pieces of two each: 4 + 1 + 5 + 4 = 14. The indices below depend on this order.
  ASSERT_EQ(rec().size(), 14u) << f.Name();
  const COLORREF line = RGB(0, 0, 200), current = RGB(0, 150, 0);
  ExpectSegment(0, Point2D(f.X(1), f.Y(1)), Point2D(f.X(1), f.Y(1) + reach), line, "extension 0");
  ExpectSegment(2, Point2D(f.X(9), f.Y(1)), Point2D(f.X(9), f.Y(1) + reach), line, "extension 1");
  const Record& t = rec()[4];
  ASSERT_EQ(t.op, Op::Text);
  EXPECT_EQ(t.text, std::string(text.GetString()));
  // The text point is the upper left of the text: 0.3 h in from the box's left side and half a
  // text height above the centre line.
  ExpectAt(t.points[0], Point2D(x0 + 0.3 * h, cy + 0.5 * h), "text");
  EXPECT_STREQ(t.state.font.lfFaceName, "Liberation Sans");
  EXPECT_EQ(t.state.font.lfWeight, FW_BOLD);
  EXPECT_EQ(t.state.textColor, current);
  ExpectBox(5, x0, y0, x0 + boxW, y0 + boxH, current, "box");
  // The dimension line runs at the height of the box's centre and is left out between the box's
  // sides, so it does not cross the text.
  ExpectSegment(10, a0, Point2D(x0, cy), line, "dimension line before the box");
  ExpectSegment(12, Point2D(x0 + boxW, cy), a1, line, "dimension line after the box");
  // m_rectText keeps the box in geometry units, index 0 for the horizontal range and 1 for the
  // vertical one. Hit tests use the pixel box derived from it.
  EXPECT_NEAR(m->m_rectText[0].m_min, x0, f.Tol());
  EXPECT_NEAR(m->m_rectText[1].m_max, y0 + boxH, f.Tol());
  // The context's font and pen are as before.
  EXPECT_EQ(rc.m_pFont, contextFont);
  EXPECT_EQ(CurrentPen(), penBefore);
}

// Point mode: the leader from p0 toward the text centre, stopped at the box.
TEST_P(MeasurementFrames, PointDrawnAsALeaderToItsBox) {
  const Frame& f = GetParam().f;
  Aim(f);
  MeasureSettings settings("mm", 1);
  Held m;
  m->SetMode(SceneItem2DMeasurement::eModePoint);
  m->SetPointCount(1);
  m->SetPoint(0, Point2D(f.X(2), f.Y(1)));
  m->SetSpecs(kItemFont);
  // From (2, 1) to (5, 4) is 3 across and 3 up, a 45 degree leader at every frame.
  m->SetTextLocation(Point2D(f.X(5), f.Y(4)), false, &rc);
  m->SetColor(120, 0, 0);
  m->Draw(&rc);

  CString text;
  text.Format("%.1f, %.1f", f.X(2), f.Y(1));
  EXPECT_EQ(Text(m.m), std::string(text.GetString())) << f.Name();
  double ext[2] = {0, 0};
  Extent(kItemFont, m->m_strText, ext);
  const double w = ext[0], h = ext[1];
  const double cx = f.X(5), cy = f.Y(4);
  const double boxW = w + 0.45 * h, boxH = 1.3 * h;
  // Decides which side the leader meets. Going back from the centre at 45 degrees, it reaches the
  // bottom side after boxH / 2 in both axes, before the boxW / 2 that would reach the left side.
  ASSERT_LT(boxH, boxW);
  const double x0 = cx - boxW / 2, y0 = cy - boxH / 2;
  // One text, five records for the box and two for the leader, which comes last here, while
  // distance mode draws its extension lines first.
  ASSERT_EQ(rec().size(), 8u) << f.Name();
  const Record& t = rec()[0];
  ASSERT_EQ(t.op, Op::Text);
  EXPECT_EQ(t.text, std::string(text.GetString()));
  ExpectAt(t.points[0], Point2D(x0 + 0.3 * h, cy + 0.5 * h), "text");
  ExpectBox(1, x0, y0, x0 + boxW, y0 + boxH, RGB(120, 0, 0), "box");
  // At 45 degrees the leader meets the box's bottom side.
  ExpectSegment(6, Point2D(f.X(2), f.Y(1)), Point2D(cx - boxH / 2, y0), RGB(120, 0, 0), "leader");
}

// The Id becomes part of the test name, so it must differ between frames and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Frames, MeasurementFrames, ::testing::ValuesIn(FrameCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return i.param.f.Id(); });

// The box is measured in the font the text is drawn with, not in the render
// context's font: the text's advances fill the box less its margins.
TEST_F(MeasurementRc, BoxMeasuredInTheFontThatDraws) {
  MeasureSettings settings("mm", 3);
  struct Case {
    const char* name;
    FontSpecs item;
    FontSpecs context;
  };
  // The size difference goes both ways, so a box measured in the context's font would be far too
  // small in one case and far too large in the other.
  const Case cases[] = {
      {"item larger than context", FontSpecs("Liberation Sans", 240), FontSpecs("Liberation Serif", 60)},
      {"item smaller than context", FontSpecs("Liberation Mono", 60), FontSpecs("Liberation Sans", 240, FW_BOLD)},
  };
  for (const Case& c : cases) {
    Restart();
    // Selected again for each case, after Restart has replaced the DC, so that the context's font
    // is the case's own when the item draws.
    rc.SetCurrentFont(c.context);
    Held m;
    Distance(m.m, Point2D(1, 1), Point2D(9.25, 1));
    m->SetSpecs(c.item);
    m->SetTextLocation(Point2D(5, 3), false, &rc);
    m->Draw(&rc);
    ASSERT_EQ(rec().size(), 14u) << c.name;
    const Record& t = rec()[4];
    ASSERT_EQ(t.op, Op::Text) << c.name;
    EXPECT_EQ(t.text, "8.250 mm");
    EXPECT_STREQ(t.state.font.lfFaceName, c.item.GetFaceName()) << c.name;
    // The advances of the single characters add up to the width of the drawn text in pixels,
    // independent of any extent the item measured.
    const int drawn = std::accumulate(t.dx.begin(), t.dx.end(), 0);
    // The box starts at record 5 with its bottom left corner; record 6 is the bottom right and
    // record 8 the top left. Pixel y grows downward, so the bottom has the larger value.
    const int boxLeft = rec()[5].points[0].x, boxRight = rec()[6].points[0].x;
    const int boxTop = rec()[8].points[0].y, boxBottom = rec()[6].points[0].y;
    // The box is 1.3 text heights high, so dividing gives back h, and taking 0.45 h off the width
    // leaves the text alone.
    const double h = (boxBottom - boxTop) / 1.3;
    EXPECT_NEAR(boxRight - boxLeft - 0.45 * h, drawn, 2.0) << c.name;
    // The text's cell lies inside the box.
    EXPECT_GE(t.points[0].x, boxLeft) << c.name;
    EXPECT_LE(t.points[0].x + drawn, boxRight) << c.name;
  }
}

// How the box cuts the dimension line: both sides, one side at the ends of
// the ratio, the whole line when the box covers it, and no piece behind an
// end that the box covers (no stub drawn outward from that end).
TEST_F(MeasurementRc, DimensionLineCutByTheBoxWithNoPieceBehindACoveredEnd) {
  MeasureSettings settings("", 2);
  struct Case {
    const char* name;
    double x1;     // p0 = (2, 1), p1 = (x1, 1)
    double ratio;  // text position
    // The pieces drawn along the dimension line as x ranges; the box's
    // sides are "L" and "R".
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"middle", 8, 0.5, {"a0-L", "R-a1"}},
      {"at p1's end", 8, 1.0, {"a0-L"}},
      {"at p0's end", 8, 0.0, {"R-a1"}},
      {"box wider than the line", 2.2, 0.5, {"a0-a1"}},
      {"box covers p0's end", 4, 0.02, {"R-a1"}},
      {"box covers p1's end", 4, 0.98, {"a0-L"}},
  };
  for (const Case& c : cases) {
    Restart();
    Held m;
    Distance(m.m, Point2D(2, 1), Point2D(c.x1, 1));
    // Count, direction and offset are set by hand, because SetTextLocation would work out a ratio
    // of its own from a point.
    m->m_nPoints = 3;
    m->m_dir.Set(0, 1);
    m->m_fOffset = 2.0f;
    m->SetTextPosition(c.ratio);
    // A one-letter text, about 0.4 wide: formatted already.
    m->m_strText = "8";
    // Keeps Draw from replacing the short text with the formatted distance, whose wider box would
    // cover other parts of the line.
    m->m_bInitialised = true;
    m->Draw(&rc);
    // Four records for the extension lines, one for the text and five for the box; the pieces of
    // the dimension line start at index 10.
    ASSERT_GE(rec().size(), 10u) << c.name;
    const double left = m->m_rectText[0].m_min, right = m->m_rectText[0].m_max;
    // These bounds keep the cases valid whatever the font's exact width: half of 0.25 still covers
    // an end 0.04 away and the line of 0.2, and half of 1.5 still leaves a piece on the lines of 2
    // and 6.
    ASSERT_GT(right - left, 0.25) << c.name;
    ASSERT_LT(right - left, 1.5) << c.name;
    auto x = [&](const std::string& s) { return s == "a0" ? 2.0 : s == "a1" ? c.x1 : s == "L" ? left : right; };
    ASSERT_EQ(rec().size(), 10u + 2 * c.pieces.size()) << c.name;
    for (size_t k = 0; k < c.pieces.size(); ++k) {
      const std::string& piece = c.pieces[k];
      const auto dash = piece.find('-');
      // All pieces lie at y = 3: the points are at y = 1 and the offset is 2 upward.
      ExpectSegment(10 + 2 * k, Point2D(x(piece.substr(0, dash)), 3), Point2D(x(piece.substr(dash + 1)), 3),
                    RGB(0, 0, 0), std::string(c.name) + " " + piece);
    }
  }
}

TEST_F(MeasurementRc, DistanceWithOnePointDrawsOnlyTheBoxAtTheOrigin) {
  // Still 40 pixels per unit, but centred on the origin, which puts (0, 0) at pixel (200, 100).
  rc.m_rangeView = RangeR12D(-5, 5, -2.5, 2.5);
  Held m;
  m->SetPointCount(1);
  // One point gives no distance to format, so this text survives the draw and can be checked.
  m->m_strText = "x";
  m->Draw(&rc);
  // One text and five box records: without a second point there are neither extension lines nor a
  // dimension line.
  ASSERT_EQ(rec().size(), 6u);
  EXPECT_EQ(rec()[0].op, Op::Text);
  EXPECT_EQ(rec()[0].text, "x");
  // The box is centred on (0, 0), the centre of the viewport.
  EXPECT_NEAR((m->m_rcText.left + m->m_rcText.right) / 2.0, 200, 1.0);
  EXPECT_NEAR((m->m_rcText.top + m->m_rcText.bottom) / 2.0, 100, 1.0);
}

TEST_F(MeasurementRc, InvisibleOrWithoutContextDrawsNothing) {
  Held m;
  Distance(m.m, Point2D(1, 1), Point2D(5, 1));
  m->Draw(nullptr);
  m->SetVisible(false);
  m->Draw(&rc);
  EXPECT_TRUE(rec().empty());
  // Both draws return before formatting, so the text is still to be made at the first draw that
  // shows the item.
  EXPECT_FALSE(m->m_bInitialised);
}

// A direction set through SetDirection keeps its side and becomes
// perpendicular to p1 - p0 at the next draw.
TEST_F(MeasurementRc, DirectionMadePerpendicularOnItsSide) {
  struct Case {
    const char* name;
    double vx, vy;
    double ex, ey;
  };
  // p1 - p0 points along +x, so the perpendicular is (0, 1) or (0, -1). The sign of the given
  // vector's y picks the side: (1, 1) goes up and (-3, -0.5) goes down, whatever their x.
  const Case cases[] = {
      {"slanted up", 1, 1, 0, 1},
      {"slanted down", -3, -0.5, 0, -1},
      {"zero takes the left normal", 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    Held m;
    Distance(m.m, Point2D(1, 1), Point2D(6, 1));
    m->SetDirection(c.vx, c.vy);
    // SetDirection only marks the direction; it is made perpendicular at the draw, when the points
    // are known.
    EXPECT_TRUE(m->m_bDirDirty) << c.name;
    m->Draw(&rc);
    EXPECT_FALSE(m->m_bDirDirty) << c.name;
    EXPECT_NEAR(m->m_dir.m_x, c.ex, 1e-12) << c.name;
    EXPECT_NEAR(m->m_dir.m_y, c.ey, 1e-12) << c.name;
  }
}

// The text follows every change of what it measures.
TEST_F(MeasurementRc, TextFollowsEveryChangeOfPointsCountOrMode) {
  MeasureSettings settings("mm", 2);
  struct Case {
    const char* name;
    int mode, count;     // before the change; points (0, 1) and (3, 1)
    const char* before;  // the text drawn before the change
    // A plain function pointer, which is enough because the lambdas capture nothing and work on
    // the item they are given.
    void (*change)(SceneItem2DMeasurement*);
    const char* after;
  };
  const Case cases[] = {
      {"point set through the interface", 2, 2, "3.00 mm",
       [](SceneItem2DMeasurement* m) { m->m_xMeasurement.SetPoint(1, 0, 3, 0); }, "2.00 mm"},
      {"point dragged", 2, 2, "3.00 mm", [](SceneItem2DMeasurement* m) { m->SetPoint(0, Point2D(-1, 1)); },
       "4.00 mm"},
      {"point count through the interface", 2, 1, "",
       [](SceneItem2DMeasurement* m) { m->m_xMeasurement.SetPointCount(2); }, "3.00 mm"},
      {"mode to point", 2, 2, "3.00 mm", [](SceneItem2DMeasurement* m) { m->SetMode(1); }, "0.00, 1.00"},
      {"mode to distance", 1, 2, "0.00, 1.00", [](SceneItem2DMeasurement* m) { m->SetMode(2); }, "3.00 mm"},
  };
  for (const Case& c : cases) {
    Restart();
    Held m;
    Distance(m.m, Point2D(0, 1), Point2D(3, 1));
    // Applied after Distance, which sets mode 2 and count 2 itself and would undo the case's
    // values if it came later.
    m->SetMode(c.mode);
    m->SetPointCount(c.count);
    m->Draw(&rc);
    ASSERT_EQ(Text(m.m), c.before) << c.name;
    c.change(m.m);
    m->Draw(&rc);
    EXPECT_EQ(Text(m.m), c.after) << c.name;
    // One text from each of the two draws. The case with a single point counts as well: its empty
    // text is recorded too.
    ASSERT_EQ(Texts().size(), 2u) << c.name;
    EXPECT_EQ(Texts()[1]->text, c.after) << c.name;
  }
  // Moving the text or its location point does not reformat: nothing that
  // is measured changed.
  Held m;
  Distance(m.m, Point2D(0, 1), Point2D(3, 1));
  m->Draw(&rc);
  // A marker written past the setters: if anything below caused a new formatting, it would be
  // replaced by the distance.
  m->m_strText = "kept";
  m->SetTextLocation(Point2D(1, 4), false, &rc);
  // Index 2 is the text's location, not a measured point, so setting it leaves the formatted text
  // valid, unlike indices 0 and 1.
  m->SetPoint(2, Point2D(1, 3));
  m->Draw(&rc);
  EXPECT_EQ(Text(m.m), "kept");
}

TEST_F(MeasurementRc, PixelBoxLeftAndTopInRightAndBottomOut) {
  Held m;
  Distance(m.m, Point2D(1, 1), Point2D(9, 1));
  m->m_strText = "12.5";
  m->Draw(&rc);
  const CRect r = m->m_rcText;
  ASSERT_LT(r.left, r.right);
  ASSERT_LT(r.top, r.bottom);
  EXPECT_EQ(r.left, rc.VDtoGDI(m->m_rectText[0].m_min, 0));
  // The vertical axis flips between geometry and pixels, so the top comes from the larger y and
  // the bottom from the smaller one.
  EXPECT_EQ(r.top, rc.VDtoGDI(m->m_rectText[1].m_max, 1));
  EXPECT_EQ(r.bottom, rc.VDtoGDI(m->m_rectText[1].m_min, 1));
  struct Case {
    const char* name;
    CPoint pt;
    bool in;
  };
  const Case cases[] = {
      {"left top corner", CPoint(r.left, r.top), true},
      {"inside", CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), true},
      {"last column and row", CPoint(r.right - 1, r.bottom - 1), true},
      {"right edge", CPoint(r.right, r.top + 1), false},
      {"bottom edge", CPoint(r.left + 1, r.bottom), false},
      {"left of it", CPoint(r.left - 1, r.top + 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(m->IsInBox(c.pt), c.in) << c.name;
  // Without a render context the pixel box stays.
  m->m_rectText = Ovo::Rectangle(0, 1, 0, 1);
  m->UpdateGDIRectangle(nullptr);
  EXPECT_EQ(m->m_rcText.left, r.left);
  EXPECT_EQ(m->m_rcText.bottom, r.bottom);
}

// ---------------------------------------------------------------- copies

TEST(SceneItem2DMeasurement, CopyTakesTheSettingsNotWhatIsMeasured) {
  // The source gets a non-default value for each thing checked, so that a copied value can be told
  // from one the new item started with.
  Held src;
  Distance(src.m, Point2D(1, 2), Point2D(3, 4));
  src->m_fOffset = 2.5f;
  src->m_fExtension = 0.25f;
  src->m_nSetting = 7;
  src->SetTextPosition(0.75);
  src->m_strText = "label";
  src->SetMode(SceneItem2DMeasurement::eModePoint);
  src->m_dir.Set(0, 1);
  src->SetSpecs(kItemFont);
  src->SetColor(1, 2, 3);

  SceneItem2D* replica = src->Replicate();
  ASSERT_TRUE(replica->IsKindOf(RUNTIME_CLASS(SceneItem2DMeasurement)));
  auto* r = static_cast<SceneItem2DMeasurement*>(replica);
  // The replica starts with its own single reference, owned by the caller and given back by the
  // Release below.
  EXPECT_EQ(r->GetRefCount(), 1);
  EXPECT_EQ(r->m_eType, SceneItem2D::eTypeMeasurement);
  EXPECT_EQ(r->m_fOffset, 2.5f);
  EXPECT_EQ(r->m_fExtension, 0.25f);
  EXPECT_EQ(r->m_nSetting, 7);
  EXPECT_EQ(r->m_dTextRatio, 0.75);
  EXPECT_EQ(r->m_rgbColor[2], 3);
  // The copy measures nothing yet: count, points, direction, mode and text are those of a new
  // item, and so is the font.
  EXPECT_EQ(r->m_nPoints, 0);
  EXPECT_EQ(r->m_nMode, SceneItem2DMeasurement::eModeDistance);
  EXPECT_TRUE(r->m_pts[1].IsZero(0.0));
  EXPECT_TRUE(r->m_dir.IsZero(0.0));
  EXPECT_TRUE(r->m_strText.IsEmpty());
  FontSpecs specs;
  r->GetSpecs(specs);
  EXPECT_FALSE(specs.IsSame(kItemFont));
  replica->Release();

  // From a text item only the base settings come.
  SceneItem2DText text(CString("t"));
  text.SetByVal(true);
  Held m;
  m->Copy(&text);
  EXPECT_EQ(m->m_fOffset, 1.0f);
  EXPECT_TRUE(m->m_strText.IsEmpty());
}

// ---------------------------------------------------------------- IMeasurement_Tul

TEST(SceneItem2DMeasurement, InterfaceIdIsTheTypeLibrarysOwn) {
  // COM callers ask for the interface by this id, so any change to it would make their
  // QueryInterface fail.
  const IID expected = {0xFEF5F867, 0x188F, 0x4173, {0xB8, 0xF8, 0x82, 0x07, 0xA1, 0x49, 0x67, 0x61}};
  EXPECT_TRUE(IsEqualIID(IID_IMeasurement_Tul, expected));
}

TEST(SceneItem2DMeasurement, InterfacesShareTheItemsReferenceCount) {
  // A bare pointer and not Held, because the test follows the count down to the last reference and
  // releases that one itself.
  auto* m = new SceneItem2DMeasurement;
  IMeasurement_Tul* meas = nullptr;
  ASSERT_EQ(m->QueryInterface(IID_IMeasurement_Tul, reinterpret_cast<void**>(&meas)), S_OK);
  EXPECT_EQ(m->GetRefCount(), 2);
  IItem* item = nullptr;
  ASSERT_EQ(meas->QueryInterface(IID_IItem, reinterpret_cast<void**>(&item)), S_OK);
  EXPECT_EQ(m->GetRefCount(), 3);
  IMeasurement_Tul* again = nullptr;
  ASSERT_EQ(item->QueryInterface(IID_IMeasurement_Tul, reinterpret_cast<void**>(&again)), S_OK);
  // Asking through another interface of the item leads back to the same pointer, and each
  // successful query still adds a reference.
  EXPECT_EQ(again, meas);
  EXPECT_EQ(m->GetRefCount(), 4);
  IUnknown* unknown = nullptr;
  ASSERT_EQ(meas->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown)), S_OK);
  // COM identity: IUnknown must be the same pointer whichever interface is asked, since callers
  // compare it to tell objects apart.
  EXPECT_EQ(unknown, static_cast<IUnknown*>(item));
  // Finds the item behind the interface without adding a reference, as the count of 5 below shows:
  // the creator's and the four queried ones.
  EXPECT_EQ(SceneItem2D::FromInterface(meas), m);
  // Refusals add nothing.
  EXPECT_EQ(meas->QueryInterface(IID_IItem, nullptr), kBadArgument);
  EXPECT_EQ(m->QueryInterface(IID_IMeasurement_Tul, nullptr), kBadArgument);
  // Starts non-null, so that the null seen afterwards proves that the refused query cleared it.
  void* none = &none;
  EXPECT_EQ(meas->QueryInterface(IID_IModel_Tul, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(m->GetRefCount(), 5);
  EXPECT_EQ(unknown->Release(), 4u);
  EXPECT_EQ(again->Release(), 3u);
  EXPECT_EQ(item->Release(), 2u);
  EXPECT_EQ(meas->AddRef(), 3u);
  EXPECT_EQ(meas->Release(), 2u);
  EXPECT_EQ(meas->Release(), 1u);
  m->Release();  // the creator's: the item goes (ASan reports it otherwise)
}

TEST(SceneItem2DMeasurement, InterfacePointsAndRefusals) {
  Held m;
  // The interface is a member of the item, so its address is good as long as the holder lives, and
  // no reference is taken here.
  IMeasurement_Tul* api = &m->m_xMeasurement;
  int n = -1;
  EXPECT_EQ(api->GetPointCount(&n), S_OK);
  EXPECT_EQ(n, 0);
  // A null out pointer is accepted and skipped, unlike in QueryInterface, which refuses it with an
  // error.
  EXPECT_EQ(api->GetPointCount(nullptr), S_OK);
  double x = 9, y = 9, z = 9;
  EXPECT_EQ(api->GetPoint(0, &x, &y, &z), kBadIndex);
  // A refused call leaves the caller's variables as they were.
  EXPECT_EQ(x, 9.0);
  EXPECT_EQ(api->SetPoint(0, 1, 2, 3), kBadIndex);

  // Only 1 and 2 are accepted here. The item's own count can be 3, but that third point is the
  // text location, which a caller does not set as a point.
  for (int bad : {0, 3, -1}) {
    EXPECT_EQ(api->SetPointCount(bad), kBadArgument) << bad;
    EXPECT_EQ(m->m_nPoints, 0) << bad;
  }
  EXPECT_EQ(api->SetPointCount(2), S_OK);
  EXPECT_EQ(api->SetPoint(0, 1.5, -2, 7), S_OK);
  EXPECT_EQ(api->SetPoint(1, 4.5, 2, 7), S_OK);
  // Indices are checked against the current count, so 2 is refused with two points although the
  // item has room for a third.
  EXPECT_EQ(api->SetPoint(2, 0, 0, 0), kBadIndex);
  EXPECT_EQ(api->SetPoint(-1, 0, 0, 0), kBadIndex);
  EXPECT_EQ(api->GetPoint(1, &x, &y, &z), S_OK);
  EXPECT_EQ(x, 4.5);
  EXPECT_EQ(y, 2.0);
  // The item is flat: the z of 7 given above is dropped and reads back as 0.
  EXPECT_EQ(z, 0.0);
  EXPECT_EQ(api->GetPoint(0, nullptr, &y, nullptr), S_OK);
  EXPECT_EQ(y, -2.0);
  EXPECT_EQ(api->GetPoint(2, &x, &y, &z), kBadIndex);
  EXPECT_EQ(api->SetPointCount(3), kBadArgument);
  EXPECT_EQ(m->m_nPoints, 2);

  // The text, formatted at the first draw, as a BSTR.
  MeasureSettings settings("mm", 2);
  // Formats without a draw. From (1.5, -2) to (4.5, 2) is 3 across and 4 up, so the distance is 5.
  m->InitMeasurement(nullptr);
  BSTR text = nullptr;
  EXPECT_EQ(api->GetText(&text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(VynString::BSTRToCString(text), CString("5.00 mm"));
  // The returned BSTR belongs to the caller, who must free it.
  SysFreeString(text);
  EXPECT_EQ(api->GetText(nullptr), S_OK);
  char set[] = "given";
  EXPECT_EQ(api->SetText(set), S_OK);
  EXPECT_EQ(Text(m.m), "given");
  // A null text is accepted and changes nothing; it does not clear the text.
  EXPECT_EQ(api->SetText(nullptr), S_OK);
  EXPECT_EQ(Text(m.m), "given");
}

TEST(SceneItem2DMeasurement, InterfaceDirectionAndSinglePrecisionPlacement) {
  Held m;
  IMeasurement_Tul* api = &m->m_xMeasurement;
  // The z is ignored and the rest normalised: (3, -4) has length 5, giving (0.6, -0.8). Counting
  // the 5 in z would give a shorter x and y.
  EXPECT_EQ(api->SetDirection(3, -4, 5), S_OK);
  double vx = 0, vy = 0, vz = 9;
  EXPECT_EQ(api->GetDirection(&vx, &vy, &vz), S_OK);
  EXPECT_DOUBLE_EQ(vx, 0.6);
  EXPECT_DOUBLE_EQ(vy, -0.8);
  EXPECT_EQ(vz, 0.0);
  EXPECT_TRUE(m->m_bDirDirty);
  EXPECT_EQ(api->GetDirection(nullptr, nullptr, nullptr), S_OK);

  EXPECT_EQ(api->SetTextPosition(0.1), S_OK);
  double ratio = 0;
  EXPECT_EQ(api->GetTextPosition(&ratio), S_OK);
  // The value passes through a float, and this is the float nearest to 0.1 written out in full, so
  // exact equality is right here.
  EXPECT_EQ(ratio, 0.100000001490116119384765625);
  EXPECT_NE(ratio, 0.1);
  // On the interface this takes the offset as a single number, while the item's own
  // SetTextLocation takes a point.
  EXPECT_EQ(api->SetTextLocation(0.3), S_OK);
  double offset = 0;
  EXPECT_EQ(api->GetTextLocation(&offset), S_OK);
  EXPECT_EQ(offset, static_cast<double>(0.3f));
  EXPECT_EQ(api->GetTextLocation(nullptr), S_OK);
  EXPECT_EQ(api->GetTextPosition(nullptr), S_OK);
}
