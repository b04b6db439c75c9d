// Cell entry: what typed text becomes (kind, value and format family) in
// the international settings' forms, quoted texts, formulas and their
// compile errors, listeners, protection and control links, range entry,
// the operation record's saved cell, and the previous content given back.
#include "sheet/cell_entry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/compile.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/editing.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/listeners.h"
#include "sheet/oprec.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"
#include "shell/name_list.h"

namespace {

constexpr uint16_t kFamily = CELL_FORMAT_FAMILY;

// A document "Book" of three sheets with a style table of two entries,
// the commands file and the month names loaded; settings restored after.
class CellEntryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(load_built_commands(), 1);
    ASSERT_EQ(load_name_list(date_month_names, DATE_MONTH_LIST_LEN, MSG_MONTH_NAMES, 1), 1);
    ASSERT_EQ(load_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, MSG_MONTH_ABBREVS, 1), 1);
  }
  static void TearDownTestSuite() {
    free_name_list(date_month_names, DATE_MONTH_LIST_LEN, 1);
    free_name_list(date_month_abbrevs, DATE_MONTH_LIST_LEN, 1);
    cmdfile_unload();
  }

  void SetUp() override {
    saved_intl_ = intl;
    saved_default_format_ = cell_default_format;
    saved_handles_ = value_handle_live_count();
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Book", 3, &doc_), 1);
    doc_->reference_style = REF_STYLE_A1;
    ASSERT_EQ(install_test_formats(doc_, 2), 1);
    doc_->formats[0].ref_count = doc_->formats[1].ref_count = 1;  // held by the table
    // Entries go somewhere other than the current cell unless a test says so.
    current_document = doc_;
    current_sheet = 0;
    current_row = 100;
    current_column = 100;
    cell_default_format = 0;
  }

  void TearDown() override {
    entry_release_held(nullptr);
    listeners_free_all();
    list_free_all(&operation_record.saved_selection);
    operation_record = OperationRecord{};
    doc_free(doc_, 1);
    EXPECT_EQ(value_handle_live_count(), saved_handles_);
    intl = saved_intl_;
    cell_default_format = saved_default_format_;
    editing_indicator = 0;
    compile_error = 0;
    pending_error = PendingError{};
  }

  RangeRef cell_range(int row, int column, int last_row = -1, int last_column = -1) const {
    RangeRef r{};
    r.first_row = static_cast<int16_t>(row);
    r.last_row = static_cast<int16_t>(last_row < 0 ? row : last_row);
    r.first_column = static_cast<int16_t>(column);
    r.last_column = static_cast<int16_t>(last_column < 0 ? column : last_column);
    r.document = doc_;
    r.first_sheet = r.last_sheet = SHEET_CURRENT;
    return r;
  }

  // A quiet entry: only a text, as the add-ins and file readers enter.
  int enter_quiet(int row, int column, const std::string &text) {
    to_pstr(text, buffer_);
    EntryRequest request{cell_range(row, column), nullptr, buffer_, nullptr};
    return enter_cell(&request);
  }
  // A full entry of a text, as the entry line and the put command enter.
  int enter_text(const RangeRef &range, const std::string &text) {
    to_pstr(text, buffer_);
    ValueRecord value{};
    value.tag = VAL_HEAP_TEXT;
    EntryRequest request{range, &value, buffer_, nullptr};
    return enter_cell(&request);
  }
  int enter_text(int row, int column, const std::string &text) {
    return enter_text(cell_range(row, column), text);
  }
  int enter_value(int row, int column, const ValueRecord &value) {
    EntryRequest request{cell_range(row, column), &value, nullptr, nullptr};
    return enter_cell(&request);
  }
  int enter_number(int row, int column, double number) {
    ValueRecord value{};
    value.number = number;
    return enter_value(row, column, value);
  }

  CellImage cell(int row, int column, int sheet = 0) {
    cell_lookup(doc_, sheet, row, column);
    return cell_lookup_state.image;
  }
  std::string text_of(const CellImage &image) {
    const LenString *t = cell_image_text(&image);
    return t == nullptr ? "<none>" : from_pstr(t);
  }
  std::string shown(int row, int column) {
    cell_lookup(doc_, 0, row, column);
    LenString out[PSTR_MAX_LEN + 2];
    cell_to_text(doc_, doc_->option_word, out, 0, row, column, EXPORT_DEFAULT_DIGITS);
    return from_pstr(out);
  }
  static std::string posted() { return from_pstr(pending_error.text); }

  WorksheetDocument *doc_ = nullptr;
  LenString buffer_[PSTR_MAX_LEN + 2] = {};

 private:
  DocumentStateGuard saved_cell_;
  IntlSettings saved_intl_{};
  uint16_t saved_default_format_ = 0;
  size_t saved_handles_ = 0;
};

