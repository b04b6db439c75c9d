// What the table compaction's files share (docfile/compact_tables*.cpp
// and docfile/native_recount.cpp): the working state of one run, the
// recovery notices and the repairs of single tokens.
#ifndef VORLA_DOCFILE_COMPACT_TABLES_IMPL_H
#define VORLA_DOCFILE_COMPACT_TABLES_IMPL_H

#include <cstddef>
#include <cstdint>

#include "foundation/format_text.h"
#include "sheet/document.h"

// Marks of an external-function entry met during the scan.
enum : uint8_t {
  COMPACT_UNMARKED = 0,
  COMPACT_KNOWN = 1,    // used; its procedure or flags are known
  COMPACT_UNKNOWN = 2,  // used; neither a script nor the module knows it
};

// Entries of the external tables the marks cover without an allocation.
constexpr int COMPACT_LOCAL_MARKS = 256;

struct CompactState {
  WorksheetDocument *document;
  int version;
  uint8_t *function_marks;  // one per external-function entry
  uint32_t function_mark_count;
  uint8_t module_marks[DOC_MODULES_MAX];
  uint8_t local_marks[COMPACT_LOCAL_MARKS];
  unsigned formula;  // the formula record being scanned
  uint8_t flags;     // formula flags collected from its tokens
  bool changed;      // a token of it was rewritten
};

// What the repair of one token leads to.
enum CompactStep {
  COMPACT_STOP = 0,  // memory ran out or the user stopped at a notice
  COMPACT_GO_ON = 1,
  COMPACT_DROP_FORMULA = 2,  // the formula record was freed: the next one
};

// Shows core message `message` formatted with `args` as a recovery notice.
// 1 when the user goes on.
int compact_notice_args(int message, const FormatArg *args, int count);
template <typename... Args>
int compact_notice(int message, const Args &...args) {
  const FormatArg list[] = {fmt_arg(args)..., fmt_arg(0)};
  return compact_notice_args(message, list, static_cast<int>(sizeof...(Args)));
}

// Turns the token at `token` (`size` bytes, 2 to 256) into the skip
// token: a deleted reference over the same bytes, which the interpreter
// reads as the error value #REF.
void compact_make_skip_token(uint8_t *token, size_t size);
// Gives a missing link `link` (beyond the table, or without a name) a
// generated name and reports it (message 1369).
CompactStep compact_missing_link(CompactState *state, int link);
// The repairs of a use of an external-function entry by a variable token
// (class 14) and by a call (class 15); `token` is the token's first byte,
// `size` its length.
CompactStep compact_function_use(CompactState *state, uint8_t *token, size_t size);
CompactStep compact_procedure_call(CompactState *state, uint8_t *token);
// Frees the descriptors and module names nothing marked used.
void compact_free_unused(CompactState *state);
// The used marks of the external-function entries, grown to `count`.
// 0 when memory is short.
int compact_reserve_marks(CompactState *state, uint32_t count);

#endif
