// The cursor kinds pushed around short pieces of work.
#include "foundation/precondition.h"
#include "shell/cursor.h"

namespace {

constexpr int kDepth = 8;
int16_t pushed[kDepth];
int depth;

}  // namespace

void cursor_push_busy(WindowRecord *) {
  if (depth < kDepth) pushed[depth] = current_cursor_kind;
  depth++;
  set_cursor_kind(CURSOR_BUSY);
}

void cursor_pop(WindowRecord *) {
  PRECONDITION(depth > 0);
  depth--;
  if (depth < kDepth) set_cursor_kind(pushed[depth]);
}