// What a typed text becomes: a number (and its format family) or a text.
struct TypedCase {
  const char *typed;
  int kind;          // CELL_NUMBER, CELL_SHORT_TEXT or CELL_LONG_TEXT
  double number;     // for numbers
  const char *text;  // for texts
  uint16_t family;   // of the format word afterwards
};

void expect_typed(const CellImage &image, const TypedCase &c) {
  EXPECT_EQ(cell_kind(image.state), c.kind) << c.typed;
  EXPECT_FALSE(image.state & CELL_FORMULA) << c.typed;
  if (c.kind == CELL_NUMBER) {
    EXPECT_NEAR(image.value.number, c.number, 1e-9) << c.typed;
  } else {
    const LenString *text = cell_image_text(&image);
    ASSERT_NE(text, nullptr) << c.typed;
    EXPECT_EQ(from_pstr(text), c.text) << c.typed;
  }
  EXPECT_EQ(image.format & kFamily, c.family) << c.typed;
}

TEST_F(CellEntryTest, QuietTextReadsAsNumberOrTypedForm) {
  const double serial_1999_12_31 = static_cast<double>(date_to_serial(31, 12, 1999));
  const TypedCase cases[] = {
      {"12", CELL_NUMBER, 12, nullptr, 0x00},
      {"-3.5", CELL_NUMBER, -3.5, nullptr, 0x00},
      {".25", CELL_NUMBER, 0.25, nullptr, 0x00},
      {"1e3", CELL_NUMBER, 1000, nullptr, 0x00},
      {"12abc", CELL_SHORT_TEXT, 0, "12abc", 0x00},
      {"1,234", CELL_SHORT_TEXT, 0, "1,234", 0x00},  // thousands are not read
      {"\"12", CELL_SHORT_TEXT, 0, "12", 0x00},      // the quote makes it text
      {"\"=1+2", CELL_SHORT_TEXT, 0, "=1+2", 0x00},
      {"=1+2", CELL_SHORT_TEXT, 0, "=1+2", 0x00},  // never a formula when quiet
      {"12.5%", CELL_NUMBER, 0.125, nullptr, 0x30},
      {"\"50%", CELL_NUMBER, 0.5, nullptr, 0x30},  // a quoted text may be a percentage
      {"12/31/1999", CELL_NUMBER, serial_1999_12_31, nullptr, 0x80},
      {"31 Dec 1999", CELL_NUMBER, serial_1999_12_31, nullptr, 0x50},
      {"Dec 1999", CELL_NUMBER, static_cast<double>(date_to_serial(1, 12, 1999)), nullptr, 0x70},
      {"9:30", CELL_NUMBER, 9.5 / 24, nullptr, 0xd0},
      {"17:05:20", CELL_NUMBER, (17 * 3600 + 5 * 60 + 20) / 86400.0, nullptr, 0xc0},
      {"5:05 PM", CELL_NUMBER, (17 * 60 + 5) / 1440.0, nullptr, 0xb0},
      {"5:05:10 am", CELL_NUMBER, (5 * 3600 + 5 * 60 + 10) / 86400.0, nullptr, 0xa0},
      {"hello world", CELL_LONG_TEXT, 0, "hello world", 0x00},
  };
  int row = 0;
  for (const TypedCase &c : cases) {
    ASSERT_EQ(enter_quiet(row, 0, c.typed), 1) << c.typed;
    expect_typed(cell(row, 0), c);
    row++;
  }
}

