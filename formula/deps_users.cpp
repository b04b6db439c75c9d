// Formulas embedded in the texts of text objects: their references are
// registered like a cell's, and the table of users remembers which
// objects hold formulas that must be evaluated on every pass.
#include "formula/dependencies.h"
#include "formula/formula_refs.h"
#include "formula/range_deps.h"
#include "formula/text_object_hooks.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/reference.h"

namespace {

// Flags of a formula that make its user be evaluated on every pass.
constexpr int16_t USER_FLAGS = 0x81;

// Registers or unregisters the references of formula `index` as seen from
// (current sheet, row 0, column 0).
void walk_user_formula(WorksheetDocument *document, unsigned index, bool add) {
  RefListCursor cursor = reflist_begin(formula_refs(document, index));
  RangeRef ref;
  while (cursor.at != cursor.end) {
    if (!reflist_next(&cursor, document, document->current_sheet, 0, 0, 0, &ref)) continue;
    if (ref.first_sheet == REFLIST_NAME_SHEET &&
        !scan_formula_refs(&ref, ref.document, ref.last_sheet, 0)) {
      continue;
    }
    if (add) {
      if (!deps_add_range(document, &ref, 0)) return;
    } else {
      deps_remove_range(document, &ref);
    }
  }
}

int find_user(const DependencyTable *table, const void *user) {
  for (int i = 0; i < table->user_count; i++) {
    if (table->users[i].user == user) return i;
  }
  return -1;
}

}  // namespace

const FormulaUser *deps_user_entry(const DependencyTable *table, const void *user) {
  const int slot = table != nullptr && user != nullptr ? find_user(table, user) : -1;
  return slot >= 0 ? &table->users[slot] : nullptr;
}

void deps_register_name_use(WorksheetDocument *document, unsigned index, void *user, int no_refs) {
  DependencyTable *table = deps_table_of(document);
  if (table == nullptr) return;
  if (!no_refs) {
    walk_user_formula(document, index, true);
    deps_schedule_if_needed(document, index);
  }
  int slot = find_user(table, user);
  if (slot < 0) {
    for (slot = table->user_count - 1; slot >= 0 && table->users[slot].user != nullptr; slot--) {
    }
  }
  if (slot < 0) {
    if (!mem_resize(&table->users, table->user_count * sizeof(FormulaUser),
                    (table->user_count + 1) * sizeof(FormulaUser))) {
      document->recalc_phase = DEPS_NO_MEMORY;
      return;
    }
    slot = table->user_count++;
  }
  FormulaUser &entry = table->users[slot];
  entry.user = user;
  entry.uses++;
  if (entry.flags == 0) {
    entry.flags = static_cast<int16_t>(doc_formula_flags(document, index) & USER_FLAGS);
    if (entry.flags != 0) table->flagged_users++;
  }
}

void deps_unregister_user(WorksheetDocument *document, unsigned index, void *user) {
  DependencyTable *table = document->deps_table;
  if (table == nullptr) return;
  int slot = find_user(table, user);
  if (slot < 0) return;
  walk_user_formula(document, index, false);
  FormulaUser &entry = table->users[slot];
  if (--entry.uses <= 0) {
    if (entry.flags != 0) table->flagged_users--;
    entry = FormulaUser{};
  }
  deps_schedule_if_needed(document, index);
}
