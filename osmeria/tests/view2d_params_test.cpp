// The 2D view's parameter contexts: every Boolean, integer and double
// parameter in one table (value, result, message and its level), the
// parameter counts, the colours as bytes, and the object parameters with
// their references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "ColourBytes.h"
#include "Derived2DViewCtxt.h"
#include "scene/items/SceneItem2DNetwork.h"
#include "scene/items/SceneItem2DText.h"
#include "tests/support/LeakCheck.h"
#include "tulgme64/GeomModule.h"

using namespace Ovo;

namespace {

// The casts are needed because a hex literal with the top bit set is unsigned while HRESULT is
// signed. The results come out negative, so FAILED() holds for them.
constexpr HRESULT kBadArg = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT kBadIndex = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT kNoObject = static_cast<HRESULT>(0x8000FFFFu);
// The value must fit a 16-bit VARIANT_BOOL as well as an int, because Read casts it to both.
// -12345 does, so it comes back as the same double whichever getter left its output alone.
constexpr double kUntouched = -12345.0;  // preset in outputs that must stay
// Pushed before a call to tell a method that clears the error stack from one that leaves it as it
// was. An empty stack beforehand could not show the difference.
constexpr const char* kStale = "an entry from before the call";

// A 2D view held by its creation reference, with its parameter contexts.
struct View {
  Derived2DViewCtxt* ctx = new Derived2DViewCtxt(RGB(255, 255, 255));
  ITulContext* params = nullptr;
  ITulContext2* colours = nullptr;
  // Neither result is checked here. A pointer that was not filled stays null, which is why the
  // destructor tests both before releasing them.
  View() {
    ctx->m_x2DView_Tul.GetContext(&params);
    ctx->QueryInterface(IID_ITulContext2, reinterpret_cast<void**>(&colours));
  }
  // Gives back the two interface references first and the creation reference last, so the view is
  // still held while its contexts are released.
  ~View() {
    if (colours) colours->Release();
    if (params) params->Release();
    ctx->Release();
  }
  // A copy would hold the same three pointers, and its destructor would release each reference a
  // second time.
  View(const View&) = delete;
  View& operator=(const View&) = delete;
};

// The error stack as one line: "level:message|level:message".
std::string Errors() {
  std::string out;
  for (int i = 0; i < theState.GetErrorCount(); ++i) {
    StateGeom::Error e;
    theState.GetError(i, e);
    // The separator goes only between entries, so an empty stack gives an empty string. Param2D
    // relies on that for rows without a message.
    if (!out.empty()) out += '|';
    out += std::to_string(e.level) + ":" + e.message;
  }
  return out;
}

// Picks the setter and getter pair that Write and Read call. The same id means a different
// parameter in each kind: id 0 is valid in all three.
enum class Kind { Bool, Int, Double };

// One row of kParams, filled by position, so the order of the fields is part of the table. Values
// of all kinds travel as double, which holds each int and VARIANT_BOOL exactly and so allows exact
// comparison. The value is ignored when set is false, and the level when message is null.
struct ParamCase {
  const char* name;
  Kind kind;
  bool set;        // a write, then a read back; else a read
  int id;
  double value;    // the value written
  HRESULT hr;      // the call's answer
  const char* message;  // the entry the call leaves (null: the stack is empty)
  int level;
  double read;     // what the read (back) gives; kUntouched: output left alone
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of a dump of its bytes.
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

// The texts are compared whole, as part of the line Errors builds, so a change of wording in the
// contexts must be made here as well.
const char* const kUnknownBool = "Unknown Boolean parameter";
const char* const kUnknownInt = "Unknown integer parameter";
const char* const kUnknownDouble = "Unknown Double parameter";
const char* const kWidth = "Line width must be greater than 0";
// VARIANT_TRUE is -1, not 1. A Boolean written as 5 must therefore read back as -1: the context
// hands out the canonical value, not the number it was given.
constexpr double T = VARIANT_TRUE;
constexpr double F = VARIANT_FALSE;
constexpr HRESULT OK = S_OK;

// A refused value leaves an entry of level 0 and the parameter as it was: line width 0 is refused
// and the read back gives the default 1. An unknown id leaves an entry of level 1 and no output;
// reading one succeeds for each kind, but writing one fails only for Booleans. Some values are
// limited instead of refused: width 1000 becomes 255, break 2.0 becomes 1.0. Double id 2 counts as
// unknown although ids on both sides of it work, and id 4 accepts a write that no read gives back.
const ParamCase kParams[] = {
    // Boolean parameters: defaults, writes read back, unknown ids
    {"BoolShowAnglesDefault", Kind::Bool, false, 0, 0, OK, nullptr, 0, T},
    {"BoolShowAnglesOff", Kind::Bool, true, 0, F, OK, nullptr, 0, F},
    {"BoolShowRulersOrGridOff", Kind::Bool, true, 1, F, OK, nullptr, 0, F},
    {"BoolShowGridAnyNonZeroIsTrue", Kind::Bool, true, 2, 5, OK, nullptr, 0, T},
    {"BoolShowSideAnnot", Kind::Bool, true, 3, T, OK, nullptr, 0, T},
    {"BoolShowAxesAnnot", Kind::Bool, true, 4, T, OK, nullptr, 0, T},
    {"BoolBreakLongDefault", Kind::Bool, false, 5, 0, OK, nullptr, 0, T},
    {"BoolBreakLongOff", Kind::Bool, true, 5, F, OK, nullptr, 0, F},
    {"BoolHorPanOff", Kind::Bool, true, 6, F, OK, nullptr, 0, F},
    {"BoolVertPanOff", Kind::Bool, true, 7, F, OK, nullptr, 0, F},
    {"BoolZoomOff", Kind::Bool, true, 8, F, OK, nullptr, 0, F},
    {"BoolInterpolation", Kind::Bool, true, 9, T, OK, nullptr, 0, T},
    {"BoolRemoveTesselation", Kind::Bool, true, 10, T, OK, nullptr, 0, T},
    {"BoolDetectCurves", Kind::Bool, true, 11, T, OK, nullptr, 0, T},
    {"BoolMarginsDefault", Kind::Bool, false, 12, 0, OK, nullptr, 0, F},
    {"BoolMargins", Kind::Bool, true, 12, T, OK, nullptr, 0, T},
    {"BoolSetupHorAlignment", Kind::Bool, true, 13, T, OK, nullptr, 0, T},
    {"BoolSetupVertAlignment", Kind::Bool, true, 14, T, OK, nullptr, 0, T},
    {"BoolRulersAllSides", Kind::Bool, true, 15, T, OK, nullptr, 0, T},
    {"BoolApplyToAll", Kind::Bool, true, 16, T, OK, nullptr, 0, T},
    {"BoolIsolatedItemsDefault", Kind::Bool, false, 17, 0, OK, nullptr, 0, T},
    {"BoolIsolatedItemsOff", Kind::Bool, true, 17, F, OK, nullptr, 0, F},
    {"BoolDetectEdgeCurves", Kind::Bool, true, 18, T, OK, nullptr, 0, T},
    {"BoolGetUnknownSucceeds", Kind::Bool, false, 19, 0, OK, kUnknownBool, 1, kUntouched},
    {"BoolGetNegativeUnknown", Kind::Bool, false, -1, 0, OK, kUnknownBool, 1, kUntouched},
    {"BoolSetUnknownFails", Kind::Bool, true, 19, T, kBadArg, kUnknownBool, 1, kUntouched},
    // integer parameters
    {"IntGeomTypeDefault", Kind::Int, false, 0, 0, OK, nullptr, 0, 0},
    {"IntGeomTypeIntersection", Kind::Int, true, 0, 1, OK, nullptr, 0, 1},
    {"IntGeomTypeTwoRejected", Kind::Int, true, 0, 2, kBadArg,
     "Valid values for geom type are enumerated in E2DViewGeometryType", 0, 0},
    {"IntLineWidth", Kind::Int, true, 1, 3, OK, nullptr, 0, 3},
    {"IntLineWidthZeroRejected", Kind::Int, true, 1, 0, kBadArg, kWidth, 0, 1},
    {"IntLineWidthStopsAtTheByte", Kind::Int, true, 1, 1000, OK, nullptr, 0, 255},
    {"IntDimensionLineWidthDefault", Kind::Int, false, 2, 0, OK, nullptr, 0, 1},
    {"IntDimensionLineWidth", Kind::Int, true, 2, 2, OK, nullptr, 0, 2},
    {"IntDimensionLineWidthRejected", Kind::Int, true, 2, -4, kBadArg, kWidth, 0, 1},
    {"IntTickLineWidth", Kind::Int, true, 3, 4, OK, nullptr, 0, 4},
    {"IntTickLineWidthRejected", Kind::Int, true, 3, 0, kBadArg, kWidth, 0, 1},
    {"IntLineWidthAll", Kind::Int, true, 4, 6, OK, nullptr, 0, 6},
    {"IntLineWidthAllRejected", Kind::Int, true, 4, 0, kBadArg, kWidth, 0, 1},
    {"IntTextToLineHor", Kind::Int, true, 5, 7, OK, nullptr, 0, 7},
    {"IntTextToLineHorZero", Kind::Int, true, 5, 0, OK, nullptr, 0, 0},
    {"IntTextToLineHorRejected", Kind::Int, true, 5, -1, kBadArg, "Text to line distance must not be negative", 0,
     -1},
    {"IntTextToLineVert", Kind::Int, true, 6, 9, OK, nullptr, 0, 9},
    {"IntTextToLineVertRejected", Kind::Int, true, 6, -2, kBadArg, "Text to line distance must not be negative", 0,
     -1},
    {"IntBreakLineWidth", Kind::Int, true, 7, 3, OK, nullptr, 0, 3},
    {"IntBreakLineWidthRejected", Kind::Int, true, 7, 0, kBadArg, "Break line width must be greater than 0", 0, 1},
    {"IntBreakLineStyleDefault", Kind::Int, false, 8, 0, OK, nullptr, 0, 1},
    {"IntBreakLineStyleZero", Kind::Int, true, 8, 0, OK, nullptr, 0, 0},
    {"IntBreakLineStyleRejected", Kind::Int, true, 8, -1, kBadArg, "Break line style must be positive or 0", 0, 1},
    {"IntNewItemLineStyle", Kind::Int, true, 9, 4, OK, nullptr, 0, 4},
    {"IntNewItemLineStyleRejected", Kind::Int, true, 9, 5, kBadArg, "New item line style must be in 0 to 4 range", 0,
     0},
    {"IntNewItemLineStyleNegative", Kind::Int, true, 9, -1, kBadArg, "New item line style must be in 0 to 4 range",
     0, 0},
    {"IntDimensionLineStyle", Kind::Int, true, 10, 3, OK, nullptr, 0, 3},
    {"IntDimensionLineStyleRejected", Kind::Int, true, 10, 5, kBadArg,
     "Dimension line style must be in 0 to 4 range", 0, 0},
    {"IntUserDataAnyValue", Kind::Int, true, 11, -77, OK, nullptr, 0, -77},
    {"IntGetUnknown", Kind::Int, false, 12, 0, OK, kUnknownInt, 1, kUntouched},
    {"IntSetUnknownSucceeds", Kind::Int, true, 12, 3, OK, kUnknownInt, 1, kUntouched},
    // double parameters
    {"DoubleMinTickHorDefault", Kind::Double, false, 0, 0, OK, nullptr, 0, -1.0},
    {"DoubleMinTickHor", Kind::Double, true, 0, 2.5, OK, nullptr, 0, 2.5},
    {"DoubleMinTickVert", Kind::Double, true, 1, 0.5, OK, nullptr, 0, 0.5},
    {"DoubleScaleIsUnknownToRead", Kind::Double, false, 2, 0, OK, kUnknownDouble, 1, kUntouched},
    {"DoubleScaleIsUnknownToWrite", Kind::Double, true, 2, 1.0, OK, kUnknownDouble, 1, kUntouched},
    {"DoubleBreakDefault", Kind::Double, false, 3, 0, OK, nullptr, 0, 0.2},
    {"DoubleBreakHalf", Kind::Double, true, 3, 0.5, OK, nullptr, 0, 0.5},
    {"DoubleBreakClampedAbove", Kind::Double, true, 3, 2.0, OK, nullptr, 0, 1.0},
    {"DoubleBreakClampedBelow", Kind::Double, true, 3, -1.0, OK, nullptr, 0, 0.0},
    {"DoubleWidenFactorReadsNothing", Kind::Double, false, 4, 0, OK, nullptr, 0, kUntouched},
    {"DoubleWidenFactorAccepted", Kind::Double, true, 4, 3.0, OK, nullptr, 0, kUntouched},
    {"DoubleTickSizeFactor", Kind::Double, true, 5, 2.0, OK, nullptr, 0, 2.0},
    {"DoubleDistanceFactor", Kind::Double, true, 6, 1.5, OK, nullptr, 0, 1.5},
    {"DoubleBreakRatioDefault", Kind::Double, false, 7, 0, OK, nullptr, 0, static_cast<double>(0.02f)},
    {"DoubleBreakRatio", Kind::Double, true, 7, 0.25, OK, nullptr, 0, 0.25},
    {"DoubleMinEdgeAngle", Kind::Double, true, 8, 1.0, OK, nullptr, 0, 1.0},
    {"DoubleMaxEdgeAngleDefault", Kind::Double, false, 9, 0, OK, nullptr, 0, 2.565634000431662},
    {"DoubleMaxEdgeAngle", Kind::Double, true, 9, 3.0, OK, nullptr, 0, 3.0},
    {"DoubleGetUnknown", Kind::Double, false, 10, 0, OK, kUnknownDouble, 1, kUntouched},
};

// Narrows the row's double to the type of the setter. The table's Boolean and integer values are
// whole numbers in range, so the casts lose nothing.
HRESULT Write(ITulContext* p, const ParamCase& c) {
  switch (c.kind) {
    case Kind::Bool: return p->SetBoolParam(c.id, static_cast<VARIANT_BOOL>(c.value));
    case Kind::Int: return p->SetIntParam(c.id, static_cast<int>(c.value));
    case Kind::Double: return p->SetDoubleParam(c.id, c.value);
  }
  // Reached only by a kind outside the three enumerators; it keeps the function from running off
  // its end without a value.
  return E_FAIL;
}

// Each case presets a local of the getter's own type and copies it to out afterwards, whatever the
// call answered. A getter that writes nothing therefore yields kUntouched, and out never keeps the
// caller's earlier value for a listed kind.
HRESULT Read(ITulContext* p, const ParamCase& c, double& out) {
  HRESULT hr = E_FAIL;
  switch (c.kind) {
    case Kind::Bool: {
      VARIANT_BOOL v = static_cast<VARIANT_BOOL>(kUntouched);
      hr = p->GetBoolParam(c.id, &v);
      out = v;
      break;
    }
    case Kind::Int: {
      int v = static_cast<int>(kUntouched);
      hr = p->GetIntParam(c.id, &v);
      out = v;
      break;
    }
    case Kind::Double: {
      double v = kUntouched;
      hr = p->GetDoubleParam(c.id, &v);
      out = v;
      break;
    }
  }
  return hr;
}

// Each row runs as a test of its own with a new View, so a written parameter cannot reach the next
// row. Only theState is shared between rows, which is why the test clears it at both ends.
class Param2D : public ::testing::TestWithParam<ParamCase> {};

TEST_P(Param2D, AnswersStoresAndReports) {
  const ParamCase& c = GetParam();
  View v;
  // Every one of these methods clears the stack before it adds its entry.
  theState.ClearErrors();
  // If the call kept this entry, Errors would start with "0:an entry from before the call", so
  // rows that expect an empty stack check the clearing too.
  theState.PushError(kStale, StateGeom::kLevelError);
  double read = 0.0;
  if (c.set) {
    EXPECT_EQ(Write(v.params, c), c.hr);
  } else {
    EXPECT_EQ(Read(v.params, c, read), c.hr);
  }
  // A null message stands for an empty stack; otherwise the call's own entry must be the only one,
  // for example "1:Unknown integer parameter".
  const std::string want = c.message ? std::to_string(c.level) + ":" + c.message : "";
  // This must come before the read back, because that read clears the stack again and, for an
  // unknown id, adds an entry of its own.
  EXPECT_EQ(Errors(), want);
  if (c.set) {
    // The read must succeed even after a refused write or for an unknown id; only the value shows
    // what happened.
    const HRESULT back = Read(v.params, c, read);
    EXPECT_EQ(back, S_OK);
  }
  // The comparison is exact, so the table has to give the value as stored. The break ratio's
  // default is written as 0.02f widened to double, which differs from the double 0.02.
  EXPECT_EQ(read, c.read);
  theState.ClearErrors();
}

// The row's name becomes the last part of the test's name. GoogleTest accepts only letters, digits
// and underscores there, and each name must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Table, Param2D, ::testing::ValuesIn(kParams),
                         [](const ::testing::TestParamInfo<ParamCase>& i) { return std::string(i.param.name); });

// The ids used here are known ones, so the calls get past the id check and the null pointer itself
// is what is tested.
TEST(Param2DNull, NullOutputsAreLeftAloneAndSucceed) {
  View v;
  EXPECT_EQ(v.params->GetBoolParam(0, nullptr), S_OK);
  EXPECT_EQ(v.params->GetIntParam(1, nullptr), S_OK);
  EXPECT_EQ(v.params->GetDoubleParam(3, nullptr), S_OK);
  EXPECT_EQ(v.params->GetParamCount(eTulTypeNULL, nullptr), S_OK);
  EXPECT_EQ(v.params->GetParam(0, nullptr), S_OK);
}

// ---------------------------------------------------------------- counts

struct CountCase {
  const char* name;
  // The type to count; eTulTypeNULL asks for the total over the types.
  ETulType type;
  int count;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class ParamCount2D : public ::testing::TestWithParam<CountCase> {};

TEST_P(ParamCount2D, CountsEachType) {
  View v;
  // Starts at a value no row expects, so the rows with count 0 prove that the method wrote the
  // zero.
  int n = -1;
  theState.ClearErrors();
  // The same stale entry as in Param2D, with the opposite expectation: here it has to survive the
  // call.
  theState.PushError(kStale, StateGeom::kLevelError);
  EXPECT_EQ(v.params->GetParamCount(GetParam().type, &n), S_OK);
  EXPECT_EQ(n, GetParam().count);
  EXPECT_EQ(Errors(), std::string("0:") + kStale);  // the count leaves the stack alone
  theState.ClearErrors();
}

// The total is the sum of the other rows: 10 + 12 + 19 + 8 + 7 = 56, so a new parameter changes
// two of them. The counts match the id ranges, such as Booleans 0 to 18 and integers 0 to 11. The
// 10 doubles include id 2, which the reads and writes report as unknown. A type outside the
// enumeration counts 0 and still succeeds.
const CountCase kCounts[] = {
    {"AllTypes", eTulTypeNULL, 56}, {"Double", eTulTypeDouble, 10}, {"Single", eTulTypeSingle, 0},
    {"Long", eTulTypeLong, 12},     {"Short", eTulTypeShort, 0},    {"String", eTulTypeString, 0},
    {"Bool", eTulTypeBool, 19},     {"IUnknown", eTulTypeIUnknown, 8}, {"Color", eTulTypeColor, 7},
    {"BeyondTheTypes", static_cast<ETulType>(9), 0},
};
INSTANTIATE_TEST_SUITE_P(Types, ParamCount2D, ::testing::ValuesIn(kCounts),
                         [](const ::testing::TestParamInfo<CountCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- side effects of Boolean writes

TEST(Param2DBool, MarginsWriteChangesOnlyTheMarginsByte) {
  View v;
  // A reference, not a copy, so the loop after the write sees the bytes as the write left them.
  RC2D& rc = v.ctx->m_rc;
  BYTE before[6];
  std::copy(rc.m_abRuler, rc.m_abRuler + 6, before);
  VARIANT_BOOL flags[19];
  // The state of each Boolean parameter before the write, ids 0 to 18. A new Boolean parameter
  // needs this array and both loops extended, or it goes unchecked.
  for (int id = 0; id < 19; ++id) v.params->GetBoolParam(id, &flags[id]);
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamMarginsWRTGeometry, VARIANT_TRUE), S_OK);
  // The byte holds 1 while the parameter reads VARIANT_TRUE, which is -1; the two checks use
  // different values on purpose of that conversion.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(rc.m_abRuler[i], i == RC2D::eRulerMarginsWRTGeometry ? 1 : before[i]) << "byte " << i;
  for (int id = 0; id < 19; ++id) {
    VARIANT_BOOL now = 0;
    v.params->GetBoolParam(id, &now);
    EXPECT_EQ(now, id == e2DBoolParamMarginsWRTGeometry ? VARIANT_TRUE : flags[id]) << "parameter " << id;
  }
}

TEST(Param2DBool, BreakLongWriteInvalidatesTheRulers) {
  View v;
  // The flags and the break are set by hand, so that the write has something to undo. On a view
  // that was never arranged, the checks could pass without the write doing anything.
  v.ctx->m_bPrepared = true;
  v.ctx->m_rulers.m_bArranged = true;
  v.ctx->m_rulers.m_rangeBreak.Set(2.0, 5.0);
  // The parameter is on by default, so this write is a real change. It drops the cached layout as
  // well as the break computed for it.
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamBreakLongDimension, VARIANT_FALSE), S_OK);
  EXPECT_FALSE(v.ctx->m_rulers.m_bBreakLong);
  EXPECT_FALSE(v.ctx->m_rulers.m_bArranged);
  EXPECT_FALSE(v.ctx->m_bPrepared);
  EXPECT_TRUE(v.ctx->m_rulers.m_rangeBreak.IsEmpty());
}

