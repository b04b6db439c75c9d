// The attribute statement in worksheet windows: reading the change, the
// walk over the selection, and the selected objects.
#include "sheet/cell_attribute.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/picture.h"
#include "graphics/port.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "script/format_table.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/format_family.h"
#include "sheet/object_window_hooks.h"
#include "sheet/range_walk.h"
#include "sheet/repaint.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"

CellAttributeChange cell_attribute_change;

namespace {

// Sub-commands. The numbers are those of the attribute clauses that other
// targets read from the same statement.
enum SubCommand : uint8_t {
  SUB_FILL = 0,
  SUB_FONT = 3,
  SUB_ALIGNMENT = 4,
  SUB_NUMBER_FORMAT = 5,
  SUB_BORDER_COLOR = 8,
  SUB_LOCK = 9,
  SUB_BORDERS = 10,
  SUB_EVENTS = 13,
  SUB_BORDER_FLAG = 14,
};

// Sub-kinds of the fill and font sub-commands.
enum : uint8_t { FILL_COLOR = 0, FILL_BACKGROUND = 1, FILL_PATTERN = 2 };
enum : uint8_t { FONT_COLOR = 0, FONT_NAME = 1, FONT_SIZE = 2, FONT_STYLE = 3 };

constexpr uint16_t STYLE_CELL_EVENTS = 0x0100;
// Repaint options of the walk: cell formats, text formats, and what a
// border adds and a removed border reaches into.
enum : uint16_t {
  REPAINT_CELL_FORMAT = 20,
  REPAINT_TEXT_FORMAT = 118,
  REPAINT_BORDERS = 1,
  REPAINT_REMOVED_BORDER = 0x200,
};
// The listener change kind of a format change.
constexpr int NOTIFY_FORMAT = 4;

CellAttributeChange &change = cell_attribute_change;

void reset_change() {
  std::memset(&change, 0, sizeof change);
  change.style_mask = 0xffff;
  change.format_mask = 0xffff;
  change.locked_mask = 0xff;
}

// A colour argument into the change, with the flag the field takes.
int read_color(const uint8_t **cursor, CellFormatField field, uint8_t flag) {
  change.color.flag = flag;
  change.field = field;
  return arg_as_rgb(cursor, &change.color);
}

int read_byte(const uint8_t **cursor, CellFormatField field) {
  change.field = field;
  return arg_as_byte(cursor, &change.byte_value);
}

// Sub-command 0: the fill's colour, background or pattern; another
// sub-kind changes nothing.
int read_fill(const uint8_t **cursor, bool *cells) {
  switch (arg_raw_byte(cursor)) {
    case FILL_COLOR:
      return read_color(cursor, CELL_FIELD_PATTERN_COLOR, 1);
    case FILL_BACKGROUND:
      return read_color(cursor, CELL_FIELD_BACKGROUND, 0);
    case FILL_PATTERN:
      return read_byte(cursor, CELL_FIELD_PATTERN);
    default:
      *cells = false;
      return 1;
  }
}

// Sub-command 3: the font's colour, name, size or style bits; another
// sub-kind changes nothing.
int read_font(const uint8_t **cursor, bool *cells) {
  switch (arg_raw_byte(cursor)) {
    case FONT_COLOR:
      return read_color(cursor, CELL_FIELD_TEXT_COLOR, 1);
    case FONT_NAME:
      change.field = CELL_FIELD_FONT_NAME;
      if (!arg_as_string(cursor, change.font_name)) return 0;
      if (change.font_name[0] == 0)
        std::memcpy(change.font_name, attr_default_font_name, 1u + attr_default_font_name[0]);
      return 1;
    case FONT_SIZE:
      change.field = CELL_FIELD_FONT_SIZE;
      if (!arg_as_int16(cursor, &change.font_size)) return 0;
      if (change.font_size < 1 || change.font_size > CELL_FONT_SIZE_MAX) {
        report_error(ARGERR_INVALID);
        return 0;
      }
      return 1;
    case FONT_STYLE:
      change.field = CELL_FIELD_STYLE_BITS;
      return arg_as_comparison(cursor, &change.style_value, &change.style_mask);
    default:
      *cells = false;
      return 1;
  }
}

// Sub-command 5: a number format; a picture also becomes the cell
// format's picture, compiled.
int read_number_format(const uint8_t **cursor) {
  if (!arg_as_number_format(cursor, &change.format_value, &change.format_mask, change.picture))
    return 0;
  if ((change.format_mask & CELL_FORMAT_FAMILY) == 0 &&
      format_family(change.format_value) == FAMILY_PICTURE) {
    change.field = CELL_FIELD_PICTURE;
    if (compile_format_picture(change.picture) != PICTURE_COMPILED) {
      report_error(ARGERR_INVALID);
      return 0;
    }
  }
  return 1;
}

// Sub-command 10: border letters, read from the last to the first: a
// capital adds the border, a small letter removes it; O (either case)
// puts the borders on the edges of each range only.
int read_borders(const uint8_t **cursor) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  for (int i = text[0]; i >= 1; i--) {
    const char letter = static_cast<char>(text[i]);
    uint8_t bit = 0;
    switch (letter & ~0x20) {
      case 'B':
        bit = CELL_BORDER_BOTTOM;
        break;
      case 'L':
        bit = CELL_BORDER_LEFT;
        break;
      case 'R':
        bit = CELL_BORDER_RIGHT;
        break;
      case 'T':
        bit = CELL_BORDER_TOP;
        break;
      case 'O':
        change.outline = true;
        break;
      default:
        break;
    }
    const bool capital = letter >= 'A' && letter <= 'Z';
    if (capital) {
      change.borders_added |= bit;
      change.borders_removed &= static_cast<uint8_t>(~bit);
    } else {
      change.borders_removed |= bit;
      change.borders_added &= static_cast<uint8_t>(~bit);
    }
  }
  return 1;
}

