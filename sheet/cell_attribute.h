// The attribute statement in worksheet windows: one formatting attribute
// of the selected cells changes at a time. A cell's look lives in three
// places: its number-format word (alignment, number format), its kind
// byte and marks (lock bit, borders), and its cell format, an entry of the
// document's shared, reference-counted format table. A cell format is never
// edited in place: the cell moves to an entry equal to its old one but for
// the changed attribute, and every cell that shared the old entry moves to
// the same new one.
#ifndef VORLA_SHEET_CELL_ATTRIBUTE_H
#define VORLA_SHEET_CELL_ATTRIBUTE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/color_spec.h"

struct SheetView;

// The cell-format field a statement changes (its inherit bit is the same
// number). Stored in documents as inherit bits: do not renumber.
enum CellFormatField : int16_t {
  CELL_FIELD_NONE = 0,  // no field; with a number format replacing a
                        // picture: the picture text goes
  CELL_FIELD_TEXT_COLOR = 1,
  CELL_FIELD_FONT_NAME = 2,
  CELL_FIELD_BORDER_COLOR = 3,
  CELL_FIELD_PATTERN_COLOR = 4,
  CELL_FIELD_BACKGROUND = 5,
  CELL_FIELD_PATTERN = 6,
  CELL_FIELD_FONT_SIZE = 7,
  CELL_FIELD_STYLE_BITS = 8,
  CELL_FIELD_PICTURE = 9,
  CELL_FIELD_BORDER_FLAG = 10,
};

// Cell borders in the marks byte.
enum : uint8_t {
  CELL_BORDER_LEFT = 1,
  CELL_BORDER_RIGHT = 2,
  CELL_BORDER_TOP = 4,
  CELL_BORDER_BOTTOM = 8,
};

// The largest font size in points a cell format takes.
constexpr int CELL_FONT_SIZE_MAX = 1638;

// Sub-commands. The numbers are those of the attribute clauses that other
// targets read from the same statement.
enum CellAttributeSub : uint8_t {
  ATTR_SUB_FILL = 0,
  ATTR_SUB_FONT = 3,
  ATTR_SUB_ALIGNMENT = 4,
  ATTR_SUB_NUMBER_FORMAT = 5,
  ATTR_SUB_BORDER_COLOR = 8,
  ATTR_SUB_LOCK = 9,
  ATTR_SUB_BORDERS = 10,
  ATTR_SUB_EVENTS = 13,
  ATTR_SUB_BORDER_FLAG = 14,
};

// What one statement changes, read before the walk and applied to every
// cell. Unchanged parts keep all-ones masks and zero values.
struct CellAttributeChange {
  int16_t field;  // CellFormatField
  ColorSpec color;
  uint8_t byte_value;
  int16_t font_size;
  LenString font_name[PSTR_MAX_LEN + 2];
  LenString picture[PSTR_MAX_LEN + 2];  // compiled
  uint16_t style_value;
  uint16_t style_mask;
  uint16_t format_value;
  uint16_t format_mask;
  uint8_t locked_value;
  uint8_t locked_mask;
  uint8_t borders_added;
  uint8_t borders_removed;
  bool outline;  // borders on each range's edges only
  bool refused;  // a control-linked cell kept its lock bit clear
};

// The change of the statement under way.
extern CellAttributeChange cell_attribute_change;

// Applies cell_attribute_change, read for sub-command `sub`, to the
// view's selection (when `cells`), then to its selected objects, which
// read the statement `block` themselves, and marks the document
// modified. 1 done; 0 with the error posted (a protection check or a full
// format table ends the walk, the cells already changed stay changed; 998
// when a control-linked cell refused its lock, the other cells changed
// all the same).
int cell_attribute_apply(const SheetView *view, uint8_t sub, bool cells, const uint8_t *block);

// The range-walker step that applies cell_attribute_change to the current
// cell: an empty cell becomes a blank one first. 0 (error posted) when
// the format table cannot take a new entry.
int cell_attribute_step();

#endif
