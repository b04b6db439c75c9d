// The entry line's edit text of a cell (and that entering it again gives
// the same cell), the settings function, and the scheduling of the
// recalculation an entry asks for.
#include "sheet/entry_line.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "formula/recalc.h"
#include "formula/value_stack.h"
#include "foundation/chartables.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/intl_setting.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"
#include "shell/name_list.h"

namespace {

class EntryLineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(load_built_commands(), 1);
    ASSERT_EQ(load_name_list(date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES, 1), 1);
    ASSERT_EQ(load_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS, 1), 1);
    ASSERT_EQ(
        load_name_list(date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, MSG_DATE_PICTURE_TOKENS, 1),
        1);
    ASSERT_EQ(load_name_list(date_ampm_texts, DATE_AMPM_COUNT, MSG_AMPM_TEXTS, 1), 1);
  }
  static void TearDownTestSuite() {
    free_name_list(date_month_names, DATE_MONTH_LIST_LEN, 1);
    free_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, 1);
    free_name_list(date_picture_tokens, DATE_PICTURE_TOKEN_COUNT, 1);
    free_name_list(date_ampm_texts, DATE_AMPM_COUNT, 1);
    cmdfile_unload();
  }

  void SetUp() override {
    saved_switches_ = recalc_switches;
    pending_error = PendingError{};
    // The standard date and time pictures, as start-up gives them.
    LenString *pictures[INTL_PICTURE_SLOTS];
    ASSERT_EQ(load_name_list(pictures, INTL_PICTURE_SLOTS, MSG_DATE_TIME_PICTURES, 1), 1);
    for (int slot = 0; slot < INTL_PICTURE_SLOTS; slot++) {
      if (pictures[slot] != nullptr) {
        ASSERT_EQ(intl_set_picture(slot, pictures[slot]), 1);
      }
    }
    free_name_list(pictures, INTL_PICTURE_SLOTS, 1);

    ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
    doc_->reference_style = REF_STYLE_A1;
    current_document = doc_;
    current_sheet = 0;
    current_row = current_column = 1000;
  }

  void TearDown() override {
    entry_release_held(nullptr);
    doc_free(doc_, 1);
    intl_reset();
    recalc_switches = saved_switches_;
    vm_string_heap.used = 0;
    pending_error = PendingError{};
  }

  void store_number(int row, double number, uint16_t format) {
    CellImage t{};
    t.value.number = number;
    t.format = format;
    ASSERT_EQ(store_cell(doc_, 0, row, 0, nullptr, &t, STORE_NUMBER, 0), 1);
  }
  void store_text(int row, const std::string &text) {
    LenString buf[PSTR_MAX_LEN + 2];
    const CellImage t{};
    ASSERT_EQ(store_cell(doc_, 0, row, 0, to_pstr(text, buf), &t, STORE_TEXT, 0), 1);
  }
  std::string edit_text(int row) {
    LenString buffer[EDIT_TEXT_BUFFER];
    cell_edit_text(doc_, 0, row, 0, buffer);
    return reinterpret_cast<const char *>(buffer + 1);
  }
  // Enters `typed` as the entry line does: a formula as such, anything
  // else as a text alone, which entry reads as a number or drops its
  // leading quote.
  int enter(int row, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    RangeRef r{};
    r.first_row = r.last_row = static_cast<int16_t>(row);
    r.document = doc_;
    r.first_sheet = r.last_sheet = 0;
    EntryRequest request{r, nullptr, nullptr, nullptr};
    if (!typed.empty() && typed[0] == '=')
      request.formula = typed.c_str();
    else
      request.text = to_pstr(typed, buf);
    return enter_cell(&request);
  }

  // The setting `n` as the worksheet function reports it.
  std::string setting(int n) {
    ValueRecord v{};
    v.number = n;
    EXPECT_EQ(intl_setting_value(&v), 1) << n;
    if (v.tag == VAL_NUMBER) return "number " + std::to_string(static_cast<long>(v.number));
    if (v.tag == VAL_ERROR) return "error " + std::to_string(v.error);
    const LenString *text = val_text(&v);
    return text == nullptr ? "<none>" : from_pstr(text);
  }

  WorksheetDocument *doc_ = nullptr;

 private:
  DocumentStateGuard saved_cell_;
  RecalcSwitches saved_switches_{};
};

TEST_F(EntryLineTest, NumbersShowGeneralUnlessDateOrTime) {
  store_number(0, 1234.5, 0x0000);
  store_number(1, 0.125, 0x0032);   // a percentage shows as a general number
  store_number(2, 1234.5, 0x0212);  // grouped, two decimals: general too
  store_number(3, 0.5, 0x00c0);     // a time keeps its format
  store_number(4, 36585, 0x0080);   // a date keeps its format
  store_number(5, 1.0 / 3, 0x0000);
  EXPECT_EQ(edit_text(0), "1234.5");
  EXPECT_EQ(edit_text(1), "0.125");
  EXPECT_EQ(edit_text(2), "1234.5");
  EXPECT_EQ(edit_text(3), "12:00:00");
  EXPECT_EQ(edit_text(4), "2/29/2000");
  EXPECT_EQ(edit_text(5), "0.333333333333333");
}

