#include "sheet/reference.h"

#include <cstring>
#include <utility>

#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "sheet/cell_storage.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/sheets.h"

RefSpec name_range;
RefSpec ref_result;
uint8_t ref_flags = 0;
LenString ref_document_name[REF_TOKEN_SIZE];
const char *ref_cursor = nullptr;

namespace {

// Row and column numbers are 1-based in text; above this they overflow.
constexpr int REF_NUMBER_MAX = SHEET_INDEX_MASK + 1;

// Reference text uses the ASCII digits only, whatever the character set.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return static_cast<char>(UpperCaseTable[static_cast<unsigned char>(c)]); }
char at(const LenString *t, int pos) { return pos < t[0] ? static_cast<char>(t[pos + 1]) : '\0'; }

bool at_range_separator(const char *p) { return p[0] == '.' && p[1] == '.'; }

// Copies a LenString into a zero-filled field of `size` bytes.
void set_field(LenString *field, const LenString *text, size_t size) {
  std::memset(field, 0, size);
  std::memcpy(field, text, 1u + text[0]);
}

// Takes the token before "!" as the last end's sheet: its name and the id
// it names in the reference's document. The last end's sheet bits: named,
// and absolute when the sheet was found in the current document. False for
// an empty name, and for one longer than a sheet name, which could only
// name a different sheet once cut.
bool take_sheet_name(const LenString *token, uint8_t *bits) {
  if (token[0] == 0 || token[0] > SHEET_NAME_MAX) return false;
  RangeRef &r = name_range.range;
  r.last_sheet = static_cast<int16_t>(ref_find_sheet(r.document, token));
  set_field(name_range.last_sheet_name, token, SHEET_NAME_FIELD);
  *bits = REF_LAST_SHEET_NAMED;
  if (r.last_sheet >= 0 && r.document == current_document) *bits |= REF_LAST_SHEET_ABS;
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

// The last end after "..": its own sheet part, or the first end's sheet,
// name and sheet bits.
bool parse_last_end() {
  RangeRef &r = name_range.range;
  ref_flags &= REF_FIRST_ROW_ABS | REF_FIRST_COL_ABS | REF_FIRST_SHEET_ABS | REF_FIRST_SHEET_NAMED;
  name_range.last_sheet_position = -1;
  std::memset(name_range.last_sheet_name, 0, SHEET_NAME_FIELD);
  if (at_range_separator(ref_cursor)) ref_cursor += 2;
  LenString token[REF_TOKEN_SIZE];
  if (!ref_scan_token(token)) return false;
  bool named = false;
  if (*ref_cursor == '!') {
    uint8_t bits;
    if (!first_end_has_sheet() || !take_sheet_name(token, &bits)) return false;
    ref_flags |= bits;
    named = true;
    ref_cursor++;
    if (!ref_scan_token(token)) return false;
  }
  if (!ref_parse_cell(token, named) || *ref_cursor != '\0') return false;
  bool own_position = name_range.last_sheet_position >= 0;
  if (own_position && !first_end_has_sheet()) return false;
  if (!named && !own_position) {
    if (name_range.first_sheet_position >= 0) {
      name_range.last_sheet_position = name_range.first_sheet_position;
    } else {
      r.last_sheet = r.first_sheet;
    }
    std::memcpy(name_range.last_sheet_name, name_range.first_sheet_name, SHEET_NAME_FIELD);
    ref_flags = static_cast<uint8_t>((ref_flags & 0x3F) | ((ref_flags & 0x30) << 2));
  }
  return true;
}

// Parses reference text into name_range: 1 when the text is a reference.
bool parse_into_name_range(const char *text, int options) {
  // The last end starts in the current document and sheet.
  std::memset(&name_range, 0, sizeof name_range);
  RangeRef &r = name_range.range;
  r.document = current_document;
  r.last_sheet = current_document != nullptr ? current_sheet : SHEET_CURRENT;
  r.first_sheet = r.last_sheet;
  name_range.first_sheet_position = name_range.last_sheet_position = -1;
  ref_flags = 0;
  ref_document_name[0] = ref_document_name[1] = 0;
  name_index = -1;
  ref_cursor = text;

  LenString token[REF_TOKEN_SIZE];
  if (!ref_scan_token(token)) return false;

  // A document and ":".
  if (*ref_cursor == ':') {
    WorksheetDocument *document;
    if ((options & REF_PARSE_DOCUMENT_RELATIVE) ||
        !doc_find_for_reference(token, options, &document)) {
      return false;
    }
    std::memcpy(ref_document_name, token, 2u + token[0]);
    r.document = document;
    if (document != current_document) {
      r.last_sheet = static_cast<int16_t>(sheet_at_position(document, 0));
    }
    ref_cursor++;
    if (!ref_scan_token(token)) return false;
  }

  // A sheet name and "!".
  bool sheet_named = false;
  if (*ref_cursor == '!') {
    if (!take_sheet_name(token, &ref_flags)) return false;
    sheet_named = true;
    ref_cursor++;
    if (!ref_scan_token(token)) return false;
  }

  // A cell, or else a defined name of the document, which leaves its
  // range in name_range.
  if (!ref_parse_cell(token, sheet_named)) {
    if (*ref_cursor != '\0' || r.document == nullptr || sheet_named) return false;
    return name_find(token, r.document) >= 0;
  }

  // The first end; a single cell when nothing follows.
  copy_last_end_to_first();
  ref_flags |= static_cast<uint8_t>(ref_flags >> 2);
  if (*ref_cursor == '\0') return true;

  // ".." and the last end.
  return parse_last_end();
}

// Resolves an end given by position into the id of the sheet there.
bool resolve_end(int16_t *sheet, int16_t position, const WorksheetDocument *document) {
  if (*sheet == -1 && position >= 0)
    *sheet = static_cast<int16_t>(sheet_at_position(document, position));
  return *sheet >= 0;
}

// An end's sheet is usable by the sheet normaliser: -2 (current) or a
// live sheet of the document.
bool sheet_known(const WorksheetDocument *document, int sheet) {
  return sheet == SHEET_CURRENT || sheet_position(document, sheet) >= 0;
}

// Exchanges the sheet bits of the two ends.
uint8_t swap_sheet_bits(uint8_t flags) {
  return static_cast<uint8_t>((flags & 0x0F) | ((flags & 0x30) << 2) | ((flags & 0xC0) >> 2));
}

void swap_ends(RangeRef *r, RefSpec *parsed, uint8_t *flags) {
  std::swap(r->first_sheet, r->last_sheet);
  if (parsed != nullptr) {
    std::swap(parsed->first_sheet_position, parsed->last_sheet_position);
    LenString name[SHEET_NAME_FIELD];
    std::memcpy(name, parsed->first_sheet_name, SHEET_NAME_FIELD);
    std::memcpy(parsed->first_sheet_name, parsed->last_sheet_name, SHEET_NAME_FIELD);
    std::memcpy(parsed->last_sheet_name, name, SHEET_NAME_FIELD);
  }
  if (flags != nullptr) *flags = swap_sheet_bits(*flags);
}

bool positions_reversed(const RefSpec *parsed) {
  return parsed != nullptr && parsed->first_sheet_position >= 0 &&
         parsed->last_sheet_position >= 0 &&
         parsed->first_sheet_position > parsed->last_sheet_position;
}

bool positions_both_set(const RefSpec *parsed) {
  return parsed != nullptr && parsed->first_sheet_position >= 0 && parsed->last_sheet_position >= 0;
}

void clear_sheet_bits(uint8_t *flags) {
  if (flags != nullptr) *flags &= 0x0F;
}

// The sheet half of range_normalize_sheets; `parsed` is the RefSpec whose
// head `r` is, or null for a plain RangeRef.
void normalize_sheets(RangeRef *r, RefSpec *parsed, uint8_t *flags) {
  range_normalize(r, flags);
  const WorksheetDocument *document = r->document;
  if (document == nullptr) {
    r->first_sheet = r->last_sheet = -1;
    if (parsed == nullptr) {
      clear_sheet_bits(flags);
    } else if (positions_reversed(parsed)) {
      swap_ends(r, parsed, flags);
    }
    return;
  }
  if (r->first_sheet == SHEET_CURRENT) r->first_sheet = r->last_sheet;
  if (r->last_sheet == SHEET_CURRENT) r->last_sheet = r->first_sheet;
  if (!sheet_known(document, r->first_sheet) || !sheet_known(document, r->last_sheet)) {
    r->first_sheet = r->last_sheet = -1;
  }
  bool reversed = positions_both_set(parsed) ? positions_reversed(parsed)
                                             : sheet_position(document, r->first_sheet) >
                                                   sheet_position(document, r->last_sheet);
  if (reversed) swap_ends(r, parsed, flags);
  bool any_sheet = r->first_sheet >= 0 || r->last_sheet >= 0;
  if (parsed != nullptr) {
    any_sheet = any_sheet || parsed->first_sheet_position >= 0 ||
                parsed->last_sheet_position >= 0 || parsed->first_sheet_name[0] != 0 ||
                parsed->last_sheet_name[0] != 0;
  }
  if (!any_sheet) clear_sheet_bits(flags);
}

// The RefSpec whose head a RangeRef is, when it is one of the two globals.
RefSpec *global_spec_of(RangeRef *range) {
  if (range == &name_range.range) return &name_range;
  if (range == &ref_result.range) return &ref_result;
  return nullptr;
}

}  // namespace

// Scanning ------------------------------------------------------------------

int ref_scan_token(LenString *out) {
  const char *p = ref_cursor;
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
    } else if (!in_quotes && !in_brackets && (c == '!' || c == ':' || at_range_separator(p))) {
      break;
    }
    if (n == PSTR_MAX_LEN) return 0;
    out[++n] = static_cast<LenString>(*p++);
  }
  out[0] = static_cast<LenString>(n);
  out[n + 1] = 0;
  ref_cursor = p;
  return 1;
}

