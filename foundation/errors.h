// The pending error: operations post an error number here and return a
// failure status; the first error of an operation wins and its text is held
// until it is shown once, in a message box or by the error handler of the
// running script. The slot also counts every post, so a caller tells
// whether a callee failed by comparing `error_count` before and after.
// An error number is also a core message number: the text of error n is
// core message n; error 21 is out of memory.
#ifndef VORLA_FOUNDATION_ERRORS_H
#define VORLA_FOUNDATION_ERRORS_H

#include <cstdint>

#include "data/messages.h"  // ERR_OUT_OF_MEMORY, MSG_NAMED_ERROR (the error's text and a name)
#include "foundation/pstring.h"

// The one pending-error slot. Read and written directly by the script
// machinery (the debugger saves, clears and restores it whole; scripts
// read the codes and the count) and by code that handles an error itself
// (it sets `pending_code` back to 0).
struct PendingError {
  int16_t pending_code;  // first error since the slot was cleared; 0: none
  int16_t last_code;     // set with pending_code; kept when shown
  int32_t error_count;   // every post, also those dropped
  int32_t shown_count;   // error_count when the error was last shown
  // Where a reader found the damaged input that posted the pending error
  // (report_damaged_input): the record's type, or the line of a text
  // format, and the byte offset in the file or stream; -1 when the pending
  // error is of another kind or the reader does not know.
  int32_t damage_record;
  int32_t damage_offset;
  // The pending error's formatted text, with a NUL after it when it has at
  // most 254 characters.
  LenString text[PSTR_MAX_LEN + 1];
};

extern PendingError pending_error;

// Posting (none allocates or fails; a post while an error is pending only
// raises the count)

// Posts `text` as error n: taken when no error is pending. The primitive
// under the others.
void report_error_text(const LenString *text, int n);
// Posts core message n as the text of error n.
void report_error(int n);
// Posts the C string's characters (at most 255 are kept) as error n.
void report_error_cstr(const char *text, int n);
// With a non-empty `name`: posts core message 410 formatted with the text
// of core message n and the name (two LenStrings) as error n, cut at 255
// characters. With a null or empty name: as report_error.
void report_error_named(const LenString *name, int n);
// Posts core message n formatted with one 16-bit integer: `second` when it
// is negative, else `first`.
void report_error_number(int first, int second, int n);
// Posts error 21, out of memory.
void mem_report_out_of_memory();
// The one way a reader reports damaged input: posts its numbered error n
// and, when the post is taken, keeps in the slot where the damage was
// found (`record`: the record type, or the line of a text format;
// `offset`: bytes from the start of the file or stream; -1 unknown).
// Gives 0, a reader's failure answer.
int report_damaged_input(int n, int32_t record, int32_t offset);

// Showing

// Shows the pending error once, if it has not been shown: nothing while an
// interrupt key is pending; to the running script's error handler (event
// kind 10) when it has one that is not already running; else in a message
// box, unless a script is defining a window. With no script running, a
// shown error is then cleared; while a script runs it stays pending so the
// errors that follow it in the same script are not shown separately.
void report_flush_error();

#endif
