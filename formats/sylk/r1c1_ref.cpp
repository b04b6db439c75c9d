// One R1C1 reference of SYLK formula text: an optional document name and
// "!", a row part "R" and a column part "C" (each the letter alone, a
// bracketed signed offset or a 1-based number, optionally ":" and a second
// value spanning to it), and optionally ":" and a second corner; and one
// A1 reference, as LibreOffice writes its SYLK formulas.
#include <cctype>
#include <cstring>

#include "formats/sylk/r1c1.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/reference.h"

namespace {

// One end of the row or column span: absolute number or offset.
struct PartEnd {
  int value = 0;  // absolute index, or offset from the own cell
  bool absolute = false;
};

// The two ends of the rows and of the columns, and which parts were given.
struct RefParts {
  PartEnd row[2];
  PartEnd column[2];
  bool has_row = false;
  bool has_column = false;
};

bool read_number(const char **p, int *out) {
  if (!std::isdigit(static_cast<unsigned char>(**p))) return false;
  long n = 0;
  while (std::isdigit(static_cast<unsigned char>(**p))) {
    n = n * 10 + (**p - '0');
    if (n > SHEET_LAST_ROW + 1L) return false;  // beyond any row or column
    ++*p;
  }
  *out = static_cast<int>(n);
  return true;
}

// A value of a part: "[" signed number "]", a number, or nothing (offset
// 0). The value is checked against the sheet from the own index `own`.
bool read_value(const char **p, int own, PartEnd *end) {
  *end = PartEnd{};
  if (**p == '[') {
    ++*p;
    int sign = 1;
    if (**p == '+' || **p == '-') sign = *(*p)++ == '-' ? -1 : 1;
    int n;
    if (!read_number(p, &n) || **p != ']') return false;
    ++*p;
    end->value = sign * n;
  } else if (std::isdigit(static_cast<unsigned char>(**p))) {
    int n;
    if (!read_number(p, &n) || n < 1) return false;
    end->value = n - 1;
    end->absolute = true;
  }
  int position = end->absolute ? end->value : own + end->value;
  return position >= 0 && position <= SHEET_LAST_ROW;
}

// A part after its letter; `corner` 0 or 1. A span (":" and a value) sets
// the last end as well.
bool read_part(const char **p, int corner, int own, PartEnd ends[2]) {
  if (!read_value(p, own, &ends[corner])) return false;
  if (corner == 0) ends[1] = ends[0];
  if (**p == ':' && ((*p)[1] == '[' || std::isdigit(static_cast<unsigned char>((*p)[1])))) {
    ++*p;
    return read_value(p, own, &ends[1]);
  }
  return true;
}

int position(const PartEnd &end, int own) { return end.absolute ? end.value : own + end.value; }

// Puts the ends in order of their positions, the absolute marks with them.
void order_ends(PartEnd ends[2], int own) {
  if (position(ends[0], own) > position(ends[1], own)) {
    PartEnd t = ends[0];
    ends[0] = ends[1];
    ends[1] = t;
  }
}

bool read_corners(const char *p, RefParts *parts) {
  int corner = 0;
  while (*p != '\0') {
    int c = std::tolower(static_cast<unsigned char>(*p++));
    if (c == 'r') {
      if (!read_part(&p, corner, current_row, parts->row)) return false;
      parts->has_row = true;
    } else if (c == 'c') {
      if (!read_part(&p, corner, current_column, parts->column)) return false;
      parts->has_column = true;
    } else if (c == ':' && corner == 0) {
      // The second corner's parts begin as the own cell's.
      corner = 1;
      parts->row[1] = PartEnd{};
      parts->column[1] = PartEnd{};
    } else {
      return false;
    }
  }
  return parts->has_row || parts->has_column;
}

// A reference without a column part spans whole rows, one without a row
// part whole columns.
void widen_missing_part(RefParts *parts) {
  PartEnd *ends = !parts->has_column ? parts->column : !parts->has_row ? parts->row : nullptr;
  if (ends == nullptr) return;
  ends[0] = PartEnd{0, true};
  ends[1] = PartEnd{ends == parts->row ? SHEET_LAST_ROW : SHEET_LAST_COLUMN, true};
}

// Splits "document!reference" at the last "!". 0 for an empty or too long
// document name.
bool split_document(const char **text, int *external, LenString *document) {
  const char *bang = std::strrchr(*text, '!');
  *external = bang != nullptr;
  if (bang == nullptr) return true;
  size_t n = static_cast<size_t>(bang - *text);
  if (n == 0 || n > PSTR_MAX_LEN) return false;
  if (document != nullptr) {
    document[0] = static_cast<LenString>(n);
    std::memcpy(document + 1, *text, n);
  }
  *text = bang + 1;
  return true;
}

// One A1 cell of `n` characters at `text`, read by the reference
// parser's cell reader ("$" before an absolute column or row).
bool read_a1_cell(const char *text, size_t n, PartEnd *row, PartEnd *column) {
  if (n == 0 || n > PSTR_MAX_LEN) return false;
  LenString token[PSTR_MAX_LEN + 2];
  token[0] = static_cast<LenString>(n);
  std::memcpy(token + 1, text, n);
  ref_flags = 0;
  if (!ref_parse_cell(token, 1)) return false;
  const RangeRef &r = name_range.range;
  row->absolute = (ref_flags & REF_LAST_ROW_ABS) != 0;
  column->absolute = (ref_flags & REF_LAST_COL_ABS) != 0;
  row->value = row->absolute ? r.last_row : r.last_row - current_row;
  column->value = column->absolute ? r.last_column : r.last_column - current_column;
  return true;
}

// Orders the ends and writes them out with their absolute marks.
void finish_range(RefParts *parts, R1C1Range *range, uint16_t *flags) {
  order_ends(parts->row, current_row);
  order_ends(parts->column, current_column);
  *range = R1C1Range{
      static_cast<int16_t>(parts->row[0].value), static_cast<int16_t>(parts->row[1].value),
      static_cast<int16_t>(parts->column[0].value), static_cast<int16_t>(parts->column[1].value)};
  *flags =
      static_cast<uint16_t>((parts->row[0].absolute ? 1 : 0) | (parts->column[0].absolute ? 2 : 0) |
                            (parts->row[1].absolute ? 4 : 0) | (parts->column[1].absolute ? 8 : 0));
}

}  // namespace

int sylk_parse_r1c1_ref(const char *text, R1C1Range *range, uint16_t *flags, int *external,
                        LenString *document) {
  RefParts parts;
  if (!split_document(&text, external, document) || !read_corners(text, &parts)) return 0;
  widen_missing_part(&parts);
  finish_range(&parts, range, flags);
  return 1;
}

int sylk_parse_a1_ref(const char *text, R1C1Range *range, uint16_t *flags) {
  RefParts parts;
  const char *colon = std::strchr(text, ':');
  const size_t first = colon != nullptr ? static_cast<size_t>(colon - text) : std::strlen(text);
  if (!read_a1_cell(text, first, &parts.row[0], &parts.column[0])) return 0;
  parts.row[1] = parts.row[0];
  parts.column[1] = parts.column[0];
  if (colon != nullptr &&
      !read_a1_cell(colon + 1, std::strlen(colon + 1), &parts.row[1], &parts.column[1]))
    return 0;
  finish_range(&parts, range, flags);
  return 1;
}
