// The system-information function and the environment variables scripts
// set.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include "shell/system_info.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "foundation/value.h"
#include "graphics/colormap_plan.h"
#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "shell/environment_vars.h"
#include "shell/process_version.h"
#include "shell/window_manager.h"

namespace {

ValueRecord number(double x) {
  ValueRecord v{};
  v.tag = VAL_NUMBER;
  v.number = x;
  return v;
}

// The length-prefixed buffer ends with this call, so the record must hold its own copy of the
// text. Whoever gets the record releases it with val_clear, as ask() does.
ValueRecord text(const char *s) {
  ValueRecord v{};
  LenString buffer[PSTR_MAX_LEN + 1];
  val_set_text_copy(&v, c_to_pstr(s, buffer));
  return v;
}

// The function's answer for one argument, as text ("#12" for an error).
std::string ask(ValueRecord argument) {
  const uint8_t *cursor = nullptr;
  ValueRecord *result = sysinfo_builtin(&argument, &cursor, 0);
  EXPECT_EQ(result, &argument);
  std::string answer;
  if (result->tag == VAL_ERROR) {
    answer = "#" + std::to_string(result->error);
  } else if (result->tag == VAL_NUMBER) {
    // The cast drops a fraction, so numeric answers are compared by their whole part: 15.9 would
    // read as "15".
    answer = std::to_string(static_cast<long long>(result->number));
  } else if (const LenString *t = val_text(result); t != nullptr) {
    answer.assign(reinterpret_cast<const char *>(t + 1), t[0]);
  }
  val_clear(result);
  return answer;
}

TEST(SystemInfo, SelectorsAnswerTheProgramsFacts) {
  ASSERT_TRUE(fill_version_record());
  const struct {
    double selector;
    std::string answer;
  } cases[] = {
      {1, "3.1.1.UH59"}, {16, "/"},        {17, "/"},      {-1, "36080"}, {0, "8"},
      {2, "KQTools"},    {22, "VorlaPro"}, {46, "LINUX"},  {47, "A-"},    {15, "0"},
      {25, ""},          {44, ""},         {12345, "#12"}, {-3, "#12"},   {804, "#12"},
  };
  // 12345, -3 and 804 answer error 12, while 25 and 44 answer an empty text, which is not an
  // error.
  for (const auto &c : cases) EXPECT_EQ(ask(number(c.selector)), c.answer) << c.selector;
  EXPECT_EQ(ask(number(45)), std::to_string(getpid()));
}

// Display facts saved and put back around a case that sets its own.
struct DisplayFactsScope {
  // The member initialisers take the values when the scope is built, so it has to be declared
  // before a test changes them. The destructor puts back these five and nothing else, also when an
  // ASSERT leaves the test early; a test that sets another global needs a member here.
  XDisplayFacts facts = xdisplay;
  int budget = color_plan.budget;
  bool gray_mode = color_plan.gray_mode;
  Port *port = current_port;
  int16_t decoration = decoration_width;
  ~DisplayFactsScope() {
    xdisplay = facts;
    color_plan.budget = budget;
    color_plan.gray_mode = gray_mode;
    current_port = port;
    decoration_width = decoration;
  }
};

TEST(SystemInfo, LengthsAreTwipsAtTheResolution) {
  DisplayFactsScope scope;
  current_port = nullptr;
  xdisplay.dpi_x = xdisplay.dpi_y = 96;
  xdisplay.screen_width = 1024;
  xdisplay.screen_height = 768;
  decoration_width = 5;
  // An inch is 1440 twips, so at 96 dpi a pixel is 1440 / 96 = 15. The screen is then 1024 * 15 =
  // 15360 by 768 * 15 = 11520, and the decoration of 5 pixels is 75 for both 11 and 14.
  EXPECT_EQ(ask(number(3)), "15");
  EXPECT_EQ(ask(number(5)), "15360");
  EXPECT_EQ(ask(number(6)), "11520");
  EXPECT_EQ(ask(number(11)), "75");
  EXPECT_EQ(ask(number(14)), "75");
}

TEST(SystemInfo, TheColourClassFollowsTheDisplay) {
  DisplayFactsScope scope;
  const struct {
    int budget;
    bool gray_mode;
    int map_entries;
    bool grayscale;
    int colour_class;
  } cases[] = {
      {0, false, 256, false, 3},   {0, false, 2, false, 1},    {0, false, 256, true, 2},
      {216, false, 256, false, 3}, {216, true, 256, false, 2}, {216, true, 2, false, 1},
  };
  // A map of two entries gives class 1, even with gray_mode on. With budget 0 a grayscale display
  // gives class 2; with budget 216 it is gray_mode that does. The other rows give 3.
  for (const auto &c : cases) {
    color_plan.budget = c.budget;
    color_plan.gray_mode = c.gray_mode;
    xdisplay.map_entries = c.map_entries;
    xdisplay.grayscale = c.grayscale;
    EXPECT_EQ(display_colour_class(), c.colour_class) << c.budget << " " << c.map_entries;
    EXPECT_EQ(ask(number(7)), std::to_string(c.colour_class));
  }
}

TEST(SystemInfo, WorksheetsAndScriptsReachIt) {
  EXPECT_EQ(function_table_handler(OP_SYSINFO), &sysinfo_builtin);
}

TEST(SystemInfo, ATextNamesAnEnvironmentVariable) {
  setenv("VORLA_SYSINFO_TEST", "a value", 1);
  EXPECT_EQ(ask(text("VORLA_SYSINFO_TEST")), "a value");
  unsetenv("VORLA_SYSINFO_TEST");
  // An unset variable answers an empty text, whereas the empty value further down is an error.
  EXPECT_EQ(ask(text("VORLA_SYSINFO_TEST")), "");
  ValueRecord empty{};
  empty.tag = VAL_EMPTY;
  EXPECT_EQ(ask(empty), "#12");
}

TEST(SystemInfo, TheHostNameComesFromUname) {
  char host[256] = {};
  // The array starts zeroed and its last byte is not offered, so a name cut short is still
  // terminated.
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(ask(number(23)), host);
  EXPECT_EQ(ask(number(801)).find("Linux "), 0u);
}

struct EnvCase {
  std::string name;
  bool is_number;
  double x;
  const char *text;
  bool accepted;
  const char *stored;  // the variable afterwards, or null: unset
};

// A long name with a large number overruns the entry: refused, nothing
// written past it. A name and a text of 255 characters each just fit.
TEST(EnvironmentVars, NumbersAndTextsBecomeVariables) {
  // The name has 10 + 235 = 245 characters. 1e300 with six decimals takes 308 more, 554 with the
  // '=', and is refused; "-0.500000" takes 9, which makes 255 and fits.
  const std::string long_name = "VORLA_ENV_" + std::string(235, 'N');
  const EnvCase cases[] = {
      {"VORLA_ENV_A", true, 2, "", true, "2.000000"},
      {"VORLA_ENV_B", false, 0, "some text", true, "some text"},
      {long_name, true, 1e300, "", false, nullptr},
      {long_name, true, -0.5, "", true, "-0.500000"},
      {"", false, 0, "x", false, nullptr},
      {"VORLA=ENV", false, 0, "x", false, nullptr},
  };
  for (const EnvCase &c : cases) {
    LenString name[PSTR_MAX_LEN + 1], value_text[PSTR_MAX_LEN + 1];
    c_to_pstr(c.name.c_str(), name);
    c_to_pstr(c.text, value_text);
    ValueRecord v = c.is_number ? number(c.x) : text(c.text);
    EXPECT_EQ(env_set_from_value(name, &v, value_text), c.accepted) << c.name;
    const char *stored = c.name.empty() ? nullptr : getenv(c.name.c_str());
    if (c.stored == nullptr)
      EXPECT_EQ(stored, nullptr) << c.name;
    else
      EXPECT_STREQ(stored, c.stored) << c.name;
    val_clear(&v);
    // long_name serves two cases, so each case removes its variable and the next one starts from
    // an unset name.
    if (!c.name.empty()) unsetenv(c.name.c_str());
  }
}

TEST(EnvironmentVars, TheLongestNameAndTextFit) {
  const std::string name_text = "VORLA_ENV_" + std::string(245, 'F'), value(255, 'v');
  LenString name[PSTR_MAX_LEN + 1], text[PSTR_MAX_LEN + 1];
  c_to_pstr(name_text.c_str(), name);
  c_to_pstr(value.c_str(), text);
  // With a null record the text argument supplies the value. Name, '=' and value make 255 + 1 +
  // 255 = 511 characters.
  EXPECT_TRUE(env_set_from_value(name, nullptr, text));
  EXPECT_EQ(std::string(getenv(name_text.c_str())), value);
  unsetenv(name_text.c_str());
}

}  // namespace
