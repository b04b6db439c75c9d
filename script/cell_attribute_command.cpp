// The attribute statement's arguments: the change of one attribute, read
// into the change record before the model walks the selection with it.
#include "script/cell_attribute_command.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/picture.h"
#include "script/arg_attributes.h"
#include "script/args.h"
#include "sheet/cell_attribute.h"
#include "sheet/cell_storage.h"
#include "sheet/current_window.h"
#include "sheet/format_family.h"
#include "sheet/sheet_view.h"

namespace {

// Sub-kinds of the fill and font sub-commands.
enum : uint8_t { FILL_COLOR = 0, FILL_BACKGROUND = 1, FILL_PATTERN = 2 };
enum : uint8_t { FONT_COLOR = 0, FONT_NAME = 1, FONT_SIZE = 2, FONT_STYLE = 3 };

constexpr uint16_t STYLE_CELL_EVENTS = 0x0100;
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
    case ATTR_SUB_FILL:
      return read_fill(cursor, cells);
    case ATTR_SUB_FONT:
      return read_font(cursor, cells);
    case ATTR_SUB_ALIGNMENT:
      change.format_mask = static_cast<uint16_t>(~CELL_ALIGN_MASK);
      change.format_value = static_cast<uint16_t>((arg_raw_byte(cursor) << 12) & CELL_ALIGN_MASK);
      return 1;
    case ATTR_SUB_NUMBER_FORMAT:
      return read_number_format(cursor);
    case ATTR_SUB_BORDER_COLOR:
      return read_color(cursor, CELL_FIELD_BORDER_COLOR, 1);
    case ATTR_SUB_LOCK: {
      uint8_t on;
      if (!arg_as_byte(cursor, &on)) return 0;
      change.locked_mask = static_cast<uint8_t>(~CELL_LOCKED);
      change.locked_value = on ? CELL_LOCKED : 0;
      if (on && document != nullptr) document->protection = 1;
      return 1;
    }
    case ATTR_SUB_BORDERS:
      return read_borders(cursor);
    case ATTR_SUB_EVENTS: {
      uint8_t on;
      if (!arg_as_byte(cursor, &on)) return 0;
      change.field = CELL_FIELD_STYLE_BITS;
      change.style_mask = static_cast<uint16_t>(~STYLE_CELL_EVENTS);
      change.style_value = on ? STYLE_CELL_EVENTS : 0;
      return 1;
    }
    case ATTR_SUB_BORDER_FLAG:
      return read_byte(cursor, CELL_FIELD_BORDER_FLAG);
    default:
      *cells = false;
      return 1;
  }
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
  return cell_attribute_apply(view, sub, cells, block);
}
