// The core initialisation: the opcode check, the random seed, the name
// lists and pictures cut out of core messages, the built-in collation, the
// product strings and the separators; and, once start-up has run as the
// program runs it, dates with month names and times of day typed into
// cells and given to datevalue.
#include "shell/core_init.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "formula/cmdfile.h"
#include "formula/opcode_check.h"
#include "formula/tests/fn_fixture.h"
#include "formula/vm_random.h"
#include "foundation/collate.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "foundation/product_record.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "script/debugger.h"
#include "script/menu_bar.h"
#include "script/namedset.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/chart_hooks.h"
#include "shell/app_shell.h"
#include "shell/process_start.h"
#include "vt/base/date_time.h"
#include "vt/lib/environment.h"
#include "vt/lib/units.h"

namespace {

// What core_init changes besides the opcode classes and the name lists.
struct SavedStartUp {
  int32_t seed;
  IntlSettings settings;
  ProductStrings product;
  uint16_t option_word;
  int collation_mode;
};

SavedStartUp save_start_up() {
  return {vm_random_seed, intl, product_strings, app_option_word, collate_get_mode()};
}

// The commands file built from data/, with the scripts beside it.
const LenString *built_commands() {
  static LenString path[PSTR_MAX_LEN + 2];
  return to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path);
}

// Frees what core_init made and puts the rest back.
void restore_start_up(const SavedStartUp &s) {
  menu_bars_free_all();
  namedset_delete_all();  // the start-up script's tool sets
  core_release_scripts();
  core_free_name_lists();
  opcode_class_table_free();
  vm_random_seed = s.seed;
  intl = s.settings;
  product_strings = s.product;
  app_option_word = s.option_word;
  collate_set_mode(s.collation_mode);
}

class CoreInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = save_start_up();
    saved_error_ = pending_error;
    pending_error = PendingError{};
  }
  void TearDown() override {
    cmdfile_unload();
    restore_start_up(saved_);
    pending_error = saved_error_;
    chart_hooks = saved_hooks_;
  }
  SavedStartUp saved_{};
  ChartHooks saved_hooks_ = chart_hooks;
  PendingError saved_error_{};
};

TEST_F(CoreInitTest, ChecksTheOpcodesAndSeedsTheGenerator) {
  vm_random_seed = 0;
  ASSERT_EQ(core_init(built_commands()), 1);
  EXPECT_NE(opcode_class_table, nullptr);
  // An odd time of day times an odd factor: never 0.
  EXPECT_NE(vm_random_seed, 0);
}

// Drawing gets a bottom entry of the graphics state stack to map with; the
// update region stays the display's business (the batch tool has none).
TEST_F(CoreInitTest, InstallsTheGraphicsStateAndLeavesTheUpdateRegion) {
  UpdateRegionOps *const before = update_ops;
  ASSERT_EQ(core_init(built_commands()), 1);
  EXPECT_EQ(update_ops, before);
  ASSERT_NE(gfx_device_mapping, nullptr);
  Rect viewport;
  gfx_viewport_rect(&viewport);
  EXPECT_EQ(viewport.bottom, 0);
  EXPECT_EQ(viewport.right, 0);
}

TEST_F(CoreInitTest, FailsWithoutTheCommandsFile) {
  cmdfile_unload();
  vm_random_seed = 0;
  LenString path[PSTR_MAX_LEN + 2];
  EXPECT_EQ(core_init(to_pstr("/no/such/dir/cmds.dat", path)), 0);
  EXPECT_EQ(vm_random_seed, 0);
  EXPECT_EQ(opcode_class_table, nullptr);
  EXPECT_EQ(date_month_names[1], nullptr);
}

