// A worksheet printed at once into a file on the tests' X server: the
// pages are PostScript that Ghostscript renders page by page, with each
// page's text where the page starts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "print/page_painter.h"
#include "print/print_config.h"
#include "print/print_job_options.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"
#include "print/range_picture.h"
#include "print/tests/ghostscript_raster.h"
#include "sheet/cell_store.h"
#include "sheet/doc_attach_file.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/page_setup.h"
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
  }
  void TearDown() override {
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

  WorksheetDocument *doc_ = nullptr;
  std::string output_;

 private:
  DocumentStateGuard state_;
};

TEST_F(PrintJobX, SheetOfThreePagesPrintsThreePages) {
  doc_->view.view_flags |= VIEW_GRID_HIDDEN;
  PageSetup *setup = doc_->page_setups;
  for (int32_t &margin : setup->margins) margin = 1440;
  print_config_from_page_setup(&doc_->print_config, setup);
  print_config_record(&doc_->print_config)->resolution = 72;
  // One cell a page: 46 rows of 14 points fill the 648 points of a page.
  text(0, 0, "first");
  text(50, 0, "second");
  text(100, 0, "third");
  LenString name[PSTR_MAX_LEN + 2];
  print_set_job_options(1, 0x7fff, to_pstr(output_, name));
  ASSERT_EQ(print_document(doc_, PRINT_KIND_AT_ONCE), 1);
  const std::string doc = printed();
  ASSERT_EQ(doc.rfind("%!PS-Adobe-2.0 EPSF-2.0\n", 0), 0u);
  EXPECT_NE(doc.find("(first) SH\n"), std::string::npos);
  EXPECT_NE(doc.find("(third) SH\n"), std::string::npos);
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
  EXPECT_NE(doc.find("(wide) SH\n"), std::string::npos);
  std::vector<Raster> pages;
  ASSERT_TRUE(ghostscript(doc, "pgmraw", 72, &pages));
  ASSERT_EQ(pages.size(), 1u);
  const Raster &r = pages[0];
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
  EXPECT_NE(printed().find("(new) SH\n"), std::string::npos);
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

}  // namespace
