// Text boxes in a dialog window on the tests' X server, driven as a user
// drives them: keys and clicks made by XTest reach the window's event
// handler, the control dispatch and the text box, which draws into the
// window. Results are read from the text and from the window's pixels.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Intrinsic.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <string>

#include "graphics/port.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/tests/dialog_x_fixture.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "objects/text_typing.h"
#include "objects/textbox_draw.h"
#include "script/debugger.h"
#include "sheet/clip.h"
#include "shell/caret.h"
#include "shell/dialog_text_style.h"
#include "shell/dialog_window.h"
#include "shell/event_loop.h"
#include "shell/idle_tick.h"
#include "shell/window_kinds.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"
#include "testsupport/xvfb_fixture.h"

namespace {
// Longer than the program's multi-click time: a click this long after the
// previous event starts a new click sequence.
constexpr unsigned long kApartMs = 400;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kMarker = 0xff00ff;

std::string text_of(const ControlRecord *box) {
  return std::string(text_real_chars(&box->text), static_cast<size_t>(box->text.length));
}
std::pair<int32_t, int32_t> selection_of(const ControlRecord *box) {
  return {box->text.sel_start, box->text.sel_end};
}

class TextBoxX : public DialogXSuite {
 protected:
  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server with XTest and mwm for the test";
    debugger_state = 0;
    modal_window = nullptr;
    window_options = WINOPT_DIALOGS_MAY_CLOSE;
    caret_no_blink = 1;  // drawn once and left: the pixels hold still
    const int32_t rect[4] = {1440, 1440, 1440 + 4320, 1440 + 5760};
    ASSERT_EQ(dialog_define(nullptr, rect, WINDOW_KIND_MODELESS_DIALOG), 1);
    window_ = find_window(WIN_SELECT_DEFINING);
    ASSERT_NE(window_, nullptr);
    first_ = add_box(144, 144, 2160, 5616);
    second_ = add_box(2448, 144, 4176, 5616);
    ASSERT_EQ(open_window(window_), 1);
    ASSERT_TRUE(run_until([&] { return viewable(drawable()); }, kXWaitMs));
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  void TearDown() override {
    if (window_ != nullptr && is_window_of_type(window_, -1)) close_window(window_, 0);
    x_drain(kXWaitMs);
    clip_discard_private_copy();  // the styled copy of a Copy or Cut
    if (idle_timer_id != 0) XtRemoveTimeOut(idle_timer_id);
    idle_timer_id = 0;
    window_options = 0xb000;
    caret_no_blink = 0;
  }

  ControlRecord *add_box(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    // As a dialog description makes one.
    const ControlFont font = control_font_from_spec(dialog_text_style);
    ControlRecord *box = create_text_box(nullptr, &font);
    EXPECT_NE(box, nullptr);
    if (box == nullptr) return nullptr;
    box->flags |= CONTROL_TAKES_TAB;  // multi-line: Return goes into the text
    const int32_t twips[4] = {top, left, bottom, right};
    EXPECT_EQ(ctl_add(window_, box, twips), 1);
    return box;
  }
  Window drawable() const { return window_->port.drawable; }
  ControlDrawHook hook() const { return window_->controls.draw_hook; }
  int px_h(int32_t twips) const { return twips_to_pixels(window_->port.resolution_x, twips); }
  int px_v(int32_t twips) const { return twips_to_pixels(window_->port.resolution_y, twips); }

