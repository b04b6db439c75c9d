// The HTML import's reading state and its steps, shared by the files of
// the importer: text and entities, tags and their groups, the moves of
// the position through tables, lists and spans.
#ifndef VORLA_FORMATS_HTML_HTML_IMPORT_H
#define VORLA_FORMATS_HTML_HTML_IMPORT_H

#include "foundation/pstring.h"
#include "sheet/text_import.h"  // ImportLineSource

struct WorksheetDocument;

// Bits of the pending move, made when the next cell is stored.
enum HtmlMove : int {
  HTML_MOVE_NEXT_ROW = 1,
  HTML_MOVE_NEXT_COLUMN = 2,
  HTML_MOVE_COLUMN_RESET = 4,  // back to the start column plus the column offset
  HTML_MOVE_LINE = HTML_MOVE_NEXT_ROW | HTML_MOVE_COLUMN_RESET,
};

// Longest tag name (a "/" included) and longest entity name.
constexpr int HTML_TAG_MAX = 31;
constexpr int HTML_ENTITY_MAX = 32;
// Elements nested deeper than this end the import with a malformed tag.
constexpr int HTML_MAX_NESTING = 256;
// The last row and column a cell may take.
constexpr int HTML_LAST_INDEX = 32767;

// A cell spanning several rows or columns, which the cells after it step
// around.
struct HtmlSpanNode {
  HtmlSpanNode *next;  // newest first
  int row;             // the row top when the spanning cell started
  int first_column;
  int row_count;
  int column_count;
  int table_depth;
};

// What a cell's tag says of its value beside the text it shows, as other
// spreadsheets write it: the exact number (sdval), and a text format
// (sdnum ending in "@") that keeps a text that reads as a number a text.
struct HtmlCellValue {
  bool exact;
  double number;
  bool text;
};

struct HtmlImportContext {
  const char *pos;  // into the current line (NUL-terminated, no line end)
  ImportLineSource next_line;
  WorksheetDocument *document;
  HtmlSpanNode *spans;
  int error;  // the first error met; 0 none
  int sheet;
  int start_column;
  int row, column;
  int row_top;               // the row on which the current table row began
  int lowest_row;            // the lowest row reached in the current table row
  int rowspan, colspan;      // of the last td or th tag
  HtmlCellValue tag_value;   // of the last td or th tag
  HtmlCellValue cell_value;  // of the cell being read, until its text is stored
  int column_offset;         // of the current table or list
  int base_offset;           // saved by the enclosing definition list
  int table_depth;
  int pre_depth;
  int pending_move;    // HtmlMove bits
  int nesting;         // elements being read, one inside the other
  int table_last_row;  // the last row of the table just closed; -1 none
  int right_column;    // the rightmost column a cell of the table took
  bool end;
  bool skip_text;
  bool awaiting_first_row;
  bool row_started;
  bool in_cell;
  LenString text[PSTR_MAX_LEN + 2];  // NUL after the characters
  char tag[HTML_TAG_MAX + 1];        // lower case, "/" first when closing
  char previous_tag[HTML_TAG_MAX + 1];
};

// Records `code` unless an error has been met already; gives 0.
int html_fail(HtmlImportContext *ctx, int code);
// Loads the next line: true, or false at the end of the input (the end
// flag set) or on a failure (its error recorded).
bool html_load_line(HtmlImportContext *ctx);

// Text and tags up to a closing tag that ends the current level, or the
// end of the input: 1, or 0 on a failure.
int html_read_content(HtmlImportContext *ctx);
// The character of the entity after "&" at the read position, which moves
// past it; "&" itself when there is no such entity.
unsigned char html_read_entity(HtmlImportContext *ctx);
// Reads on until the closing tag `name` (without "/"), reading only tags
// when `tags_only`: 1, or 0 on a failure.
int html_skip_to_close(HtmlImportContext *ctx, const char *name, bool tags_only);

// Reads the value attribute of a cell's tag at the read position into
// ctx->tag_value and moves past it: true, or false (nothing read) when
// there is none there.
bool html_read_value_attribute(HtmlImportContext *ctx);

// Reads the tag after "<" into ctx->tag with its span sizes: 1, or 0 on a
// failure (also at a clean end of the input: then the end flag is set).
int html_read_tag(HtmlImportContext *ctx);
// Acts on ctx->tag: 0 failure, 1 and 2 go on after dropping a trailing
// space of the text, 3 go on, 4 a closing tag ends the current level.
int html_handle_tag(HtmlImportContext *ctx);

// Makes the pending move: 1, or 0 past the last row or column.
int html_apply_move(HtmlImportContext *ctx);
// Stores the pending text (typed as a date, a time, a number or a text)
// after making the pending move: 1, or 0 on a failure.
int html_store_cell(HtmlImportContext *ctx);
// Moves one row down (`new_row`) or one column right at the row top, or
// only back to the start column with the column-reset bit; then steps
// around the spans of the current table. 1, or 0 past the last row or
// column.
int html_next_cell(HtmlImportContext *ctx, bool new_row);
// One row down inside a cell, growing the spans beside it.
int html_next_row(HtmlImportContext *ctx);
// A line ends the current cell: one row down, inside a cell within it,
// else back to the start column of the table or list.
int html_break_line(HtmlImportContext *ctx);
// Adds a span for the cell being opened at the current position.
int html_add_span(HtmlImportContext *ctx, int first_column);
// After a table nested in a cell ends: frees its spans and grows the
// enclosing spans by the rows it added below `old_lowest`.
void html_table_done(HtmlImportContext *ctx, int old_lowest, int inner_lowest);
void html_free_spans(HtmlImportContext *ctx);

void html_drop_trailing_space(HtmlImportContext *ctx);
bool html_is_blank(unsigned char c);

#endif
