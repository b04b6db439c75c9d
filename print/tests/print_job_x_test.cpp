// A worksheet printed at once into a file on the tests' X server: the
// pages are PostScript that Ghostscript renders page by page, with each
// page's text where the page starts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "platform/children.h"
#include "print/page_painter.h"
#include "print/page_window.h"
#include "print/print_config.h"
#include "print/print_job.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"
#include "print/range_picture.h"
#include "print/tests/ghostscript_raster.h"
#include "script/script_window.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/script_editor_print.h"
#include "testsupport/x_session.h"

namespace {

class PrintJobX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
    pending_error = PendingError{};
    ASSERT_EQ(doc_create_for_file(pstr_temp("Printed"), 1, &doc_, 0, 0, 1), 1);
    doc_->view.view_flags |= VIEW_HEADINGS_OFF;
    output_ = ::testing::TempDir() + "print_job_x_test.ps";
    // A job leaves its paper, resolution and orientation with the current
    // printer: each test starts from the description's.
    saved_state_ = printer_state;
    const PrinterDescription &d = printer_description;
    saved_printers_.assign(d.printers, d.printers + d.printer_count);
  }
  void TearDown() override {
    printer_state = saved_state_;
    for (size_t i = 0; i < saved_printers_.size(); i++) {
      PrinterEntry &entry = printer_description.printers[i];
      entry.paper_number = saved_printers_[i].paper_number;
      entry.resolution_index = saved_printers_[i].resolution_index;
      entry.landscape = saved_printers_[i].landscape;
    }
    if (doc_ != nullptr) doc_free(doc_, 1);
    print_set_job_options(1, 0x7fff, nullptr);
    std::remove(output_.c_str());
    pending_error = PendingError{};
  }
  void text(int row, int column, const std::string &s) {
    CellImage blank{};
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(store_cell(doc_, 0, row, column, to_pstr(s, buf), &blank, STORE_TEXT, 0), 1);
  }
  std::string printed() {
    std::ifstream in(output_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // No grid, an inch of margin on every side, printed at 72 dots an inch.
  void plain_pages_with_inch_margins() {
    doc_->view.view_flags |= VIEW_GRID_HIDDEN;
    PageSetup *setup = doc_->page_setups;
    for (int32_t &margin : setup->margins) margin = 1440;
    print_config_from_page_setup(&doc_->print_config, setup);
    print_config_record(&doc_->print_config)->resolution = 72;
  }

  WorksheetDocument *doc_ = nullptr;
  std::string output_;

 private:
  DocumentStateGuard state_;
  PrinterState saved_state_{};
  std::vector<PrinterEntry> saved_printers_;
};

TEST_F(PrintJobX, SheetOfThreePagesPrintsThreePages) {
  plain_pages_with_inch_margins();
  // One cell a page: 46 rows of 14 points fill the 648 points of a page.
  text(0, 0, "first");
  text(50, 0, "second");
  text(100, 0, "third");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const std::string doc = printed();
  ASSERT_EQ(doc.rfind("%!PS-Adobe-3.0\n", 0), 0u);  // three pages: not encapsulated
  EXPECT_NE(doc.find("(first)"), std::string::npos);
  EXPECT_NE(doc.find("(third)"), std::string::npos);
  EXPECT_EQ(print_job_options.to_file, 0);
  ASSERT_TRUE(ghostscript(doc, "nullpage", 72, nullptr));
  std::vector<Raster> pages;
  ASSERT_TRUE(ghostscript(doc, "pgmraw", 72, &pages));
  ASSERT_EQ(pages.size(), 3u);
  // Each page's text is in the first row of the printable area, an inch in
  // from the paper's edges; the margins stay empty.
  const int left = 72, top = 72;
  for (size_t i = 0; i < pages.size(); i++) {
    const Raster &r = pages[i];
    ASSERT_EQ(r.width, 612);
    EXPECT_LT(r.ink(0, 0, left - 1, 791), 0.001) << "page " << i + 1;
    EXPECT_LT(r.ink(0, 0, 611, top - 1), 0.001) << "page " << i + 1;
    EXPECT_LT(r.ink(0, 792 - 72, 611, 791), 0.001) << "page " << i + 1;
    EXPECT_LT(r.ink(612 - 72, 0, 611, 791), 0.001) << "page " << i + 1;
    EXPECT_GT(r.ink(left, top, left + 40, top + 14), 0.02) << "page " << i + 1;
    // Below the first row only the sheet's left edge line is drawn.
    EXPECT_LT(r.ink(left + 2, top + 20, 540, 720), 0.001) << "page " << i + 1;
  }
}

// A footer over a cell of "Page &P" prints each page's number, centred
// at the foot of the page, just above the bottom margin.
TEST_F(PrintJobX, AFooterPrintsItsPageNumber) {
  plain_pages_with_inch_margins();
  text(0, 0, "first");
  text(120, 0, "Page &P");
  PageBand &footer = doc_->footer_band;
  footer.source[0] = footer.source[1] = 120;
  footer.source[2] = footer.source[3] = 0;
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const std::string doc = printed();
  EXPECT_NE(doc.find("(Page 3)"), std::string::npos);
  EXPECT_EQ(doc.find("(Page 9)"), std::string::npos);
  std::vector<Raster> pages;
  ASSERT_TRUE(ghostscript(doc, "pgmraw", 72, &pages));
  ASSERT_GE(pages.size(), 3u);
  const Raster &third = pages[2];
  EXPECT_GT(third.ink(256, 700, 356, 719), 0.005);
  EXPECT_LT(third.ink(100, 700, 255, 719), 0.001);
  EXPECT_LT(third.ink(357, 700, 611, 719), 0.001);
}

// The page origin is the margins in points as set: 1,450 twips are 73
// points, which the printable area at 300 dots an inch (304 dots) would
// give back as 72. Upright, y is the paper's height (791 points) less the
// top margin.
TEST_F(PrintJobX, ThePageOriginIsTheMarginsInPoints) {
  PageSetup *setup = doc_->page_setups;
  for (int32_t &margin : setup->margins) margin = 1450;
  print_config_from_page_setup(&doc_->print_config, setup);
  ASSERT_EQ(doc_->print_config.margins[1], 73);
  print_config_record(&doc_->print_config)->resolution = 300;
  text(0, 0, "origin");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_NE(printed().find("73 718 TR\n"), std::string::npos);
}

// A direct job prints what a page setup describes: without one it writes
// nothing, and the chosen file stays chosen for the next job.
TEST_F(PrintJobX, ADirectJobWithoutAPageSetupPrintsNothing) {
  print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
  text(0, 0, "none");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  WindowRecord *window = page_window_new(doc_, doc_->view.zoom);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(print_job_begin(window, print_page_painter, 1, &doc_->print_config, 0, nullptr), 0);
  page_window_free(window);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(print_job_options.to_file, 1);
}

// A chosen file that cannot be written fails the job, reported, and stays
// the job's file: the next job does not go to the printer instead.
TEST_F(PrintJobX, AFailedWriteKeepsTheChosenFile) {
  print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
  text(0, 0, "lost");
  const std::string missing = ::testing::TempDir() + "no_such_dir/out.ps";
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(missing, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(print_job_options.to_file, 1);
}

// Margins that leave no printable area fail the job with its own error,
// before anything is written.
TEST_F(PrintJobX, MarginsLeavingNoPrintableAreaPrintNothing) {
  PageSetup *setup = doc_->page_setups;
  for (int32_t &margin : setup->margins) margin = 8000;
  print_config_from_page_setup(&doc_->print_config, setup);
  text(0, 0, "squeezed");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  WindowRecord *window = page_window_new(doc_, doc_->view.zoom);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(print_job_begin(window, print_page_painter, 1, &doc_->print_config, 0, setup), 0);
  page_window_free(window);
  EXPECT_EQ(pending_error.pending_code, 1353);
  EXPECT_EQ(printed(), "");
}

// A number in a general format too wide for its cell at the printer's
// resolution is not cut at the cell's edges: one with an exponent, or a
// whole number, prints as asterisks; one with decimals loses decimals
// (rounded) until it fits; a number that fits prints whole.
TEST_F(PrintJobX, NumbersTooWideForTheirCellsAreShortenedOrStarred) {
  print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
  print_config_record(&doc_->print_config)->resolution = 300;
  // Every column 1,000 twips wide: 208 dots at 300 dpi.
  doc_->column_widths[doc_->column_width_count - 1].size = 1000;
  const struct Case {
    double value;
    const char *shown;
  } cases[] = {
      {12345678912.0, "(***************)"},
      {1234567891.0, "(**********)"},
      {0.123456789012, "(.12346)"},
      {12345.0, "(12345)"},
  };
  for (int row = 0; row < int(std::size(cases)); row++) {
    CellImage image{};
    image.value.number = cases[row].value;
    ASSERT_EQ(store_cell(doc_, 0, row, 0, nullptr, &image, STORE_NUMBER, 0), 1);
  }
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const std::string doc = printed();
  for (const Case &c : cases) EXPECT_NE(doc.find(c.shown), std::string::npos) << c.value;
  EXPECT_EQ(doc.find("E+10"), std::string::npos);
}

// A landscape page setup turns the page: the paper is 792 points wide and
// 612 high, and the page set-up rotates before it translates.
TEST_F(PrintJobX, LandscapeSetupTurnsThePage) {
  PageSetup *setup = doc_->page_setups;
  setup->layout_option = 1;
  print_config_from_page_setup(&doc_->print_config, setup);
  ASSERT_EQ(print_config_record(&doc_->print_config)->orientation, PRINTER_LANDSCAPE);
  print_config_record(&doc_->print_config)->resolution = 72;
  text(0, 0, "wide");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const std::string doc = printed();
  EXPECT_NE(doc.find("%%BoundingBox: 0 0 792 612\n"), std::string::npos);
  EXPECT_NE(doc.find("[-1 0 0 1 0 0] CN 90 RO\n54 72 TR\n"), std::string::npos);
  EXPECT_NE(doc.find("(wide)"), std::string::npos);
  Raster r;
  ASSERT_TRUE(ghostscript_one_page(doc, 72, &r));
  EXPECT_GT(r.ink(0, 0, r.width - 1, r.height - 1), 0.0) << "the text lands on the paper";
}

// A setup whose printer was replaced gives the job a new record from the
// first printer, and keeps a copy of it.
TEST_F(PrintJobX, AReplacedPrinterGivesTheConfigurationANewRecord) {
  PageSetup *setup = doc_->page_setups;
  print_config_free_printer(&doc_->print_config);
  doc_->print_config.printer_kind = doc_->print_config.printer_size = 0;
  setup->printer_changed = 1;
  text(0, 0, "new");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const PrinterRecord *record = print_config_record(&doc_->print_config);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(setup->printer_changed, 0);
  ASSERT_EQ(setup->printer_kind, PRINTER_KIND_PAPER);
  ASSERT_NE(setup->printer_record, doc_->print_config.printer_record);
  EXPECT_EQ(std::memcmp(setup->printer_record, record, sizeof *record), 0);
  EXPECT_EQ(from_pstr(record->name), from_pstr(printer_description.printers[0].name));
  EXPECT_NE(printed().find("(new)"), std::string::npos);
}

// The printer the record names becomes current, whatever was current
// before, and the record takes its place in the list.
TEST_F(PrintJobX, TheRecordsPrinterBecomesCurrent) {
  ASSERT_GE(printer_description.printer_count, 2);
  print_config_from_page_setup(&doc_->print_config, doc_->page_setups);
  PrinterRecord *record = print_config_record(&doc_->print_config);
  ASSERT_NE(record, nullptr);
  const LenString *second = printer_description.printers[1].name;
  std::memcpy(record->name, second, second[0] + 1u);
  record->printer_index = 0;
  const PrinterState saved = printer_state;
  printer_state.current = 0;
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_EQ(printer_state.current, 1);
  EXPECT_EQ(record->printer_index, 1);
  printer_state = saved;
}

// The message file for the print program's name and argument words, when
// no test loaded it before.
struct MessageFileLoaded {
  MessageFileLoaded() {
    if (msgfile_cstr(4000)[0] != '\0') return;
    LenString name[PSTR_MAX_LEN + 2];
    loaded = load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)) == 1;
    ok = loaded;
  }
  ~MessageFileLoaded() {
    if (loaded) msgfile_unload();
  }
  MessageFileLoaded(const MessageFileLoaded &) = delete;
  MessageFileLoaded &operator=(const MessageFileLoaded &) = delete;
  bool ok = true, loaded = false;
};

