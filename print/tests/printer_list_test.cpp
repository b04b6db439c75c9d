// The printer list and print configurations: choosing printers, papers
// and resolutions by name, and the page geometry a configuration gives.
#include "print/printer_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/keyword_index.h"
#include "foundation/memory.h"
#include "foundation/tests/core_messages_fixture.h"
#include "graphics/port.h"
#include "print/page_layout.h"
#include "print/print_config.h"
#include "print/printer_descriptions.h"
#include "print/tests/printer_description_fixture.h"
#include "sheet/page_setup.h"
#include "sheet/tests/model_fixture.h"
#include "shell/window_registry.h"

namespace {

std::string text_of(const LenString *s) {
  return s == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

const char kDescription[] =
    "fontset \"Faces\" face \"Times-Roman\" face \"Courier\" family \"Times\" end set\n"
    "paperset \"Papers\"\n default paper \"Letter\" width 12240 height 15840\n"
    " paper \"Legal\" width 12240 height 20160\nend set\n"
    "resolutionset \"Dots\"\n default resolution \"Screen\" horizontal 72 vertical 72\n"
    " resolution \"Fine\" horizontal 600 vertical 300\nend set\n"
    "class \"Grey\" fontset \"Faces\" paperset \"Papers\" options postscript monochrome\n"
    " resolutionset \"Dots\"\nend class\n"
    "class \"Colour\" fontset \"Faces\" paperset \"Papers\" options postscript color\n"
    " resolutionset \"Dots\"\nend class\n"
    "printer \"Laser\" class \"Grey\"\nprinter \"Ink\" class \"Colour\"\n";

class PrinterListTest : public PrinterDescriptionTest {
 protected:
  void SetUp() override {
    PrinterDescriptionTest::SetUp();
    ASSERT_EQ(parse(kDescription), 1);
    setup_ = page_setup_create(PAGE_SETUP_SCRIPT, nullptr);
    ASSERT_NE(setup_, nullptr);
  }
  void TearDown() override {
    print_config_free_printer(&config_);
    page_setup_free(setup_);
    PrinterDescriptionTest::TearDown();
  }

  const LenString *name(const char *text) { return c_to_pstr(text, buffer_); }

  PrintConfig config_{};
  PageSetup *setup_ = nullptr;
  LenString buffer_[PSTR_MAX_LEN + 2];
};

TEST_F(PrinterListTest, ANewSetupTakesTheFirstPrinter) {
  EXPECT_EQ(text_of(setup_->printer_name), "Laser");
  EXPECT_EQ(text_of(setup_->resolution_name), "Screen");
  EXPECT_EQ(setup_->paper_number, 1);
  EXPECT_EQ(setup_->layout_option, 0);
  const int32_t twips[4] = {1440, 1080, 1440, 1080};
  EXPECT_EQ(std::memcmp(setup_->margins, twips, sizeof twips), 0);
  ASSERT_EQ(setup_->printer_kind, PRINTER_KIND_PAPER);
  ASSERT_EQ(setup_->printer_size, 266);
  const auto *record = reinterpret_cast<const PrinterRecord *>(setup_->printer_record);
  EXPECT_EQ(text_of(record->name), "Laser");
  EXPECT_EQ(record->resolution, 72);
  EXPECT_EQ(record->orientation, PRINTER_PORTRAIT);
  EXPECT_EQ(text_of(page_setup_paper_name(setup_)), "Letter");
}

// Letter at 72 dpi with the default margins, in both orientations.
TEST_F(PrinterListTest, PageGeometryOfLetterAt72Dpi) {
  int32_t page[6] = {};
  ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
  const int32_t points[4] = {72, 54, 72, 54};
  EXPECT_EQ(std::memcmp(config_.margins, points, sizeof points), 0);
  EXPECT_EQ(config_.options, PRINT_OPTION_FLAG_A);
  const PrinterRecord *made = print_config_record(&config_);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(text_of(made->name), "Laser");
  EXPECT_EQ(made->paper_number, 1);
  EXPECT_EQ(made->orientation, PRINTER_PORTRAIT);
  EXPECT_EQ(config_.resolution_h, 72);
  EXPECT_EQ(std::vector<int32_t>(page, page + 6),
            (std::vector<int32_t>{72, 54, 719, 557, 792, 612}));
  EXPECT_EQ(printer_state.paper[2] * 1000 + printer_state.paper[3], 791 * 1000 + 611);
  print_config_record(&config_)->orientation = PRINTER_LANDSCAPE;
  ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
  EXPECT_EQ(std::vector<int32_t>(page, page + 6),
            (std::vector<int32_t>{72, 54, 539, 737, 612, 792}));
}

// A record's paper number keeps any paper of the printer's set, the last
// one too; one past the set, or none, goes back to the first.
TEST_F(PrinterListTest, PaperNumbersOutsideThePrintersSetGoBackToTheFirst) {
  int32_t page[6] = {};
  ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
  PrinterRecord *record = print_config_record(&config_);
  ASSERT_NE(record, nullptr);
  const int16_t count =
      printer_description.printers[record->printer_index].printer_class->papers->count;
  ASSERT_GT(count, 1);
  const struct {
    int16_t stored, kept;
  } cases[] = {{count, count}, {static_cast<int16_t>(count + 1), 1}, {0, 1}};
  for (const auto &c : cases) {
    record->paper_number = c.stored;
    ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
    EXPECT_EQ(record->paper_number, c.kept) << c.stored;
  }
}

// Put in force for a window, a configuration gives the port its
// resolution and its page options; the port's other option bits stay.
TEST_F(PrinterListTest, TheConfigurationsOptionsGoOnThePort) {
  struct Case {
    uint16_t config, port_before, port_after;
  } cases[] = {
      {0, 0, PORT_PAGE_MONOCHROME},
      {PRINT_OPTION_COLOR, PORT_PAGE_MONOCHROME, 0},
      {PRINT_OPTION_COLOR | PRINT_OPTION_CENTRED, 0x4, 0x4 | PORT_PAGE_CENTRED},
      {PRINT_OPTION_FLAG_A, PORT_PAGE_CENTRED, PORT_PAGE_MONOCHROME | PORT_PAGE_FLAG_A},
      {0x7, 0xfff5, 0xfffe},
  };
  ASSERT_EQ(print_config_ensure_printer(&config_, 1), 1);
  for (const Case &c : cases) {
    auto window = std::make_unique<WindowRecord>();
    window->port.zoom_percent = 50;
    window->port.page_options = c.port_before;
    config_.options = c.config;
    ASSERT_EQ(printer_apply_settings(window.get(), nullptr, &config_, 1), 1);
    EXPECT_EQ(window->port.page_options, c.port_after) << c.config;
    EXPECT_EQ(window->port.resolution_x, 72);
    EXPECT_EQ(window->port.zoomed_resolution_y, 36);
  }
}

// Without a printer set-up script the configuration is ready once it has
// a record; without printers it is not.
TEST_F(PrinterListTest, PreparingGivesTheFirstPrintersRecord) {
  ASSERT_EQ(print_config_prepare(&config_), 1);
  EXPECT_NE(print_config_record(&config_), nullptr);
  PrintConfig none{};
  printer_descriptions_clear();
  EXPECT_EQ(print_config_prepare(&none), 0);
  EXPECT_EQ(none.printer_record, nullptr);
  EXPECT_EQ(print_config_prepare(nullptr), 0);
}

// With the commands file loaded the printer set-up script runs: the
// shipped one confirms the printer; only a script that runs and answers a
// number whose integer part is not 0 does.
class PrinterSetupScriptTest : public PrinterListTest {
 protected:
  // The statement compiler makes its keyword index from the core messages
  // the first time it compiles: made here from the shipped ones, as the
  // program has them, before a case puts in a table of one message.
  static void SetUpTestSuite() {
    ASSERT_EQ(load_built_commands(), 1);
    if (!keyword_index_built()) keyword_index_build();
  }
  static void TearDownTestSuite() { cmdfile_unload(); }
};

TEST_F(PrinterSetupScriptTest, TheShippedScriptConfirmsThePrinter) {
  ASSERT_NE(msg_cstr(3007)[0], '\0');
  EXPECT_EQ(print_config_prepare(&config_), 1);
  EXPECT_NE(print_config_record(&config_), nullptr);
}

TEST_F(PrinterSetupScriptTest, OnlyANonZeroNumberConfirms) {
  const struct {
    const char *answer;
    int prepared;
  } cases[] = {{"1", 1}, {"-2", 1}, {"0", 0}, {"0.5", 0}, {"\"yes\"", 0}};
  const CoreMessageTable shipped = core_messages;
  for (const auto &c : cases) {
    {
      const std::string script =
          std::string("@CALL Q();PROCEDURE Q();RETURN ") + c.answer + ";END PROCEDURE";
      CoreMessages messages({{3007, script}});
      EXPECT_EQ(print_config_prepare(&config_), c.prepared) << c.answer;
    }
    core_messages = shipped;
  }
  // The record is made whatever the script answers.
  EXPECT_NE(print_config_record(&config_), nullptr);
}

// A record from a damaged or older document: a resolution out of reason
// prints at the printer's, an index or paper the list lacks is reset.
TEST_F(PrinterListTest, OutOfRangeRecordFieldsAreReplaced) {
  ASSERT_EQ(print_config_ensure_printer(&config_, 1), 1);
  PrinterRecord *record = print_config_record(&config_);
  for (int16_t resolution : {int16_t(0), int16_t(-5), int16_t(10001)}) {
    record->resolution = resolution;
    record->printer_index = 7;
    record->paper_number = 9;
    int32_t page[6] = {};
    ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
    EXPECT_EQ(config_.resolution_v, 72) << resolution;
    EXPECT_EQ(page[4], 792) << resolution;
    EXPECT_EQ(record->printer_index, 0);
    EXPECT_EQ(record->paper_number, 1);
  }
  // Resolutions from 1 to 10,000 dots an inch are the record's own.
  for (int16_t resolution : {int16_t(1), int16_t(10000)}) {
    record->resolution = resolution;
    int32_t page[6] = {};
    ASSERT_EQ(printer_apply_settings(nullptr, page, &config_, 1), 1);
    EXPECT_EQ(config_.resolution_v, resolution);
    EXPECT_EQ(record->resolution, resolution);
  }
}

TEST_F(PrinterListTest, PrintersAreChosenByName) {
  EXPECT_EQ(printer_select_by_name(name("Laser")), 0) << "the first printer is current";
  EXPECT_EQ(printer_select_by_name(name("Ink")), 1);
  EXPECT_EQ(printer_select_by_name(name("Ink")), 0) << "already current";
  EXPECT_EQ(printer_select_by_name(name("laser")), 0) << "exact names only";
  EXPECT_EQ(printer_state.current, 1);
  EXPECT_EQ(printer_exists(name("ink")), 0);
  // Ignoring case the setup finds the printer, but the current printer
  // changes only for the exact name.
  ASSERT_EQ(page_setup_select_printer(setup_, name("laser")), 1);
  EXPECT_EQ(text_of(setup_->printer_name), "laser");
  EXPECT_EQ(printer_state.current, 1);
  EXPECT_EQ(page_setup_select_printer(setup_, name("Nobody")), 0);
  EXPECT_EQ(text_of(setup_->printer_name), "laser");
  printer_description.printers[0].landscape = 1;
  ASSERT_EQ(page_setup_select_printer(setup_, name("Laser")), 1);
  EXPECT_EQ(printer_state.current, 0);
  EXPECT_EQ(setup_->layout_option, 1) << "Laser's own orientation";
  int count = 0;
  LenString **names = nullptr;
  ASSERT_EQ(printer_names(&count, &names), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(text_of(names[1]), "Ink");
  prdesc_free_list(&names);
}

TEST_F(PrinterListTest, PapersAndResolutionsOfTheCurrentPrinter) {
  printer_select_by_name(name("Laser"));
  // An unknown resolution name changes nothing and gives 0.
  EXPECT_EQ(page_setup_select_resolution(setup_, name("Coarse")), 0);
  EXPECT_EQ(text_of(setup_->resolution_name), "Screen");
  ASSERT_EQ(page_setup_select_resolution(setup_, name("fine")), 1);
  EXPECT_EQ(text_of(setup_->resolution_name), "fine");
  EXPECT_EQ(printer_current()->resolution_index, 1);
  EXPECT_EQ(page_setup_select_paper(setup_, name("A5")), 0);
  ASSERT_EQ(page_setup_select_paper(setup_, name("LEGAL")), 1);
  EXPECT_EQ(setup_->paper_number, 2);
  EXPECT_EQ(text_of(page_setup_paper_name(setup_)), "Legal");
  int count = 0;
  const LenString **papers = nullptr;
  ASSERT_EQ(printer_paper_names(&count, &papers), 1);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(text_of(papers[0]), "Letter");
  mem_free_and_null(&papers);
  LenString **resolutions = nullptr;
  ASSERT_EQ(printer_resolution_names(&count, &resolutions), 1);
  EXPECT_EQ(text_of(resolutions[1]), "Fine");
  prdesc_free_list(&resolutions);
  LenString first[PSTR_MAX_LEN + 1];
  printer_first_font(first);
  EXPECT_EQ(text_of(first), "Times-Roman");
}

// A setup's printer, paper, orientation and resolution go into the
// configuration's record and come back into another setup.
TEST_F(PrinterListTest, SetupAndConfigurationExchangeThePrinter) {
  ASSERT_EQ(page_setup_select_printer(setup_, name("Ink")), 1);
  ASSERT_EQ(page_setup_select_resolution(setup_, name("Fine")), 1);
  setup_->paper_number = 2;
  setup_->layout_option = 1;
  setup_->print_flag_b = 1;
  print_config_take_page_setup(&config_, setup_);
  const PrinterRecord *record = print_config_record(&config_);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(text_of(record->name), "Ink");
  EXPECT_EQ(record->printer_index, 1);
  EXPECT_EQ(record->orientation, PRINTER_LANDSCAPE);
  EXPECT_EQ(record->paper_number, 2);
  EXPECT_EQ(record->resolution, 600);
  EXPECT_EQ(config_.resolution_v, 300);
  EXPECT_NE(config_.options & PRINT_OPTION_COLOR, 0);
  EXPECT_NE(setup_->printer_record, config_.printer_record) << "each keeps its own record";

  // An unlisted printer name gives the setup the first printer.
  PageSetup *other = page_setup_create(PAGE_SETUP_SCRIPT, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(pstr_assign(&other->printer_name, name("Gone")), 1);
  PrintConfig scratch{};
  print_config_take_page_setup(&scratch, other);
  EXPECT_EQ(text_of(other->printer_name), "Laser");
  EXPECT_EQ(other->printer_changed, 1);
  print_config_free_printer(&scratch);

  ASSERT_EQ(page_setup_take_printer(&config_, other), 1);
  EXPECT_EQ(text_of(other->printer_name), "Ink");
  EXPECT_EQ(other->layout_option, 1);
  EXPECT_EQ(other->paper_number, 2);
  EXPECT_EQ(text_of(other->resolution_name), "Fine") << "the entry of 600 x 300 dots";
  page_setup_free(other);
}

}  // namespace
