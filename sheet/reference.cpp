#include "sheet/reference.h"

#include <cstring>

#include "foundation/chartables.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/sheets.h"

RefSpec name_range;
RefSpec ref_result;
uint8_t ref_flags = 0;
LenString ref_document_name[PSTR_MAX_LEN + 2];

namespace {

// Row and column numbers are 1-based in text; above this they overflow.
constexpr int REF_NUMBER_MAX = 32768;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return static_cast<char>(UpperCaseTable[static_cast<unsigned char>(c)]); }

// Scans one token at *cursor into `out` (a LenString with a NUL after it)
// and leaves the cursor on the character that ended it. A leading quote
// and then a leading "[" open a quoted and a bracketed token; neither is
// copied, nor the closing quote or "]", and a doubled quote inside quotes
// is one quote. Outside quotes and brackets "!", ":" and ".." end the
// token; after a closing quote or "]" any character does. False for a
// token of more than 255 characters.
bool ref_scan_token(const char **cursor, LenString *out) {
  const char *p = *cursor;
  bool in_quotes = false, in_brackets = false, closed = false;
  int n = 0;
  if (*p == '\'') in_quotes = true, p++;
  if (*p == '[') in_brackets = true, p++;
  while (*p != '\0' && !closed) {
    char c = *p;
    if (in_brackets && c == ']') {
      in_brackets = false;
      closed = !in_quotes;
      p++;
      continue;
    }
    if (in_quotes && !in_brackets && c == '\'') {
      if (p[1] != '\'') {
        in_quotes = false;
        closed = true;
        p++;
        continue;
      }
      p++;  // a doubled quote: copy one
    } else if (!in_quotes && !in_brackets && (c == '!' || c == ':' || (c == '.' && p[1] == '.'))) {
      break;
    }
    if (n == PSTR_MAX_LEN) return false;
    out[++n] = static_cast<LenString>(*p++);
  }
  out[0] = static_cast<LenString>(n);
  out[n + 1] = 0;
  *cursor = p;
  return true;
}

// Reads a run of ASCII digits at t[*pos]; the number, 0 when the run is
// empty or the number exceeds REF_NUMBER_MAX.
int ref_parse_digits(const LenString *t, int *pos) {
  int value = 0;
  bool overflow = false;
  int start = *pos;
  while (*pos < t[0] && is_digit(static_cast<char>(t[*pos + 1]))) {
    value = value * 10 + (t[*pos + 1] - '0');
    if (value > REF_NUMBER_MAX) overflow = true, value = REF_NUMBER_MAX + 1;
    (*pos)++;
  }
  return (*pos == start || overflow) ? 0 : value;
}

char at(const LenString *t, int pos) { return pos < t[0] ? static_cast<char>(t[pos + 1]) : '\0'; }

// Whether the token is in R1C1 form: after an optional numbered sheet part,
// an "R" followed by digits and then by a further character.
bool token_is_r1c1(const LenString *t) {
  int pos = 0;
  if (at(t, pos) == '$') pos++;
  if (upper(at(t, pos)) == 'S' && is_digit(at(t, pos + 1))) {
    pos++;
    while (is_digit(at(t, pos))) pos++;
  }
  for (; pos < t[0]; pos++) {
    if (upper(at(t, pos)) != 'R' || !is_digit(at(t, pos + 1))) continue;
    int end = pos + 1;
    while (is_digit(at(t, end))) end++;
    if (end < t[0]) return true;
  }
  return false;
}

