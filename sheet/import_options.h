// The options of a text import: its kind, the lines to import and the
// kind's list. The open command parses them from the answer to its
// question and hands them down with its request; the text importer reads
// them.
#ifndef VORLA_SHEET_IMPORT_OPTIONS_H
#define VORLA_SHEET_IMPORT_OPTIONS_H

#include <cstdint>

#include "foundation/pstring.h"

// Text-import options. Kind 6 imports HTML; the text importer gives the
// other kinds their meaning. Stored in recorded commands: do not renumber.
enum {
  IMPORT_KIND_TABS = 1,
  IMPORT_KIND_LIST_SEPARATOR = 2,
  IMPORT_KIND_BLANK_RUNS = 3,
  IMPORT_KIND_LIST_TEXTS = 4,
  IMPORT_KIND_LIST_INTEGERS = 5,
  IMPORT_KIND_HTML = 6,
};
struct TextImportOptions {
  int32_t first_number;   // the first line to import; at least 1 when given
  int32_t second_number;  // the last line; at least 1 when given
  LenString **texts;      // kind 4: owned texts
  int32_t *integers;      // kind 5: owned
  int16_t list_count;
  int16_t kind;  // 1 to 6
  // Kind 2 read as CSV: inside a quoted field a doubled quote is one
  // literal quote, and the closing quote ends the field's text.
  int16_t csv;
};
// A new record for `kind`; null (error 21) when memory is short.
TextImportOptions *import_options_new(int kind);
// Frees the record with its list and clears the pointer.
void import_options_free(TextImportOptions **options);
// Parses the answer to the text-import question: comma-separated tokens,
// the kind, the first and the second number, then the list (integers for
// kind 5, texts for kind 4). Null when it has fewer than three tokens or
// memory is short, and (error 9146) when a list text is longer than 255
// characters.
TextImportOptions *import_options_parse(const char *answer);

#endif