// Typed numbers are the doubles nearest their text; beyond the range of
// doubles the entry is refused with error 12 and the cell keeps its value.
TEST_F(CellEntryTest, TypedNumbersAreExactAndInRange) {
  const struct {
    const char *typed;
    double number;
  } exact[] = {
      {"0.1", 0.1},
      {"2.2250738585072014e-308", DBL_MIN},
      {"4.9e-324", std::numeric_limits<double>::denorm_min()},
      {"1.7976931348623157e308", DBL_MAX},
      {"1e-400", 0},
      {"123456789012345678", 123456789012345678.0},
  };
  int row = 0;
  for (const auto &c : exact) {
    ASSERT_EQ(enter_quiet(row, 0, c.typed), 1) << c.typed;
    EXPECT_EQ(cell(row, 0).value.number, c.number) << c.typed;
    row++;
  }
  ASSERT_EQ(enter_number(row, 0, 7), 1);
  for (const char *typed : {"1e309", "-1e309", "1.7976931348623159e308"}) {
    pending_error = PendingError{};
    EXPECT_EQ(enter_quiet(row, 0, typed), 0) << typed;
    EXPECT_EQ(pending_error.pending_code, 12) << typed;
    EXPECT_EQ(cell(row, 0).value.number, 7) << typed;
  }
}

TEST_F(CellEntryTest, SettingsOrderAndSeparatorsDecide) {
  // Day/month/year with "," as the decimal character.
  intl.list_separator = ';';
  intl.thousands_char = '.';
  intl.decimal_char = ',';
  intl.date_order = 1;
  const TypedCase cases[] = {
      {"1,5", CELL_NUMBER, 1.5, nullptr, 0x00},
      {",5", CELL_NUMBER, 0.5, nullptr, 0x00},
      {"1.5", CELL_SHORT_TEXT, 0, "1.5", 0x00},
      {"12,5%", CELL_NUMBER, 0.125, nullptr, 0x30},
      {"31/12/1999", CELL_NUMBER, static_cast<double>(date_to_serial(31, 12, 1999)), nullptr, 0x80},
      {"12/31/1999", CELL_LONG_TEXT, 0, "12/31/1999", 0x00},  // no 31st month
  };
  int row = 0;
  for (const TypedCase &c : cases) {
    ASSERT_EQ(enter_quiet(row, 0, c.typed), 1) << c.typed;
    expect_typed(cell(row, 0), c);
    row++;
  }
}

TEST_F(CellEntryTest, FamilySwitchKeepsTheOtherFormatBits) {
  struct Case {
    uint16_t before;
    const char *typed;
    uint16_t after;
  } cases[] = {
      {0x3062, "50%", 0x3032},                                  // a date cell becomes a percentage
      {0x1032, "7%", 0x1032},                                   // already a percentage
      {0x0060, "1/2/2000", 0x0060},                             // a date family stays
      {0x0030, "1/2/2000", 0x0080}, {0x00b0, "10:15", 0x00b0},  // a time family stays
      {0x0062, "10:15", 0x00d2},
  };
  int row = 0;
  for (const Case &c : cases) {
    CellImage tmpl{};
    tmpl.format = c.before;
    ASSERT_EQ(store_cell(doc_, 0, row, 1, nullptr, &tmpl, STORE_NUMBER, 0), 1);
    ASSERT_EQ(enter_text(row, 1, c.typed), 1) << c.typed;
    EXPECT_EQ(cell(row, 1).format, c.after) << c.typed;
    row++;
  }
}