// The product tree's print program, a stub that keeps its arguments and
// the spool file it was given; TMPDIR where spool files go.
class PrintProgramStub {
 public:
  PrintProgramStub() : saved_product_(startup_globals.product_dir) {
    const char *tmp = std::getenv("TMPDIR");
    if (tmp != nullptr) saved_tmpdir_ = tmp;
    had_tmpdir_ = tmp != nullptr;
    dir_ = ::testing::TempDir() + "print_program_XXXXXX";
    if (mkdtemp(dir_.data()) == nullptr) return;
    const std::string bin = dir_ + "/" + msgfile_cstr(4001);
    program_ = bin + "/" + msgfile_cstr(4000);
    mkdir(bin.c_str(), 0700);
    mkdir((dir_ + "/spool").c_str(), 0700);
    std::ofstream(program_)
        << "#!/bin/sh\nfor last; do :; done\ncp -- \"$last\" \"$0.ps\"\n"
           "printf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args.$$\"\n";
    chmod(program_.c_str(), 0700);
    startup_globals.product_dir = dir_.data();
    setenv("TMPDIR", (dir_ + "/spool").c_str(), 1);
  }
  ~PrintProgramStub() {
    startup_globals.product_dir = saved_product_;
    if (had_tmpdir_)
      setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::system(("rm -rf " + dir_).c_str());
  }
  PrintProgramStub(const PrintProgramStub &) = delete;
  PrintProgramStub &operator=(const PrintProgramStub &) = delete;

