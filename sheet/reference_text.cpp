#include "sheet/reference_text.h"

#include <cstring>

#include "foundation/chartables.h"
#include "sheet/document.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

namespace {

constexpr int SHEET_REF_MAX = 0x7fff;

bool is_letter(unsigned char c) { return (CharClassTable[c] & (CC_UPPER | CC_LOWER)) != 0; }
bool is_digit(unsigned char c) { return (CharClassTable[c] & CC_DIGIT) != 0; }

// Appends characters to a LenString; false once something did not fit.
bool put(LenString *out, const char *text, size_t n) {
  if (out[0] + n > PSTR_MAX_LEN) return false;
  std::memcpy(out + 1 + out[0], text, n);
  out[0] = static_cast<LenString>(out[0] + n);
  return true;
}

bool put_str(LenString *out, const char *text) { return put(out, text, std::strlen(text)); }

bool put_number(LenString *out, int n) {
  char digits[12];
  int i = sizeof digits;
  do {
    digits[--i] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return put(out, digits + i, sizeof digits - static_cast<size_t>(i));
}

// Column letters: A..Z, AA..ZZ, AAA.. for the 0-based column.
bool put_column_letters(LenString *out, int column) {
  char letters[8];
  int i = sizeof letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters[--i] = static_cast<char>('A' + (n - 1) % 26);
  }
  return put(out, letters + i, sizeof letters - static_cast<size_t>(i));
}

bool put_cell(LenString *out, int row, int column, bool row_abs, bool column_abs, bool r1c1) {
  if (r1c1) {
    return (!row_abs || put_str(out, "$")) && put_str(out, "R") && put_number(out, row + 1) &&
           (!column_abs || put_str(out, "$")) && put_str(out, "C") && put_number(out, column + 1);
  }
  return (!column_abs || put_str(out, "$")) && put_column_letters(out, column) &&
         (!row_abs || put_str(out, "$")) && put_number(out, row + 1);
}

// The sheet part of one end: `mode` its two flag bits (RefFlagBits shifted
// down), `name` the sheet's name for a named mode.
bool put_sheet(LenString *out, int mode, int sheet, const LenString *name) {
  if (sheet == REF_TEXT_NO_SHEET) return true;
  if (mode & 2) {
    if (name == nullptr || name[0] == 0) return false;
    const char *text = reinterpret_cast<const char *>(name + 1);
    if (ref_name_is_plain(name)) return put(out, text, name[0]) && put_str(out, "!");
    char quoted[ref_quoted_size(PSTR_MAX_LEN)];
    return put(out, quoted, ref_quote_text(quoted, text, name[0])) && put_str(out, "!");
  }
  if (sheet < 0) return false;
  return ((mode & 1) == 0 || put_str(out, "$")) && put_str(out, "S") && put_number(out, sheet + 1);
}

bool in_sheet(int row, int column) {
  return row >= 0 && row <= SHEET_REF_MAX && column >= 0 && column <= SHEET_REF_MAX;
}

bool use_r1c1(int style) {
  if (style == REF_TEXT_DOCUMENT_STYLE) {
    style = REF_STYLE_A1;
    if (current_document != nullptr) style = current_document->reference_style;
  }
  return style == REF_STYLE_R1C1;
}

int finish(LenString *out, bool ok) {
  if (!ok) out[0] = 0;
  out[out[0] + 1] = 0;
  return ok ? out[0] : -1;
}

// The name of a named end from the current document; null otherwise.
const LenString *document_sheet_name(unsigned mode, int sheet) {
  return (mode & 2) && sheet != REF_TEXT_NO_SHEET ? sheet_name(current_document, sheet) : nullptr;
}

bool same_name(const LenString *a, const LenString *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return pstr_compare(a, b) == 0;
}

}  // namespace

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
    if (text[i] == '\'') out[at++] = '\'';
    out[at++] = text[i];
  }
  out[at++] = '\'';
  return at;
}

int ref_to_text(LenString *out, const LenString *sheet_name, int sheet, int row, int column,
                unsigned flags, int style) {
  out[0] = 0;
  bool ok = in_sheet(row, column) &&
            put_sheet(out, (flags & (REF_FIRST_SHEET_ABS | REF_FIRST_SHEET_NAMED)) >> 4, sheet,
                      sheet_name) &&
            put_cell(out, row, column, flags & REF_FIRST_ROW_ABS, flags & REF_FIRST_COL_ABS,
                     use_r1c1(style));
  return finish(out, ok);
}

int cell_ref_text(LenString *out, int sheet, int row, int column, unsigned flags, int style) {
  return ref_to_text(out, document_sheet_name((flags >> 4) & 3, sheet), sheet, row, column, flags,
                     style);
}

int range_ref_text_named(LenString *out, const LenString *name1, const LenString *name2, int sheet1,
                         int sheet2, int row1, int row2, int column1, int column2, unsigned flags,
                         int style) {
  out[0] = 0;
  unsigned mode1 = (flags >> 4) & 3, mode2 = (flags >> 6) & 3;
  bool r1c1 = use_r1c1(style);
  // The parser gives the last corner the first one's sheet when it has
  // none of its own, so an equal sheet part is written once.
  bool same_sheet = sheet2 == REF_TEXT_NO_SHEET ||
                    (mode1 == mode2 && ((mode1 & 2) ? same_name(name1, name2) : sheet1 == sheet2));
  bool ok =
      in_sheet(row1, column1) && in_sheet(row2, column2) &&
      put_sheet(out, static_cast<int>(mode1), sheet1, name1) &&
      put_cell(out, row1, column1, flags & REF_FIRST_ROW_ABS, flags & REF_FIRST_COL_ABS, r1c1) &&
      put_str(out, "..") &&
      (same_sheet || sheet1 == REF_TEXT_NO_SHEET ||
       put_sheet(out, static_cast<int>(mode2), sheet2, name2)) &&
      put_cell(out, row2, column2, flags & REF_LAST_ROW_ABS, flags & REF_LAST_COL_ABS, r1c1);
  return finish(out, ok);
}

int range_ref_text(LenString *out, int sheet1, int sheet2, int row1, int row2, int column1,
                   int column2, unsigned flags, int style) {
  return range_ref_text_named(out, document_sheet_name((flags >> 4) & 3, sheet1),
                              document_sheet_name((flags >> 6) & 3, sheet2), sheet1, sheet2, row1,
                              row2, column1, column2, flags, style);
}
