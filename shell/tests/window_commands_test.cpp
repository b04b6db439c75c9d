// The window command group on windows with recording handlers:
// arrangements, state changes, activation by number and the bound of the
// arrangement array.
#include "shell/window_commands.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formula/arg_encode.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "graphics/output_context.h"
#include "shell/tests/window_fixture.h"
#include "shell/window_arrange.h"
#include "shell/window_info.h"
#include "shell/window_registry.h"

namespace {

class WindowCommands : public WindowFixture {
 protected:
  // Fixes what the expected numbers depend on. At 96 dots per inch a split position of 1440 comes
  // out as 96 pixels.
  void SetUp() override {
    WindowFixture::SetUp();
    saved_dpi_ = {screen_dpi_horizontal, screen_dpi_vertical};
    screen_dpi_horizontal = screen_dpi_vertical = 96;
    // Windows made later are placed by these: they come back at the end.
    saved_decorations_ = {decorations_known, decoration_width, decoration_height};
  }
  void TearDown() override {
    screen_dpi_horizontal = saved_dpi_[0];
    screen_dpi_vertical = saved_dpi_[1];
    decorations_known = saved_decorations_[0];
    decoration_width = saved_decorations_[1];
    decoration_height = saved_decorations_[2];
    // The desktop is cleared rather than restored, so a test that arranges windows has to call
    // desktop() itself.
    for (int32_t &edge : desktop_rect) edge = 0;
    WindowFixture::TearDown();
  }
  // The first two entries are the top left corner, the last two the height and width, in that
  // order.
  static void desktop(int32_t height, int32_t width) {
    desktop_rect[0] = desktop_rect[1] = 0;
    desktop_rect[2] = height;
    desktop_rect[3] = width;
  }
  // Also marks the sizes as known; while decorations_known is 0 the tiles are computed without
  // them.
  static void decorations(int16_t side, int16_t title) {
    decorations_known = 1;
    decoration_width = side;
    decoration_height = title;
  }
  // Vertical before horizontal in both pairs, so {30, 100, 370, 200} is a window at row 30, column
  // 100, 370 high and 200 wide.
  struct Geometry {
    int top, left, height, width;
    bool operator==(const Geometry &) const = default;
  };
  static Geometry geometry(const WindowRecord *w) {
    return {w->port.y, w->port.x, w->port.height, w->port.width};
  }
  std::vector<WindowRecord *> worksheets(int n) {
    std::vector<WindowRecord *> list;
    for (int i = 0; i < n; i++) list.push_back(make(WINDOW_KIND_WORKSHEET));
    return list;  // the last made is in front
  }
  // The windows whose state was changed, in the order of the calls. Other recorded calls are
  // passed over, so extra activations do not disturb the comparison.
  std::vector<WindowRecord *> state_calls() {
    std::vector<WindowRecord *> order;
    for (const Call &c : calls())
      if (std::string(c.what) == "state") order.push_back(c.window);
    return order;
  }