TEST(Param2DBool, AllSidesSwitchesTheTopAndLeftSides) {
  View v;
  // Set by hand so that the check after the write can tell a kept arrangement from one that was
  // never made.
  v.ctx->m_rulers.m_bArranged = true;
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamRulersAllSides, VARIANT_TRUE), S_OK);
  EXPECT_TRUE(v.ctx->m_rulers.m_sides[2].m_bEnabled);
  EXPECT_TRUE(v.ctx->m_rulers.m_sides[3].m_bEnabled);
  EXPECT_TRUE(v.ctx->m_rulers.m_bArranged);  // switching sides keeps the arrangement
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamRulersAllSides, VARIANT_FALSE), S_OK);
  EXPECT_FALSE(v.ctx->m_rulers.m_sides[2].m_bEnabled);
  EXPECT_FALSE(v.ctx->m_rulers.m_sides[3].m_bEnabled);
}

// One parameter is kept in two places, the render context and the rulers. Both directions are
// checked, since a write that reached only one of them would leave the two disagreeing.
TEST(Param2DBool, EdgeCurvesWriteReachesRenderContextAndRulers) {
  View v;
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamDetectEdgeCurves, VARIANT_TRUE), S_OK);
  EXPECT_TRUE(v.ctx->m_rc.m_bSkipPrimaryAngles);
  EXPECT_TRUE(v.ctx->m_rulers.m_bEdgeCurves);
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamDetectEdgeCurves, VARIANT_FALSE), S_OK);
  EXPECT_FALSE(v.ctx->m_rc.m_bSkipPrimaryAngles);
  EXPECT_FALSE(v.ctx->m_rulers.m_bEdgeCurves);
}

