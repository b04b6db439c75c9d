// A worksheet window (SheetWindowTest) for the statements that work on
// the cells of its sheet: cells entered by name ("B4") as the user types
// them, read back as numbers, texts or kinds, ranges selected, and the
// pending error slot cleared before each test.
#ifndef VORLA_SHEETWIN_TESTS_SHEET_COMMAND_FIXTURE_H
#define VORLA_SHEETWIN_TESTS_SHEET_COMMAND_FIXTURE_H

#include <initializer_list>
#include <string>

#include "formula/recalc.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/tests/sheet_window_fixture.h"

struct CellSlot;

class SheetCommandTest : public SheetWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "B4" as a row and column (one column letter).
  static int row_of(const char *name);
  static int column_of(const char *name);
  static SheetBounds bounds(const char *first, const char *last);

  // Enters what the user types: a number, a text, or "=" and a formula.
  void enter(const char *name, const std::string &typed);
  void recalc();
  double number(const char *name);
  // The cell's text (a number's or error's kind shown as "#5" or "!7").
  std::string text(const char *name);
  CellSlot *slot(const char *name);
  // The selection becomes these cell ranges, in order.
  void select(std::initializer_list<SheetBounds> ranges);
  // Whole rows first..last (columns 0..0x7fff).
  static SheetBounds rows(int first, int last);
  // An object at the end of the list of the sheet at `position`, named in
  // its head, anchored at (row, column).
  DrawObject *add_object(int position, uint16_t type, int32_t id, const char *name = "",
                         int row = 0, int column = 0);
  // Lays the window out for drawing objects: the real layout (the axes'
  // pixels agree with the sheet's sizes), the standard object templates,
  // the window current.
  void lay_out_for_objects();
  // Lays the window out over a document of two sheets, "Second" after the
  // first, with the first current.
  void lay_out_two_sheets();

 private:
  RecalcState saved_state_{};
};

#endif
