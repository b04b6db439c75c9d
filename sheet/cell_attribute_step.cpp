// The attribute statement's range-walker step: one cell's number-format
// word, lock bit, borders and cell format.
#include "sheet/cell_attribute.h"
#include "sheet/cell_store.h"
#include "sheet/format_family.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/range_walk.h"

namespace {

constexpr uint16_t NO_TRANSLATION = 0xffff;
// Cells linked to a sheet control keep their lock bit clear.
constexpr uint16_t LINKED_TO_CONTROL = 0x6000;

const CellAttributeChange &change = cell_attribute_change;

// An empty cell becomes a blank one with the default number format and
// cell format 0, which it now holds a reference to.
void make_blank(WorksheetDocument *document, CellSlot *slot) {
  slot->state = CELL_BLANK;
  slot->format = cell_default_format;
  slot->style = 0;
  document->cell_count++;
  doc_format_addref(document, 0);
}

// The lock bit and the borders (the range's edges in outline mode).
void change_state_and_marks(CellSlot *slot) {
  const RangeIterState &walk = range_iter;
  uint8_t state = slot->state & change.locked_mask;
  if (change.locked_value != 0 && (slot->link_flags & LINKED_TO_CONTROL) != 0) {
    cell_attribute_change.refused = true;
  } else {
    state |= change.locked_value;
  }
  slot->state = state;
  uint8_t added = change.borders_added;
  if (change.outline) {
    const uint8_t wanted = added;
    added = 0;
    if (walk.row == walk.range.first_row) added |= wanted & CELL_BORDER_TOP;
    if (walk.row == walk.range.last_row) added |= wanted & CELL_BORDER_BOTTOM;
    if (walk.column == walk.range.first_column) added |= wanted & CELL_BORDER_LEFT;
    if (walk.column == walk.range.last_column) added |= wanted & CELL_BORDER_RIGHT;
  }
  slot->marks = static_cast<uint8_t>((slot->marks & ~change.borders_removed) | added);
}

uint32_t with_rgb(uint32_t word, ColorSpec color) {
  return (word & 0xff000000u) | color_spec_rgb(color);
}
uint32_t with_fourth_byte(uint32_t word, uint8_t byte) {
  return (word & 0x00ffffffu) | (uint32_t{byte} << 24);
}

// The changed field in a copy of a format; its texts stay borrowed.
void set_field(FormatEntry *f) {
  switch (change.field) {
    case CELL_FIELD_NONE:
      f->picture = nullptr;
      break;
    case CELL_FIELD_TEXT_COLOR:
      f->text_color = color_spec_word(change.color);
      break;
    case CELL_FIELD_FONT_NAME:
      f->font_name = cell_attribute_change.font_name;
      break;
    case CELL_FIELD_BORDER_COLOR:
      f->border_color = color_spec_word(change.color);
      break;
    case CELL_FIELD_PATTERN_COLOR:
      f->pattern_color = with_rgb(f->pattern_color, change.color);
      break;
    case CELL_FIELD_BACKGROUND:
      f->background_color = color_spec_word(change.color);
      break;
    case CELL_FIELD_PATTERN:
      f->pattern_color = with_fourth_byte(f->pattern_color, change.byte_value);
      break;
    case CELL_FIELD_FONT_SIZE:
      f->font_size = change.font_size;
      break;
    case CELL_FIELD_STYLE_BITS:
      f->style_bits =
          static_cast<uint16_t>((f->style_bits & change.style_mask) | change.style_value);
      break;
    case CELL_FIELD_PICTURE:
      f->picture = cell_attribute_change.picture;
      break;
    case CELL_FIELD_BORDER_FLAG:
      f->border_color = with_fourth_byte(f->border_color, change.byte_value != 0);
      break;
    default:
      break;
  }
  f->inherit &= ~(1u << change.field);
}

// The index of the format that replaces `old` (one reference taken): the
// one found for an earlier cell, else the changed copy found or added.
int successor_format(WorksheetDocument *document, uint16_t old, uint16_t *index) {
  FormatEntry &entry = document->formats[old];
  if (entry.translation != NO_TRANSLATION) {
    *index = entry.translation;
    doc_format_addref(document, *index);
    return 1;
  }
  FormatEntry copy = entry;
  set_field(&copy);
  if (!doc_format_intern(document, &copy, index)) return 0;
  // The table may have moved.
  document->formats[old].translation = *index;
  return 1;
}

}  // namespace

int cell_attribute_step() {
  WorksheetDocument *document = range_iter.range.document;
  CellSlot *slot = range_iter.slot;
  if (slot->state == CELL_EMPTY) make_blank(document, slot);
  uint16_t *format = &slot->format;
  uint16_t *style = &slot->style;
  const uint16_t old_format = *format;
  *format = static_cast<uint16_t>((*format & change.format_mask) | change.format_value);
  if (change.field == CELL_FIELD_NONE) {
    change_state_and_marks(slot);
    const bool number_format_changed = (change.format_mask & 0xff) <= 15;
    const bool had_picture = format_family(old_format) == FAMILY_PICTURE;
    if (!number_format_changed || !had_picture) return 1;
  }
  if (*style >= document->format_count) return 1;
  uint16_t index;
  if (!successor_format(document, *style, &index)) return 0;
  doc_format_release(document, *style);
  *style = index;
  return 1;
}