TEST_F(CellEntryTest, EmptyCellTakesTheDefaultFormat) {
  cell_default_format = 0x1002;
  ASSERT_EQ(enter_text(0, 0, "word"), 1);
  EXPECT_EQ(cell(0, 0).format, 0x1002);
  ASSERT_EQ(enter_text(1, 0, "25%"), 1);
  EXPECT_EQ(cell(1, 0).format, 0x1032);
}

TEST_F(CellEntryTest, FullTextEntryIsFormulaOrTypedText) {
  ASSERT_EQ(enter_text(4, 2, "=A1+B$2*2"), 1);
  CellImage c = cell(4, 2);
  EXPECT_EQ(c.state, CELL_FORMULA | CELL_NUMBER);
  EXPECT_EQ(doc_->formula_cell_count, 1);
  EXPECT_EQ(shown(4, 2), "=A1+B$2*2");
  // Without the quiet rule a full entry's digits stay text.
  ASSERT_EQ(enter_text(5, 2, "12"), 1);
  EXPECT_EQ(text_of(cell(5, 2)), "12");
  // An explicit formula argument.
  EntryRequest request{cell_range(6, 2), nullptr, nullptr, "=sum(A1..A3)"};
  ASSERT_EQ(enter_cell(&request), 1);
  EXPECT_TRUE(cell_is_formula(cell(6, 2).state));
  EXPECT_EQ(shown(6, 2), "=sum(A1..A3)");
}

// A formula is shown as it was typed (parentheses, blanks, line breaks,
// comments), and the shown text entered again gives the same code.
TEST_F(CellEntryTest, FormulasAreShownAsTypedAndReadBackAlike) {
  const char *typed[] = {"=(1+2)*3", "=(-8)^(1/3)", "=1 + 2 {two}", "=2/\n1 and 3",
                         "=mid(\"abc\",2)"};
  int row = 0;
  for (const char *text : typed) {
    ASSERT_EQ(enter_text(row, 0, text), 1) << text;
    EXPECT_EQ(shown(row, 0), text);
    ASSERT_EQ(enter_text(row, 1, shown(row, 0)), 1) << text;
    EXPECT_EQ(cell(row, 0).formula, cell(row, 1).formula) << text;
    row++;
  }
}

TEST_F(CellEntryTest, IdenticalFormulasShareOneRecord) {
  ASSERT_EQ(enter_text(0, 0, "=B1*2"), 1);
  ASSERT_EQ(enter_text(1, 0, "=B2*2"), 1);  // the same relative code
  const CellImage a = cell(0, 0), b = cell(1, 0);
  EXPECT_EQ(a.formula, b.formula);
  EXPECT_EQ(formula_record(doc_, a.formula)->use_count, 2);
  EXPECT_EQ(doc_->formula_cell_count, 2);
}

TEST_F(CellEntryTest, CompileErrorsGoThroughTheSlotWithTheirSpan) {
  struct Case {
    const char *typed;
    int error;
    int start;  // from the "=": the compiler's last token
    const char *message;
  } cases[] = {
      {"=1+*2", 4, 3, "Syntax error at *"},
      {"=1 2", 4, 3, "Syntax error at 2"},  // text after a complete formula
      {"=(1", 2, 3, nullptr},
      {"=sum(1", 2, 6, nullptr},
      {"=round(1,2,3)", 3, 12, nullptr},
  };
  ASSERT_EQ(enter_number(0, 0, 7), 1);
  for (const Case &c : cases) {
    pending_error = PendingError{};
    EXPECT_EQ(enter_text(0, 0, c.typed), 0) << c.typed;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.typed;
    EXPECT_EQ(compile_error, c.error) << c.typed;
    EXPECT_EQ(entry_error_span.start, c.start) << c.typed;
    EXPECT_GE(entry_error_span.end, entry_error_span.start) << c.typed;
    if (c.message != nullptr) {
      EXPECT_EQ(posted(), c.message) << c.typed;
    }
    const CellImage unchanged = cell(0, 0);  // the cell keeps its number
    EXPECT_EQ(unchanged.state, CELL_NUMBER) << c.typed;
    EXPECT_EQ(unchanged.value.number, 7) << c.typed;
  }
  EXPECT_EQ(doc_->formula_cell_count, 0);
}

