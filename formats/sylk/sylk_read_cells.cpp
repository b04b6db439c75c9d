// The C records of SYLK files: a cell's value, formula, protection or a
// copy of another cell's formula.
#include <algorithm>
#include <cstring>
#include <string>

#include "data/messages.h"
#include "formats/sylk/r1c1.h"
#include "formats/sylk/sylk_escape.h"
#include "formats/sylk/sylk_read_impl.h"
#include "formula/compile.h"
#include "formula/compile_state.h"
#include "formula/error_names.h"
#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "sheet/cell_copy.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/reference_text.h"
#include "sheet/row_table.h"

namespace {

constexpr uint16_t CELL_HIDDEN = 0x0800;
// Days between the 1904 date system of SYLK files and ours.
constexpr double DATE_OFFSET = 1462;
constexpr int FIRST_DATE_KIND = 5;
constexpr int LAST_DATE_KIND = 9;

enum ValueKind { VALUE_NONE, VALUE_NUMBER, VALUE_TEXT, VALUE_ERROR, VALUE_FORMULA };

struct CellRecord {
  ValueKind kind = VALUE_NONE;
  bool formula_seen = false;  // ;E came: a K value is a number
  bool shared = false;
  double number = 0;
  bool has_number = false;  // a K number came
  uint16_t error = 0;       // a K error value (#N/A and the others)
  bool has_error = false;
  LenString text[PSTR_MAX_LEN + 2] = {};
  uint8_t code[COMPILE_CODE_MAX] = {};
  int code_length = 0;
  uint8_t flags = 0;  // the cell's locked bit
};

// `text` with every ";;" made ";", at most 255 characters (the cut is
// marked for the notice of cut fields).
void undoubled(const char *from, const char *to, LenString *out) {
  int n = 0;
  for (const char *p = from; p < to; p++) {
    if (*p == ';' && p + 1 < to && p[1] == ';') p++;
    if (n == PSTR_MAX_LEN) {
      import_field_cut = 1;
      break;
    }
    out[1 + n++] = static_cast<LenString>(*p);
  }
  out[0] = static_cast<LenString>(n);
  out[1 + n] = 0;
}

// A K value that is no text: TRUE, FALSE or a real read with a point.
// False when no number is there.
bool number_value(const char *text, double *out) {
  if (std::strcmp(text, "TRUE") == 0 || std::strcmp(text, "FALSE") == 0) {
    *out = text[0] == 'T' ? 1 : 0;
    return true;
  }
  IntlPointGuard point;
  const char *cursor = text;
  text_to_real(&cursor, out);
  return cursor != text;
}

enum KStep { K_DONE, K_NEXT_LINE };

KStep value_field(CellRecord *c, SylkField *field) {
  if (c->shared) return K_DONE;
  const char *p = field->value;
  while (*p == ' ' || *p == '\t') p++;
  if (*p != '"' || c->formula_seen) {
    size_t length = 0;
    if (error_by_counterpart(p, &c->error, &length) && p[length] == '\0') {
      c->has_error = true;
      if (c->kind == VALUE_NONE) c->kind = VALUE_ERROR;
      return K_DONE;
    }
    double number = 0;
    if (!number_value(p, &number)) return K_DONE;
    c->number = number;
    c->has_number = true;
    if (c->kind == VALUE_NONE) c->kind = VALUE_NUMBER;
    return K_DONE;
  }
  const char *open = p + 1;
  const char *close = std::strrchr(open, '"');
  if (close == nullptr) {
    if (std::strchr(field->rest, '"') == nullptr) return K_NEXT_LINE;
    close = open + std::strlen(open);
  }
  undoubled(open, close, c->text);
  c->kind = VALUE_TEXT;
  return K_DONE;
}

// The reference text of the reader's cell, for the question about it.
void cell_subject(const SylkReader *r, LenString *out) {
  cell_ref_text(out, REF_TEXT_NO_SHEET, r->row, r->column, 0, REF_TEXT_DOCUMENT_STYLE);
}

bool formula_field(SylkReader *r, CellRecord *c, const SylkField *field) {
  c->formula_seen = true;
  std::string text;
  const char *end = field->value + std::strlen(field->value);
  for (const char *p = field->value; p < end; p++) {
    if (*p == ';' && p + 1 < end && p[1] == ';') p++;
    text.push_back(*p);
  }
  int length = 0;
  {
    CurrentCellGuard saved;
    current_sheet = static_cast<int16_t>(r->sheet);
    current_row = static_cast<int16_t>(r->row);
    current_column = static_cast<int16_t>(r->column);
    length = sylk_compile_formula(text.c_str(), c->code, r->a1_formulas);
    compile_error = 0;
  }
  if (length > 0) {
    c->code_length = length;
    c->kind = VALUE_FORMULA;
    return true;
  }
  LenString subject[REF_TEXT_SIZE];
  cell_subject(r, subject);
  if (!sylk_read_problem(r, MSG_SYLK_FORMULA, subject)) return false;
  undoubled(field->value, end, c->text);
  c->kind = VALUE_TEXT;
  return true;
}

// Reads one field into the record; false when the import must end.
bool cell_field(SylkReader *r, CellRecord *c, SylkField *field, char **cursor) {
  int index = 0;
  switch (field->letter) {
    case 'Y':
      if (sylk_index(field->value, &index)) r->row = index;
      return true;
    case 'X':
      if (sylk_index(field->value, &index)) r->column = index;
      return true;
    case 'R':
      if (sylk_index(field->value, &index)) r->share_row = index;
      return true;
    case 'C':
      if (sylk_index(field->value, &index)) r->share_column = index;
      return true;
    case 'K':
      if (value_field(c, field) == K_DONE) return true;
      // The text goes on past the line: its value is dropped and the
      // record's fields go on on the next line (none at the end).
      if (char *line = nullptr; r->source(&line)) *cursor = line;
      return true;
    case 'E':
      return formula_field(r, c, field);
    case 'P':
      if (r->protection_convention) c->flags = CELL_LOCKED;
      return true;
    case 'N':
      c->flags = 0;
      return true;
    case 'S':
      c->shared = true;
      c->kind = VALUE_NONE;
      return true;
    default:
      return true;
  }
}

// Step 1: the cell takes the formula of the cell ;R ;C names.
bool copy_shared(const SylkReader *r) {
  WorksheetDocument *d = current_document;
  if (r->share_row == r->row && r->share_column == r->column) return true;
  int first = r->column, last = r->column;
  if (r->last_column >= 0) {
    first = std::min(first, r->first_column);
    last = std::max(last, r->last_column);
  }
  if (!cell_make_room(d, r->sheet, r->row, first, last) ||
      !cell_make_room(d, r->sheet, r->row, r->column, r->column))
    return false;
  return cell_copy(d, r->sheet, r->share_row, r->share_column, d, r->sheet, r->row, r->column,
                   COPY_WHOLE) != 0;
}

// A formula's K number or error is its value until the recalculation.
void keep_current_value(const SylkReader *r, const CellRecord *c, double number) {
  WorksheetDocument *d = current_document;
  CellSlot *slot = cell_slot_find(d, r->sheet, r->row, r->column);
  if (slot == nullptr || cell_kind(slot->state) != CELL_NUMBER) return;
  CellImage image{};
  cell_unpack(slot, &image);
  if (c->has_error) {
    image.state = static_cast<uint8_t>((image.state & ~CELL_KIND_MASK) | CELL_ERROR);
    image.value.error = c->error;
  } else {
    image.value.number = number;
  }
  cell_pack(&image, slot);
}

// Step 2: a value into the cell, its attribute word kept but the hidden
// bit, its format entry kept.
bool store_value(const SylkReader *r, CellRecord *c) {
  WorksheetDocument *d = current_document;
  CellSlot *slot = cell_slot_find(d, r->sheet, r->row, r->column);
  CellImage old{};
  old.format = cell_default_format;
  if (slot != nullptr) cell_unpack(slot, &old);
  const int kind = (old.format & CELL_FORMAT_FAMILY) >> 4;
  CellImage image{};
  image.state = c->flags;
  image.format = static_cast<uint16_t>(old.format & ~CELL_HIDDEN);
  image.style = old.style;
  image.value.number = c->number;
  if (kind >= FIRST_DATE_KIND && kind <= LAST_DATE_KIND) image.value.number += DATE_OFFSET;
  doc_format_addref(d, old.style);
  if (slot != nullptr) cell_remove_content(d, slot, 1, r->sheet, r->row, r->column);
  foundation_hooks.show_busy();
  int ok = 0;
  switch (c->kind) {
    case VALUE_NUMBER:
      ok = store_cell(d, r->sheet, r->row, r->column, nullptr, &image, STORE_NUMBER, 0);
      break;
    case VALUE_TEXT:
      ok = store_cell(d, r->sheet, r->row, r->column, c->text, &image, STORE_TEXT, 0);
      break;
    case VALUE_ERROR:
      image.value.error = c->error;
      ok = store_cell(d, r->sheet, r->row, r->column, nullptr, &image, STORE_ERROR, 0);
      break;
    default:
      ok = store_cell(d, r->sheet, r->row, r->column, c->code, &image, STORE_FORMULA,
                      static_cast<size_t>(c->code_length));
      break;
  }
  doc_format_release(d, old.style);
  if (ok && c->kind == VALUE_FORMULA && (c->has_number || c->has_error))
    keep_current_value(r, c, image.value.number);
  return ok != 0;
}

// Step 3: only the protection of the cell changes.
bool store_protection(const SylkReader *r, const CellRecord *c) {
  WorksheetDocument *d = current_document;
  CellSlot *slot = cell_slot_obtain(d, r->sheet, r->row, r->column);
  if (slot == nullptr) return false;
  CellImage image{};
  cell_unpack(slot, &image);
  image.state = static_cast<uint8_t>((image.state & ~CELL_LOCKED) | c->flags);
  image.format = static_cast<uint16_t>(image.format & ~CELL_HIDDEN);
  cell_pack(&image, slot);
  return true;
}

}  // namespace

bool sylk_read_cell(SylkReader *r, char *fields) {
  CellRecord c;
  SylkField field{};
  char *cursor = fields;
  while (sylk_next_field(&cursor, &field)) {
    if (field.letter < 'C' || field.letter > 'Y') continue;
    char *next = cursor;
    if (!cell_field(r, &c, &field, &next)) return false;
    if (next != cursor) {
      sylk_unescape_line(next);
      cursor = std::strchr(next, ';');
      if (cursor == nullptr) cursor = next + std::strlen(next);
    }
  }
  if (c.shared) return copy_shared(r);
  if (c.kind != VALUE_NONE) return store_value(r, &c);
  return store_protection(r, &c);
}
