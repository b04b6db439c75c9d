// Page setups of a worksheet window: the PAGE SETUP statement run from
// script text, the list operations and the exchange with the document's
// layout and its print configuration.
#include "sheetwin/page_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "print/print_config.h"
#include "script/run_script.h"
#include "sheet/sheets.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The first element of a LenString is the length and the characters follow it, so the copy starts
// at s + 1 and needs no terminator. A null pointer reads as an empty string.
std::string text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class PageSetupTest : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    // A script line names no document, so the global is pointed at the fixture's document before
    // any statement runs.
    current_document = doc_;
    ASSERT_NE(doc_->page_setups, nullptr);
  }

  void run(const std::string &line) { run_script_text_ex(line.c_str(), 1); }
  // The head of the document's list is the current setup. Creating, choosing, using or removing
  // setups changes the head, so fetch this pointer again after such a statement instead of keeping
  // it.
  PageSetup *current() const { return doc_->page_setups; }
  std::string current_name() const { return text_of(current()->name); }
  std::string default_name() const { return text_of(msg_lookup(MSG_DEFAULT_SETUP)); }
};

TEST_F(PageSetupTest, ANewDocumentHasTheDefaultSetupApplied) {
  EXPECT_EQ(doc_->page_setup_count, 1);
  EXPECT_EQ(current_name(), default_name());
  EXPECT_EQ(current()->copies, 1);
  EXPECT_EQ(current()->placement, 0x11);
  EXPECT_EQ(current()->view_flags, 0x904);
  EXPECT_EQ(current()->zoom, 100);
  EXPECT_EQ(current()->page_frame.words[6], 20);
  EXPECT_EQ(current()->spare_flag, 0);
  // 0x7fff is the last row while no RANGE has narrowed the print area; later tests use it to
  // recognise a fresh layout.
  EXPECT_EQ(doc_->print_area.last_row, 0x7fff);
  EXPECT_EQ(doc_->print_config.options & (PRINT_OPTION_FLAG_A | PRINT_OPTION_COLOR),
            PRINT_OPTION_FLAG_A | PRINT_OPTION_COLOR);
  EXPECT_EQ(page_setup_is_default(current()), 1);
}

TEST_F(PageSetupTest, MarginsInTwipsBecomeRoundedPointsAndReadBackInTwips) {
  struct Case {
    const char *which;
    int twips, slot, points, read_back;
  };
  // Slots run top, left, bottom, right. A point is 20 twips and halves round up: 30 twips are 1.5
  // points and become 2, which read back as 40, while 29 become 1 and read back as 20. The setup
  // itself keeps the exact twips; only the print configuration is rounded.
  const Case cases[] = {
      {"TOP", 30, 0, 2, 40},  {"LEFT", 29, 1, 1, 20}, {"RIGHT", 1440, 3, 72, 1440},
      {"BOTTOM", 9, 2, 0, 0}, {"TOP", 10, 0, 1, 20},
  };
  for (const Case &c : cases) {
    run(std::string("PAGE SETUP MARGIN ") + c.which + " " + std::to_string(c.twips));
    EXPECT_EQ(current()->margins[c.slot], c.twips) << c.which << c.twips;
    EXPECT_EQ(doc_->print_config.margins[c.slot], c.points) << c.which << c.twips;
    PageSetup back{};
    ASSERT_EQ(page_setup_from_print_config(&doc_->print_config, &back), 1);
    EXPECT_EQ(back.margins[c.slot], c.read_back) << c.which << c.twips;
    // The conversion hands these three blocks to the caller, and back is a new struct in each
    // pass, so they are freed before the next case.
    mem_free_and_null(&back.printer_name);
    mem_free_and_null(&back.resolution_name);
    mem_free_and_null(&back.printer_record);
  }
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(page_setup_from_print_config(nullptr, current()), 0);
}