  // Sets the whole text as a command would, drawn through the window.
  void set_text(ControlRecord *box, const std::string &s) {
    ASSERT_EQ(text_set_text(&box->text, s.data(), static_cast<int32_t>(s.size()), hook()), 1);
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  // Waits until the condition holds, handling events and idle ticks. The
  // tick is armed anew first, as the program's event loop does after the
  // events it handled (a tick that finds events waiting does not re-arm).
  static bool wait_for(const std::function<bool()> &condition) {
    arm_idle_timer();
    return run_until(condition, kXWaitMs);
  }

  // The box's rectangle in the window (top, left, bottom, right), where
  // its drawing operations run.
  Rect box_rect(const ControlRecord *box) {
    int32_t r[4] = {};
    EXPECT_EQ(ctl_node_rect(window_, box, r), 1);
    return Rect{r[0], r[1], r[2], r[3]};
  }
  // The box's text rectangle in the window, as its last draw placed it:
  // relative to the content rectangle inside the box's frame.
  Rect text_area(const ControlRecord *box) {
    const Rect r = box_rect(box);
    Rect in{};
    dev_ops->border_insets(&box->frame_style, &in);
    const int32_t *t = box->text.text_rect;
    const int32_t top = r.top + in.top, left = r.left + in.left;
    return Rect{top + t[0], left + t[1], top + t[2], left + t[3]};
  }

  // Where the box draws the boundary before character `pos` of a visible
  // line: its x and the line's band (top and bottom rows) in the window.
  struct Spot {
    int x, top, bottom;
  };
  Spot spot(ControlRecord *box, int32_t pos) {
    TextEditState *t = &box->text;
    const Rect area = text_area(box);
    if (t->view_lines == nullptr || t->view_last < 1) {
      ADD_FAILURE() << "the box shows no lines";
      return {area.left, area.top, area.top};
    }
    int view_line = text_line_at(t, pos) - t->top_line;
    EXPECT_GE(view_line, 0);
    EXPECT_LT(view_line, t->view_last);
    view_line = std::clamp(view_line, 0, t->view_last - 1);
    const ViewLine &line = t->view_lines[view_line];
    int x = area.left + px_h(textbox_x_at(t, view_line, pos)) - t->h_scroll;
    int height = t->lines[t->top_line + view_line].height;
    return {x, area.top + px_v(line.top), area.top + px_v(line.top + height) - 1};
  }
  // `count` clicks just right of the boundary before `pos` (in the left
  // half of its character), apart from the clicks before.
  void click_at(ControlRecord *box, int32_t pos, int count = 1, unsigned modifiers = 0) {
    Spot s = spot(box, pos);
    xtest_click(display_, drawable(), s.x + 1, (s.top + s.bottom) / 2, count, modifiers, kApartMs);
  }
  // A click near the top-left corner of the box: position 0 of a short
  // text (also of an empty one, which has no lines to aim at).
  void click_box(const ControlRecord *box) {
    const Rect r = box_rect(box);
    xtest_click(display_, drawable(), r.left + 4, r.top + 4, 1, 0, kApartMs);
  }
  void key(KeySym keysym, unsigned modifiers = 0) {
    ASSERT_TRUE(xtest_key(display_, keysym, modifiers));
    ASSERT_TRUE(x_drain(kXWaitMs));
  }
  XPixels pixels_of(const ControlRecord *box) {
    XPixels p;
    const Rect r = box_rect(box);
    EXPECT_TRUE(x_read_pixels(display_, drawable(), r.left, r.top, r.right - r.left + 1,
                              r.bottom - r.top + 1, &p));
    return p;
  }
  // The box's background: the colour inside its right edge, where short
  // texts leave it.
  uint32_t background_of(const ControlRecord *box) {
    const Rect r = text_area(box);
    return pixels_of(box).at(r.right - 2, (r.top + r.bottom) / 2);
  }
  // Whether any pixel of the rectangle (window pixels, inclusive) is not
  // `colour`.
  static bool has_other(const XPixels &p, int top, int left, int bottom, int right,
                        uint32_t colour) {
    for (int y = top; y <= bottom; y++)
      for (int x = left; x <= right; x++)
        if (p.at(x, y) != colour) return true;
    return false;
  }
  // Puts a marker pixel straight into the window, outside the drawing code.
  void mark(int x, int y) {
    GC gc = XCreateGC(display_, drawable(), 0, nullptr);
    XSetForeground(display_, gc, kMarker);
    XDrawPoint(display_, drawable(), gc, x, y);
    XFreeGC(display_, gc);
    XSync(display_, False);
  }

  WindowRecord *window_ = nullptr;
  ControlRecord *first_ = nullptr;
  ControlRecord *second_ = nullptr;
};

TEST_F(TextBoxX, AClickGivesTheBoxAndItsWindowTheKeyboard) {
  ASSERT_EQ(window_->controls.focus_text, first_);  // the first text box, from the opening
  for (ControlRecord *box : {second_, first_}) {
    click_box(box);
    ASSERT_TRUE(x_drain(kXWaitMs));
    EXPECT_EQ(window_->controls.focus_text, box);
  }
  // The server's keyboard focus is the window or one of its ancestors
  // (the shell the toolkit forwards keys from).
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  Window w = drawable();
  while (w != focus && w != DefaultRootWindow(display_)) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, w, &root, &parent, &children, &count)) break;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  EXPECT_EQ(w, focus);
}