TEST(Param2DDouble, SmallFactorsKeepTheArrangement) {
  View v;
  Rulers& r = v.ctx->m_rulers;
  r.m_bArranged = true;
  // The write succeeds but does not cost the arrangement. Whether the tiny value is stored is not
  // checked here.
  ASSERT_EQ(v.params->SetDoubleParam(e2DDoubleTickSizeFactor, 0.0005), S_OK);
  EXPECT_TRUE(r.m_bArranged);
  // This goes to the other factor, the distance of the rulers. Its write does clear the
  // arrangement, and the value is read back below.
  ASSERT_EQ(v.params->SetDoubleParam(e2DDoubleRulersDistFactor, 2.0), S_OK);
  EXPECT_FALSE(r.m_bArranged);
  double d = 0;
  ASSERT_EQ(v.params->GetDoubleParam(e2DDoubleRulersDistFactor, &d), S_OK);
  EXPECT_EQ(d, 2.0);
}

// The parameter runs from 0 to 1 while the rulers keep a threshold: 0 gives 2 and 1 gives 7.
// Values outside 0 to 1 are limited first, as the parameter table shows.
TEST(Param2DDouble, BreakParameterSpansThresholdsTwoToSeven) {
  View v;
  ASSERT_EQ(v.params->SetDoubleParam(e2DDoubleParamBreak, 0.0), S_OK);
  EXPECT_DOUBLE_EQ(v.ctx->m_rulers.m_dBreakThreshold, 2.0);
  ASSERT_EQ(v.params->SetDoubleParam(e2DDoubleParamBreak, 1.0), S_OK);
  EXPECT_DOUBLE_EQ(v.ctx->m_rulers.m_dBreakThreshold, 7.0);
  // NaN makes every ordered comparison false, so a plain clamp can let it through. The test asks
  // only that the threshold stays a number, not which one.
  ASSERT_EQ(v.params->SetDoubleParam(e2DDoubleParamBreak, std::numeric_limits<double>::quiet_NaN()), S_OK);
  EXPECT_FALSE(std::isnan(v.ctx->m_rulers.m_dBreakThreshold));
}