// Parses the token as a cell into the last end of name_range and the last
// end's bits of ref_flags. A numbered sheet part is read only when the end
// has no sheet name; in A1 form only when the cell follows it (S1 alone is
// the cell S1).
bool ref_parse_cell(const LenString *t, bool sheet_named) {
  bool r1c1 = token_is_r1c1(t);
  int pos = 0;
  int sheet_number = 0;
  uint8_t flags = 0;
  if (!sheet_named) {
    int p = pos;
    bool absolute = at(t, p) == '$';
    if (absolute) p++;
    if (upper(at(t, p)) == 'S' && is_digit(at(t, p + 1))) {
      p++;
      int number = ref_parse_digits(t, &p);
      if (r1c1 || p < t[0]) {
        if (number == 0) return false;
        sheet_number = number;
        pos = p;
        if (absolute) flags |= REF_LAST_SHEET_ABS;
      }
    }
  }
  int row = 0, column = 0;
  if (r1c1) {
    if (at(t, pos) == '$') flags |= REF_LAST_ROW_ABS, pos++;
    if (upper(at(t, pos)) != 'R') return false;
    pos++;
    row = ref_parse_digits(t, &pos);
    if (at(t, pos) == '$') flags |= REF_LAST_COL_ABS, pos++;
    if (upper(at(t, pos)) != 'C') return false;
    pos++;
    column = ref_parse_digits(t, &pos);
  } else {
    if (at(t, pos) == '$') flags |= REF_LAST_COL_ABS, pos++;
    bool overflow = false;
    while (upper(at(t, pos)) >= 'A' && upper(at(t, pos)) <= 'Z') {
      column = column * 26 + (upper(at(t, pos)) - 'A' + 1);
      if (column > REF_NUMBER_MAX) overflow = true, column = REF_NUMBER_MAX + 1;
      pos++;
    }
    if (overflow) column = 0;
    if (at(t, pos) == '$') flags |= REF_LAST_ROW_ABS, pos++;
    row = ref_parse_digits(t, &pos);
  }
  if (pos != t[0] || row == 0 || column == 0) return false;
  RangeRef &r = name_range.range;
  r.last_row = static_cast<int16_t>(row - 1);
  r.last_column = static_cast<int16_t>(column - 1);
  name_range.last_sheet_position = static_cast<int16_t>(sheet_number - 1);
  if (sheet_number > 0) r.last_sheet = -1;
  ref_flags |= flags;
  return true;
}

// The open document named `name` (case ignored) or with that full path.
WorksheetDocument *open_document_named(const LenString *name) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->name != nullptr && pstr_compare_nocase(d->name, name) == 0) return d;
    if (d->path != nullptr && pstr_compare(d->path, name) == 0) return d;
  }
  return nullptr;
}

// Finds the document a reference names: an open document, else (unless
// `options` say script text) a link of the current document to a closed
// document, searched from the last link; its shadow record (possibly null)
// is the document. With REF_PARSE_KEEP_UNRESOLVED an unknown name of a
// document is accepted as a closed one. False when not found.
bool doc_find_for_reference(const LenString *name, int options, WorksheetDocument **out) {
  if (name[0] == 0) return false;
  *out = open_document_named(name);
  if (*out != nullptr) return true;
  if (current_document == nullptr) return false;
  if (!(options & REF_PARSE_NO_LINKS)) {
    for (int i = current_document->link_count - 1; i >= 0; i--) {
      const DocLink &link = current_document->links[i];
      if (link.name == nullptr || (link.document != nullptr && doc_is_open(link.document))) {
        continue;
      }
      if (pstr_compare_nocase(link.name, name) == 0 ||
          (link.path != nullptr && pstr_compare(link.path, name) == 0)) {
        *out = link.shadow;
        return true;
      }
    }
  }
  return (options & REF_PARSE_KEEP_UNRESOLVED) != 0;
}

// Takes a sheet name written before "!" for the last end: the name into
// `field` and the sheet id it names in `document` into `*sheet` (-1 when
// none, or the document is not open), and the last end's sheet bits into
// `*bits`. False for an empty name or one that does not fit the field.
bool ref_take_sheet_name(const LenString *token, const WorksheetDocument *document, int16_t *sheet,
                         LenString *field, uint8_t *bits) {
  if (token[0] == 0 || token[0] > SHEET_NAME_MAX) return false;
  int found = sheet_find_by_name(document, token);
  *sheet = static_cast<int16_t>(found);
  std::memset(field, 0, SHEET_NAME_FIELD);
  std::memcpy(field, token, 1u + token[0]);
  *bits = REF_LAST_SHEET_NAMED;
  if (found >= 0 && document == current_document) *bits |= REF_LAST_SHEET_ABS;
  return true;
}