TEST_F(CoreInitTest, FillsTheNameListsAndPictures) {
  ASSERT_EQ(core_init(built_commands()), 1);
  struct {
    const LenString *entry;
    const char *text;
  } const cases[] = {
      {date_month_names[0], ""},  // no month 0
      {date_month_names[3], "March"},
      {date_month_names[12], "December"},
      {date_month_abbrevs[3], "Mar"},
      {date_weekday_names[0], "Sunday"},
      {date_weekday_abbrevs[6], "Sat"},
      {core_series_names[3], "Q4"},
      {date_picture_tokens[0], "DD"},
      {date_picture_tokens[16], "Y"},
      {date_ampm_texts[0], "AM"},
      {date_ampm_texts[1], "PM"},
      {core_colour_names[4], "Other"},
      {core_colour_names[8], "Yellow"},
      {intl_picture_for_kind(5), "D-MON-YYYY"},
      {intl_picture_for_kind(6), "DAY, MONTH D, YYYY"},  // underscores are blanks
      {intl_picture_for_kind(12), "HH:MI:SS"},
      {intl_picture_for_kind(15), "M/D/YYYY HH:MI"},
  };
  int row = 0;
  for (const auto &c : cases) {
    ASSERT_NE(c.entry, nullptr) << "row " << row;
    EXPECT_EQ(from_pstr(c.entry), c.text) << "row " << row;
    row++;
  }
}

// The chart library starts after the name lists: its dates name months
// and days as the host does, and its unit names are the program's.
TEST_F(CoreInitTest, StartsTheChartLibraryWithTheHostsNames) {
  chart_glue_install_hooks();  // as the program does before its core set-up
  ASSERT_EQ(core_init(built_commands()), 1);
  EXPECT_STREQ(VtDateTime::GetMonthName(3), "March");
  EXPECT_STREQ(VtDateTime::GetShortMonthName(12), "Dec");
  EXPECT_STREQ(VtDateTime::GetDayName(1), "Sunday");
  EXPECT_STREQ(VtDateTime::GetShortDayNameFrom(7), "Sat");
  int unit = -1;
  EXPECT_EQ(VtUnits::UnitFromName("Centimetres", &unit), 0);
  EXPECT_EQ(unit, VT_UNIT_CENTIMETRE);
  EXPECT_EQ(VtUnits::AngleUnitFromName("rad", &unit), 0);
  EXPECT_EQ(unit, VT_ANGLE_RADIAN);
  EXPECT_TRUE(VtEnvironment::IsMetric());
}

TEST_F(CoreInitTest, LoadsCollationAndProductStringsAndRepairsSeparators) {
  collate_set_mode(0);
  product_strings.version_text[0] = 0;
  product_strings.version = 0;
  app_option_word = 0;
  intl.decimal_char = ',';  // configured so: the list separator "," clashes
  ASSERT_EQ(core_init(built_commands()), 1);
  EXPECT_EQ(collate_get_mode(), 1);
  EXPECT_EQ(from_pstr(product_strings.version_text), "3.0");
  EXPECT_EQ(product_strings.version, 3.0);
  EXPECT_EQ(app_option_word, 0xFFFC);
  EXPECT_EQ(intl.list_separator, ';');
  EXPECT_EQ(intl.thousands_char, '.');
  EXPECT_EQ(intl.statement_separator, '|');
}

TEST_F(CoreInitTest, LoadsTheApplicationScriptAndRunsTheStartUpScript) {
  const struct {
    int16_t variant;
    const char *startup;
    uint16_t run_text_bit;
  } cases[] = {{0, "startup.vsc", 0}, {1, "startup1.vsc", 0x2}};
  for (const auto &c : cases) {
    app_product_variant = c.variant;
    ASSERT_EQ(core_init(built_commands()), 1) << c.variant;
    EXPECT_STREQ(startup_script_name, c.startup);
    EXPECT_STREQ(application_script_name, "vorla.vsc");
    ASSERT_NE(application_script, nullptr);
    EXPECT_TRUE(script_list_contains(application_script));
    EXPECT_NE(startup_script, nullptr);
    EXPECT_EQ(start_up_running, 0);
    EXPECT_EQ(app_option_word & 0x2, c.run_text_bit);
    EXPECT_EQ(pending_error.pending_code, 0);
    restore_start_up(saved_);
  }
  app_product_variant = 0;
  EXPECT_EQ(application_script, nullptr);
  EXPECT_EQ(startup_script, nullptr);
}