// Listeners: refuse everything, or record what they were asked.
int16_t refuse(int32_t, const ValueRecord *, void *) { return 0; }
int16_t record(int32_t, const ValueRecord *value, void *user) {
  auto *seen = static_cast<std::string *>(user);
  if (value->tag == VAL_NUMBER) {
    *seen = "number " + std::to_string(static_cast<int>(value->number));
  } else {
    const LenString *text = nullptr;
    std::memcpy(&text, value->payload, sizeof text);
    *seen = "text " + from_pstr(text);
  }
  return 1;
}

TEST_F(CellEntryTest, ListenersSeeTheValueAndMayRefuse) {
  std::string seen;
  ASSERT_GE(add_cell_listener(doc_, 0, 0, 0, record, &seen), 0);
  ASSERT_EQ(enter_quiet(0, 0, "42"), 1);
  EXPECT_EQ(seen, "number 42");
  ASSERT_EQ(enter_text(0, 0, "some words"), 1);
  EXPECT_EQ(seen, "text some words");

  ASSERT_GE(add_cell_listener(doc_, 0, 0, 0, refuse, nullptr), 0);
  EXPECT_EQ(enter_text(0, 0, "refused"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_ENTRY_REFUSED);
  EXPECT_EQ(entry_error_span.start, 0);
  EXPECT_EQ(entry_error_span.end, 7);
  EXPECT_EQ(text_of(cell(0, 0)), "some words");
  EXPECT_EQ(enter_quiet(0, 0, "12345"), 0);  // a typed number: its text's extent
  EXPECT_EQ(entry_error_span.end, 5);
  // Formulas are not asked about.
  EXPECT_EQ(enter_text(0, 0, "=1"), 1);
}

TEST_F(CellEntryTest, LockedCellOfAProtectedDocumentIsRefused) {
  CellImage locked{};
  locked.state = CELL_LOCKED;
  locked.value.number = 1;
  ASSERT_EQ(store_cell(doc_, 0, 0, 0, nullptr, &locked, STORE_NUMBER, 0), 1);
  ASSERT_EQ(store_cell(doc_, 0, 0, 1, nullptr, &locked, STORE_NUMBER, 0), 1);
  doc_->protection = 1;
  EXPECT_EQ(enter_number(0, 0, 2), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_LOCKED_CELL);
  EXPECT_EQ(cell(0, 0).value.number, 1);
  // Unlocked cells are entered; an unprotected document takes both.
  EXPECT_EQ(enter_number(0, 2, 3), 1);
  doc_->protection = 0;
  EXPECT_EQ(enter_number(0, 1, 4), 1);
  EXPECT_EQ(cell(0, 1).value.number, 4);
  EXPECT_TRUE(cell(0, 1).state & CELL_LOCKED);  // the lock stays
}

TEST_F(CellEntryTest, ControlLinkedCellTakesOnlyControlEdits) {
  ASSERT_EQ(enter_number(0, 0, 1), 1);
  cell_lookup(doc_, 0, 0, 0);
  cell_lookup_state.slot->link_flags |= CELL_LINK_CONTROL;
  EXPECT_EQ(enter_number(0, 0, 2), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_CONTROL_LINKED_CELL);
  editing_indicator = 1;
  EXPECT_EQ(enter_number(0, 0, 3), 1);
  EXPECT_EQ(cell(0, 0).value.number, 3);
  EXPECT_TRUE(cell(0, 0).link_flags & CELL_LINK_CONTROL);
}

TEST_F(CellEntryTest, RangeEntryCopiesTheFirstCellOverTheRange) {
  ASSERT_EQ(enter_text(2, 1, "old long text here"), 1);  // replaced by the copy
  ASSERT_EQ(enter_text(cell_range(1, 1, 3, 2), "=A1*2"), 1);
  const int record = cell(1, 1).formula;
  for (int r = 1; r <= 3; r++) {
    for (int c = 1; c <= 2; c++) {
      const CellImage image = cell(r, c);
      EXPECT_TRUE(cell_is_formula(image.state)) << r << "," << c;
      EXPECT_EQ(image.formula, record) << r << "," << c;
    }
  }
  EXPECT_EQ(formula_record(doc_, record)->use_count, 6);
  EXPECT_EQ(doc_->cell_count, 6);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 6);
  EXPECT_EQ(doc_->formula_cell_count, 6);
  EXPECT_EQ(shown(3, 2), "=B3*2");  // relative references follow the cell

  ASSERT_EQ(enter_text(cell_range(5, 0, 5, 3), "spread over four"), 1);
  for (int c = 0; c <= 3; c++) EXPECT_EQ(text_of(cell(5, c)), "spread over four");
  EXPECT_EQ(doc_->cell_count, 10);
}