void copy_last_end_to_first() {
  RangeRef &r = name_range.range;
  r.first_row = r.last_row;
  r.first_column = r.last_column;
  r.first_sheet = r.last_sheet;
  name_range.first_sheet_position = name_range.last_sheet_position;
  std::memcpy(name_range.first_sheet_name, name_range.last_sheet_name, SHEET_NAME_FIELD);
}

bool first_end_has_sheet() {
  return name_range.first_sheet_name[0] != 0 || name_range.first_sheet_position >= 0;
}

}  // namespace

int parse_reference_text(RefSpec *out, const char *text, int options) {
  // 1. The last end starts in the current document and sheet.
  std::memset(&name_range, 0, sizeof name_range);
  RangeRef &r = name_range.range;
  r.document = current_document;
  r.last_sheet = current_document != nullptr ? current_sheet : -2;
  r.first_sheet = r.last_sheet;
  name_range.first_sheet_position = name_range.last_sheet_position = -1;
  ref_flags = 0;
  ref_document_name[0] = 0;
  name_index = -1;

  const char *p = text;
  LenString token[PSTR_MAX_LEN + 2];
  if (!ref_scan_token(&p, token)) return 0;

  // 2. A document and ":".
  WorksheetDocument *document = current_document;
  if (*p == ':') {
    if (options & REF_PARSE_DOCUMENT_RELATIVE) return 0;
    if (!doc_find_for_reference(token, options, &document)) return 0;
    std::memcpy(ref_document_name, token, 2u + token[0]);
    r.document = document;
    if (document != current_document) {
      r.last_sheet = static_cast<int16_t>(sheet_at_position(document, 0));
    }
    p++;
    if (!ref_scan_token(&p, token)) return 0;
  }

  // 3. A sheet name and "!".
  bool sheet_named = false;
  if (*p == '!') {
    uint8_t bits;
    if (!ref_take_sheet_name(token, document, &r.last_sheet, name_range.last_sheet_name, &bits)) {
      return 0;
    }
    ref_flags = bits;
    sheet_named = true;
    p++;
    if (!ref_scan_token(&p, token)) return 0;
  }

  // 4. A cell, or else a defined name of the document.
  if (!ref_parse_cell(token, sheet_named)) {
    if (*p != '\0' || document == nullptr || sheet_named) return 0;
    if (name_find(token, document) < 0) return 0;
    *out = name_range;
    return 1;
  }

  // 5. The first end.
  copy_last_end_to_first();
  ref_flags |= static_cast<uint8_t>(ref_flags >> 2);
  if (*p != '\0') {
    // 6. ".." and the last end, with a sheet of its own only when the
    // first end has one.
    ref_flags &= 0x33;
    name_range.last_sheet_position = -1;
    std::memset(name_range.last_sheet_name, 0, SHEET_NAME_FIELD);
    if (p[0] == '.' && p[1] == '.') p += 2;
    if (!ref_scan_token(&p, token)) return 0;
    bool last_named = false;
    if (*p == '!') {
      uint8_t bits;
      if (!first_end_has_sheet() ||
          !ref_take_sheet_name(token, document, &r.last_sheet, name_range.last_sheet_name, &bits)) {
        return 0;
      }
      ref_flags |= bits;
      last_named = true;
      p++;
      if (!ref_scan_token(&p, token)) return 0;
    }
    if (!ref_parse_cell(token, last_named) || *p != '\0') return 0;
    if (name_range.last_sheet_position >= 0 && !first_end_has_sheet()) return 0;
    if (!last_named && name_range.last_sheet_position < 0) {
      if (name_range.first_sheet_position >= 0) {
        name_range.last_sheet_position = name_range.first_sheet_position;
      } else {
        r.last_sheet = r.first_sheet;
      }
      ref_flags = static_cast<uint8_t>((ref_flags & 0x3F) | ((ref_flags & 0x30) << 2));
      std::memcpy(name_range.last_sheet_name, name_range.first_sheet_name, SHEET_NAME_FIELD);
    }
  }
  *out = name_range;
  return 1;
}
