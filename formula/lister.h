// The formula lister: turns the bytecode of a document formula back into
// the text a user reads and edits (formula bar, in-cell editing, export,
// dialogs). It walks the postfix code once with a stack of partial texts
// and rebuilds infix text from the opcode classes; references become
// reference text resolved against the current cell, names and linked
// documents their names, and the layout opcodes the compiler kept give back
// the blanks, line breaks, comments and parentheses that were typed. It
// never reads the source text.
#ifndef VORLA_FORMULA_LISTER_H
#define VORLA_FORMULA_LISTER_H

#include <cstddef>
#include <cstdint>

struct WorksheetDocument;

// Partial-text stack -------------------------------------------------------

constexpr int LISTER_STACK_DEPTH = 256;

// The partial texts of a listing, NUL-separated one after another in the
// caller's output buffer; the top text ends at `length`. Every operation
// returns false, and leaves the stack unusable, when the buffer has no room
// or the stack has too few (or, for a push, too many) texts.
struct ListerStack {
  char *buffer;
  size_t size;                       // bytes of `buffer`
  size_t start[LISTER_STACK_DEPTH];  // where each partial text begins
  int count;                         // partial texts on the stack
  size_t length;                     // position of the NUL ending the top text
};

// Makes the stack empty on `buffer` (at least 1 byte).
void lister_stack_init(ListerStack *stack, char *buffer, size_t size);
// Starts a new partial text with the n characters of `text`.
bool lister_push(ListerStack *stack, const char *text, size_t n);
// Appends n characters to the top text.
bool lister_append(ListerStack *stack, const char *text, size_t n);
// Inserts n characters at the beginning of the top text.
bool lister_prefix_insert(ListerStack *stack, const char *text, size_t n);
// Drops the top text; its characters stay in the buffer until overwritten.
bool lister_pop(ListerStack *stack);
// Appends the top text to the text below: the two become one.
bool lister_join(ListerStack *stack);
// Joins the top n texts into one, with `separator` between each two.
bool lister_join_list(ListerStack *stack, int n, char separator);
// Moves the top text in front of the text `depth` places below it, with
// which it becomes one text (depth 1: in front of the text just below).
bool lister_move_top_under(ListerStack *stack, int depth);
// Appends the operator text to the top text (which holds the layout before
// the operator) and puts the result between the two texts below, which
// become one text.
bool lister_infix_join(ListerStack *stack, const char *op, size_t n);

// Listing -------------------------------------------------------------------

// Lists formula `formula_index` of the document's formula table into `out`
// (`out_size` bytes) as one NUL-terminated text and returns its length.
// Relative references resolve against current_row and current_column, and
// sheet offsets against current_sheet, which the caller sets to the
// formula's cell; the document is the current document while listing and
// the previous one is restored. -1, and the empty text in `out` (when it
// has a byte), when there is no such formula, its code is damaged, or the
// text does not fit in `out` (which also holds the partial texts while the
// text is built: give it a byte more for each).
int16_t list_formula(WorksheetDocument *document, int formula_index, char *out, size_t out_size);
// The same for `length` bytes of code of the document's (verified first
// with bytecode_verify; the code ends with the end opcode 255).
int16_t list_code(WorksheetDocument *document, const uint8_t *code, size_t length, char *out,
                  size_t out_size);

#endif
