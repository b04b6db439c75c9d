// Page setups as document data: a document's list, and the printer's side
// of a setup as it is without printing (the print hooks' quiet defaults,
// as in the batch tool).
#include "sheet/page_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/print_config.h"
#include "sheet/print_hooks.h"
#include "sheet/tests/model_fixture.h"

namespace {

std::string text_of(const LenString *s) {
  return s == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class PageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(new_test_document("Setups", 1, &doc_), 1);
    doc_->page_setups = page_setup_create(PAGE_SETUP_WORKSHEET, msg_lookup(MSG_DEFAULT_SETUP));
    ASSERT_NE(doc_->page_setups, nullptr);
    doc_->page_setup_count = 1;
  }
  void TearDown() override {
    print_hooks = saved_hooks_;
    doc_free(doc_, 1);
  }

  PageSetup *current() const { return doc_->page_setups; }

  WorksheetDocument *doc_ = nullptr;
  PrintHooks saved_hooks_ = print_hooks;
};

TEST_F(PageSetupTest, CopyAsRefusesATakenNameAndCopiesTheLayout) {
  current()->layout->manual_break_count = 1;
  doc_->manual_break_count = 0;
  ASSERT_EQ(page_setup_copy_as(doc_, current(), pstr_temp("Copy")), 1);
  EXPECT_EQ(text_of(current()->name), "Copy");
  // The document's layout went into the setup copied, and back.
  EXPECT_EQ(current()->layout->manual_break_count, 0);
  EXPECT_EQ(page_setup_copy_as(doc_, current(), pstr_temp("COPY")), 0);
  EXPECT_EQ(doc_->page_setup_count, 2);
  ASSERT_EQ(page_setup_delete_named(doc_, pstr_temp("copy")), 1);
  EXPECT_EQ(doc_->page_setup_count, 1);
  EXPECT_EQ(page_setup_delete_named(doc_, pstr_temp("copy")), 0);
}

// Without printing a new setup names no printer and has the default
// margins; a print configuration's printer record goes to a setup as it
// stands, and a configuration is ready when it holds one.
TEST_F(PageSetupTest, WithoutPrintingTheRecordsAreExchangedAsTheyStand) {
  print_hooks = print_quiet_hooks;
  PageSetup *setup = page_setup_create(PAGE_SETUP_SCRIPT, pstr_temp("Plain"));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->printer_name, nullptr);
  EXPECT_EQ(setup->printer_record, nullptr);
  EXPECT_EQ(setup->margins[0], 1440);
  EXPECT_EQ(setup->margins[1], 1080);
  PrintConfig &config = doc_->print_config;
  EXPECT_EQ(print_hooks.prepare_printer(&config), 0);

  auto *record = static_cast<PrinterRecord *>(mem_alloc_zero(sizeof(PrinterRecord)));
  ASSERT_NE(record, nullptr);
  c_to_pstr("Laser", record->name);
  record->orientation = PRINTER_LANDSCAPE;
  record->paper_number = 2;
  config.printer_record = reinterpret_cast<uint8_t *>(record);
  config.printer_kind = PRINTER_KIND_PAPER;
  config.printer_size = int16_t(sizeof(PrinterRecord));
  config.margins[0] = 36;
  EXPECT_EQ(print_hooks.prepare_printer(&config), 1);
  ASSERT_EQ(page_setup_from_print_config(&config, setup), 1);
  EXPECT_EQ(text_of(setup->printer_name), "Laser");
  EXPECT_EQ(setup->layout_option, 1);
  EXPECT_EQ(setup->paper_number, 2);
  EXPECT_EQ(setup->margins[0], 720);
  ASSERT_NE(setup->printer_record, nullptr);
  EXPECT_NE(setup->printer_record, config.printer_record);
  EXPECT_EQ(setup->printer_size, config.printer_size);
  // The setup goes back with its margins; the record stays the
  // configuration's own.
  setup->margins[0] = 1450;
  ASSERT_EQ(print_config_from_page_setup(&config, setup), 1);
  EXPECT_EQ(config.margins[0], 73);
  EXPECT_EQ(config.printer_record, reinterpret_cast<uint8_t *>(record));
  page_setup_free(setup);
}

}  // namespace
