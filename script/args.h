// The command argument stream: the decoders that read the arguments of a
// compiled statement back from its command block (formula/arg_encode.h
// writes them). Every decoder takes the address of the caller's read
// position, leaves it just after what it consumed and returns non-zero
// when it read its argument; on failure its output is cleared as each
// says and the pending error holds the reason when one was posted.
//
// The block comes from verified script code, so an item's lengths are
// trusted to lie inside it; an embedded expression whose code does not end
// with its end opcode is refused (error 12) rather than run.
//
// Text decoders (arg_as_string and those built on it) read the kind bytes
// 8 to 13 as kinds 0 to 5 with a flag: the text gets the product record's
// separator byte appended (within 255 characters). Other decoders read
// them, like every byte from 6 up, as the small integer byte & 0x7F.
#ifndef VORLA_SCRIPT_ARGS_H
#define VORLA_SCRIPT_ARGS_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "sheet/anchored_range.h"
#include "sheet/document.h"
#include "sheet/reference.h"

struct ScriptObject;

// Errors the decoders post. Core messages: do not renumber.
enum ArgError {
  ARGERR_INVALID = 12,         // a malformed item
  ARGERR_NO_DOCUMENT = 13,     // no current document
  ARGERR_NO_RANGE = 23,        // the argument gives no range
  ARGERR_OTHER_DOCUMENT = 65,  // the range lies in another document
  ARGERR_SPANS_SHEETS = 1019,  // a directed range over several sheets
  ARGERR_TOO_LARGE = 1119,     // an anchored range too large to show
  ARGERR_NOT_CURRENT_SHEET = 1396,
};

// A point as stored: vertical first.
struct ArgPoint {
  int32_t vertical;
  int32_t horizontal;
};

// A rectangle: its top-left and bottom-right points.
struct ArgRect {
  ArgPoint top_left;
  ArgPoint bottom_right;
};

// A colour clause's record: two colours and a palette index (1 to 38).
struct ColorClause {
  ColorSpec first;
  ColorSpec second;
  uint8_t palette_index;
};

// The state of one walk over a list argument (on the caller's stack from
// arg_iter_begin to arg_iter_end).
struct ArgIterator {
  const uint8_t **cursor;
  ValueRecord array;  // the array being walked, owned unless held
  uint16_t subscripts[ARRAY_MAX_DIMS];
  RangeRef range;  // the range being walked; first_row is the current row
  int16_t column;  // current column and sheet of the range walk
  int16_t sheet;
  int16_t first_position;  // the range's sheets as positions in the document
  int16_t last_position;
  ValueRecord item;                  // a text item's characters are in `text`
  LenString text[PSTR_MAX_LEN + 2];  // the current string
  int16_t keep_references;           // deliver a reference whole
  int16_t in_array;
  int16_t in_range;
  int16_t expand_array_references;  // walk references met inside arrays
  int16_t skip_empty;
  int16_t has_item;
  int16_t list_done;  // the list's end marker has been read
};

// Process-wide state

// The error-values counter: while non-zero an embedded expression may give
// an error as its value; otherwise the error is posted and the decoder
// fails. Raised by callers that take errors as data (the put command).
extern int16_t arg_eval_depth;
// While non-zero, arg_iter_range leaves the row and column bounds as
// written (raised by the directed and anchored range decoders).
extern int16_t arg_range_order_suspended;
// The previous point of arg_as_point, kept from statement to statement.
extern ArgPoint arg_previous_point;
// The end of the command block being decoded, or null when the block is
// not bounded. The dispatcher sets it around an executor; an item or raw
// byte that would lie past it is refused with error 12 and the cursor
// stops at the end, so a damaged block is never read beyond.
extern const uint8_t *arg_block_end;

// Items

// Reads one raw byte (a sub-command, clause kind, flag or mode byte): 0,
// with error 12 and the cursor left, at the end of the block.
uint8_t arg_raw_byte(const uint8_t **cursor);
// The bytes of the item at `item`, or 0 when it reaches past
// arg_block_end.
size_t arg_item_extent(const uint8_t *item);
// Steps over one argument item without decoding it (to the block's end
// when it reaches past it).
void arg_skip(const uint8_t **cursor);
// Runs one embedded expression (kind 1, the cursor at its kind byte) and
// returns its result, the stack entry just above vm_sp, which the caller
// may use until its next push; null when the run failed or gave an error
// while arg_eval_depth is 0 (the error is then posted).
ValueRecord *eval_embedded_expression(const uint8_t **cursor);

