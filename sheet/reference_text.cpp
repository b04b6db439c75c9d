/*
 * Builds reference text by appending pieces to a length-prefixed string, whose first byte gives
 * both the length and the place of the next piece. The cell writer empties its output, adds the
 * sheet part and the cell, then closes with a NUL. Range writers therefore build the last end in a
 * buffer of their own and append it after "..". The last end's flags lie two bits above the first
 * end's, so a shift by two lets the same cell writer serve both. The current document is read for
 * the default style and for sheet names and positions.
 */
#include "sheet/reference_text.h"

#include <algorithm>
#include <cstring>

#include "foundation/chartables.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

bool is_letter(unsigned char c) { return (CharClassTable[c] & (CC_UPPER | CC_LOWER)) != 0; }
bool is_digit(unsigned char c) { return (CharClassTable[c] & CC_DIGIT) != 0; }

// Appends to a LenString, cutting at 255 characters.
void put(LenString *out, const char *text, size_t n) {
  // The length byte gives the room left: at 250 characters a piece of 10 keeps its first 5, and at
  // 255 nothing is copied. No NUL is added here; the public writers do that once at the end.
  n = std::min(n, static_cast<size_t>(PSTR_MAX_LEN - out[0]));
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = static_cast<LenString>(out[0] + n);
}

void put_str(LenString *out, const char *text) { put(out, text, std::strlen(text)); }

void put_index(LenString *out, int index, int letters) {
  char text[REF_INDEX_TEXT_SIZE];
  put(out, text, static_cast<size_t>(ref_index_text(text, index, letters)));
}

// The sheet part of one end: the name when the end is named and has one,
// else its position.
void put_sheet(LenString *out, const LenString *name, int position, unsigned flags) {
  // An end flagged as named but without a name falls through to its position, and then gets no "$"
  // even when its absolute bit is set.
  if ((flags & REF_FIRST_SHEET_NAMED) && name != nullptr && name[0] > 0) {
    ref_append_name(out, name);
    put_str(out, "!");
  } else if (position >= 0) {
    if ((flags & (REF_FIRST_SHEET_ABS | REF_FIRST_SHEET_NAMED)) == REF_FIRST_SHEET_ABS) {
      put_str(out, "$");
    }
    put_str(out, "S");
    // Positions are 0..32766: the index form writes them + 1.
    put_index(out, position, 0);
  }
}

int resolve_style(int style) {
  if (style != REF_TEXT_DOCUMENT_STYLE) return style;
  if (current_document == nullptr) return REF_STYLE_A1;
  return current_document->reference_style;
}

bool name_given(const LenString *name) { return name != nullptr && name[0] > 0; }

// The bits of the last end moved down to the first end's places.
unsigned last_end_bits(unsigned flags) { return (flags >> 2) & 0x33; }

}  // namespace

