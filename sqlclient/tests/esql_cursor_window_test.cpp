// The scroll window of a cursor: which fetches the buffer serves and
// where they leave the read position, and which ask the server.
#include <gtest/gtest.h>

#include "sqlclient/esql/esql_cursor.h"

namespace {

constexpr int kRow = 10;

// Rows 11 to 20 in the buffer, `delivered` of them delivered.
struct Window {
  // Keeps the counter and the read pointer in step: with 3 rows delivered, rows_left is 7 and
  // fetch_pos stands 30 bytes in, so next_row() gives 11 + 30 / 10 = 14. delivered runs from 0 to
  // 10; 10 leaves the pointer one past the buffer. The pointer aims into this object's own buffer,
  // so a copied Window would still read the first one.
  explicit Window(int delivered) {
    cursor.row_size = kRow;
    cursor.fetch_buf = buffer;
    cursor.window_first = 11;
    cursor.window_last = 20;
    cursor.rows_left = static_cast<int16_t>(10 - delivered);
    cursor.fetch_pos = buffer + kRow * delivered;
  }
  // The row that the next delivery reads.
  int next_row() const { return 11 + int(cursor.fetch_pos - buffer) / kRow; }
  uint8_t buffer[10 * kRow] = {};
  EsqlStatement cursor = {};
};

TEST(CursorWindow, MovesInsideTheWindowAreServedFromTheBuffer) {
  struct Case {
    const char *name;
    int delivered;
    int32_t direction, position;
    WindowStep step;
    // Both are checked because a move must shift pointer and counter together; in each case here
    // they add up to 21.
    int next_row, rows_left;
  };
  // The current row is the last one delivered, 13 after three rows. RELATIVE counts from it, not
  // from the next row to read: -2 gives 11 and +4 gives 17.
  const Case cases[] = {
      {"next", 3, FETCH_NEXT, 0, WINDOW_LOCAL, 14, 7},
      {"relative 0 delivers the current row again", 3, FETCH_RELATIVE, 0, WINDOW_LOCAL, 13, 8},
      {"relative -2", 3, FETCH_RELATIVE, -2, WINDOW_LOCAL, 11, 10},
      {"relative +4", 3, FETCH_RELATIVE, 4, WINDOW_LOCAL, 17, 4},
      {"absolute inside", 3, FETCH_ABSOLUTE, 15, WINDOW_LOCAL, 15, 6},
      {"prior after two rows", 3, FETCH_PRIOR, 0, WINDOW_LOCAL, 12, 9},
      {"current", 3, FETCH_CURRENT, 0, WINDOW_LOCAL, 13, 8},
      {"last row of the window", 3, FETCH_ABSOLUTE, 20, WINDOW_LOCAL, 20, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Window w(c.delivered);
    int32_t direction = c.direction, position = c.position;
    EXPECT_EQ(c.step, cursor_window_step(&w.cursor, &direction, &position));
    EXPECT_EQ(c.next_row, w.next_row());
    EXPECT_EQ(c.rows_left, w.cursor.rows_left);
  }
}

TEST(CursorWindow, OtherMovesAskTheServerOrFindNothing) {
  struct Case {
    const char *name;
    int delivered;
    int32_t direction, position;
    WindowStep step;
    // What the call leaves in its two in-out arguments. A relative move that leaves the window is
    // turned into an absolute one: from row 13, -3 becomes ABSOLUTE 10. FIRST becomes ABSOLUTE 1,
    // while NEXT, PRIOR and LAST stay as given.
    int32_t sent_direction, sent_position;
  };
  const Case cases[] = {
      {"absolute 0", 3, FETCH_ABSOLUTE, 0, WINDOW_NO_ROW, FETCH_ABSOLUTE, 0},
      {"absolute below 0", 3, FETCH_ABSOLUTE, -4, WINDOW_NO_ROW, FETCH_ABSOLUTE, -4},
      {"relative before the first row", 3, FETCH_RELATIVE, -13, WINDOW_NO_ROW, FETCH_ABSOLUTE, 0},
      {"prior right after a batch", 1, FETCH_PRIOR, 0, WINDOW_SERVER, FETCH_PRIOR, 0},
      {"first", 3, FETCH_FIRST, 0, WINDOW_SERVER, FETCH_ABSOLUTE, 1},
      {"last", 3, FETCH_LAST, 0, WINDOW_SERVER, FETCH_LAST, 0},
      {"next past the buffer", 10, FETCH_NEXT, 0, WINDOW_SERVER, FETCH_NEXT, 0},
      {"absolute past the window", 3, FETCH_ABSOLUTE, 21, WINDOW_SERVER, FETCH_ABSOLUTE, 21},
      {"relative before the window", 3, FETCH_RELATIVE, -3, WINDOW_SERVER, FETCH_ABSOLUTE, 10},
      {"current without a row", 0, FETCH_CURRENT, 0, WINDOW_NO_CURRENT, FETCH_CURRENT, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Window w(c.delivered);
    uint8_t *before = w.cursor.fetch_pos;
    int32_t direction = c.direction, position = c.position;
    EXPECT_EQ(c.step, cursor_window_step(&w.cursor, &direction, &position));
    EXPECT_EQ(c.sent_direction, direction);
    EXPECT_EQ(c.sent_position, position);
    EXPECT_EQ(before, w.cursor.fetch_pos);  // the buffer is left as it was
  }
  // At the first row a PRIOR finds nothing, before any row nothing is current.
  Window first(1);
  // With the window at rows 1 to 10 the current row is 1, so PRIOR would be row 0. The same call
  // with the window at 11 has to ask the server.
  first.cursor.window_first = 1, first.cursor.window_last = 10;
  int32_t direction = FETCH_PRIOR, position = 0;
  EXPECT_EQ(WINDOW_NO_ROW, cursor_window_step(&first.cursor, &direction, &position));
  EsqlStatement empty = {};
  direction = FETCH_CURRENT;
  EXPECT_EQ(WINDOW_NO_CURRENT, cursor_window_step(&empty, &direction, &position));
}

}  // namespace
