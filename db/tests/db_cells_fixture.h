// Test helper: what a fetch left in the cells of the test document (a
// text, a number and its format family, whether a formula) and the
// notices it gave.
#ifndef VORLA_DB_TESTS_DB_CELLS_FIXTURE_H
#define VORLA_DB_TESTS_DB_CELLS_FIXTURE_H

#include <string>

#include "db/tests/db_script_fixture.h"
#include "sheet/cell_store.h"
#include "sheet/format_family.h"
#include "sheet/user_hooks.h"

class DbCellsTest : public DbScriptTest {
 protected:
  void SetUp() override {
    DbScriptTest::SetUp();
    saved_hooks_ = user_hooks;
    notices_.clear();
    user_hooks.notice = [](const char *text) {
      notices_ += text;
      notices_ += "|";
      return 1;
    };
  }
  void TearDown() override {
    user_hooks = saved_hooks_;
    DbScriptTest::TearDown();
  }

  // The text the cell holds; "<formula>" for a formula, "<number>" for a
  // number, "" for an empty cell.
  std::string Text(int row, int column) const {
    cell_lookup(doc_, 0, row, column);
    const CellImage &cell = cell_lookup_state.image;
    if (cell_is_formula(cell.state)) return "<formula>";
    if (cell_kind(cell.state) == CELL_NUMBER) return "<number>";
    const LenString *text = cell_image_text(&cell);
    return text == nullptr ? "" : std::string(reinterpret_cast<const char *>(text + 1), text[0]);
  }
  // The family of the cell's number format.
  uint16_t Family(int row, int column) const {
    cell_lookup(doc_, 0, row, column);
    return format_family(cell_lookup_state.image.format);
  }

  static inline std::string notices_;
  UserHooks saved_hooks_{};
};

#endif