TEST_F(EntryLineTest, FormulaShowsItsText) {
  ASSERT_EQ(enter(0, "=A2*2+1"), 1);
  doc_->option_word |= DOC_OPTION_SHOW_VALUES;  // the entry line shows formulas anyway
  EXPECT_EQ(edit_text(0), "=A2*2+1");
}

TEST_F(EntryLineTest, TextsThatWouldReadOtherwiseAreQuoted) {
  struct Case {
    const char *text;
    const char *shown;
  } cases[] = {
      {"words", "words"}, {"12abc", "12abc"},         {"123", "\"123"},   {"-1.5", "\"-1.5"},
      {"", "\""},         {"\"quoted", "\"\"quoted"}, {"=1+2", "\"=1+2"},
  };
  int row = 0;
  for (const Case &c : cases) {
    store_text(row, c.text);
    EXPECT_EQ(edit_text(row), c.shown) << c.text;
    // Entering the edit text again gives the same text cell.
    ASSERT_EQ(enter(row, edit_text(row)), 1) << c.text;
    cell_lookup(doc_, 0, row, 0);
    const CellImage &cell = cell_lookup_state.image;
    ASSERT_NE(cell_image_text(&cell), nullptr) << c.text;
    EXPECT_EQ(from_pstr(cell_image_text(&cell)), c.text);
    row++;
  }
}

TEST_F(EntryLineTest, DateLikeTextsAreNotQuoted) {
  // A quote would not keep them: entry reads them after dropping it.
  for (const char *text : {"50%", "1/2/2000", "9:30"}) {
    store_text(0, text);
    EXPECT_EQ(edit_text(0), text);
  }
}

TEST_F(EntryLineTest, LongestTextKeepsAllItsCharactersWhenQuoted) {
  const std::string digits(PSTR_MAX_LEN, '7');
  store_text(0, digits);
  EXPECT_EQ(edit_text(0), "\"" + digits);
}

TEST_F(EntryLineTest, SettingsFunction) {
  EXPECT_EQ(setting(0), "number " + std::to_string(charset_id));
  EXPECT_EQ(setting(1), ";");
  EXPECT_EQ(setting(2), ",");
  EXPECT_EQ(setting(3), ".");
  EXPECT_EQ(setting(4), ",");
  EXPECT_EQ(setting(5), "$");
  EXPECT_EQ(setting(6), "");
  EXPECT_EQ(setting(7), "MDY");
  EXPECT_EQ(setting(8), "D-MON-YYYY");
  EXPECT_EQ(setting(13), "HH12:MI:SS AM");
  EXPECT_EQ(setting(16), "HH:MI");
  EXPECT_EQ(setting(17), "error 16");
  EXPECT_EQ(setting(-1), "error 16");
  intl.thousands_char = 0;
  intl.date_order = 2;
  EXPECT_EQ(setting(4), "");
  EXPECT_EQ(setting(7), "YMD");
}

TEST_F(EntryLineTest, SettingsFunctionPassesAnErrorOn) {
  ValueRecord error{};
  error.tag = VAL_ERROR;
  error.error = 7;
  EXPECT_EQ(intl_setting_value(&error), 0);
  EXPECT_EQ(error.tag, VAL_ERROR);
  EXPECT_EQ(error.error, 7);
}

TEST_F(EntryLineTest, PendingRecalculationOfDeferredDocuments) {
  doc_list = doc_;
  doc_->next = nullptr;
  doc_->auto_recalc = 1;
  doc_->recalc_pending = 1;
  recalc_schedule_pending();  // nothing to recalculate: the flag goes
  EXPECT_EQ(doc_->recalc_pending, 0);
  EXPECT_EQ(doc_->recalc_needed, 0);

  ASSERT_EQ(enter(0, "=1+1"), 1);
  // With automatic recalculation off the document is only marked.
  const RecalcSwitches saved_switches = recalc_switches;
  recalc_switches.automatic = recalc_switches.automatic_background = 0;
  doc_->recalc_pending = 1;
  recalc_switches.suspended = 1;
  recalc_schedule_pending();
  EXPECT_EQ(doc_->recalc_needed, 0);
  recalc_switches.suspended = 0;
  recalc_schedule_pending();
  EXPECT_EQ(doc_->recalc_needed, 1);
  EXPECT_EQ(doc_->recalc_pending, 1);
  // With it on, the marked document is recalculated at once.
  recalc_switches = saved_switches;
  recalc_switches.automatic = 1;
  recalc_schedule_pending();
  EXPECT_EQ(doc_->recalc_needed, 0);
  recalc_switches = saved_switches;

  doc_->recalc_needed = 0;
  doc_->auto_recalc = 0;  // not deferred: left to the entry itself
  recalc_schedule_pending();
  EXPECT_EQ(doc_->recalc_needed, 0);
  doc_list = nullptr;
}

}  // namespace