TEST_F(TextBoxX, BothBoxesAreDrawnWhenTheWindowOpens) {
  XPixels window;
  ASSERT_TRUE(x_read_pixels(display_, drawable(), 0, 0, 4, 4, &window));
  for (const ControlRecord *box : {first_, second_}) {
    const Rect r = box_rect(box);
    EXPECT_NE(pixels_of(box).at((r.left + r.right) / 2, (r.top + r.bottom) / 2), window.at(2, 2));
  }
}

TEST_F(TextBoxX, TypedKeysGoIntoTheClickedBoxAndAreDrawn) {
  click_box(first_);
  ASSERT_TRUE(xtest_type(display_, "Hello, World"));
  ASSERT_TRUE(wait_for([&] { return first_->text.length == 12; }));
  EXPECT_EQ(text_of(first_), "Hello, World");
  EXPECT_EQ(selection_of(first_), std::make_pair(12, 12));
  EXPECT_EQ(text_of(second_), "");
  ASSERT_TRUE(x_drain(kXWaitMs));
  Spot start = spot(first_, 0), end = spot(first_, 12);
  const uint32_t background = background_of(first_);
  XPixels p = pixels_of(first_);
  EXPECT_FALSE(
      has_other(p, start.top, end.x + 2, start.bottom, text_area(first_).right - 2, background));

  // A click into the other box sends the keys there.
  click_box(second_);
  ASSERT_TRUE(xtest_type(display_, "x\rY"));
  ASSERT_TRUE(wait_for([&] { return second_->text.length == 3; }));
  EXPECT_EQ(text_of(second_), "x\rY");
  EXPECT_EQ(second_->text.line_count, 2);
  EXPECT_EQ(text_of(first_), "Hello, World");
}

TEST_F(TextBoxX, ArrowsMoveTheCaretWhichIsShownWhereTheTextEnds) {
  click_box(first_);
  ASSERT_TRUE(xtest_type(display_, "one two\rthree"));
  ASSERT_TRUE(wait_for([&] { return first_->text.length == 13; }));
  struct Case {
    KeySym key;
    unsigned modifiers;
    int32_t start, end;
  } cases[] = {
      {XK_Left, 0, 12, 12},          //
      {XK_Left, ShiftMask, 11, 12},  // extends from the active end
      {XK_Up, 0, 3, 3},              // the same column a line up
      {XK_Right, 0, 4, 4},           //
      {XK_Down, 0, 12, 12},          //
      {XK_Down, 0, 13, 13},          // down on the last line: the end
  };
  for (const Case &c : cases) {
    key(c.key, c.modifiers);
    EXPECT_EQ(selection_of(first_), std::make_pair(c.start, c.end)) << c.key;
  }
}

TEST_F(TextBoxX, TheCaretIsDrawnWhereTheTextEnds) {
  click_box(first_);
  ASSERT_TRUE(xtest_type(display_, "one two\rthree"));
  ASSERT_TRUE(wait_for([&] { return first_->text.length == 13; }));
  // No event left waiting, so that the next idle tick draws the caret (a
  // tick that finds events waiting does not re-arm).
  ASSERT_TRUE(x_drain(kXWaitMs));
  // The caret stands (drawn in black) at the end of the text, one pixel
  // left of the boundary at most.
  const Spot s = spot(first_, 13);
  const CaretState &caret = window_->caret;
  ASSERT_TRUE(wait_for([&] {
    return caret.drawn != 0 && std::abs(caret.drawn_rect.left - s.x) <= 1;
  })) << caret.drawn_rect.left
      << " " << s.x;
  XPixels p;
  ASSERT_TRUE(x_read_pixels(display_, drawable(), caret.drawn_rect.left, caret.drawn_rect.top, 1,
                            caret.drawn_rect.bottom - caret.drawn_rect.top + 1, &p));
  EXPECT_FALSE(has_other(p, caret.drawn_rect.top, caret.drawn_rect.left, caret.drawn_rect.bottom,
                         caret.drawn_rect.left, kBlack));
  EXPECT_GE(caret.drawn_rect.top, s.top);
  EXPECT_LE(caret.drawn_rect.bottom, s.bottom);
}