TEST_F(CellEntryTest, EntryIntoTheCurrentCellKeepsTheOldContentForUndo) {
  ASSERT_EQ(enter_text(0, 0, "the old content"), 1);
  current_row = 0;
  current_column = 0;
  ASSERT_EQ(enter_text(0, 0, "new"), 1);
  EXPECT_EQ(operation_record.kind, OPREC_ENTRY);
  EXPECT_EQ(entry_previous_document, doc_);
  EXPECT_EQ(text_of(entry_previous_image), "the old content");
  EXPECT_EQ(doc_->cell_count, 1);
  // Committing gives it back (the sanitizer checks the text is freed).
  entry_release_held(doc_);
  EXPECT_EQ(entry_previous_document, nullptr);
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(text_of(cell(0, 0)), "new");
  // A held content is committed by the next entry.
  ASSERT_EQ(enter_text(0, 0, "another long text"), 1);
  ASSERT_EQ(enter_number(0, 0, 5), 1);
  EXPECT_EQ(text_of(entry_previous_image), "another long text");
}

TEST_F(CellEntryTest, FreeingTheDocumentGivesAHeldContentBackFirst) {
  ASSERT_EQ(enter_text(0, 0, "=1+2"), 1);
  current_row = 0;
  current_column = 0;
  ASSERT_EQ(enter_text(0, 0, "new"), 1);
  ASSERT_EQ(entry_previous_document, doc_);
  doc_free(doc_, 1);  // the held formula's record dies with the document
  doc_ = nullptr;
  EXPECT_EQ(entry_previous_document, nullptr);
}

TEST_F(CellEntryTest, QuietEntryGivesThePreviousContentBack) {
  // A formula shared with another cell, a style of its own.
  ASSERT_EQ(enter_text(0, 0, "=B1+1"), 1);
  ASSERT_EQ(enter_text(1, 0, "=B2+1"), 1);
  const int record = cell(0, 0).formula;
  cell_lookup(doc_, 0, 0, 0);
  CellImage styled = cell_lookup_state.image;
  styled.style = 1;
  cell_pack(&styled, cell_lookup_state.slot);
  doc_format_addref(doc_, 1);
  doc_format_release(doc_, 0);
  const int32_t style_refs = doc_->formats[1].ref_count;

  ASSERT_EQ(enter_quiet(0, 0, "a quiet long text"), 1);
  EXPECT_EQ(formula_record(doc_, record)->use_count, 1);
  EXPECT_EQ(doc_->formula_cell_count, 1);
  EXPECT_EQ(doc_->formats[1].ref_count, style_refs);  // the new content took it again
  EXPECT_EQ(doc_->cell_count, 2);
  // Long text over long text: the first one is freed (leak sanitizer).
  ASSERT_EQ(enter_quiet(0, 0, "another quiet long text"), 1);
  ASSERT_EQ(enter_quiet(0, 0, "7"), 1);
  EXPECT_EQ(cell(0, 0).value.number, 7);
  EXPECT_EQ(doc_->cell_count, 2);
  EXPECT_EQ(doc_->formats[1].ref_count, style_refs);
}