// ---------------------------------------------------------------- colours

struct ColourCase {
  const char* name;
  int id;
  // Where the bytes land.
  const BYTE* (*bytes)(Derived2DViewCtxt&);
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// The lambdas capture nothing and so convert to plain function pointers. They take the view as an
// argument because each test makes its own, and no address is known when the table is built.
const ColourCase kColours[] = {
    {"DefaultItems", 0, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rc.m_rgbCurrent; }},
    {"DefaultChildren", 1, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rc.m_rgbLabel; }},
    {"RulerLines", 2, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rulers.m_rgbLine; }},
    {"RulerText", 3, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rulers.m_rgbText; }},
    {"BreakLine", 4, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rulers.m_rgbBreak; }},
    {"SideAnnotation", 5,
     [](Derived2DViewCtxt& c) -> const BYTE* { return c.GetSideAnnotation(false)->GetColor(); }},
    {"Stroke", 6, [](Derived2DViewCtxt& c) -> const BYTE* { return c.m_rc.m_rgbStroke; }},
};

class Colour2D : public ::testing::TestWithParam<ColourCase> {};

TEST_P(Colour2D, StoredAsTruncatedBytesAndReadBackOver255) {
  View v;
  const ColourCase& c = GetParam();
  // The components cover the three cases: one inside 0 to 1, one above and one below.
  ASSERT_EQ(v.colours->SetColorParam(c.id, 0.5f, 1.5f, -0.25f, 0.1f), S_OK);
  // Must come after the write. On a fresh view GetSideAnnotation(false) is null, and the side
  // annotation's row would call GetColor on it.
  const BYTE* b = c.bytes(*v.ctx);
  EXPECT_EQ(b[0], 127);  // 0.5 x 255 = 127.5, truncated
  EXPECT_EQ(b[1], 255);  // clamped before truncating
  EXPECT_EQ(b[2], 0);
  // The colour presets lie outside 0 to 1, so a component that was not written shows. The alpha
  // preset is an arbitrary value that has to survive.
  float r = -1, g = -1, bl = -1, a = 0.77f;
  ASSERT_EQ(v.colours->GetColorParam(c.id, &r, &g, &bl, &a), S_OK);
  // Storing loses precision: 0.5 comes back as 127/255, about 0.498.
  EXPECT_EQ(r, 127.0f / 255.0f);
  EXPECT_EQ(g, 1.0f);
  EXPECT_EQ(bl, 0.0f);
  EXPECT_EQ(a, 0.77f);  // alpha is not stored
  // null outputs are skipped
  g = -1;
  EXPECT_EQ(v.colours->GetColorParam(c.id, nullptr, &g, nullptr, nullptr), S_OK);
  EXPECT_EQ(g, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ids, Colour2D, ::testing::ValuesIn(kColours),
                         [](const ::testing::TestParamInfo<ColourCase>& i) { return std::string(i.param.name); });

// Valid ids are 0 to 6, so 7 is the first one past the end. Unlike the Boolean, integer and double
// parameters, a bad colour id is reported by the result alone and leaves no entry on the error
// stack.
TEST(Colour2DIds, OutOfRangeIdsAreBadIndices) {
  View v;
  float r = -1;
  theState.ClearErrors();
  EXPECT_EQ(v.colours->GetColorParam(7, &r, nullptr, nullptr, nullptr), kBadIndex);
  EXPECT_EQ(v.colours->SetColorParam(7, 1, 1, 1, 1), kBadIndex);
  EXPECT_EQ(v.colours->GetColorParam(-1, &r, nullptr, nullptr, nullptr), kBadIndex);
  EXPECT_EQ(v.colours->SetColorParam(-1, 1, 1, 1, 1), kBadIndex);
  EXPECT_EQ(r, -1.0f);
  EXPECT_EQ(theState.GetErrorCount(), 0);
}

// Converting NaN to an integer type is undefined in C++, so the component has to be settled before
// the cast to a byte.
TEST(Colour2DIds, NaNComponentBecomesZero) {
  View v;
  ASSERT_EQ(v.colours->SetColorParam(2, std::numeric_limits<float>::quiet_NaN(), 1, 1, 1), S_OK);
  EXPECT_EQ(v.ctx->m_rulers.m_rgbLine[0], 0);
}

TEST(Colour2DIds, SideAnnotationColourMakesTheAnnotation) {
  View v;
  ASSERT_EQ(v.ctx->GetSideAnnotation(false), nullptr);
  float r = -1;
  // Even a read creates the annotation, so a caller that only asks for this colour changes the
  // view.
  ASSERT_EQ(v.colours->GetColorParam(e2DColorOrientationText, &r, nullptr, nullptr, nullptr), S_OK);
  ASSERT_NE(v.ctx->GetSideAnnotation(false), nullptr);
  EXPECT_EQ(r, ByteToUnit(v.ctx->GetSideAnnotation(false)->GetColor()[0]));
}

// Apply-to-all recolours the existing items of the kind and marks the colour applied.
TEST(Colour2DIds, ApplyToAllRecoloursItemsOfTheKind) {
  View v;
  // The label is both a child of the network and a text, so it shows which of the two colours
  // claims a nested item. Each write below uses its own channel, red, green, then blue, so one
  // byte tells which write reached an item.
  auto* net = new SceneItem2DNetwork;
  auto* label = new SceneItem2DText(CString("label"));
  auto* text = new SceneItem2DText(CString("free"));
  net->AddChild(label);
  v.ctx->AddItem(net);
  v.ctx->AddItem(text);
  // Without apply-to-all the items keep their colours.
  ASSERT_EQ(v.colours->SetColorParam(e2DColorParamDefaultItems, 1, 0, 0, 1), S_OK);
  // Red would be 255 here if the write had touched the existing item.
  EXPECT_EQ(net->GetColor()[0], 0);
  EXPECT_FALSE(v.ctx->m_bItemColorApplied);
  ASSERT_EQ(v.params->SetBoolParam(e2DBoolParamApplyToAll, VARIANT_TRUE), S_OK);
  ASSERT_EQ(v.colours->SetColorParam(e2DColorParamDefaultItems, 0, 1, 0, 1), S_OK);
  EXPECT_EQ(net->GetColor()[1], 255);
  EXPECT_EQ(label->GetColor()[1], 0);  // texts are the children colour's
  EXPECT_EQ(text->GetColor()[1], 0);
  EXPECT_TRUE(v.ctx->m_bItemColorApplied);
  ASSERT_EQ(v.colours->SetColorParam(e2DColorParamDefaultChildren, 0, 0, 1, 1), S_OK);
  EXPECT_EQ(text->GetColor()[2], 255);
  EXPECT_EQ(label->GetColor()[2], 255);  // the network's text child too
  EXPECT_EQ(net->GetColor()[2], 0);
  // Recolouring the items does not replace the stored default; that is set as well.
  EXPECT_EQ(v.ctx->m_rc.m_rgbLabel[2], 255);
  EXPECT_TRUE(v.ctx->m_bChildrenColorApplied);
}

// ---------------------------------------------------------------- object parameters

struct ObjectCase {
  const char* name;
  int id;
  // A pointer to the IID constant, which the test dereferences for QueryInterface.
  const IID* iid;     // the interface the object answers
  bool countsOnView;  // the reference is the view's
};
void PrintTo(const ObjectCase& c, std::ostream* os) { *os << c.name; }

const ObjectCase kObjects[] = {
    {"ChildrenFont", 0, &IID_IVynFont, true},
    {"DimensionsFont", 1, &IID_IVynFont, true},
    {"SideAnnotationFont", 2, &IID_IVynFont, true},
    {"HorVisibleRange", 3, &IID_IRange, true},
    {"VertVisibleRange", 4, &IID_IRange, true},
    {"DrawingBounds", 5, &IID_IRectangleAxisAligned_Tul, false},
    {"BreakRange", 6, &IID_IRange, true},  // the wrapper holds the view
    {"BreakGap", 7, &IID_IRange, true},
};

class Object2D : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(Object2D, HandsOutOneReference) {
  const ObjectCase& c = GetParam();
  View v;
  // Taken after View has fetched its contexts, so whatever references those hold are already in
  // the number.
  const LONG before = v.ctx->GetRefCount();
  VARIANT var;
  var.vt = VT_EMPTY;
  var.punkVal = nullptr;
  ASSERT_EQ(v.params->GetParam(c.id, &var), S_OK);
  ASSERT_EQ(var.vt, VT_UNKNOWN);
  ASSERT_NE(var.punkVal, nullptr);
  void* again = nullptr;
  ASSERT_EQ(var.punkVal->QueryInterface(*c.iid, &again), S_OK);
  // QueryInterface added a reference of its own. It is given back at once, so that the count below
  // shows only the one GetParam handed out.
  static_cast<IUnknown*>(again)->Release();
  EXPECT_EQ(v.ctx->GetRefCount(), before + (c.countsOnView ? 1 : 0));
  var.punkVal->Release();
  EXPECT_EQ(v.ctx->GetRefCount(), before);
}

INSTANTIATE_TEST_SUITE_P(Ids, Object2D, ::testing::ValuesIn(kObjects),
                         [](const ::testing::TestParamInfo<ObjectCase>& i) { return std::string(i.param.name); });

// The ids run from 0 to 7. For 8 the call still returns S_OK and leaves the variant alone, so a
// caller has to look at vt, not at the result, to know whether it got an object.
TEST(Object2DIds, UnknownIdIsANotice) {
  View v;
  VARIANT var;
  var.vt = VT_EMPTY;
  theState.ClearErrors();
  theState.PushError(kStale, StateGeom::kLevelError);
  EXPECT_EQ(v.params->GetParam(8, &var), S_OK);
  EXPECT_EQ(var.vt, VT_EMPTY);
  EXPECT_EQ(Errors(), "1:Unknown parameter id");
  theState.ClearErrors();
}

TEST(Object2DIds, SideAnnotationFontMakesTheAnnotation) {
  View v;
  VARIANT var;
  ASSERT_EQ(v.params->GetParam(e2DIUnknownParamSideAnnotationFont, &var), S_OK);
  ASSERT_NE(v.ctx->GetSideAnnotation(false), nullptr);
  // The cast takes no new reference; the one from GetParam is released through this pointer at the
  // end.
  auto* font = static_cast<IVynFont*>(var.punkVal);
  // The specs keep tenths of the size: 30 is stored as 300.
  ASSERT_EQ(font->SetSize(30), S_OK);  // it is the side annotation's font
  EXPECT_EQ(v.ctx->GetSideAnnotation(false)->m_specs.GetSize(), 300);
  font->Release();
}

TEST(Object2DIds, BreakRangeIsTheRulersOwn) {
  View v;
  v.ctx->m_rulers.m_rangeBreak.Set(10.0, 40.0);
  VARIANT var;
  ASSERT_EQ(v.params->GetParam(e2DIUnknownParamBreakRange, &var), S_OK);
  auto* range = static_cast<IRange*>(var.punkVal);
  double lo = 0, hi = 0;
  ASSERT_EQ(range->GetMin(&lo), S_OK);
  ASSERT_EQ(range->GetMax(&hi), S_OK);
  EXPECT_EQ(lo, 10.0);
  EXPECT_EQ(hi, 40.0);
  // Writing through the interface changes the rulers' own break, unlike the drawing bounds, which
  // are handed out as a copy.
  ASSERT_EQ(range->Set(12.0, 30.0), S_OK);
  EXPECT_EQ(v.ctx->m_rulers.m_rangeBreak.GetMin(), 12.0);
  EXPECT_EQ(v.ctx->m_rulers.m_rangeBreak.GetMax(), 30.0);
  range->Release();
}

// The drawing bounds are a copy, x mapped back through the break.
TEST(Object2DIds, DrawingBoundsMapXBackThroughTheBreak) {
  View v;
  Rulers& r = v.ctx->m_rulers;
  // The ticks of side 0 give the x extent and those of side 1 the y extent. The x ticks are
  // display positions, with the cut already taken out.
  r.m_sides[0].m_chain.m_ticks.Add(0.0);
  r.m_sides[0].m_chain.m_ticks.Add(20.0);
  r.m_sides[1].m_chain.m_ticks.Add(-1.0);
  r.m_sides[1].m_chain.m_ticks.Add(3.0);
  r.m_rangeBreak.Set(5.0, 85.0);  // 80 cut out ...
  r.m_rangeGap.Set(5.0, 7.0);     // ... shown as a gap of 2
  VARIANT var;
  ASSERT_EQ(v.params->GetParam(e2DIUnknownParamDrawingBounds, &var), S_OK);
  auto* box = static_cast<IRectangleAxisAligned_Tul*>(var.punkVal);
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  ASSERT_EQ(box->GetRange(0, &x0, &x1), S_OK);
  ASSERT_EQ(box->GetRange(1, &y0, &y1), S_OK);
  EXPECT_DOUBLE_EQ(x0, 0.0);
  // 20 lies past the gap's end at 7, so it is 13 beyond the break and maps to 85 + 13 = 98. The
  // lower end 0 lies before the break at 5 and stays 0, and y has no break.
  EXPECT_DOUBLE_EQ(x1, 20.0 - 7.0 + 85.0);
  EXPECT_DOUBLE_EQ(y0, -1.0);
  EXPECT_DOUBLE_EQ(y1, 3.0);
  box->SetRange(0, 1.0, 2.0);  // the copy only
  EXPECT_EQ(r.m_sides[0].m_chain.m_ticks[0], 0.0);
  box->Release();
}

TEST(Object2DIds, HeldRangeKeepsTheViewAlive) {
  // Built without View because the test has to drop the references in a given order; View's
  // destructor would release them again.
  auto* ctx = new Derived2DViewCtxt(RGB(0, 0, 0));
  ITulContext* params = nullptr;
  ctx->m_x2DView_Tul.GetContext(&params);
  ctx->m_rulers.m_rangeGap.Set(1.0, 2.0);
  VARIANT var;
  ASSERT_EQ(params->GetParam(e2DIUnknownParamBreakGap, &var), S_OK);
  params->Release();
  ctx->Release();  // the host's last reference on the view itself
  auto* gap = static_cast<IRange*>(var.punkVal);
  double hi = 0;
  ASSERT_EQ(gap->GetMax(&hi), S_OK);  // the range is still there
  EXPECT_EQ(hi, 2.0);
  gap->Release();  // and the view goes with the wrapper
  // Has to be the last step: until the wrapper is released the view is still alive. After it
  // neither ctx nor gap may be used.
  EXPECT_TRUE(testutil::NoLeaksSoFar());
}

}  // namespace