TEST_F(TextBoxX, ClicksPlaceTheCaretAndMultipleClicksSelectWordsAndLines) {
  // "second" starts at 20; "bravo" is 6 to 11.
  set_text(first_, "alpha bravo charlie\rsecond line");
  struct Case {
    int clicks;
    unsigned modifiers;
    int32_t at, start, end;
  } cases[] = {
      {1, 0, 8, 8, 8},            //
      {1, ShiftMask, 24, 8, 24},  // extends from the caret
      {2, 0, 8, 6, 11},           // the word without its blank
      {3, 0, 8, 0, 20},           // the line with its CR
      {1, 0, 22, 22, 22},         //
  };
  for (const Case &c : cases) {
    click_at(first_, c.at, c.clicks, c.modifiers);
    ASSERT_TRUE(x_drain(kXWaitMs));
    EXPECT_EQ(selection_of(first_), std::make_pair(c.start, c.end)) << c.clicks << " at " << c.at;
  }
}

TEST_F(TextBoxX, ADoubleClickedWordIsHighlighted) {
  set_text(first_, "alpha bravo charlie");
  const uint32_t background = background_of(first_);
  click_at(first_, 8, 2);
  ASSERT_TRUE(x_drain(kXWaitMs));
  ASSERT_EQ(selection_of(first_), std::make_pair(6, 11));
  const Spot from = spot(first_, 6), to = spot(first_, 11);
  XPixels p = pixels_of(first_);
  // The highlight is the colour that fills most of the selected span.
  std::map<uint32_t, int> counts;
  for (int y = from.top; y <= from.bottom; y++)
    for (int x = from.x + 1; x < to.x - 1; x++) counts[p.at(x, y)]++;
  uint32_t highlight = std::max_element(counts.begin(), counts.end(), [](auto &a, auto &b) {
                         return a.second < b.second;
                       })->first;
  EXPECT_NE(highlight, background);
  for (int x = from.x + 1; x < to.x - 1; x++) EXPECT_TRUE(p.column_has(x, highlight)) << x;
  for (int x : {from.x - 3, to.x + 2, text_area(first_).right - 2})
    EXPECT_FALSE(p.column_has(x, highlight)) << x;
}

// Forty lines in a box that shows a few of them.
std::string forty_lines() {
  std::string s;
  for (int i = 1; i <= 40; i++) s += "line " + std::to_string(i) + (i < 40 ? "\r" : "");
  return s;
}

TEST_F(TextBoxX, ArrowDownPastTheLastVisibleLineScrollsByCopyingPixels) {
  set_text(first_, forty_lines());
  click_box(first_);
  ASSERT_TRUE(x_drain(kXWaitMs));
  TextEditState *t = &first_->text;
  ASSERT_EQ(t->top_line, 0);
  ASSERT_GT(t->view_last, 2);
  // A marker in the second line's band, away from the text: a pixel copy
  // moves it up one line, a repaint would wipe it.
  const Spot second = spot(first_, t->lines[1].start);
  const int marker_x = text_area(first_).right - 6, marker_y = second.top + 2;
  const int shift = second.top - spot(first_, 0).top;
  const int visible = t->view_last;
  for (int i = 1; i < visible; i++) key(XK_Down);
  EXPECT_EQ(t->top_line, 0);
  mark(marker_x, marker_y);
  key(XK_Down);
  EXPECT_EQ(t->top_line, 1);
  EXPECT_EQ(text_line_at(t, t->sel_start), visible);
  XPixels p = pixels_of(first_);
  EXPECT_EQ(p.at(marker_x, marker_y - shift), kMarker);
  EXPECT_NE(p.at(marker_x, marker_y), kMarker);
}

TEST_F(TextBoxX, ScrollingToALineCopiesTheKeptBand) {
  set_text(first_, forty_lines());
  TextEditState *t = &first_->text;
  ASSERT_GT(t->view_last, 4);
  const Spot fourth = spot(first_, t->lines[3].start);
  const Spot top = spot(first_, 0);
  const int marker_x = text_area(first_).right - 6;
  mark(marker_x, fourth.top + 2);
  XPixels before = pixels_of(first_);
  textbox_scroll_to_line(t, 3, hook());
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_EQ(t->top_line, 3);
  XPixels after = pixels_of(first_);
  EXPECT_EQ(after.at(marker_x, top.top + 2), kMarker);
  // The band that showed lines 4 and 5 shows them at the top now.
  const int band = 2 * (fourth.bottom - fourth.top + 1);
  EXPECT_EQ(after.rows(top.top, band), before.rows(fourth.top, band));
}