int ref_index_text(char *buffer, int index, int letters) {
  // The mask keeps n within 1..32768, so there is at least one character and at most five, which
  // fit with the NUL; index -1 gives 32768.
  int n = (index & SHEET_INDEX_MASK) + 1;
  char text[REF_INDEX_TEXT_SIZE];
  int i = static_cast<int>(sizeof text);
  if (letters) {
    // Letters have no zero digit, hence the n - 1: index 25 gives n = 26 and "Z"; index 26 gives n
    // = 27, an "A", then n = 1 and a second "A".
    for (; n > 0; n = (n - 1) / 26) text[--i] = static_cast<char>('A' + (n - 1) % 26);
  } else {
    for (; n > 0; n /= 10) text[--i] = static_cast<char>('0' + n % 10);
  }
  int length = static_cast<int>(sizeof text) - i;
  std::memcpy(buffer, text + i, static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

int ref_to_text(LenString *out, const LenString *sheet_name, int sheet_position, int row,
                int column, unsigned flags, int style) {
  out[0] = 0;
  put_sheet(out, sheet_name, sheet_position, flags);
  if (resolve_style(style) == REF_STYLE_R1C1) {
    if (flags & REF_FIRST_ROW_ABS) put_str(out, "$");
    put_str(out, "R");
    put_index(out, row, 0);
    if (flags & REF_FIRST_COL_ABS) put_str(out, "$");
    put_str(out, "C");
    put_index(out, column, 0);
  } else {
    if (flags & REF_FIRST_COL_ABS) put_str(out, "$");
    put_index(out, column, 1);
    if (flags & REF_FIRST_ROW_ABS) put_str(out, "$");
    put_index(out, row, 0);
  }
  // The text stops at 255 characters, so the NUL lands at byte 256 at the latest, the last one of
  // REF_TEXT_SIZE.
  out[out[0] + 1] = 0;
  return out[0];
}

int cell_ref_text(LenString *out, int sheet, int row, int column, unsigned flags, int style) {
  if (current_document == nullptr || sheet == REF_TEXT_NO_SHEET) {
    return ref_to_text(out, nullptr, -1, row, column, flags & 0x0F, style);
  }
  return ref_to_text(out, sheet_name(current_document, sheet),
                     sheet_position(current_document, sheet), row, column, flags, style);
}

int range_ref_text(LenString *out, int first_sheet, int last_sheet, int first_row, int last_row,
                   int first_column, int last_column, unsigned flags, int style) {
  cell_ref_text(out, first_sheet, first_row, first_column, flags, style);
  // Equal corners still make a range when their flags differ: with only the last end absolute, A1
  // gives "A1..$A$1".
  if (first_sheet == last_sheet && first_row == last_row && first_column == last_column &&
      (flags & 0x33) == last_end_bits(flags)) {
    return out[0];
  }
  LenString last[REF_TEXT_SIZE];
  if (first_sheet == last_sheet) {
    cell_ref_text(last, REF_TEXT_NO_SHEET, last_row, last_column, (flags >> 2) & 0x03, style);
  } else {
    cell_ref_text(last, last_sheet, last_row, last_column, flags >> 2, style);
  }
  put_str(out, "..");
  put(out, reinterpret_cast<const char *>(last + 1), last[0]);
  out[out[0] + 1] = 0;
  return out[0];
}

int range_ref_text_named(LenString *out, const LenString *first_name, const LenString *last_name,
                         int first_position, int last_position, int first_row, int last_row,
                         int first_column, int last_column, unsigned flags, int style) {
  // A given name makes its end named; a named end without one is not.
  flags &= 0xFF;
  if (name_given(first_name)) {
    flags = (flags & ~0x10u) | 0x20u;
  } else if (flags & 0x20) {
    // Both sheet bits go, so the end counts as a relative position when the two ends are compared
    // below.
    flags &= ~0x30u;
  }
  if (name_given(last_name)) {
    flags = (flags & ~0x40u) | 0x80u;
  } else if (flags & 0x80) {
    flags &= ~0xC0u;
  }
  // The first end.
  ref_to_text(out, first_name, first_position, first_row, first_column, flags, style);
  // A last end on the first end's sheet drops its sheet part.
  if (((flags >> 6) & 3) == ((flags >> 4) & 3)) {
    // Names match without regard to case, so "Data" and "DATA" drop the second. Different names
    // both stay even at equal positions, because the other branch clears only the position.
    if (name_given(first_name) && name_given(last_name) &&
        pstr_compare_nocase(first_name, last_name) == 0) {
      last_name = nullptr;
      last_position = -1;
    } else if (first_position == last_position) {
      last_position = -1;
    }
  }
  // One cell, unless the last end still names a sheet of its own.
  if (first_row == last_row && first_column == last_column && last_position == -1 &&
      !name_given(last_name) && (flags & 0x33) == last_end_bits(flags)) {
    return out[0];
  }
  LenString last[REF_TEXT_SIZE];
  // The named bit may still be set for a dropped sheet, but a null name with position -1 writes no
  // sheet part.
  ref_to_text(last, last_name, last_position, last_row, last_column, flags >> 2, style);
  put_str(out, "..");
  put(out, reinterpret_cast<const char *>(last + 1), last[0]);
  out[out[0] + 1] = 0;
  return out[0];
}

bool ref_name_is_plain(const LenString *name) {
  if (name[0] == 0 || !is_letter(name[1])) return false;
  for (int i = 2; i <= name[0]; i++) {
    unsigned char c = name[i];
    if (c == '.' && name[i - 1] == '.') return false;
    if (!is_letter(c) && !is_digit(c) && c != '_' && c != '.') return false;
  }
  return true;
}

size_t ref_quote_text(char *out, const char *text, size_t n) {
  size_t at = 0;
  out[at++] = '\'';
  for (size_t i = 0; i < n; i++) {
    // The text it's, 4 characters, becomes 'it''s', 7 characters. No NUL follows, so callers rely
    // on the returned length.
    if (text[i] == '\'') out[at++] = '\'';
    out[at++] = text[i];
  }
  out[at++] = '\'';
  return at;
}

void ref_append_name(LenString *out, const LenString *name) {
  if (ref_name_is_plain(name)) {
    put(out, reinterpret_cast<const char *>(name + 1), name[0]);
    return;
  }
  // A name of 255 quotes needs 512 bytes, more than `out` can hold, so the quoted form is built
  // apart and cut by put.
  char quoted[ref_quoted_size(PSTR_MAX_LEN)];
  put(out, quoted, ref_quote_text(quoted, reinterpret_cast<const char *>(name + 1), name[0]));
}