// Scalar decoders

// The argument as a value: a literal text is a text value (tag 1) whose
// characters come only through `text` (256 bytes, or null); an
// expression's text result is copied there too, an empty result is the
// number 0. The caller releases the value (val_clear) when done.
int arg_as_value(const uint8_t **cursor, ValueRecord *out, LenString *text);
// The argument as a LenString (`out` holds 256 bytes); empty on failure.
int arg_as_string(const uint8_t **cursor, LenString *out);
// The same cut to at most n characters.
int arg_as_string_n(const uint8_t **cursor, LenString *out, int n);
// The argument's text stored into a heap string field (pstr_assign).
int arg_as_heap_string(const uint8_t **cursor, LenString **field);
// The argument as a 32-bit integer: a text by its decimal prefix, reals
// truncated toward zero and saturated; 0 on failure.
int arg_as_integer(const uint8_t **cursor, int32_t *out);
// arg_as_integer clamped to -32768..32767.
int arg_as_int16(const uint8_t **cursor, int16_t *out);
// arg_as_integer clamped to 0..255.
int arg_as_byte(const uint8_t **cursor, uint8_t *out);
// arg_as_integer v as a colour: red v & 0xFF, green next, blue next; below
// 1 black, 0x1000000 and above white. Writes red, green, blue only.
int arg_as_rgb(const uint8_t **cursor, ColorSpec *out);
// The argument as a real: a text read as a number (one beyond the range of
// doubles is error 12); 0 on failure.
int arg_as_real(const uint8_t **cursor, double *out);
// arg_as_real of a percentage (50 and 50% both give 0.5).
int arg_as_percent(const uint8_t **cursor, double *out);

// Ranges

// The argument as a range: reference text, a reference, a position
// reference (the current document and sheet) or empty (the current cell);
// bounds and sheets put in order. Error 23 when it gives no range.
int arg_as_range(const uint8_t **cursor, RangeRef *out);
// A range of the current document on one sheet, rows and columns as
// written. Errors 13, 65, 1019.
int arg_as_directed_range(const uint8_t **cursor, SheetBounds *out, int16_t *sheet);
// A range on the current sheet of the current document. Errors 13, 65,
// 1396.
int arg_as_current_sheet_range(const uint8_t **cursor, SheetBounds *out);
// An anchored range, each axis put in order with its fractions; error
// 1119 when it is wider or higher than 32766 device units.
int arg_as_range_ref(const uint8_t **cursor, AnchoredRange *out);
// The same with each axis as written (a range written backwards keeps its
// first bound last); the extent is checked all the same.
int arg_as_written_range_ref(const uint8_t **cursor, AnchoredRange *out);
// Puts each axis of `range` in order (by bound, then by fraction) and
// checks its extent on the sheet; 0 with error 1119 when too large.
int range_ref_check_extent(AnchoredRange *range);

// Points and colours

// A mode byte and two integers, horizontal first. Absolute points become
// the previous point; relative ones are added to it. On failure an
// absolute point is {0, 0}, a relative one the unchanged previous point.
int arg_as_point(const uint8_t **cursor, ArgPoint *out);
// Two points: top-left, bottom-right.
int arg_as_rect(const uint8_t **cursor, ArgRect *out);
// A colour clause: a sub-kind byte, then 0 the first colour, 1 the second
// (arg_as_rgb), 2 the palette index (1 when unreadable or above 38). Any
// other sub-kind fails without an error.
int arg_as_color(const uint8_t **cursor, ColorClause *out);

// Letters