// Whether the script text compiles (written with the fixed separators,
// as menu items run theirs); the error's code otherwise.
int compile_error_of(const LenString *text) {
  static const LenString no_name[1] = {0};
  char line[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(text, line);
  ScriptObject storage{};
  script_load(
      no_name,
      SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_NO_FILE | SCRIPT_LOAD_IN_BUFFER | SCRIPT_LOAD_NO_SOURCE,
      line, nullptr, &storage, SCRIPT_VERSION_CURRENT, 1, nullptr);
  // No code without a posted error would be a silent failure: -1.
  const int error = storage.code != nullptr           ? 0
                    : pending_error.pending_code != 0 ? pending_error.pending_code
                                                      : -1;
  script_detach(&storage);
  if (storage.code != nullptr || storage.use_count != 0) {
    storage.use_count = 1;
    ScriptObject *held = &storage;
    script_release(&held);
  }
  pending_error = PendingError{};
  return error;
}

const Menu *menu_titled(const MenuBar *bar, const LenString *title) {
  for (int m = 0; m < bar->count; m++)
    if (pstr_compare(bar->menus[m].title, title) == 0) return &bar->menus[m];
  return nullptr;
}

// Each item of every bar runs a statement the language has (its script,
// the one it runs while checked, or its menu's template with a label in
// place of the '*'), or opens a submenu of its bar.
void expect_items_compile(const MenuBar *bar) {
  for (int m = 0; m < bar->count; m++) {
    const Menu &menu = bar->menus[m];
    const std::string where = from_pstr(bar->name) + " > " + from_pstr(menu.title);
    if (menu.script_template != nullptr) {
      std::string text = from_pstr(menu.script_template);
      text.replace(text.find('*'), 1, "Label");
      LenString filled[PSTR_MAX_LEN + 2];
      EXPECT_EQ(compile_error_of(to_pstr(text.c_str(), filled)), 0) << where << ": " << text;
    }
    for (int i = 0; i < menu.count; i++) {
      const MenuItem &item = menu.items[i];
      if (item.label == nullptr) continue;
      const std::string at = where + " > " + from_pstr(item.label);
      if (item.flags & MENU_ITEM_CASCADE) {
        EXPECT_NE(menu_titled(bar, item.script), nullptr) << at;
        continue;
      }
      // A generated item runs its menu's template, checked above.
      if (item.script == nullptr && menu.script_template != nullptr) continue;
      ASSERT_NE(item.script, nullptr) << at;
      // A leading + only marks a script that runs in help mode as well, a
      // leading @ one that the recorder leaves out.
      std::string script = from_pstr(item.script);
      if (!script.empty() && script[0] == '+') script.erase(0, 1);
      if (!script.empty() && script[0] == '@') script.erase(0, 1);
      LenString text[PSTR_MAX_LEN + 2];
      EXPECT_EQ(compile_error_of(to_pstr(script.c_str(), text)), 0) << at << ": " << script;
      if (item.alt_script != nullptr) {
        EXPECT_EQ(compile_error_of(item.alt_script), 0) << at << ": " << from_pstr(item.alt_script);
      }
    }
  }
}

// Both start-up scripts build the worksheet bar, shown and followed by the
// front window, and the script editors' bar.
TEST_F(CoreInitTest, StartUpBuildsTheMenuBarsWhoseItemsRunStatements) {
  const char *const titles[] = {"~File", "~Edit", "~Insert", "F~ormat", "~Data", "~View",
                                "Tools", "Chart", "~Macro",  "~Window", "~Help"};
  for (int16_t variant : {0, 1}) {
    app_product_variant = variant;
    ASSERT_EQ(core_init(built_commands()), 1) << variant;
    ASSERT_NE(menu_active_bar, nullptr) << variant;
    EXPECT_EQ(from_pstr(menu_active_bar->name), "Worksheet");
    std::vector<std::string> shown;
    for (int m = 0; m < menu_active_bar->count; m++)
      if (!(menu_active_bar->menus[m].flags & MENU_SUBMENU))
        shown.push_back(from_pstr(menu_active_bar->menus[m].title));
    EXPECT_EQ(shown, std::vector<std::string>(std::begin(titles), std::end(titles)));
    int bars = 0;
    for (const MenuBar *bar = menu_bar_list(); bar != nullptr; bar = bar->next, bars++)
      expect_items_compile(bar);
    EXPECT_EQ(bars, 2);
    restore_start_up(saved_);
  }
  app_product_variant = 0;
}

// A directory holding the commands file and the scripts, with a start-up
// script of the test's own.
class StartUpScriptDir {
 public:
  explicit StartUpScriptDir(const char *startup_text) {
    char pattern[] = "/tmp/vorla-core-XXXXXX";
    dir_ = mkdtemp(pattern);
    const std::string built = VORLA_BUILD_DATA_DIR;
    std::filesystem::copy_file(built + "/cmds.dat", dir_ + "/cmds.dat");
    std::filesystem::copy_file(built + "/vorla.vsc", dir_ + "/vorla.vsc");
    std::ofstream(dir_ + "/startup.vsc") << startup_text;
  }
  ~StartUpScriptDir() { std::filesystem::remove_all(dir_); }
  void remove(const char *name) { std::filesystem::remove(dir_ + "/" + name); }
  const LenString *commands() { return to_pstr((dir_ + "/cmds.dat").c_str(), path_); }

 private:
  std::string dir_;
  LenString path_[PSTR_MAX_LEN + 2];
};

std::vector<std::string> shown_errors;

// Runs core_init on the directory with the errors shown recorded.
int core_init_showing(StartUpScriptDir *dir) {
  const FoundationHooks saved_hooks = foundation_hooks;
  shown_errors.clear();
  foundation_hooks.message_box = [](const char *text, const char *, int) {
    shown_errors.push_back(text);
    return 1;
  };
  const int result = core_init(dir->commands());
  foundation_hooks = saved_hooks;
  return result;
}

TEST_F(CoreInitTest, AFailingStartUpScriptEndsStartUpWithItsErrorShown) {
  StartUpScriptDir dir("NOSUCHSTATEMENT 1\n");
  EXPECT_EQ(core_init_showing(&dir), 0);
  EXPECT_EQ(shown_errors.size(), 1u);
  EXPECT_EQ(start_up_running, 0);
  EXPECT_EQ(startup_script, nullptr);
}

TEST_F(CoreInitTest, AMissingApplicationScriptEndsStartUpWithItsErrorShown) {
  StartUpScriptDir dir("");
  dir.remove("vorla.vsc");
  EXPECT_EQ(core_init_showing(&dir), 0);
  EXPECT_EQ(shown_errors.size(), 1u);
  EXPECT_EQ(application_script, nullptr);
}

TEST_F(CoreInitTest, ARuntimeRunsTheStartUpScriptItsDescriptorNames) {
  StartUpScriptDir dir("");
  char pattern[] = "/tmp/vorla-runtime-XXXXXX";
  const std::string elsewhere = mkdtemp(pattern);
  std::ofstream(elsewhere + "/budget.scz") << "NOSUCHSTATEMENT 1\n";
  const uint16_t mode = product_record.mode_word;
  product_record.mode_word = 0;
  runtime_descriptor.startup_script = pstr_from_c_alloc((elsewhere + "/budget.scz").c_str());
  EXPECT_EQ(core_init_showing(&dir), 0) << "the runtime's script ran, not startup.vsc";
  EXPECT_EQ(shown_errors.size(), 1u);
  runtime_descriptor_clear(&runtime_descriptor);
  product_record.mode_word = mode;
  std::filesystem::remove_all(elsewhere);
}

// After start-up as the program runs it (the commands file, then
// core_init), in the document "Book" of the function fixture, with the
// names start-up loaded rather than the fixture's own short ones.
class StartedCoreTest : public FnCallTest {
 public:
  static void SetUpTestSuite() {
    saved_ = save_start_up();
    ASSERT_EQ(core_init(built_commands()), 1);
  }
  static void TearDownTestSuite() {
    cmdfile_unload();
    restore_start_up(saved_);
  }

  void SetUp() override {
    saved_order_ = intl.date_order;
    FunctionTest::SetUp();
  }
  void TearDown() override {
    entry_release_held(nullptr);
    FunctionTest::TearDown();
    intl.date_order = saved_order_;
  }

  // Types `typed` into column A of Sheet1, as the entry line enters it.
  int type_into(int row, const char *typed) {
    RangeRef r{};
    r.first_row = r.last_row = static_cast<int16_t>(row);
    r.document = book_;
    r.first_sheet = r.last_sheet = SHEET_CURRENT;
    to_pstr(typed, typed_);
    ValueRecord value{};
    value.tag = VAL_HEAP_TEXT;
    EntryRequest request{r, &value, typed_, nullptr};
    return enter_cell(&request);
  }
  // The cell as it shows.
  std::string shown(int row) {
    cell_lookup(book_, 0, row, 0);
    LenString out[PSTR_MAX_LEN + 2];
    cell_to_text(book_, book_->option_word, out, 0, row, 0, EXPORT_DEFAULT_DIGITS);
    return from_pstr(out);
  }

  // A typed text that reads as a date or time.
  struct TypedCase {
    int date_order;
    const char *typed;
    double serial;
    uint16_t family;  // the format kind the entry gives the cell
    const char *shown;
  };
  void expect_typed(const TypedCase *cases, size_t count) {
    for (size_t row = 0; row < count; row++) {
      const TypedCase &c = cases[row];
      intl.date_order = static_cast<int16_t>(c.date_order);
      ASSERT_EQ(type_into(static_cast<int>(row), c.typed), 1) << c.typed;
      cell_lookup(book_, 0, static_cast<int>(row), 0);
      const CellImage image = cell_lookup_state.image;
      ASSERT_EQ(cell_kind(image.state), CELL_NUMBER) << c.typed;
      EXPECT_NEAR(image.value.number, c.serial, 1e-9) << c.typed;
      EXPECT_EQ(image.format & CELL_FORMAT_FAMILY, c.family) << c.typed;
      EXPECT_EQ(shown(static_cast<int>(row)), c.shown) << c.typed;
    }
  }

 private:
  static SavedStartUp saved_;
  int16_t saved_order_ = 0;
  LenString typed_[PSTR_MAX_LEN + 2] = {};
};

SavedStartUp StartedCoreTest::saved_{};

const double kMarch12 = date_to_serial(12, 3, 2026);

TEST_F(StartedCoreTest, DatesWithMonthNamesAreTypedInEveryDateOrder) {
  const double march_1 = date_to_serial(1, 3, 2026);
  const TypedCase cases[] = {
      {0, "12 March 2026", kMarch12, 0x50, "12-Mar-2026"},
      {0, "Mar 12, 2026", kMarch12, 0x50, "12-Mar-2026"},
      {0, "3/12/2026", kMarch12, 0x80, "3/12/2026"},
      {1, "12 march 2026", kMarch12, 0x50, "12-Mar-2026"},
      {1, "MARCH 12 2026", kMarch12, 0x50, "12-Mar-2026"},
      {1, "12/3/2026", kMarch12, 0x80, "3/12/2026"},
      {2, "12-Mar-2026", kMarch12, 0x50, "12-Mar-2026"},
      {2, "March 2026", march_1, 0x70, "Mar 2026"},
      {2, "2026/3/12", kMarch12, 0x80, "3/12/2026"},
  };
  expect_typed(cases, std::size(cases));
}

TEST_F(StartedCoreTest, TimesOfDayShowInTheirPictures) {
  const TypedCase cases[] = {
      {0, "17:05:20", (17 * 3600 + 5 * 60 + 20) / 86400.0, 0xc0, "17:05:20"},
      {0, "17:05", (17 * 60 + 5) / 1440.0, 0xd0, "17:05"},
      {0, "5:05:10 am", (5 * 3600 + 5 * 60 + 10) / 86400.0, 0xa0, "05:05:10 AM"},
      {0, "5:05 PM", (17 * 60 + 5) / 1440.0, 0xb0, "05:05 PM"},
  };
  expect_typed(cases, std::size(cases));
}

TEST_F(StartedCoreTest, DateAndTimeKindsFormatByTheirPictures) {
  struct {
    uint16_t code;
    const char *text;
  } const cases[] = {
      {0x60, "Thursday, March 12, 2026"},
      {0x90, "12-Mar"},
      {0xa0, "06:00:00 PM"},
      {0xf0, "3/12/2026 18:00"},
  };
  const double evening = kMarch12 + 0.75;
  for (const auto &c : cases) {
    LenString out[PSTR_MAX_LEN + 2];
    format_number(&evening, out, c.code, nullptr);
    EXPECT_EQ(from_pstr(out), c.text) << c.code;
  }
}

TEST_F(StartedCoreTest, DatevalueReadsMonthNames) {
  const std::string march_12 = std::to_string(static_cast<int>(kMarch12));
  EXPECT_EQ(eval("datevalue(\"12 March 2026\")"), march_12);
  EXPECT_EQ(eval("datevalue(\"Mar 12, 2026\")"), march_12);
  EXPECT_EQ(eval("datevalue(\"12-mar-2026\")"), march_12);
  EXPECT_EQ(eval("datevalue(\"12 Smarch 2026\")"), "error 18");
}

}  // namespace