  // The argument lists of the runs so far.
  std::vector<std::vector<std::string>> runs() const {
    std::vector<std::vector<std::string>> found;
    const std::string prefix = program_ + ".args.";
    for (const auto &entry :
         std::filesystem::directory_iterator(program_.substr(0, program_.rfind('/')))) {
      const std::string path = entry.path().string();
      if (path.rfind(prefix, 0) != 0) continue;
      std::ifstream in(path);
      std::vector<std::string> argv{"(program)"};
      for (std::string line; std::getline(in, line);) argv.push_back(line);
      found.push_back(argv);
    }
    return found;
  }
  // Waits up to ten seconds for a first run.
  bool ran() const {
    for (int i = 0; i < 500 && runs().empty(); i++) usleep(20000);
    return !runs().empty();
  }
  std::string spooled() const {
    std::ifstream in(program_ + ".ps", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_, program_;

 private:
  char *saved_product_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};

// A job to a file starts nothing; a direct one writes a private spool file
// and runs the product's print program with the arguments in their order.
TEST_F(PrintJobX, ADirectPrintRunsTheProductsProgram) {
  MessageFileLoaded messages;
  ASSERT_TRUE(messages.ok);
  PrintProgramStub stub;
  ASSERT_FALSE(stub.program_.empty());
  PageSetup *setup = doc_->page_setups;
  setup->copies = 2;
  print_config_from_page_setup(&doc_->print_config, setup);
  print_config_record(&doc_->print_config)->resolution = 72;
  text(0, 0, "direct");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  const int children = platform_child_watch_count();
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  EXPECT_EQ(platform_child_watch_count(), children) << "a job to a file starts nothing";
  print_set_job_options(1, 0x7fff, nullptr);
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  ASSERT_TRUE(stub.ran());
  const auto runs = stub.runs();
  ASSERT_EQ(runs.size(), 1u);
  const std::vector<std::string> &argv = runs[0];
  ASSERT_EQ(argv.size(), 11u);
  const std::vector<std::string> fixed(argv.begin() + 1, argv.end() - 1);
  EXPECT_EQ(fixed, (std::vector<std::string>{"", "-dPostScript", "-n2", "POSTSCRIPT", "MONOCHROME",
                                             " 8.50", "11.00", "72", stub.dir_}));
  EXPECT_EQ(argv.back().rfind(stub.dir_ + "/spool/Tlmr", 0), 0u) << argv.back();
  const std::string doc = stub.spooled();
  EXPECT_EQ(doc.rfind("%!PS-Adobe-3.0 EPSF-3.0\n", 0), 0u);
  EXPECT_NE(doc.find("(direct)"), std::string::npos);
  EXPECT_NE(printed().find("(direct)"), std::string::npos);
}

// A script window prints its text: the header line, then its lines from
// the top of the printable area, through the print program.
TEST_F(PrintJobX, AScriptWindowPrints) {
  MessageFileLoaded messages;
  ASSERT_TRUE(messages.ok);
  PrintProgramStub stub;
  ASSERT_FALSE(stub.program_.empty());
  ScriptObject *script = new_source_script("first = 1\rsecond = 2\rthird = 3");
  ASSERT_EQ(script_open_window(nullptr, nullptr, nullptr, &script, 0x100a, nullptr, 7, 0, ~0u), 1);
  WindowRecord *editor = scriptwin_of_script(script);
  ASSERT_NE(editor, nullptr);
  const uint8_t print_at_once[] = {1};
  const int printed_ok = scriptwin_print_command(editor, print_at_once);
  scriptwin_destroy(editor);
  script_release(&script);
  ASSERT_EQ(printed_ok, 1);
  ASSERT_TRUE(stub.ran());
  const std::string doc = stub.spooled();
  for (const char *line : {"(first = 1)", "(second = 2)", "(third = 3)"})
    EXPECT_NE(doc.find(line), std::string::npos) << line;
  Raster r;
  ASSERT_TRUE(ghostscript_one_page(doc, 72, &r));
  // The header from the top of the printable area, the page number at its
  // right edge, the lines below at the left; nothing in the margins or
  // under the last line.
  EXPECT_GT(r.ink(54, 72, 200, 150), 0.02);
  EXPECT_GT(r.ink(500, 72, 557, 86), 0.02);
  EXPECT_LT(r.ink(0, 0, 611, 70), 0.001);
  EXPECT_LT(r.ink(0, 160, 611, 791), 0.001);
  EXPECT_LT(r.ink(0, 0, 50, 791), 0.001);
}

}  // namespace
