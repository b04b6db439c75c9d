// Cursors: DECLARE for a prepared statement or for text, OPEN (held back
// until the first FETCH under OPTOFC), FETCH from the fetch buffer with a
// window for scroll cursors, CLOSE, FREE, and the closing of every open
// cursor before COMMIT or ROLLBACK.
#ifndef VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_H
#define VORLA_SQLCLIENT_ESQL_ESQL_CURSOR_H

#include <cstdint>

#include "sqlclient/esql/esql_descriptor.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/values/sqlval_value.h"

enum FetchDirection : int32_t {
  FETCH_NEXT = 1,
  FETCH_PRIOR = 2,
  FETCH_FIRST = 3,
  FETCH_LAST = 4,
  FETCH_CURRENT = 5,
  FETCH_ABSOLUTE = 6,
  FETCH_RELATIVE = 7,
};

struct FetchDirectionRecord {
  int32_t position;
  int32_t direction;
  int32_t need_indicator;  // a NULL needs an indicator to go to
};

// The kinds of OPEN.
enum { OPEN_PLAIN = 0, OPEN_USING = 1, OPEN_HELD_BACK = 2 };

enum {
  CURSOR_NOT_OPEN_ANSI = -259,
  CURSOR_NOT_OPEN = -400,
  CURSOR_NO_RECORD = -404,
  CURSOR_INSERT_USING = -416,
  CURSOR_NO_CURRENT = -423,
  CURSOR_NO_DESCRIPTOR = -469,
  CURSOR_NOT_PREPARED = -481,
  CURSOR_NOT_SCROLL = -482,
  CURSOR_NO_ROWS_STATEMENT = -488,
  CURSOR_SECOND_OPEN = -586,
  CURSOR_NO_MORE = 100,
};

// Each returns the new sqlcode (-1 without the runtime record).
// `flags`: STMT_SCROLL and STMT_HOLD.
int esql_declare_cursor(EsqlStatement *cursor, const char *name, EsqlStatement *statement,
                        int flags);
// `text`: the statement's pieces, null-terminated; the input area and the
// output variables are those given at DECLARE (either may be null).
int esql_declare_text(EsqlStatement *cursor, const char *name, const char *const *text,
                      SqlDescriptorArea *input, SqlDescriptorArea *output, int flags);
int esql_open_cursor(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
                     SqlValue *values, int value_count, int kind, int optimize);
int esql_fetch(EsqlStatement *cursor, SqlDescriptorArea *position, SqlDescriptorArea *output,
               const char *output_name, const FetchDirectionRecord *direction);
int esql_close_cursor(EsqlStatement *cursor);
int esql_free(EsqlStatement *record);
// Before COMMIT WORK (35) or ROLLBACK WORK (36).
int esql_close_all_cursors(int type);
// PUT: one row of an insert cursor from the area, the named descriptor,
// the value list or, without any, the values given at DECLARE.
int esql_put(EsqlStatement *cursor, SqlDescriptorArea *input, const char *input_name,
             SqlValue *values, int value_count);
// FLUSH: the rows an insert cursor holds are sent.
int esql_flush(EsqlStatement *cursor);

// Where a scroll fetch finds its row.
enum WindowStep {
  WINDOW_LOCAL,       // moved within the fetch buffer: deliver at fetch_pos
  WINDOW_SERVER,      // ask the server for `direction` at `position`
  WINDOW_NO_ROW,      // 100
  WINDOW_NO_CURRENT,  // -423
};
// Decides a scroll fetch on the buffer window; rewrites *direction and
// *position to what the server is asked (FIRST and RELATIVE become
// ABSOLUTE).
WindowStep cursor_window_step(EsqlStatement *cursor, int32_t *direction, int32_t *position);

#endif