  std::array<int16_t, 2> saved_dpi_{};
  std::array<int16_t, 3> saved_decorations_{};
};

// Window i (front first) of a cascade is placed by the walk from the back:
// the column restarts once its offset before the step passes half the
// desktop's width.
TEST_F(WindowCommands, CascadeWrapsTheHorizontalOffset) {
  desktop(400, 300);
  decorations(94, 30);  // steps of 100 across and 30 down
  std::vector<WindowRecord *> w = worksheets(4);
  // The first byte of a block selects the command, here 0 for the cascade; the bytes after it
  // depend on the command.
  const uint8_t block[] = {0, 1};
  ASSERT_EQ(apply_to_windows(w[3], block), 1);
  // Registry order is front first: w[3], w[2], w[1], w[0].
  EXPECT_EQ(geometry(w[0]), (Geometry{0, 0, 400, 300}));
  // Each step moves the window and takes the same amount off its size: 400 - 30 = 370 high and 300
  // - 100 = 200 wide.
  EXPECT_EQ(geometry(w[1]), (Geometry{30, 100, 370, 200}));
  EXPECT_EQ(geometry(w[2]), (Geometry{60, 200, 340, 100}));
  // Half the desktop is 150. The step from column 100 still goes on to 200, but 200 is past the
  // half, so this window returns to column 0 with the full width. The rows do not restart: 60 + 30
  // = 90.
  EXPECT_EQ(geometry(w[3]), (Geometry{90, 0, 310, 300}));
}

TEST_F(WindowCommands, SideBySideTilesShareTheWidthLessDecorations) {
  desktop(400, 600);
  struct Case {
    bool known;
    Geometry first, last;
  };
  // Three windows on 600 pixels get cells 200 wide, and 2 pixels come off each direction: 198 by
  // 398. Known decorations take both sides off the width, 200 - 8 - 2 = 190, and the title and one
  // side off the height, 400 - 20 - 4 - 2 = 374. The last cell starts at 2 * 200 = 400 either way.
  const Case cases[] = {
      {false, {0, 0, 398, 198}, {0, 400, 398, 198}},
      {true, {0, 0, 374, 190}, {0, 400, 374, 190}},
  };
  std::vector<WindowRecord *> w = worksheets(3);
  for (const Case &c : cases) {
    // Each case starts with unknown sizes, because decorations() can only switch them on.
    decorations_known = 0;
    if (c.known) decorations(4, 20);
    const uint8_t block[] = {1, ARRANGE_SIDE_BY_SIDE, 1};
    ASSERT_EQ(apply_to_windows(w[2], block), 1);
    EXPECT_EQ(geometry(w[2]), c.first) << c.known;  // the front window takes the first cell
    EXPECT_EQ(geometry(w[0]), c.last) << c.known;
  }
}

TEST_F(WindowCommands, StackedAndGridTilesUseTheirCells) {
  desktop(400, 600);
  std::vector<WindowRecord *> w = worksheets(4);
  const uint8_t stacked[] = {1, ARRANGE_STACKED, 1};
  ASSERT_EQ(apply_to_windows(w[3], stacked), 1);
  // Four rows of 100 pixels, less 2, give 98; the back window w[0] takes the fourth row, at 300.
  EXPECT_EQ(geometry(w[3]), (Geometry{0, 0, 98, 598}));
  EXPECT_EQ(geometry(w[0]).top, 300);
  const uint8_t grid[] = {2, 1};
  ASSERT_EQ(apply_to_windows(w[3], grid), 1);
  // Four windows make two rows of two, cells of 200 by 300 less 2 each way. The back window takes
  // the last cell, at row 200 and column 300.
  EXPECT_EQ(geometry(w[3]), (Geometry{0, 0, 198, 298}));
  EXPECT_EQ(geometry(w[0]), (Geometry{200, 300, 198, 298}));
}

TEST_F(WindowCommands, IconifyAllDoesTheFrontWindowLastAndRestoreFirst) {
  std::vector<WindowRecord *> w = worksheets(3);
  WindowRecord *front = w[2];
  const uint8_t iconify[] = {5, 1};
  ASSERT_EQ(apply_to_windows(front, iconify), 1);
  // The other windows keep their list order, w[1] before w[0], and the front one moves to the end.
  EXPECT_EQ(state_calls(), (std::vector<WindowRecord *>{w[1], w[0], front}));
  for (WindowRecord *x : w) EXPECT_NE(x->flags & WIN_ICONIFIED, 0);
  // Drops the three iconify calls, which state_calls() would otherwise return along with the
  // restores.
  calls().clear();
  // Iconifying the front window activated the next one: it is restored
  // first, then the others in list order.
  WindowRecord *now_front = win_list_head(WINDOW_TYPE_MAIN);
  std::vector<WindowRecord *> order{now_front};
  // The expected order is read from the list before the command runs, so a reordering by the
  // command cannot alter it.
  for (WindowRecord *x = now_front->next; x != nullptr; x = x->next) order.push_back(x);
  const uint8_t restore[] = {3, 1};
  ASSERT_EQ(apply_to_windows(now_front, restore), 1);
  EXPECT_EQ(state_calls(), order);
  for (WindowRecord *x : w) EXPECT_EQ(x->flags & WIN_ICONIFIED, 0);
}

TEST_F(WindowCommands, ActivateByNumber) {
  std::vector<WindowRecord *> w = worksheets(4);
  struct Case {
    double number;
    int result;
    int error;
    WindowRecord *current;
  };
  // The cases run in sequence on one current window: 2 makes w[2] current, 0 and the failing 5
  // must leave it so, and 4 moves on to w[0].
  win_set_current(w[1]);
  const Case cases[] = {
      {2, 1, 0, w[2]},  // registry order: w[3], w[2], w[1], w[0]
      {0, 1, 0, w[2]},  // the active window stays current
      {5, 0, 69, w[2]},
      {4, 1, 0, w[0]},
  };
  for (const Case &c : cases) {
    // Cleared for every case, as a code left by the failing number 5 would otherwise show up in
    // the next one.
    pending_error = PendingError{};
    uint8_t block[32] = {10, 0};
    // The number follows the command byte and one more byte, so its encoding starts at offset 2.
    arg_encode_number(block + 2, c.number);
    EXPECT_EQ(apply_to_windows(w[3], block), c.result) << c.number;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.number;
    EXPECT_EQ(current_window, c.current) << c.number;
  }
}

TEST_F(WindowCommands, CommandsWithoutAWindowGiveError67) {
  // A null window must be refused by each of these commands, whatever its own arguments.
  for (uint8_t sub : {0, 6, 9, 12, 14, 15}) {
    pending_error = PendingError{};
    const uint8_t block[] = {sub, 2, 0, 0};
    EXPECT_EQ(apply_to_windows(nullptr, block), 0) << int(sub);
    EXPECT_EQ(pending_error.pending_code, 67) << int(sub);
  }
  WindowRecord *hidden = make(WINDOW_KIND_WORKSHEET, WIN_HIDDEN);
  pending_error = PendingError{};
  const uint8_t all[] = {0, 1};  // the only window is hidden: an empty set
  // A window is passed this time, but the set to arrange is empty, and that gives the same error
  // as no window at all.
  EXPECT_EQ(apply_to_windows(hidden, all), 0);
  EXPECT_EQ(pending_error.pending_code, 67);
}

TEST_F(WindowCommands, HidingAndShowing) {
  std::vector<WindowRecord *> w = worksheets(2);
  const uint8_t hide[] = {6, 0};
  ASSERT_EQ(apply_to_windows(w[1], hide), 1);
  EXPECT_NE(w[1]->flags & WIN_HIDDEN, 0);
  // Hiding the front window must bring a visible one to the head of the list.
  EXPECT_EQ(win_list_head(WINDOW_TYPE_MAIN)->flags & WIN_HIDDEN, 0);
  const uint8_t show[] = {6, 1};
  ASSERT_EQ(apply_to_windows(w[1], show), 1);
  EXPECT_EQ(w[1]->flags & WIN_HIDDEN, 0);
}

TEST_F(WindowCommands, PaneSplitNeedsAWindowThatAllowsIt) {
  WindowRecord *w = make(WINDOW_KIND_WORKSHEET);
  uint8_t block[32] = {14, 1};
  // The encoder returns the length it wrote, which places the direction byte right behind the
  // number whatever its size.
  size_t n = 2 + arg_encode_number(block + 2, 1440);
  block[n] = 1;
  // Refused with error 542 while the window lacks WIN2_SPLIT_ALLOWED; the same block succeeds once
  // the flag is set.
  EXPECT_EQ(apply_to_windows(w, block), 0);
  EXPECT_EQ(pending_error.pending_code, 542);
  w->flags2 |= WIN2_SPLIT_ALLOWED;
  ASSERT_EQ(apply_to_windows(w, block), 1);
  // 1440 units are one inch, so at the fixture's 96 dots per inch the split lies at pixel 96.
  EXPECT_EQ(w->split_position, 96);
  EXPECT_EQ(w->flags2 & WIN2_SPLIT_DIRECTION, 0x20);
  // A second byte of 0 removes the split and needs no position; the direction bits are cleared
  // with it.
  const uint8_t remove[] = {14, 0};
  ASSERT_EQ(apply_to_windows(w, remove), 1);
  EXPECT_EQ(w->flags2 & WIN2_SPLIT_DIRECTION, 0);
}

// More windows than the arrangement array holds: the collector stops at
// its end instead of writing past it.
TEST_F(WindowCommands, CollectorsStopAt256Windows) {
  desktop(400, 600);
  worksheets(ARRANGE_MAX + 20);
  // One entry more than the collector may fill. It starts with a null window, and a write past the
  // limit would change it.
  std::vector<ArrangeEntry> array(ARRANGE_MAX + 1, ArrangeEntry{nullptr, 0, 0, 0, 0});
  EXPECT_EQ(collect_document_windows(array.data(), 1, 1), ARRANGE_MAX);
  EXPECT_EQ(array[ARRANGE_MAX].window, nullptr);
  const uint8_t cascade[] = {0, 1};
  // The full command has to succeed as well when there are 20 windows too many.
  EXPECT_EQ(apply_to_windows(win_list_head(WINDOW_TYPE_MAIN), cascade), 1);
}

}  // namespace

