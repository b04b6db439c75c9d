// Units and their names, the environment, system resources and the
// numeric helpers.
#include "vt/lib/units.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/tests/core_messages_fixture.h"
#include "vt/lib/environment.h"
#include "vt/lib/numeric.h"
#include "vt/lib/system_resources.h"
#include "vt/tests/vt_fixture.h"

namespace {

using vt_test::VtTest;

// Copies one list of the current units into plain strings, so that a test can compare the whole
// list at once. The index must be one GetKeywords has a list for, since it returns null for
// others, such as 8.
std::vector<std::string> keywords(int list) {
  std::vector<std::string> out;
  const VtArray *words = VtUnits::GetCurrent()->GetKeywords(list);
  for (int i = 0; i < words->GetSize(); i++) {
    const auto *word = static_cast<const VtString *>(words->GetAt(i));
    // A std::string must not be built from a null pointer, so a null element turns into a visible
    // "(null)" and fails the comparison instead of crashing the run.
    out.push_back(word != nullptr ? word->GetText() : "(null)");
  }
  return out;
}

// Loads the current units' lists again from the message table as it
// stands, and empties them afterwards (as the tests found them).
class UnitNames : public VtTest {
 protected:
  // List i is filled from message 3120 + i, so list 2 comes from 3122. An ASSERT here only leaves
  // this function: the test is marked failed, but its caller carries on.
  static void reload() {
    for (int i = 0; i < VtUnits::kLists; i++) {
      VtArray *list = VtUnits::GetCurrent()->GetKeywords(i);
      // LoadKeywords appends to what the list holds, so without this a second reload would double
      // the keywords.
      list->RemoveAll();
      ASSERT_EQ(VtUnits::LoadKeywords(list, 3120 + i), 0);
    }
  }
  // The order matters: the message table is taken away first, so that reload finds no text and
  // leaves the lists empty. The other way round, reload would fill them again from this test's
  // messages.
  void TearDown() override {
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
    reload();
    VtTest::TearDown();
  }
};

TEST_F(VtTest, LengthsAndAnglesConvert) {
  // With a metric environment the system unit is the centimetre, 1440 / 2.54 = 566.929 twips; with
  // metric at 0 it is the inch, 1440 twips.
  EXPECT_EQ(VtUnits::ToTwips(1, VT_UNIT_SYSTEM), 566.92914f);  // the environment is metric
  VtEnvironment *environment = VtEnvironment::GetCurrent();
  ASSERT_NE(environment, nullptr);
  environment->metric = 0;
  EXPECT_EQ(VtUnits::ToTwips(1, VT_UNIT_SYSTEM), 1440);
  // The flag belongs to the environment that other tests share, so it goes back to true (-1). The
  // check in between is an EXPECT, which doesn't leave the test, so this line is reached even when
  // that check fails.
  environment->metric = -1;
  // Long double on both sides, because the comparison below is exact: a quotient such as 1.0L /
  // 566.92914f would lose digits in a narrower field.
  struct Case {
    long double got, want;
  };
  // A point is 20 twips, so 2.5 points give 50, and 720 twips are 720 / 1440 = 0.5 inch. A unit
  // code outside the known ones, negative or too large, gives 0 and not the value unchanged.
  const Case cases[] = {
      {VtUnits::ToTwips(2.5f, VT_UNIT_POINT), 50},
      {VtUnits::ToTwips(1, VT_UNIT_MILLIMETRE), 56.692913f},
      {VtUnits::ToTwips(1, 9), 0},
      {VtUnits::ToTwips(1, -1), 0},
      {VtUnits::FromTwips(720, VT_UNIT_INCH), 0.5},
      {VtUnits::FromTwips(1, VT_UNIT_CENTIMETRE), 1.0L / 566.92914f},
      {VtUnits::FromTwips(1, 6), 0},
      {VtUnits::ToDegrees(1, VT_ANGLE_RADIAN), 57.29578f},
      {VtUnits::ToDegrees(100, VT_ANGLE_GRAD), 100 * static_cast<long double>(0.9f)},
      {VtUnits::ToDegrees(1, 3), 0},
      {VtUnits::FromDegrees(90, VT_ANGLE_GRAD), 90 / static_cast<long double>(0.9f)},
      {VtUnits::FromDegrees(45, VT_ANGLE_DEGREE), 45},
      {VtUnits::FromDegrees(45, -2), 0},
  };
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  // Each row holds a code, its digits as a length unit and its digits as an angle unit. The angle
  // units end at code 2, so their column is 0 from 3 on.
  const int digits[][3] = {{0, 0, 2}, {1, 2, 4}, {2, 0, 2}, {3, 1, 0}, {4, 2, 0}, {5, 0, 0}};
  for (const auto &d : digits) {
    EXPECT_EQ(VtUnits::GetUnitDigits(d[0]), d[1]) << d[0];
    EXPECT_EQ(VtUnits::GetAngleDigits(d[0]), d[2]) << d[0];
  }
}

TEST_F(UnitNames, TheProgramsUnitNames) {
  ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", nullptr)), 1);
  // Loading the file only changes the message table; the names are looked up in the lists, which
  // stay as they were until this call.
  reload();
  struct Case {
    const char *text;
    int status, unit;
  };
  // A text matches when it begins with a keyword, whatever the case of its letters. So longer
  // forms are found, while "t" is refused: it is only the start of a name, and no keyword is that
  // short.
  const Case lengths[] = {{"Inches", 0, VT_UNIT_INCH},      {"in", 0, VT_UNIT_INCH},
                          {"CM", 0, VT_UNIT_CENTIMETRE},    {"millimetres", 0, VT_UNIT_MILLIMETRE},
                          {"pt", 0, VT_UNIT_POINT},         {"Twips", 0, VT_UNIT_TWIP},
                          {"furlong", VT_OUT_OF_RANGE, -1}, {"", VT_OUT_OF_RANGE, -1},
                          {"t", VT_OUT_OF_RANGE, -1}};
  for (const Case &c : lengths) {
    // Starting at -1 shows that a refused name gives the caller no unit.
    int unit = -1;
    EXPECT_EQ(VtUnits::UnitFromName(c.text, &unit), c.status) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
  // Angle names are looked up only in the angle lists, so "inch" is refused here although it names
  // a length.
  const Case angles[] = {{"Degrees", 0, VT_ANGLE_DEGREE},
                         {"rad", 0, VT_ANGLE_RADIAN},
                         {"gradians", 0, VT_ANGLE_GRAD},
                         {"inch", VT_OUT_OF_RANGE, -1}};
  for (const Case &c : angles) {
    int unit = -1;
    EXPECT_EQ(VtUnits::AngleUnitFromName(c.text, &unit), c.status) << c.text;
    EXPECT_EQ(unit, c.unit) << c.text;
  }
  // No keyword begins another unit's keyword, so no text finds two units.
  for (int a = 0; a < VtUnits::kLists; a++) {
    for (int b = 0; b < VtUnits::kLists; b++) {
      // Lists 0 to 4 hold lengths and the rest hold angles. The two groups have separate lookups,
      // so a clash between them does no harm, and neither does one inside a single list, where
      // both keywords mean the same unit.
      if (a == b || (a < 5) != (b < 5)) continue;
      for (const std::string &x : keywords(a)) {
        // An empty keyword would begin every text, so the first list holding one would claim every
        // name.
        ASSERT_FALSE(x.empty());
        for (const std::string &y : keywords(b))
          EXPECT_NE(y.compare(0, x.size(), x), 0) << x << " begins " << y;
      }
    }
  }
  int unit = -1;
  // A null name is refused like an unknown one.
  EXPECT_EQ(VtUnits::UnitFromName(nullptr, &unit), VT_OUT_OF_RANGE);
}

TEST_F(UnitNames, ListsAreTriedInOrder) {
  const CoreMessages messages(
      {{3120, "||tw|"}, {3121, "pt"}, {3122, "t|INCH"}, {3125, "g|"}, {3127, "GR"}});
  // Bars separate the keywords and empty pieces are dropped, so "||tw|" gives the single keyword
  // "tw". Lists whose message isn't given, such as 3 and 4, load without error and stay empty.
  reload();
  EXPECT_EQ(keywords(0), std::vector<std::string>{"tw"});
  EXPECT_EQ(keywords(2), (std::vector<std::string>{"t", "INCH"}));
  int unit = -1;
  // "twips" begins with a keyword of the twips list and of the inch list.
  EXPECT_EQ(VtUnits::UnitFromName("twips", &unit), 0);
  // Both "tw" of list 0 and "t" of list 2 begin the text; the lower list wins, not the order of
  // the letters or the length of the match.
  EXPECT_EQ(unit, VT_UNIT_TWIP);
  // "tw" doesn't begin "Tinch", so the search goes on to "t" in the inch list, where the capital
  // makes no difference.
  EXPECT_EQ(VtUnits::UnitFromName("Tinch", &unit), 0);
  EXPECT_EQ(unit, VT_UNIT_INCH);
  // "g" of list 5 and "GR" of list 7 both begin "grad". The earlier list wins even though the
  // later keyword matches more letters.
  EXPECT_EQ(VtUnits::AngleUnitFromName("grad", &unit), 0);
  EXPECT_EQ(unit, VT_ANGLE_DEGREE);
  // Loading again appends at the next index.
  VtArray *twips = VtUnits::GetCurrent()->GetKeywords(0);
  ASSERT_EQ(VtUnits::LoadKeywords(twips, 3121), 0);
  EXPECT_EQ(keywords(0), (std::vector<std::string>{"tw", "pt"}));
  EXPECT_EQ(VtUnits::GetCurrent()->GetKeywords(8), nullptr);
}

TEST_F(UnitNames, ASecondUnitsStaysEmpty) {
  // The table has a keyword to offer, so the empty list below shows that a second instance doesn't
  // load and not that there was nothing to load.
  const CoreMessages messages({{3120, "tw"}});
  // The constructor reports the second instance on stdout, so the capture has to be open before
  // the object is made.
  testing::internal::CaptureStdout();
  VtUnits *second = vt_new<VtUnits>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Two instances of VtUnits constructed");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetKeywords(0)->GetSize(), 0);
  second->Release();
  // Releasing the second instance must not clear the pointer to the first, which later tests still
  // use.
  EXPECT_NE(VtUnits::GetCurrent(), nullptr);
}

// The first environment: the process locale is left alone, whatever the
// user's environment names, and the fields are those of a system without
// a source of settings.
TEST_F(VtTest, TheEnvironmentOfThisSystem) {
  // The start-up's environment goes; a new one takes its place for good.
  VtEnvironment::GetCurrent()->Release();
  // The static calls must work with no environment at all: the measure then isn't metric and the
  // system unit falls back to the inch.
  EXPECT_EQ(VtEnvironment::GetCurrent(), nullptr);
  EXPECT_FALSE(VtEnvironment::IsMetric());
  EXPECT_EQ(VtUnits::ToTwips(1, VT_UNIT_SYSTEM), 1440);
  // Copied into a string because the text setlocale returns may be overwritten by a later call.
  const std::string locale = std::setlocale(LC_ALL, nullptr);
  setenv("LC_ALL", "C.UTF-8", 1);
  const VtEnvironment *e = vt_new<VtEnvironment>();
  // Removed before the ASSERT below, so that a failure there can't leave the variable set for the
  // tests that follow.
  unsetenv("LC_ALL");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
  EXPECT_EQ(VtEnvironment::GetCurrent(), e);
  EXPECT_TRUE(VtEnvironment::IsMetric());
  EXPECT_EQ(e->currencyDigits, 0);
  EXPECT_STREQ(e->currencySymbol.GetText(), "$");
  EXPECT_STREQ(e->currencyPrefix.GetText(), "$");
  EXPECT_STREQ(e->currencySuffix.GetText(), "");
  EXPECT_STREQ(e->negativePrefix.GetText(), "(");
  EXPECT_STREQ(e->negativeSuffix.GetText(), ")");
  EXPECT_EQ(e->dateOrder, 0);
  EXPECT_EQ(e->use24Hour, 0);
  EXPECT_EQ(e->hourLeadingZero, 0);
  EXPECT_STREQ(e->shortTimeFormat.GetText(), "h:mm AM/PM");
  EXPECT_STREQ(e->longTimeFormat.GetText(), "h:mm:ss AM/PM");
  EXPECT_STREQ(e->shortDateFormat.GetText(), "mm/dd/yyyy");
  EXPECT_STREQ(e->longDateFormat.GetText(), "dddd, mmmm d, yyyy");
  // Nine single characters are joined into one string and checked together. A field left at '\0'
  // would cut the string short and fail the comparison.
  const char separators[] = {
      e->thousandsSeparator, e->decimalPoint, e->listSeparator, e->dateSeparator, e->timeSeparator,
      e->plusSign,           e->minusSign,    e->exponentUpper, e->exponentLower, '\0'};
  EXPECT_STREQ(separators, ",.,/:+-Ee");
}

TEST_F(VtTest, ASecondEnvironmentStaysApart) {
  testing::internal::CaptureStdout();
  VtEnvironment *second = vt_new<VtEnvironment>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Two instances of VtEnvironment constructed");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(VtEnvironment::GetCurrent(), second);
  // An instance made while another is current keeps simpler values than the first: not metric, and
  // a leading zero on hours, so "hh:mm" where the current one has "h:mm".
  EXPECT_EQ(second->metric, 0);
  EXPECT_EQ(second->hourLeadingZero, -1);
  EXPECT_STREQ(second->shortTimeFormat.GetText(), "hh:mm AM/PM");

  // Answers of a source of settings.
  const VtLocaleAnswers answers = {{3, 1, 2, 1, 1, 1, 1},
                                   {"vorm.", "nachm.", "EUR", ".", ",", ";",
                                    "DDDD, D. MMMM 'um' YYYY", "DD.MM.YYYY", "..", nullptr}};
  // Applying answers changes the fields of this instance even though it isn't the current one.
  EXPECT_EQ(second->ApplyAnswers(answers), 0);
  EXPECT_EQ(second->currencyDigits, 3);
  EXPECT_STREQ(second->currencyPrefix.GetText(), "");
  EXPECT_STREQ(second->negativePrefix.GetText(), "");
  EXPECT_EQ(second->dateOrder, 2);
  EXPECT_EQ(second->metric, 0);
  EXPECT_STREQ(second->currencySymbol.GetText(), "EUR");
  // The date patterns are rewritten on the way in: the letters become lower case and the single
  // quotes around literal text become double ones.
  EXPECT_STREQ(second->longDateFormat.GetText(), "dddd, d. mmmm \"um\" yyyy");
  EXPECT_STREQ(second->shortDateFormat.GetText(), "dd.mm.yyyy");
  const char separators[] = {second->dateSeparator, second->decimalPoint,
                             second->listSeparator, second->thousandsSeparator,
                             second->timeSeparator, '\0'};
  // A separator must be exactly one character. The ".." and the null answer are therefore not
  // taken, and the thousands and time separators read ',' and ':'.
  EXPECT_STREQ(separators, ".,;,:");
  EXPECT_STREQ(second->shortTimeFormat.GetText(), "hh:mm nachm.");
  EXPECT_STREQ(second->longTimeFormat.GetText(), "hh:mm:ss nachm.");
  second->Release();
  EXPECT_NE(VtEnvironment::GetCurrent(), nullptr);
}

// Counts its living instances, so the test can see when a creator has run and when the registry
// has let its objects go.
struct Probe : VtObject {
  static inline int alive = 0;
  Probe() { alive++; }
  ~Probe() override { alive--; }
};

TEST_F(VtTest, SystemResources) {
  const VtResourceCreator probe = {[]() -> VtObject * { return vt_new<Probe>(); }};
  // Stands for a creator that fails to make its object; Register must report that and add nothing.
  const VtResourceCreator none = {[]() -> VtObject * { return nullptr; }};
  // Without an instance Register refuses before calling the creator, so no object is made that
  // nobody would own.
  EXPECT_EQ(VtSystemResources::Register(&probe), VT_NOTHING_DONE);
  EXPECT_EQ(Probe::alive, 0);
  ASSERT_EQ(VtSystemResources::Initialize(), 0);
  VtSystemResources *instance = VtSystemResources::GetInstance();
  // A second Initialize succeeds but keeps the existing instance, and with it whatever is already
  // registered.
  EXPECT_EQ(VtSystemResources::Initialize(), 0);
  EXPECT_EQ(VtSystemResources::GetInstance(), instance);
  EXPECT_EQ(VtSystemResources::Register(&probe), 0);
  // The same creator may be registered twice and makes an object each time, so the count below is
  // 2.
  EXPECT_EQ(VtSystemResources::Register(&probe), 0);
  EXPECT_EQ(VtSystemResources::Register(&none), VT_NO_MEMORY);
  EXPECT_EQ(instance->GetResources().GetCount(), 2);
  EXPECT_EQ(Probe::alive, 2);
  // Terminate releases the resources along with the instance, so `instance` must not be used after
  // this line.
  VtSystemResources::Terminate();
  EXPECT_EQ(Probe::alive, 0);
  EXPECT_EQ(VtSystemResources::GetInstance(), nullptr);
  // With no instance left, a further call has to return quietly.
  VtSystemResources::Terminate();
}

TEST_F(VtTest, AutomaticStepCounts) {
  // A count that is already given comes back as it is, as 7 does; at 0 it follows from the size,
  // with fewer steps for larger sizes. 1e300 and NaN don't fit an int, so the size has to be
  // judged before a conversion could touch it.
  const double sizes[][3] = {{0, 0, 12},   {1000, 0, 6},  {1500, 0, 3},    {-200, 0, 12},
                             {1000, 7, 7}, {1e300, 0, 3}, {-1e300, 0, 12}, {NAN, 0, 12}};
  for (const auto &s : sizes) {
    EXPECT_EQ(vt_auto_step_count(s[0], static_cast<int>(s[1])), s[2]) << s[0];
  }
}

TEST_F(VtTest, AnglesNormalise) {
  // The result lies in [0, 360). Adding a turn to -1e-10 rounds to exactly 360 in float, which is
  // outside that range, so it must come out as 0. Infinity and NaN have no angle and give 0 too.
  const float cases[][2] = {{360, 0},       {-90, 270},       {720.5f, 0.5f}, {0, 0},
                            {-1e-10f, 0},   {359.5f, 359.5f}, {-720, 0},      {INFINITY, 0},
                            {-INFINITY, 0}, {NAN, 0}};
  for (const auto &c : cases) EXPECT_EQ(vt_normalize_degrees(c[0]), c[1]) << c[0];
  // Negative zero equals zero in a comparison, so the sign needs its own check.
  EXPECT_FALSE(std::signbit(vt_normalize_degrees(-0.0f)));
  // Floats near 1e30 lie much further apart than 360, so taking off one turn at a time would never
  // change the value.
  const float far = vt_normalize_degrees(1e30f);  // ends at once, inside the turn
  EXPECT_GE(far, 0);
  EXPECT_LT(far, 360);
}

// The expected table entry for a whole degree. 90 is set by hand because M_PI / 2 isn't exact and
// std::cos would give about 6e-17 instead of 0.
float table(int degrees) {
  return degrees == 90 ? 0.0f : static_cast<float>(std::cos(degrees * M_PI / 180.0));
}

TEST_F(VtTest, TableTrigonometry) {
  EXPECT_EQ(vt_cos_degrees(60), table(60));
  const long double c60 = table(60), c61 = table(61);
  // Between whole degrees the value lies on a straight line: for 60.5, halfway from the entry for
  // 60 to that for 61. The sum is kept in long double and rounded to float once, so the comparison
  // can be exact.
  EXPECT_EQ(vt_cos_degrees(60.5f), static_cast<float>(c60 + (c61 - c60) * 0.5L));
  // Angles are folded back onto the first quarter: -30 becomes 330 and then 360 - 330 = 30, while
  // 120 becomes 180 - 120 = 60 with the sign turned.
  EXPECT_EQ(vt_cos_degrees(-30), vt_cos_degrees(330));
  EXPECT_EQ(vt_cos_degrees(330), table(30));
  EXPECT_EQ(vt_cos_degrees(120), -table(60));
  EXPECT_EQ(vt_sin_degrees(90), 1.0f);
  EXPECT_EQ(vt_sin_degrees(180), 0.0f);
  // The zero here is a negative one, which the comparison above can't show.
  EXPECT_TRUE(std::signbit(vt_sin_degrees(180)));
  EXPECT_EQ(vt_sin_degrees(210), -table(60));
  EXPECT_EQ(vt_sin_degrees(-90), -1.0f);
  EXPECT_EQ(vt_tan_degrees(45), 1.0f);
  EXPECT_EQ(vt_tan_degrees(135), -1.0f);
  EXPECT_EQ(vt_tan_degrees(225), 1.0f);
  // Close to the pole at 90 a straight line can't follow the curve, so the expected value is the
  // library's tangent and not one worked out from table entries. 269.5 is the same place half a
  // turn on.
  EXPECT_EQ(vt_tan_degrees(89.5f), static_cast<float>(std::tan(89.5 * M_PI / 180.0)));
  EXPECT_EQ(vt_tan_degrees(269.5f), static_cast<float>(std::tan(269.5 * M_PI / 180.0)));
  // Past one turn and at the last degree before a full one.
  EXPECT_EQ(vt_cos_degrees(360 * 1000 + 60), table(60));
  // The half degree lies between the entries for 359 and 360, which fold to 1 and 0, so the result
  // must be above the cosine of 1 degree.
  EXPECT_GT(vt_cos_degrees(359.5f), table(1));
  EXPECT_EQ(vt_cos_degrees(1e30f), vt_cos_degrees(vt_normalize_degrees(1e30f)));
  // Both inputs normalise to 0 degrees, hence a cosine of 1 and a sine of 0.
  EXPECT_EQ(vt_cos_degrees(INFINITY), 1.0f);
  EXPECT_EQ(vt_sin_degrees(NAN), 0.0f);
}

TEST_F(VtTest, DecimalRounding) {
  // 2.345 becomes 234.5, goes up to 235 and is divided by 100 again. This check allows a few last
  // digits of error; the others are exact.
  EXPECT_DOUBLE_EQ(vt_round_double(2.345, 2), static_cast<float>(235) / 100.0);
  // Halves go away from zero on both sides; rounding to even would give -2 and 2.
  EXPECT_EQ(vt_round_double(-2.5, 0), -3);
  EXPECT_EQ(vt_round_double(2.5, 0), 3);
  // Negative digits round to the left of the point: 1234.5 / 100 = 12.345, cut to 12, times 100.
  EXPECT_EQ(vt_round_double(1234.5, -2), 1200);
  EXPECT_EQ(vt_round_float(1.25f, 1), 13.0f / 10.0f);
  EXPECT_EQ(vt_round_float(-1.25f, 1), -13.0f / 10.0f);
  // Truncation goes towards zero: -27.9 becomes -27, where rounding down would give -28.
  EXPECT_EQ(vt_trunc_double(-2.79, 1), -27 / 10.0);
  EXPECT_EQ(vt_trunc_double(2.79, 1), 27 / 10.0);
  EXPECT_EQ(vt_trunc_float(2.79f, 1), 27.0f / 10.0f);
  EXPECT_EQ(vt_trunc_float(-2.79f, 0), -2.0f);
}

}  // namespace