TEST_F(TextBoxX, DraggingBelowTheBoxScrollsAndExtendsTheSelection) {
  set_text(first_, forty_lines());
  TextEditState *t = &first_->text;
  const int32_t from = t->lines[1].start + 2;
  const Spot s = spot(first_, from);
  xtest_move(display_, drawable(), s.x + 1, (s.top + s.bottom) / 2);
  xtest_button(display_, Button1, true, kApartMs);
  ASSERT_TRUE(x_drain(kXWaitMs));
  // Each drag step below the box scrolls one line.
  for (int i = 1; i <= 3; i++) {
    xtest_move(display_, drawable(), s.x + 1, box_rect(first_).bottom + 4 * i);
    ASSERT_TRUE(x_drain(kXWaitMs));
    EXPECT_EQ(t->top_line, i);
  }
  xtest_button(display_, Button1, false);
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_EQ(t->sel_start, from);
  EXPECT_EQ(t->sel_end, t->view_lines[t->view_last].start);
}

TEST_F(TextBoxX, CopyAndPasteCarryStylesToTheOtherBox) {
  set_text(first_, "copy me");
  // "copy" bold, through the box's current style.
  TextEditState *t = &first_->text;
  text_set_selection(t, 0, 4, hook());
  const ControlFont plain = text_host_font(first_);
  text_host_set_style(first_, plain.size, 1);
  ASSERT_EQ(text_apply_style(t, TEXT_STYLE_BITS, hook()), 1);
  text_host_font(first_) = plain;

  click_at(first_, 2, 2);  // selects "copy"
  ASSERT_TRUE(x_drain(kXWaitMs));
  ASSERT_EQ(selection_of(first_), std::make_pair(0, 4));
  // The Edit menu's Copy on the focused box.
  ASSERT_EQ(text_clipboard_command(t, TEXT_CLIP_COPY, hook()), 1);
  EXPECT_NE(text_styled_copy, nullptr);

  click_box(second_);
  ASSERT_TRUE(xtest_type(display_, "x"));
  ASSERT_TRUE(wait_for([&] { return second_->text.length == 1; }));
  const uint32_t background = background_of(second_);
  ASSERT_EQ(window_->controls.focus_text, second_);
  ASSERT_EQ(text_clipboard_command(&second_->text, TEXT_CLIP_PASTE, hook()), 1);
  ASSERT_TRUE(x_drain(kXWaitMs));
  EXPECT_EQ(text_of(second_), "xcopy");
  EXPECT_EQ(selection_of(second_), std::make_pair(5, 5));
  const TextEditState *u = &second_->text;
  auto bold_at = [u](int32_t pos) {
    return (u->styles[u->runs[text_run_holding(u, pos)].style].style_bits & 1) != 0;
  };
  EXPECT_FALSE(bold_at(0));
  EXPECT_TRUE(bold_at(1));
  EXPECT_TRUE(bold_at(4));
  const Spot from = spot(second_, 1), to = spot(second_, 5);
  EXPECT_TRUE(has_other(pixels_of(second_), from.top, from.x, from.bottom, to.x - 1, background));
}

TEST_F(TextBoxX, CutFromASingleStyleBoxPastesItsPlainText) {
  first_->text.flags |= TEXTF_SINGLE_STYLE;
  set_text(first_, "cut this");
  click_at(first_, 8);  // past the end
  for (int i = 0; i < 5; i++) key(XK_Left, ShiftMask);
  ASSERT_EQ(selection_of(first_), std::make_pair(3, 8));
  ASSERT_EQ(text_clipboard_command(&first_->text, TEXT_CLIP_CUT, hook()), 1);
  EXPECT_EQ(text_of(first_), "cut");
  EXPECT_EQ(text_styled_copy, nullptr);  // single-style boxes keep none

  click_box(second_);
  ASSERT_TRUE(x_drain(kXWaitMs));
  ASSERT_EQ(window_->controls.focus_text, second_);
  ASSERT_EQ(text_clipboard_command(&second_->text, TEXT_CLIP_PASTE, hook()), 1);
  EXPECT_EQ(text_of(second_), " this");
}

}  // namespace