// Reads the sub-command's change. *cells tells whether it changes cells.
int read_change(uint8_t sub, const uint8_t **cursor, WorksheetDocument *document, bool *cells) {
  *cells = true;
  switch (sub) {
    case SUB_FILL:
      return read_fill(cursor, cells);
    case SUB_FONT:
      return read_font(cursor, cells);
    case SUB_ALIGNMENT:
      change.format_mask = static_cast<uint16_t>(~CELL_ALIGN_MASK);
      change.format_value = static_cast<uint16_t>((arg_raw_byte(cursor) << 12) & CELL_ALIGN_MASK);
      return 1;
    case SUB_NUMBER_FORMAT:
      return read_number_format(cursor);
    case SUB_BORDER_COLOR:
      return read_color(cursor, CELL_FIELD_BORDER_COLOR, 1);
    case SUB_LOCK: {
      uint8_t on;
      if (!arg_as_byte(cursor, &on)) return 0;
      change.locked_mask = static_cast<uint8_t>(~CELL_LOCKED);
      change.locked_value = on ? CELL_LOCKED : 0;
      if (on && document != nullptr) document->protection = 1;
      return 1;
    }
    case SUB_BORDERS:
      return read_borders(cursor);
    case SUB_EVENTS: {
      uint8_t on;
      if (!arg_as_byte(cursor, &on)) return 0;
      change.field = CELL_FIELD_STYLE_BITS;
      change.style_mask = static_cast<uint16_t>(~STYLE_CELL_EVENTS);
      change.style_value = on ? STYLE_CELL_EVENTS : 0;
      return 1;
    }
    case SUB_BORDER_FLAG:
      return read_byte(cursor, CELL_FIELD_BORDER_FLAG);
    default:
      *cells = false;
      return 1;
  }
}

uint16_t repaint_options(uint8_t sub) {
  uint16_t options = sub == SUB_FONT || sub == SUB_ALIGNMENT || sub == SUB_NUMBER_FORMAT
                         ? REPAINT_TEXT_FORMAT
                         : REPAINT_CELL_FORMAT;
  if (sub == SUB_BORDERS) options |= REPAINT_BORDERS;
  if (change.borders_removed != 0) options |= REPAINT_REMOVED_BORDER;
  return options;
}

// Walks the selection with the step, every translation slot cleared
// first so that cells sharing a format share its successor. Locking
// skips the protection check: cells of a protected document may be
// locked and unlocked.
int walk_selection(WorksheetDocument *document, uint8_t sub) {
  for (int i = 0; i < document->format_count; i++) document->formats[i].translation = 0xffff;
  int flags = SEL_WALK_MAKE_CELLS;
  if (sub != SUB_LOCK) flags |= SEL_WALK_CHECK_PROTECTION;
  if (!sel_for_each_range_saved(cell_attribute_step, nullptr, flags, repaint_options(sub),
                                NOTIFY_FORMAT))
    return 0;
  if (change.refused) {
    report_error(ERR_LOCK_REFUSED);
    return 0;
  }
  return 1;
}

// Whether the statement goes on to the selected objects and text: not
// for what only cells have.
bool objects_take(uint8_t sub) {
  return sub != SUB_BORDER_COLOR && sub != SUB_LOCK && sub != SUB_BORDERS && sub != SUB_EVENTS;
}

// The statement on the window's selected objects, the window the drawing
// port meanwhile.
int apply_to_objects(WindowRecord *window, const uint8_t *block) {
  Port *saved = current_port;
  device_set_port(window);
  const int result = object_window_hooks.apply_attributes(block);
  current_port = saved;
  return result;
}

}  // namespace

int cell_attribute_command(const uint8_t *block) {
  const SheetView *view = sheet_front_view();
  WorksheetDocument *document = view != nullptr ? view->document : nullptr;
  if (document == nullptr) {
    report_error(ARGERR_NO_DOCUMENT);
    return 0;
  }
  reset_change();
  // A raw byte past the block's end fails only through the error count.
  const int32_t errors = pending_error.error_count;
  const uint8_t *cursor = block;
  const uint8_t sub = arg_raw_byte(&cursor);
  bool cells = false;
  if (!read_change(sub, &cursor, document, &cells) || pending_error.error_count != errors) return 0;
  // Cells already changed when the walk stops stay changed: the
  // document is marked modified all the same.
  int status = cells ? walk_selection(document, sub) : 1;
  if (status != 0 && objects_take(sub)) status = apply_to_objects(view->window, block);
  doc_mark_changed(document, -1, true);
  return status;
}