bool ref_token_is_r1c1(const LenString *t) {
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

int ref_parse_digits(const LenString *t, int *pos) {
  int value = 0;
  bool overflow = false;
  int start = *pos;
  while (is_digit(at(t, *pos))) {
    if (!overflow) value = value * 10 + (at(t, *pos) - '0');
    if (value > REF_NUMBER_MAX) overflow = true;
    (*pos)++;
  }
  return (*pos == start || overflow) ? 0 : value;
}

int ref_parse_cell(const LenString *t, int sheet_named) {
  bool r1c1 = ref_token_is_r1c1(t);
  int pos = 0;
  int sheet_number = 0;
  uint8_t flags = 0;
  // A numbered sheet part; in A1 form only with a cell after it (S1
  // alone is the cell S1).
  if (!sheet_named) {
    int p = pos;
    bool absolute = at(t, p) == '$';
    if (absolute) p++;
    if (upper(at(t, p)) == 'S' && is_digit(at(t, p + 1))) {
      p++;
      int number = ref_parse_digits(t, &p);
      if (r1c1 || p < t[0]) {
        if (number == 0) return 0;
        sheet_number = number;
        pos = p;
        if (absolute) flags |= REF_LAST_SHEET_ABS;
      }
    }
  }
  int row = 0, column = 0;
  if (r1c1) {
    // [$]R row [$]C column.
    if (at(t, pos) == '$') flags |= REF_LAST_ROW_ABS, pos++;
    if (upper(at(t, pos)) != 'R') return 0;
    pos++;
    row = ref_parse_digits(t, &pos);
    if (at(t, pos) == '$') flags |= REF_LAST_COL_ABS, pos++;
    if (upper(at(t, pos)) != 'C') return 0;
    pos++;
    column = ref_parse_digits(t, &pos);
  } else {
    // [$]letters[$]row; the letters count A = 1 in base 26.
    if (at(t, pos) == '$') flags |= REF_LAST_COL_ABS, pos++;
    bool overflow = false;
    while (upper(at(t, pos)) >= 'A' && upper(at(t, pos)) <= 'Z') {
      if (!overflow) column = column * 26 + (upper(at(t, pos)) - 'A' + 1);
      if (column > REF_NUMBER_MAX) overflow = true;
      pos++;
    }
    if (overflow) column = 0;
    if (at(t, pos) == '$') flags |= REF_LAST_ROW_ABS, pos++;
    row = ref_parse_digits(t, &pos);
  }
  // The whole token, with both numbers.
  if (pos != t[0] || row == 0 || column == 0) return 0;
  RangeRef &r = name_range.range;
  r.last_row = static_cast<int16_t>(row - 1);
  r.last_column = static_cast<int16_t>(column - 1);
  name_range.last_sheet_position = static_cast<int16_t>(sheet_number - 1);
  if (sheet_number > 0) r.last_sheet = -1;
  ref_flags |= flags;
  return 1;
}

// Documents and sheets --------------------------------------------------------

namespace {

bool names_document(const LenString *name, const LenString *token) {
  return name != nullptr && pstr_compare_nocase(name, token) == 0;
}

bool is_path_of(const LenString *path, const LenString *token) {
  return path != nullptr && path[0] > 0 && pstr_compare(path, token) == 0;
}

WorksheetDocument *open_document_named(const LenString *name) {
  for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (names_document(doc_name(d), name) || is_path_of(d->stream.full_path, name)) return d;
  }
  return nullptr;
}

}  // namespace

