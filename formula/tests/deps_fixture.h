// A real worksheet document "Book" (three sheets, A1 style) into which
// formulas are entered as the entry line does, with recalculation held
// off so that only dependency tracking acts. Errors shown go to a
// recorder instead of a message box.
#ifndef VORLA_FORMULA_TESTS_DEPS_FIXTURE_H
#define VORLA_FORMULA_TESTS_DEPS_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/row_table.h"
#include "sheet/tests/model_fixture.h"

class DepsTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_switches_ = recalc_switches;
    recalc_switches.suspended = 1;
    recalc_switches.automatic = recalc_switches.automatic_background = 0;
    saved_error_ = pending_error;
    pending_error = PendingError{};
    saved_delivery_ = foundation_hooks;
    foundation_hooks.message_box = [](const char *text, const char *, int) {
      shown_ += text;
      shown_ += "|";
      return 0;
    };
    shown_.clear();
    saved_list_ = doc_list;
    fresh_document();
  }

  // A new empty document, current and alone in the list, in place of the
  // test's own (freed).
  void fresh_document() {
    if (doc_ != nullptr) doc_free(doc_, 1);
    doc_ = nullptr;
    ASSERT_EQ(new_test_document("Book", 3, &doc_), 1);
    doc_->reference_style = REF_STYLE_A1;
    doc_->next = nullptr;
    doc_list = doc_;
    current_document = doc_;
    current_sheet = 0;
  }

  void TearDown() override {
    entry_release_held(nullptr);
    if (other_ != nullptr) doc_free(other_, 1);
    doc_free(doc_, 1);
    doc_list = saved_list_;
    saved_cell_.restore();
    foundation_hooks = saved_delivery_;
    pending_error = saved_error_;
    recalc_switches = saved_switches_;
  }

  // Column letters and row numbers as typed: cell(0, "C3").
  static RangeRef at(WorksheetDocument *d, int sheet, const char *cell) {
    RangeRef r{};
    r.first_column = r.last_column = static_cast<int16_t>(cell[0] - 'A');
    r.first_row = r.last_row = static_cast<int16_t>(std::stoi(cell + 1) - 1);
    r.first_sheet = r.last_sheet = static_cast<int16_t>(sheet);
    r.document = d;
    return r;
  }

  int enter_in(WorksheetDocument *d, int sheet, const char *cell, const std::string &typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{at(d, sheet, cell), nullptr, nullptr, nullptr};
    WorksheetDocument *saved = current_document;
    current_document = d;
    if (!typed.empty() && typed[0] == '=') {
      request.formula = typed.c_str();
    } else {
      request.text = to_pstr(typed, buf);
    }
    int result = enter_cell(&request);
    entry_release_held(nullptr);
    current_document = saved;
    return result;
  }
  int enter(const char *cell, const std::string &typed, int sheet = 0) {
    return enter_in(doc_, sheet, cell, typed);
  }

  static CellSlot *slot_in(WorksheetDocument *d, int sheet, const char *cell) {
    RangeRef r = at(d, sheet, cell);
    return cell_slot_find(d, sheet, r.first_row, r.first_column);
  }
  CellSlot *slot(const char *cell, int sheet = 0) { return slot_in(doc_, sheet, cell); }
  // The dependents count of a cell that is not a queued root, with the
  // ranges counted as a whole that hold it; -1 when the cell has no slot
  // and no such range holds it.
  int dependents(const char *cell, int sheet = 0) {
    CellSlot *s = slot(cell, sheet);
    const int whole = counted_whole(at(doc_, sheet, cell));
    return s == nullptr ? (whole > 0 ? whole : -1) : s->dep_link + whole;
  }
  // The uses of the ranges counted as a whole that hold the cell.
  int counted_whole(const RangeRef &cell) const {
    const DependencyTable *table = doc_->deps_table;
    int uses = 0;
    for (int i = 0; table != nullptr && i < table->counted.count; i++) {
      const CoverRange &r = table->counted.ranges[i];
      if (r.sheet == cell.first_sheet && cell.first_row >= r.first_row &&
          cell.first_row <= r.last_row && cell.first_column >= r.first_column &&
          cell.first_column <= r.last_column) {
        uses += r.uses;
      }
    }
    return uses;
  }
  bool queued(const char *cell, int sheet = 0) {
    CellSlot *s = slot(cell, sheet);
    return s != nullptr && (s->link_flags & DEPS_QUEUED);
  }
  int live(int queue) {
    return doc_->deps_table == nullptr ? 0 : doc_->deps_table->queues[queue].live;
  }

  static inline std::string shown_;
  WorksheetDocument *doc_ = nullptr;
  WorksheetDocument *other_ = nullptr;

 private:
  DocumentStateGuard saved_cell_;
  RecalcSwitches saved_switches_{};
  PendingError saved_error_{};
  FoundationHooks saved_delivery_{};
  WorksheetDocument *saved_list_ = nullptr;
};

#endif
