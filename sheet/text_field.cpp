// Cutting a line of imported text into fields: by tabs, by the list
// separator (plain or as CSV), by runs of blanks, by separator strings or
// at fixed offsets.
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "sheet/import_options.h"
#include "sheet/text_import.h"

int import_field_cut;

namespace {

// Characters of neither class are control characters (with the built-in
// tables TAB, CR, LF and DEL): the scan makes them blanks.
constexpr uint16_t CLASS_KEPT = 0x0001 | 0x4000;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

struct FieldScan {
  const TextImportOptions *options;
  int kind;
  const char *line;
  bool quoted;     // the field's first character after blanks is a quote
  bool in_quotes;  // between the opening and the closing quote
  bool closed;     // the closing quote was passed
};

// The length of the separator at `p` (kinds 1 to 4; for kind 3 the whole
// run of blanks and tabs), 0 when none starts there.
int separator_at(const FieldScan &s, const char *p) {
  switch (s.kind) {
    case IMPORT_KIND_TABS:
      return !s.in_quotes && *p == '\t' ? 1 : 0;
    case IMPORT_KIND_LIST_SEPARATOR:
      return !s.in_quotes && static_cast<unsigned char>(*p) == intl.list_separator ? 1 : 0;
    case IMPORT_KIND_BLANK_RUNS: {
      if (s.in_quotes) return 0;
      int n = 0;
      while (is_blank(p[n])) n++;
      return n;
    }
    case IMPORT_KIND_LIST_TEXTS:
      for (int i = 0; s.options->texts != nullptr && i < s.options->list_count; i++) {
        const LenString *sep = s.options->texts[i];
        if (sep != nullptr && sep[0] > 0 &&
            std::strncmp(p, reinterpret_cast<const char *>(sep + 1), sep[0]) == 0)
          return sep[0];
      }
      return 0;
    default:
      return 0;
  }
}

bool is_offset(const FieldScan &s, const char *p) {
  if (s.options->integers == nullptr) return false;
  const long at = p - s.line;
  for (int i = 0; i < s.options->list_count; i++)
    if (s.options->integers[i] == at) return true;
  return false;
}

bool csv_quotes(const FieldScan &s) {
  return s.kind == IMPORT_KIND_LIST_SEPARATOR && s.options != nullptr && s.options->csv != 0;
}

// Follows the quotes of a quoted field at `p`, a double quote; moves p
// past a doubled quote that CSV reads as one.
void pass_quote(FieldScan *s, char **p) {
  if (!s->in_quotes) {
    s->in_quotes = true;
  } else if (csv_quotes(*s) && (*p)[1] == '"') {
    (*p)++;
  } else {
    s->in_quotes = false;
    s->closed = true;
  }
}

// As scan_field for a field without quotes cut by one separator
// character (tabs, the list separator): most fields of a file.
char *scan_plain_field(const FieldScan &s, char *start, char **next) {
  const unsigned char separator = s.kind == IMPORT_KIND_TABS ? '\t' : intl.list_separator;
  char *p = start;
  for (; *p != '\0'; p++) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == separator) {
      *next = p + 1;
      return p;
    }
    if ((CharClassTable[c] & CLASS_KEPT) == 0) *p = ' ';
  }
  *next = nullptr;
  return p;
}

// Scans the field from `start`: its end, and the start of the next field
// in *next (null after the last).
char *scan_field(FieldScan *s, char *start, char **next) {
  if (!s->quoted && (s->kind == IMPORT_KIND_TABS || s->kind == IMPORT_KIND_LIST_SEPARATOR))
    return scan_plain_field(*s, start, next);
  for (char *p = start; *p != '\0'; p++) {
    if (s->kind != IMPORT_KIND_LIST_INTEGERS) {
      const int n = separator_at(*s, p);
      if (n > 0) {
        *next = p + n;
        return p;
      }
    }
    if (*p == '"' && s->quoted && !s->closed) {
      pass_quote(s, &p);
      continue;
    }
    if ((CharClassTable[static_cast<unsigned char>(*p)] & CLASS_KEPT) == 0) *p = ' ';
    if (s->kind == IMPORT_KIND_LIST_INTEGERS && is_offset(*s, p + 1)) {
      *next = p + 1;
      return p + 1;
    }
  }
  *next = nullptr;
  return start + std::strlen(start);
}

// Appends `c` to the field unless it is full; a character past the 255th
// sets the truncation flag.
void put(LenString *field, char c) {
  if (field[0] == PSTR_MAX_LEN) {
    import_field_cut = 1;
    return;
  }
  field[++field[0]] = static_cast<LenString>(c);
}

// Appends the characters [p, end) as put does, at once.
void put_run(LenString *field, const char *p, const char *end) {
  size_t n = static_cast<size_t>(end - p);
  const size_t room = static_cast<size_t>(PSTR_MAX_LEN - field[0]);
  if (n > room) {
    import_field_cut = 1;
    n = room;
  }
  std::memcpy(field + 1 + field[0], p, n);
  field[0] = static_cast<LenString>(field[0] + n);
}

// A CSV field in quotes: a doubled quote is one, the closing quote ends the
// text. True when the closing quote was found.
bool copy_csv_quoted(const char *text, const char *end, LenString *field) {
  for (const char *p = text; p < end; p++) {
    if (*p == '"') {
      if (p + 1 >= end || p[1] != '"') return true;
      p++;
    }
    put(field, *p);
  }
  return false;
}

}  // namespace

LenString *text_next_field(const TextImportOptions *options, char *line, char **next,
                           LenString *field, bool *quoted) {
  char *start = *next;
  if (start == nullptr) return nullptr;
  const int kind = options != nullptr ? options->kind : static_cast<int>(IMPORT_KIND_TABS);
  FieldScan s{options, kind, line, false, false, false};
  char *text = start;
  while (is_blank(*text)) text++;
  s.quoted = *text == '"';
  const char *end = scan_field(&s, start, next);
  // Blanks before the opening quote go with it.
  if (!s.quoted || text >= end) text = start;
  *quoted = s.quoted && text < end;
  if (*quoted) text++;
  field[0] = 0;
  bool closed = false;
  if (*quoted && csv_quotes(s)) {
    closed = copy_csv_quoted(text, end, field);
  } else {
    put_run(field, text, end);
  }
  if (!closed) {
    while (field[0] > 0 && is_blank(static_cast<char>(field[field[0]]))) field[0]--;
    if (*quoted && !csv_quotes(s) && field[0] > 0 && field[field[0]] == '"') field[0]--;
  }
  field[field[0] + 1] = 0;
  return field;
}