namespace {

class WindowInfoTest : public WindowFixture {
 protected:
  static WindowInfo ask(int id, int code, const ValueRecord *window) {
    WindowInfo answer;
    window_info(id, code, window, &answer);
    return answer;
  }
  // The tag stays zero, and window_info() reads such a value as a window number; an error value
  // has to set VAL_ERROR.
  static ValueRecord number(double n) {
    ValueRecord v{};
    v.number = n;
    return v;
  }
};

TEST_F(WindowInfoTest, ItemsOfAWindow) {
  WindowRecord *shown = make(WINDOW_KIND_WORKSHEET, WIN_ICONIFIED);
  WindowRecord *hidden = make(WINDOW_KIND_WORKSHEET, WIN_HIDDEN | WIN_NO_VSCROLL);
  name(shown, "Sales", "/data/Sales");
  ValueRecord first = number(1);
  ValueRecord second = number(2);
  struct Case {
    const ValueRecord *window;
    int code;
    double expected;
  };
  // An iconified window still counts as shown, so code 2 gives 1 for the first window while code
  // 10 reports it as iconified. The second has WIN_NO_VSCROLL, and code 9 gives 0 for it where
  // code 8 gives 1.
  const Case cases[] = {
      {&second, 2, 0},  // hidden: not shown
      {&first, 2, 1},  {&first, 1, 1},  {&second, 1, 2}, {&first, 3, WINDOW_KIND_WORKSHEET},
      {&second, 8, 1}, {&second, 9, 0}, {&first, 10, 1}, {&second, 10, 0},
      {&first, 13, 1},
  };
  // The expected values rest on this order: number 1 is the iconified window and number 2 the
  // hidden one.
  ASSERT_EQ(next_window(nullptr), shown);
  ASSERT_EQ(next_window(shown), hidden);
  for (const Case &c : cases) {
    WindowInfo a = ask(WININFO_ITEM, c.code, c.window);
    EXPECT_EQ(a.kind, WindowInfo::NUMBER) << c.code;
    EXPECT_EQ(a.number, c.expected) << c.code << " of window " << c.window->number;
  }
  WindowInfo path = ask(WININFO_ITEM, 12, &first);
  ASSERT_EQ(path.kind, WindowInfo::TEXT);
  // The text carries its length in the first byte and its characters from the second on.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(path.text + 1), path.text[0]), "/data/Sales");
  // The hidden window is counted too.
  EXPECT_EQ(ask(WININFO_COUNT, 0, nullptr).number, 2);
  EXPECT_EQ(ask(WININFO_DOC_DIALOG_COUNT, 0, nullptr).number, 0);
}

TEST_F(WindowInfoTest, Errors) {
  make(WINDOW_KIND_WORKSHEET);
  ValueRecord five = number(5);
  ValueRecord one = number(1);
  ValueRecord bad{};
  bad.tag = VAL_ERROR;
  struct Case {
    int id, code;
    const ValueRecord *window;
    int error;
  };
  // One window exists, so number 5 gives 69, the code that activation by number gives as well. An
  // error passed as the window gives 12, an unknown item code 16 and an unknown function id 35.
  const Case cases[] = {
      {WININFO_ITEM, 2, &five, 69},    {WININFO_ITEM, 99, &one, 16},
      {WININFO_ITEM, 2, &bad, 12},     {WININFO_ITEM, 4, &one, 85},
      {WININFO_ITEM, 14, &one, 67},    {WININFO_DOC_DIALOG_ITEM, 0, nullptr, 67},
      {WININFO_GEOMETRY, 6, &one, 16}, {99, 0, nullptr, 35},
  };
  for (const Case &c : cases) {
    WindowInfo a = ask(c.id, c.code, c.window);
    EXPECT_EQ(a.kind, WindowInfo::ERROR) << c.id << "/" << c.code;
    EXPECT_EQ(a.error, c.error) << c.id << "/" << c.code;
  }
}

}  // namespace