// Reads `text` from its end (using up its length byte): B, I, U, O, S, D
// are the style bits 0x01..0x20; an upper-case letter sets its bit in
// *style, a lower-case one clears it from *keep_mask (which starts all
// ones); "<" sets 0x80 and clears 0x40 from the mask, ">" the reverse, "="
// clears both. Other characters are ignored.
void parse_style_letters(LenString *text, uint8_t *style, uint8_t *keep_mask);
// The 32-bit option letters of the open and save commands, read the same
// way (see the letter table in arg_letters.cpp); I and X exclude each
// other, the one read later winning.
void parse_option_letters(LenString *text, uint32_t *set, uint32_t *keep);
// A text argument of style letters: a caller applies it as
// style = (style & keep) | set. Set 0 and keep 0xFFFF when unreadable.
int arg_as_style_letters(const uint8_t **cursor, uint16_t *set, uint16_t *keep);
// The same for option letters; keep starts all ones.
int arg_as_option_letters(const uint8_t **cursor, uint32_t *set, uint32_t *keep);
// Comparison signs ("<", "=", ">") and style letters as a value and a keep
// mask: the name the worksheet and chart layers use for
// arg_as_style_letters.
inline int arg_as_comparison(const uint8_t **cursor, uint16_t *set, uint16_t *keep) {
  return arg_as_style_letters(cursor, set, keep);
}

// Scripts

// Loads the script a source byte and its argument describe into *slot
// (releasing the one held there) or, for an empty text, releases it.
int arg_run_script(const uint8_t **cursor, ScriptObject **slot);

// Lists

// Starts a walk over the list argument at *cursor.
void arg_iter_begin(const uint8_t **cursor, ArgIterator *it, int keep_references);
// Steps to the next item: non-zero while the list gives one (has_item 0
// when the entry could not be read: the getters then fail). Reports no
// item when the user interrupts.
int arg_iter_next(ArgIterator *it);
// The item as a value (empty: the number 0; a text also into `text`).
int arg_iter_value(ArgIterator *it, ValueRecord *out, LenString *text);
// The item as a text (numbers, texts, errors, references, anchored
// ranges; other items the empty text; empty formats as 0).
int arg_iter_text(ArgIterator *it, LenString *out);
// The item as an integer: a text by its decimal prefix; no item gives 0.
int arg_iter_int(ArgIterator *it, int32_t *out);
int arg_iter_int16(ArgIterator *it, int16_t *out);
// The item as a range (error 23 when it gives none).
int arg_iter_range(ArgIterator *it, RangeRef *out);
int arg_iter_current_sheet_range(ArgIterator *it, SheetBounds *out);
int arg_iter_range_ref(ArgIterator *it, AnchoredRange *out);
// Releases an array copy still held. Safe to call twice.
void arg_iter_end(ArgIterator *it);
// Walks the list argument at *cursor, calling `each(value, text)` with
// each item as arg_iter_value gives it, until `each` answers 0; 0 when an
// item could not be read or `each` stopped the walk.
template <class Each>
int arg_each_value(const uint8_t **cursor, Each each) {
  ArgIterator it;
  arg_iter_begin(cursor, &it, 0);
  int ok = 1;
  while (ok && arg_iter_next(&it)) {
    ValueRecord value{};
    LenString text[PSTR_MAX_LEN + 2] = {0};
    ok = arg_iter_value(&it, &value, text) && each(value, text);
    val_clear(&value);
  }
  arg_iter_end(&it);
  return ok;
}
// A new array (*out, the caller frees it) of the list's items as 32-bit
// integers and their count; an empty list gives 0 and no array. 0 with
// error 21 when memory fails (nothing is left allocated).
int arg_collect_ints(const uint8_t **cursor, int32_t **out, int *count);
// A new array of new LenString copies of the items' texts and their count
// (free with free_pointer_array). 0 with error 21 when memory fails.
int arg_collect_strings(const uint8_t **cursor, LenString ***out, int *count);
// Frees each of `count` blocks of a pointer array, then the array, and
// clears *array.
void free_pointer_array(void ***array, int count);
// Joins the texts of the list's items into a new NUL-terminated block
// (*out, the caller frees it) of *length bytes; after each non-empty item
// nothing (mode 0), a blank (1) or a carriage return (2). 0 with error 21
// when memory fails.
int arg_join_texts(const uint8_t **cursor, char **out, long *length, int mode);

// Selection ranges

// Collects the cell ranges of the front worksheet window's selection, in
// order; their count (0 without a front document window).
int sel_collect_ranges();
// The next collected range, or null at the end.
const SheetBounds *sel_next_range();
// Frees the collected list.
void sel_free_ranges();

#endif