int doc_find_for_reference(const LenString *name, int options, WorksheetDocument **out) {
  *out = nullptr;
  if (name[0] == 0) return 0;
  *out = open_document_named(name);
  if (*out != nullptr) return 1;
  if (current_document == nullptr) return 0;
  if (!(options & REF_PARSE_NO_LINKS)) {
    for (int i = current_document->link_count - 1; i >= 0; i--) {
      const DocLink &link = current_document->links[i];
      if (link.name == nullptr || (link.document != nullptr && doc_is_open(link.document))) {
        continue;
      }
      if (names_document(link.name, name) || is_path_of(link.path, name)) {
        *out = link.shadow;
        return 1;
      }
    }
  }
  if (!(options & REF_PARSE_KEEP_UNRESOLVED)) return 0;
  const int32_t posted = pending_error.error_count;
  if (doc_find_or_add_link(current_document, name)) return 1;
  // A full link table leaves no room, as memory that ran out does: error
  // 21, so that the text is not read again as something else.
  if (pending_error.error_count == posted) report_error(ERR_OUT_OF_MEMORY);
  return 0;
}

int ref_find_sheet(const WorksheetDocument *document, const LenString *name) {
  return document != nullptr ? sheet_find_by_name(document, name) : -1;
}

// Parsing -------------------------------------------------------------------