TEST_F(PageSetupTest, PlacementNineCodesAndTheCentredFlag) {
  struct Case {
    int value;
    uint8_t placement;
  };
  // With v - 1 split into a quotient and a remainder by 3, the high nibble is 1 shifted by the
  // quotient and the low nibble 1 shifted by the remainder. Code 3 gives 0 and 2, so 0x14; code 9
  // gives 2 and 2, so 0x44. Values outside 1 to 9 fall back to code 1.
  const Case cases[] = {{1, 0x11}, {3, 0x14},  {5, 0x22}, {9, 0x44},
                        {0, 0x11}, {10, 0x11}, {-5, 0x11}};
  for (const Case &c : cases) {
    run("PAGE SETUP PLACEMENT " + std::to_string(c.value));
    EXPECT_EQ(current()->placement, c.placement) << c.value;
    EXPECT_EQ((doc_->print_config.options & PRINT_OPTION_CENTRED) != 0, c.value == 5) << c.value;
  }
}

TEST_F(PageSetupTest, CopiesBelowOneAreOneAndFlagsFollowTheConfiguration) {
  const int cases[][2] = {{0, 1}, {-3, 1}, {4, 4}, {1, 1}};
  for (const auto &c : cases) {
    run("PAGE SETUP COPIES " + std::to_string(c[0]));
    EXPECT_EQ(current()->copies, c[1]) << c[0];
  }
  doc_->print_config.options |= 0x40;  // a bit the setup does not own stays
  run("PAGE SETUP FLAG A OFF");
  run("PAGE SETUP FLAG B OFF");
  EXPECT_EQ(current()->print_flag_a, 0);
  EXPECT_EQ(current()->print_flag_b, 0);
  EXPECT_EQ(doc_->print_config.options, 0x40);
  run("PAGE SETUP FLAG B ON");
  // Flag B of the setup is the colour bit of the configuration; switching it leaves the foreign
  // bit 0x40 alone.
  EXPECT_EQ(doc_->print_config.options, 0x40 | PRINT_OPTION_COLOR);
}

TEST_F(PageSetupTest, CreatingRefusesTheDefaultNamesAndTakenNames) {
  run("PAGE SETUP CREATE \"Wide\"");
  ASSERT_EQ(doc_->page_setup_count, 2);
  EXPECT_EQ(current_name(), "Wide");
  EXPECT_EQ(doc_->named_setup, 1);
  // Refused are the default name, the default name with a number suffix, and a taken name in other
  // letter case, since names compare without regard to case.
  const std::string refused[] = {default_name(), default_name() + "-3", "wIDE"};
  for (const std::string &name : refused) {
    run("PAGE SETUP CREATE \"" + name + "\"");
    EXPECT_EQ(doc_->page_setup_count, 2) << name;
    EXPECT_EQ(current_name(), "Wide") << name;
  }
}

TEST_F(PageSetupTest, EachSetupKeepsItsOwnLayoutWhenAnotherBecomesCurrent) {
  // The pending error is global, so one left by an earlier test must be cleared before the code is
  // checked.
  pending_error = PendingError{};
  run("PAGE SETUP RANGE A1..C10");
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(doc_->print_area.last_row, 9);
  run("PAGE SETUP CREATE \"Wide\"");
  // A created setup starts with the default layout and does not copy the range of the setup it
  // replaces as current.
  EXPECT_EQ(doc_->print_area.last_row, 0x7fff);
  run("PAGE SETUP RANGE B2..B4");
  run("PAGE SETUP CHOOSE \"" + default_name() + "\"");
  EXPECT_EQ(current_name(), default_name());
  EXPECT_EQ(doc_->print_area.last_row, 9);
  // Rows and columns count from 0 and the ends are inclusive, so A1..C10 ends at row 9 and column
  // 2.
  EXPECT_EQ(doc_->print_area.last_column, 2);
  run("PAGE SETUP USE \"wide\"");
  EXPECT_EQ(current_name(), "Wide");
  // Creating "Wide" left this at 1. It is 0 here although "Wide" is current again, so it does not
  // simply tell whether the current setup has a name.
  EXPECT_EQ(doc_->named_setup, 0);
  EXPECT_EQ(doc_->print_area.first_row, 1);
  EXPECT_EQ(doc_->print_area.last_row, 3);
}