TEST_F(CellEntryTest, ErasedContentIsGivenBackToo) {
  ASSERT_EQ(enter_text(0, 0, "erased long text"), 1);
  cell_lookup(doc_, 0, 0, 0);
  cell_lookup_state.slot->state |= CELL_ERASED;
  ASSERT_EQ(enter_number(0, 0, 1), 1);
  EXPECT_EQ(cell(0, 0).value.number, 1);
  EXPECT_EQ(doc_->cell_count, 1);
}

TEST_F(CellEntryTest, ValuesOfEveryKind) {
  ValueRecord error{};
  error.tag = VAL_ERROR;
  error.error = 7;
  ASSERT_EQ(enter_value(0, 0, error), 1);
  EXPECT_EQ(cell(0, 0).state, CELL_ERROR);
  EXPECT_EQ(cell(0, 0).value.error, 7);

  char bytes[] = "outside";
  ValueRecord datum{};
  ASSERT_EQ(datum_make(&datum, bytes, DATUM_BYTES), 1);
  ASSERT_EQ(enter_value(1, 0, datum), 1);
  EXPECT_EQ(cell(1, 0).state, CELL_DATUM);
  EXPECT_STREQ(cell(1, 0).value.datum, "outside");
  EXPECT_NE(cell(1, 0).value.datum, bytes);
  Datum d{};
  datum_from_value(&datum, &d);
  datum_release(&d);

  double pair[2] = {1, 2};
  ASSERT_EQ(datum_make(&datum, pair, DATUM_COMPLEX), 1);
  ASSERT_EQ(enter_value(2, 0, datum), 1);  // only byte strings become datum cells
  EXPECT_EQ(cell(2, 0).state, CELL_ERROR);
  EXPECT_EQ(cell(2, 0).value.error, 21);
  datum_from_value(&datum, &d);
  datum_release(&d);

  ValueRecord empty{};
  empty.tag = VAL_EMPTY;
  EXPECT_EQ(enter_value(3, 0, empty), 1);  // nothing to store
  EXPECT_EQ(cell(3, 0).state, 0);

  // A text value brings its own text when no buffer is given.
  ValueRecord text{};
  ASSERT_EQ(val_set_text_copy(&text, to_pstr("=2*3", buffer_)), 1);
  ASSERT_EQ(enter_value(4, 0, text), 1);
  EXPECT_TRUE(cell_is_formula(cell(4, 0).state));
  val_clear(&text);
  EXPECT_EQ(doc_->cell_count, 4);
}

TEST_F(CellEntryTest, NoDocumentIsAnError) {
  RangeRef range = cell_range(0, 0);
  range.document = nullptr;
  ValueRecord value{};
  EntryRequest request{range, &value, nullptr, nullptr};
  EXPECT_EQ(enter_cell(&request), 0);
  EXPECT_EQ(pending_error.pending_code, 13);
}

TEST_F(CellEntryTest, EnteredFormulaAsksForRecalculation) {
  doc_->recalc_pending = 0;
  ASSERT_EQ(enter_text(0, 0, "=1+1"), 1);
  EXPECT_EQ(doc_->recalc_pending, 1);
  doc_->recalc_pending = 0;
  ASSERT_EQ(enter_quiet(1, 0, "12"), 1);  // constants do not
  EXPECT_EQ(doc_->recalc_pending, 0);
}

}  // namespace