int parse_reference_text(RefSpec *destination, const char *text, int options) {
  if (!parse_into_name_range(text, options)) return 0;
  if (destination != &name_range) *destination = name_range;
  return 1;
}

int parse_reference_text(RangeRef *destination, const char *text, int options) {
  if (destination == &ref_result.range) return parse_reference_text(&ref_result, text, options);
  if (!parse_into_name_range(text, options)) return 0;
  // Sheets given by position become ids; a document's reference needs
  // both sheets.
  RangeRef &r = name_range.range;
  if (r.document != nullptr &&
      (!resolve_end(&r.first_sheet, name_range.first_sheet_position, r.document) ||
       !resolve_end(&r.last_sheet, name_range.last_sheet_position, r.document))) {
    return 0;
  }
  *destination = r;
  return 1;
}

// Ordering ------------------------------------------------------------------

void range_normalize_sheets(RangeRef *range, uint8_t *flags) {
  normalize_sheets(range, global_spec_of(range), flags);
}

void range_normalize_sheets(RefSpec *parsed, uint8_t *flags) {
  normalize_sheets(&parsed->range, parsed, flags);
}

void range_whole_document(WorksheetDocument *document, RangeRef *range) {
  range->first_row = range->first_column = 0;
  range->last_row = SHEET_LAST_ROW;
  range->last_column = SHEET_LAST_COLUMN;
  range->document = document;
  int count = document != nullptr ? document->sheet_count : 0;
  range->first_sheet = static_cast<int16_t>(sheet_at_position(document, 0));
  range->last_sheet = static_cast<int16_t>(sheet_at_position(document, count - 1));
}