TEST_F(PageSetupTest, RemovingTheCurrentSetupAppliesTheNext) {
  run("PAGE SETUP MARGIN TOP 200");
  run("PAGE SETUP CREATE \"Wide\"");
  run("PAGE SETUP MARGIN TOP 600");
  // 600 twips are 30 points. After the removal the configuration must show 10, the 200 twips kept
  // in the default setup.
  EXPECT_EQ(doc_->print_config.margins[0], 30);
  run("PAGE SETUP REMOVE CURRENT");
  ASSERT_EQ(doc_->page_setup_count, 1);
  EXPECT_EQ(current_name(), default_name());
  EXPECT_EQ(doc_->print_config.margins[0], 10);
  // The default setup stays.
  run("PAGE SETUP REMOVE CURRENT");
  run("PAGE SETUP REMOVE \"" + default_name() + "\"");
  EXPECT_EQ(doc_->page_setup_count, 1);
}

TEST_F(PageSetupTest, ChoosingTheDefaultOnASheetWithItsOwnSetupChoosesThat) {
  const int sheet = doc_->current_sheet;
  ASSERT_EQ(sheet_make_own_page_setup(win_document(window_), sheet), 1);
  LenString own[PSTR_MAX_LEN + 2];
  sheet_own_setup_name(own, sheet);
  run("PAGE SETUP CREATE \"Other\"");
  EXPECT_EQ(current_name(), "Other");
  // The sheet's own setup stands in for the default one, so asking for the default name brings the
  // own setup to the head. It also counts as a default setup.
  run("PAGE SETUP CHOOSE \"" + default_name() + "\"");
  EXPECT_EQ(current_name(), text_of(own));
  EXPECT_EQ(page_setup_is_default(current()), 1);
  // A sheet's own setup cannot be removed either.
  run("PAGE SETUP REMOVE CURRENT");
  EXPECT_EQ(current_name(), text_of(own));
}

TEST_F(PageSetupTest, HeaderAndFooterTakeTheirCellsIntoTheDocument) {
  run("PAGE SETUP HEADER A1..B2");
  run("PAGE SETUP FOOTER C5..C6");
  // The source order is first row, last row, first column, last column, so C5..C6 becomes 4, 5, 2,
  // 2.
  const int16_t header[4] = {0, 1, 0, 1};
  const int16_t footer[4] = {4, 5, 2, 2};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(doc_->header_band.source[i], header[i]) << i;
    EXPECT_EQ(current()->layout->header.source[i], header[i]) << i;
    EXPECT_EQ(doc_->footer_band.source[i], footer[i]) << i;
  }
  EXPECT_EQ(doc_->modified, 1);
}

TEST_F(PageSetupTest, AnUnknownPrinterIsError420) {
  pending_error = PendingError{};
  run("PAGE SETUP PRINTER \"nowhere\"");
  EXPECT_EQ(pending_error.pending_code, ERR_PRINTER_NOT_LISTED);
}

// Without any worksheet window the printer cannot be set.
TEST(PageSetupCommand, WithoutAWindowOnlyThePrinterReportsError421) {
  // This test uses no fixture because it needs a state without worksheet windows; a window left
  // open by another test would make it stop here.
  ASSERT_EQ(first_window_of_kind(0), nullptr);
  pending_error = PendingError{};
  const uint8_t margin[] = {4, 0x80 + 5, 0};
  EXPECT_EQ(page_setup_command(margin), 0);
  // The margin command fails quietly: it returns 0 and leaves no error, whereas the printer
  // command below returns 0 and sets one.
  EXPECT_EQ(pending_error.pending_code, 0);
  const uint8_t printer[] = {10, 0, 1, 'x'};
  EXPECT_EQ(page_setup_command(printer), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_PAGE_SETUP_WINDOW);
  // The expected error is cleared so that it does not reach a later test.
  pending_error = PendingError{};
}

}  // namespace
