#include "formula/sheet_ref_decode.h"

#include <cstring>

#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "sheet/document.h"
#include "sheet/sheets.h"

namespace {

int16_t read_short(const uint8_t **cursor) {
  int16_t value = static_cast<int16_t>(le_get_u16(*cursor));
  *cursor += 2;
  return value;
}

// The position of the current sheet in the current document, which
// offsets count from; -1 when there is none.
int current_position(int current_sheet) { return sheet_position(current_document, current_sheet); }

// The position `offset` sheets from the current one, or -1. With `wrap`
// it is taken modulo the number of sheets.
int offset_position(const WorksheetDocument *document, int offset, int current_sheet, bool wrap) {
  int base = current_position(current_sheet);
  if (document == nullptr || base < 0) return -1;
  int position = base + offset;
  int count = document->sheet_count;
  if (wrap && count > 0) position = ((position % count) + count) % count;
  return position;
}

// A live sheet's id, or -1.
int live_sheet(const WorksheetDocument *document, int sheet) {
  return sheet_name(document, sheet) != nullptr ? sheet : -1;
}

void set_name(LenString *out, const LenString *name) {
  int n = name != nullptr ? name[0] : 0;
  out[0] = static_cast<LenString>(n);
  if (n > 0) std::memcpy(out + 1, name + 1, static_cast<size_t>(n));
  out[n + 1] = 0;
}

// One end of a three-dimensional range in the lister's form.
void read_span_end(const WorksheetDocument *document, const uint8_t **cursor, int mode,
                   LenString *name, int *position, int current_sheet) {
  name[0] = 0;
  name[1] = 0;
  *position = -1;
  if (mode == SHEET_MODE_NAME) {
    const uint8_t *stored = *cursor;
    *cursor += 1 + stored[0];
    set_name(name, stored);
    *position = sheet_position(document, sheet_find_by_name(document, stored));
    return;
  }
  int value = read_short(cursor);
  if (document == nullptr) return;
  int sheet;
  if (mode == SHEET_MODE_INDEX) {
    sheet = live_sheet(document, value);
  } else {
    int at = value;
    if (mode == SHEET_MODE_OFFSET) {
      // Wrapped once into the sheets, as the listing shows it.
      int count = document->sheet_count;
      int base = current_position(current_sheet);
      at = base < 0 ? -1 : base + value;
      if (at >= count) at -= count;
      if (at < 0 && base >= 0) at += count;
    }
    sheet = sheet_at_position(document, at);
    // A position stands as written, a sheet there or not: the end lists
    // as the position it was typed with.
    if (mode == SHEET_MODE_POSITION) *position = value;
  }
  if (sheet < 0) return;
  *position = sheet_position(document, sheet);
  set_name(name, sheet_name(document, sheet));
}

// The sheet id a specifier of kind `kind` (SheetSpecKind) at *cursor
// names, or -1; the cursor moves past the name or the short.
int read_sheet(const WorksheetDocument *document, const uint8_t **cursor, int kind,
               int current_sheet, int wrap) {
  if (kind == SHEET_SPEC_NAME) {
    const uint8_t *name = *cursor;
    *cursor += 1 + name[0];
    return sheet_find_by_name(document, name);
  }
  int value = read_short(cursor);
  switch (kind) {
    case SHEET_SPEC_POSITION:
      return sheet_at_position(document, value);
    case SHEET_SPEC_OFFSET:
      return sheet_at_position(document, offset_position(document, value, current_sheet, wrap));
    default:
      return live_sheet(document, value);
  }
}

int kind_bits(int kind) {
  switch (kind) {
    case SHEET_SPEC_NAME:
      return SHEET_SPEC_BITS_NAME;
    case SHEET_SPEC_POSITION:
      return SHEET_SPEC_BITS_POSITION;
    case SHEET_SPEC_OFFSET:
      return SHEET_SPEC_BITS_OFFSET;
    default:
      return SHEET_SPEC_BITS_INDEX;
  }
}

// The specifier kind of a three-dimensional range end's SheetMode.
int mode_kind(int mode) {
  switch (mode) {
    case SHEET_MODE_OFFSET:
      return SHEET_SPEC_OFFSET;
    case SHEET_MODE_POSITION:
      return SHEET_SPEC_POSITION;
    case SHEET_MODE_NAME:
      return SHEET_SPEC_NAME;
    default:
      return SHEET_SPEC_INDEX;
  }
}

}  // namespace

int formula_read_sheet_ref(const WorksheetDocument *document, const uint8_t **cursor, int *sheet,
                           int current_sheet, int wrap) {
  int kind = *(*cursor)++;
  *sheet = read_sheet(document, cursor, kind, current_sheet, wrap);
  return kind_bits(kind);
}

int formula_read_sheet_span_text(const WorksheetDocument *document, const uint8_t **cursor,
                                 LenString *first_name, LenString *last_name, int *first_position,
                                 int *last_position, int current_sheet) {
  int flags = *(*cursor)++;
  read_span_end(document, cursor, (flags >> RANGE_FIRST_SHEET_SHIFT) & 3, first_name,
                first_position, current_sheet);
  read_span_end(document, cursor, (flags >> RANGE_LAST_SHEET_SHIFT) & 3, last_name, last_position,
                current_sheet);
  return flags;
}

int formula_read_sheet_span(const WorksheetDocument *document, const uint8_t **cursor, int *first,
                            int *last, int current_sheet, int wrap) {
  int flags = *(*cursor)++;
  *first = read_sheet(document, cursor, mode_kind((flags >> RANGE_FIRST_SHEET_SHIFT) & 3),
                      current_sheet, wrap);
  *last = read_sheet(document, cursor, mode_kind((flags >> RANGE_LAST_SHEET_SHIFT) & 3),
                     current_sheet, wrap);
  return flags;
}
