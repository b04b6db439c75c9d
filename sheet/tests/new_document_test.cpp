// New worksheet documents: the defaults of a new document and addresses
// never given twice.
#include "sheet/new_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/put_command.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

std::string document_text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class NewDocumentTest : public BuiltCommandsTest {
 protected:
  // The sheets' template is taken from the first document made: here from
  // the first new document, whatever documents other tests made before.
  void SetUp() override { sheet_template_pending = 1; }
  void TearDown() override {
    entry_release_held(nullptr);
    recalc_switches = saved_switches_;
    recalc_state = saved_state_;
    sheet_template = saved_template_;
    sheet_template_pending = saved_template_pending_;
  }

  DocumentStateGuard state_;
  RecalcSwitches saved_switches_ = recalc_switches;
  RecalcState saved_state_ = recalc_state;
  const SheetRecord saved_template_ = sheet_template;
  const int saved_template_pending_ = sheet_template_pending;
};

// How a cell of column A of the first sheet gets its content: typed into
// the entry line, which schedules the recalculation an entry asks for, or
// put by a script, after whose statement the windows are brought up to
// date with recalculation first.
enum class Entry { TYPED, PUT };

void enter_in_column_a(WorksheetDocument *d, Entry how, int row, const std::string &typed) {
  LenString text[PSTR_MAX_LEN + 2];
  RangeRef cell{};
  cell.first_row = cell.last_row = static_cast<int16_t>(row);
  cell.document = d;
  cell.first_sheet = cell.last_sheet = 0;
  const LenString *held = to_pstr(typed, text);
  ValueRecord value{};
  if (entry_text_is_number(text, &value.number)) {
    value.tag = VAL_NUMBER;
  } else {
    value.tag = VAL_HEAP_TEXT;
    std::memcpy(value.payload, &held, sizeof held);
  }
  if (how == Entry::TYPED) {
    EntryRequest request{cell, &value, text, nullptr};
    ASSERT_EQ(enter_cell(&request), 1) << typed;
    recalc_schedule_pending();
  } else {
    ASSERT_EQ(put_value_in_range(&value, &cell, 1, text), 1) << typed;
    update_sheet_windows(1);
  }
}

double number_in_column_a(const WorksheetDocument *d, int row) {
  double value = -1;
  cell_number_value(d, 0, row, 0, &value);
  return value;
}

TEST_F(NewDocumentTest, AFullDocumentGetsTheDefaultsOfANewDocument) {
  struct Case {
    int no_page_setup, setups;
  };
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("plan.ws"), 1, 0, c.no_page_setup, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(document_text_of(d->autosave_file), document_text_of(msg_lookup(MSG_AUTOSAVE_FILE)));
    EXPECT_NE(document_text_of(d->autosave_file), "*");
    EXPECT_NE(document_text_of(d->autosave_file), "*.*");
    EXPECT_DOUBLE_EQ(d->autosave_interval, 1.0 / 288);
    EXPECT_EQ(d->autosave_armed, 0);
    EXPECT_EQ(d->view.view_flags, 0x0904);
    EXPECT_EQ(d->view.zoom, 100);
    EXPECT_EQ(d->file_version, 10);
    EXPECT_EQ(d->grid_width, 5);
    EXPECT_EQ(d->auto_recalc, 1);
    EXPECT_EQ(d->shadow_links, 1);
    EXPECT_EQ(d->view.title_rows[0], BOUNDS_UNSET);
    EXPECT_EQ(d->view.title_columns[0], BOUNDS_UNSET);
    EXPECT_EQ(d->sheet_count, 2);
    EXPECT_EQ(d->page_setup_count, c.setups);
    doc_free(d, 1);
  }
}

// A sum under its inputs shows their total at once and follows a changed
// input, typed or put by a script.
TEST_F(NewDocumentTest, FormulasFollowTheirInputs) {
  for (const Entry how : {Entry::TYPED, Entry::PUT}) {
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(doc_new_registered(pstr_temp("Book"), 1, &d, 0, 1, 1), 1);
    current_document = d;
    current_sheet = 0;
    current_row = current_column = 1000;  // no entry holds the cell's old content
    const char *typed[] = {"1", "2", "3", "=sum(A1..A3)"};
    for (int row = 0; row < 4; row++) enter_in_column_a(d, how, row, typed[row]);
    EXPECT_EQ(number_in_column_a(d, 3), 6) << static_cast<int>(how);
    enter_in_column_a(d, how, 0, "10");
    EXPECT_EQ(number_in_column_a(d, 3), 15) << static_cast<int>(how);
    doc_free(d, 1);
  }
}

TEST_F(NewDocumentTest, WithoutFullOnlyTheNameAndSheets) {
  WorksheetDocument *d = doc_new_worksheet(pstr_temp("Clip"), 0, 0, 1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->autosave_file, nullptr);
  EXPECT_EQ(d->page_setups, nullptr);
  EXPECT_EQ(d->sheet_count, 1);
  doc_free(d, 1);
}

TEST_F(NewDocumentTest, ADocumentMadeAfterAnotherWasFreedHasANewAddress) {
  // The table keeps the addresses of the documents closed last: a new
  // document never takes one of them.
  constexpr size_t RECENT = 30;
  std::vector<const void *> made;
  auto recent = [&](const void *d) {
    const size_t from = made.size() > RECENT ? made.size() - RECENT : 0;
    return std::find(made.begin() + long(from), made.end(), d) != made.end();
  };
  for (int i = 0; i < 100; i++) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("Book"), 1, 0, 1, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(recent(d)) << "address given again at " << i;
    made.push_back(d);
    doc_free(d, 1);
  }
  // The records themselves are new too.
  WorksheetDocument *a = doc_alloc_unique(1);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(recent(a));
  mem_free_and_null(&a);
}

// A process opens and closes documents for as long as it runs: the table
// reuses the entries of closed documents (VORLA_FUZZ_ROUNDS asks for
// more rounds).
TEST_F(NewDocumentTest, DocumentsComeAndGoWithoutEnd) {
  WorksheetDocument *open = doc_new_worksheet(pstr_temp("Kept"), 1, 0, 1, 1);
  ASSERT_NE(open, nullptr);
  const int rounds = fuzz_rounds(40000);
  for (int i = 0; i < rounds; i++) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("Book"), 1, 0, 1, 1);
    ASSERT_NE(d, nullptr) << "open " << i << ": error " << pending_error.pending_code;
    ASSERT_NE(d, open);
    doc_free(d, 1);
  }
  doc_free(open, 1);
}

}  // namespace