// A save tells its before-save event the file-type code through the file
// type the scripts' dialogs answer with: the native versions 2, 3 and 10
// as 1 to 3, any other type negated less 536.
TEST_F(WindowCommands, ASaveSetsTheFileTypeCode) {
  WindowRecord *sheet = make(WINDOW_KIND_WORKSHEET);
  const struct {
    int file_type;
    int32_t code;
  } cases[] = {{2, 1}, {3, 2}, {10, 3}, {4, -540}, {65001, -65537}};
  for (const auto &c : cases) {
    // Reset before each save, so a code left by the previous case cannot pass for this one.
    dialog_file_set_type(0);
    win_notify_save(sheet, c.file_type);
    // Type 4 gives -4 - 536 = -540. Type 65001 gives -65537, which does not fit in 16 bits, so the
    // code has to stay 32 bits wide on its way.
    EXPECT_EQ(dialog_file_type(), c.code) << c.file_type;
  }
}

// The chosen-file and file-type functions of scripts and worksheets run
// through the function table.
TEST(FileDialogResult, TheFunctionsAreInTheFunctionTable) {
  // Both functions share one handler, found at the page's base plus the function's number.
  for (int which : {FILE_RESULT_PATH, FILE_RESULT_TYPE})
    EXPECT_EQ(function_table_handler(OP_PAGE239_BASE + which), file_dialog_result_function)
        << which;
}
