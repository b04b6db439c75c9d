// The scroll cursor's window: the rows of the fetch buffer are numbered
// from window_first to window_last, and the current row is the one
// delivered last. Moves inside the window are served from the buffer.
#include "sqlclient/esql/esql_cursor.h"

namespace {

// Rows of the buffer already delivered.
int delivered(const EsqlStatement *c) {
  if (c->window_first <= 0 || c->window_last < c->window_first) return 0;
  return (c->window_last - c->window_first + 1) - c->rows_left;
}

// Moves the read position so that row p is delivered next.
WindowStep serve(EsqlStatement *c, int32_t p) {
  const int32_t current = c->window_last - c->rows_left;
  c->rows_left = static_cast<int16_t>(c->rows_left + current - p + 1);
  c->fetch_pos += static_cast<long>(c->row_size) * (p - current - 1);
  return WINDOW_LOCAL;
}

WindowStep absolute(EsqlStatement *c, int32_t p) {
  if (p <= 0) return WINDOW_NO_ROW;
  if (delivered(c) > 0 && p >= c->window_first && p <= c->window_last) return serve(c, p);
  return WINDOW_SERVER;
}

}  // namespace

WindowStep cursor_window_step(EsqlStatement *c, int32_t *direction, int32_t *position) {
  const int32_t current = c->window_last - c->rows_left;
  switch (*direction) {
    case FETCH_NEXT:
      return c->rows_left > 0 ? WINDOW_LOCAL : WINDOW_SERVER;
    case FETCH_LAST:
      return WINDOW_SERVER;
    case FETCH_PRIOR:
      if (delivered(c) >= 2) return serve(c, current - 1);
      return current > 1 ? WINDOW_SERVER : WINDOW_NO_ROW;
    case FETCH_CURRENT:
      return delivered(c) >= 1 ? serve(c, current) : WINDOW_NO_CURRENT;
    case FETCH_FIRST:
      *direction = FETCH_ABSOLUTE;
      *position = 1;
      break;
    case FETCH_RELATIVE:
      *direction = FETCH_ABSOLUTE;
      *position = current + *position;
      break;
    default:
      break;
  }
  return absolute(c, *position);
}
