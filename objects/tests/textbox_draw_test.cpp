// Drawing a text box on the fixed-metric recording device: every
// character 120 twips (8 pixels at 96 dpi), the blank 60 (4 pixels),
// lines of 260 twips with the baseline 180 twips below their top.
#include "objects/textbox_draw.h"

#include <string>
#include <tuple>
#include <vector>

#include "graphics/port.h"
#include "graphics/port_scroll.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/scrollbar.h"
#include "objects/tests/text_fixture.h"
#include "objects/text_caret.h"
#include "objects/text_commands.h"
#include "objects/text_host.h"
#include "sheetwin/entry_window.h"
#include "shell/caret.h"
#include "shell/window_registry.h"
#include "testsupport/recording_device.h"

namespace {

constexpr int SLOT_SET_FONT = 10;
constexpr int SLOT_TEXT_AT = 22;
constexpr int SLOT_RECT = 31;
constexpr int SLOT_INVALIDATE = RECORDED_UPDATE_SLOT + 0;

std::vector<std::vector<int32_t>> copies;

void record_copy(const int32_t source[4], const int32_t destination[4]) {
  copies.push_back({source[0], source[1], source[2], source[3], destination[0], destination[1],
                    destination[2], destination[3]});
}

// The window's notifier: the box is shown at its content rectangle.
int notify(ControlDrawFn draw, ControlRecord *box) { return draw(box, box->content_rect); }

int32_t px(int32_t twips) { return (twips * 96 + 720) / 1440; }

struct Drawn {
  int32_t v, h;
  std::string text;
  bool operator==(const Drawn &o) const {
    return std::tie(v, h, text) == std::tie(o.v, o.h, o.text);
  }
};

std::ostream &operator<<(std::ostream &os, const Drawn &d) {
  return os << "{" << d.v << "," << d.h << ",\"" << d.text << "\"}";
}

class TextDraw : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    port_.resolution_x = port_.resolution_y = 96;
    port_.zoom_percent = 100;
    saved_port_ = current_port;
    current_port = &port_;
    saved_update_ = update_ops;
    update_ops = nullptr;
    box_.frame_style.fill.flag = PATTERN_SOLID;  // the frame fills: drawable
    set_bounds(0, 0, 199, 399);
    text_.rulers[0].left_indent = text_.rulers[0].right_indent = 0;
    text_.rulers[0].first_indent = 0;
    text_.top_margin = text_.left_margin = text_.right_margin = text_.bottom_margin = 0;
    copies.clear();
    port_scroll_rect_hook = record_copy;
  }
  void TearDown() override {
    port_scroll_rect_hook = nullptr;
    current_port = saved_port_;
    update_ops = saved_update_;
    TextTest::TearDown();
  }
  void set_bounds(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    box_.content_rect[0] = top;
    box_.content_rect[1] = left;
    box_.content_rect[2] = bottom;
    box_.content_rect[3] = right;
  }
  // The text shown without wrapping, fully drawn once, the calls cleared.
  void show(const std::string &s, bool wrap = false) {
    set(s);
    if (wrap) {
      text_.flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
    } else {
      text_.flags |= TEXTF_NO_WRAP;
    }
    text_.flags |= TEXTF_STALE;
    text_set_selection(&text_, 0, 0, nullptr);
    textbox_draw(&box_);
    recorded_calls.clear();
    copies.clear();
  }
  static std::vector<Drawn> drawn() {
    std::vector<Drawn> out;
    for (const DeviceCall &c : recorded_calls) {
      if (c.slot == SLOT_TEXT_AT) {
        out.push_back({int32_t(c.args[0]), int32_t(c.args[1]), c.text});
      }
    }
    return out;
  }
  // Filled rectangles (the background or the highlight).
  static std::vector<std::vector<int32_t>> fills() {
    std::vector<std::vector<int32_t>> out;
    for (const DeviceCall &c : recorded_calls) {
      if (c.slot == SLOT_RECT && c.args[4] == 1) {
        out.push_back(
            {int32_t(c.args[0]), int32_t(c.args[1]), int32_t(c.args[2]), int32_t(c.args[3])});
      }
    }
    return out;
  }
  // Baseline of view line `s` in pixels.
  int32_t baseline(int s) const { return px(s * 260 + 180); }

  Port port_{};
  Port *saved_port_ = nullptr;
  UpdateRegionOps *saved_update_ = nullptr;
};

TEST_F(TextDraw, AFullDrawPaintsEachLineInOneCallPerStyleRunAtItsBaseline) {
  set("abcd ef\r" + std::string(260, 'g') + "\rxy");
  text_set_selection(&text_, 2, 4, nullptr);
  apply_bold(true);  // "cd" bold: a run of its own
  text_set_selection(&text_, 0, 0, nullptr);
  text_.flags |= TEXTF_NO_WRAP | TEXTF_STALE;
  recorded_calls.clear();
  textbox_draw(&box_);
  // A word broken into pieces of 255 characters is still one call.
  std::vector<Drawn> want = {
      {baseline(0), 0, "ab"},  {baseline(0), 16, "cd"},
      {baseline(0), 36, "ef"}, {baseline(1), 0, std::string(260, 'g')},
      {baseline(2), 0, "xy"},
  };
  EXPECT_EQ(drawn(), want);
  // The bold run switches the font, the plain one after it switches back.
  std::vector<int64_t> styles;
  int64_t style = -1;
  for (const DeviceCall &c : recorded_calls) {
    if (c.slot == SLOT_SET_FONT) style = c.args[2];
    if (c.slot == SLOT_TEXT_AT) styles.push_back(style);
  }
  EXPECT_EQ(styles, (std::vector<int64_t>{0, 1, 0, 0, 0}));
}

TEST_F(TextDraw, DrawingNeverCutsATextLongerThanItsMaximumLength) {
  show("abcdef");
  text_.max_length = 3;
  text_.flags |= TEXTF_STALE;
  textbox_draw(&box_);
  EXPECT_EQ(shown(), "abcdef");
  EXPECT_EQ(drawn(), (std::vector<Drawn>{{baseline(0), 0, "abcdef"}}));
}

TEST_F(TextDraw, UnderlinedBlanksAndTabsAreDrawnSoThatTheUnderlineCoversThem) {
  text_.tab_width = 720;
  struct Case {
    std::string text;
    std::vector<Drawn> drawn;
  } cases[] = {
      // The blank starts a pixel early to join the underline before it.
      {"a b", {{baseline(0), 0, "a"}, {baseline(0), 7, " "}, {baseline(0), 12, "b"}}},
      // A tab: single blanks every 3 pixels up to its right edge at 48.
      {"a\tb", {}},
      // Blanks after the last word are not underlined.
      {"a  ", {{baseline(0), 0, "a"}}},
  };
  for (int h = 8; h < 48; h += 3) cases[1].drawn.push_back({baseline(0), h, " "});
  cases[1].drawn.insert(cases[1].drawn.begin(), {baseline(0), 0, "a"});
  cases[1].drawn.push_back({baseline(0), 48, "b"});
  for (const Case &c : cases) {
    show(c.text);
    text_set_selection(&text_, 0, text_.length, nullptr);
    text_host_set_style(&box_, 10, 0x04);
    ASSERT_EQ(text_apply_style(&text_, TEXT_STYLE_BITS, nullptr), 1);
    text_set_selection(&text_, 0, 0, nullptr);
    recorded_calls.clear();
    textbox_draw(&box_);
    EXPECT_EQ(drawn(), c.drawn) << c.text;
  }
}

TEST_F(TextDraw, TheSelectionIsFilledWithTheHighlight) {
  text_.flags2 |= TEXTF2_ALWAYS_SELECTED;
  show("ab cd\rxy\rz");
  struct Case {
    int32_t from, to;
    std::vector<std::vector<int32_t>> fills;
  } cases[] = {
      // Inside a line: the selected pieces only ("b", the blank, "cd").
      {1, 5, {{0, 8, 16, 15}, {0, 16, 16, 19}, {0, 20, 16, 35}}},
      // A whole line across the box, then the part of the next one.
      {0, 7, {{0, 0, 16, 399}, {17, 0, 34, 7}}},
  };
  for (const Case &c : cases) {
    text_set_selection(&text_, c.from, c.to, nullptr);
    recorded_calls.clear();
    textbox_draw(&box_);
    EXPECT_EQ(fills(), c.fills) << c.from << ".." << c.to;
  }
}

TEST_F(TextDraw, LineNumbersAreRightAlignedInTheMarginAndStayWhenScrolledSideways) {
  std::string s;
  for (int i = 0; i < 10; i++) s += "line\r";
  show(s + "end");
  ASSERT_EQ(textbox_set_wrap_mode(&text_, 6, nullptr), 1);
  textbox_draw(&box_);
  int32_t left = text_.text_rect[1];
  ASSERT_EQ(left, px(5 * 120 + 60));  // five digits and a blank
  for (int32_t h_scroll : {0, 16}) {
    textbox_scroll_to_x(&text_, h_scroll, nullptr);
    recorded_calls.clear();
    textbox_draw(&box_);
    int numbers = 0;
    for (const Drawn &d : drawn()) {
      if (d.text[0] > '9') {
        EXPECT_EQ(d.h, left - h_scroll) << d.text;
        continue;
      }
      // The number, a blank and one pixel end at the text's left edge.
      int32_t width = px(int32_t(d.text.size()) * 120 + 60);
      EXPECT_EQ(d.h + width + 1, left) << d.text;
      EXPECT_EQ(d.text, std::to_string(numbers + 1));
      EXPECT_EQ(d.v, baseline(numbers));
      numbers++;
    }
    EXPECT_EQ(numbers, 11) << h_scroll;
  }
}

TEST_F(TextDraw, TheCaretAfterAFinalCrStartsTheEmptyLastLine) {
  struct Case {
    std::string text;
    int32_t v, h;
  } cases[] = {
      {"ab\r", px(260 + 180), 0},
      {"ab", px(180), 16},
      {"", px(180), 0},
  };
  for (const Case &c : cases) {
    show(c.text);
    text_set_selection(&text_, text_.length, text_.length, nullptr);
    EXPECT_EQ(textbox_place_caret(&text_), 0) << c.text;
    EXPECT_EQ(text_.caret_v, c.v) << c.text;
    EXPECT_EQ(text_.caret_h, c.h) << c.text;
    EXPECT_TRUE(text_.flags & TEXTF_CARET_SHOWN) << c.text;
  }
  text_set_selection(&text_, 0, 0, nullptr);
  set("abc");
  text_set_selection(&text_, 1, 2, nullptr);
  textbox_place_caret(&text_);
  EXPECT_EQ(text_.caret_v, TEXT_NO_POSITION);
  EXPECT_TRUE(text_.flags & TEXTF_SELECTION_STATE);
  EXPECT_FALSE(text_.flags & TEXTF_CARET_SHOWN);
}

// The caret is drawn later at the window's own origin: drawn with the port
// moved to the box's corner (as the control drawing does), the box places
// it, and cuts it to its rectangle, in the window's coordinates.
TEST_F(TextDraw, TheCaretIsPlacedInTheWindowsCoordinates) {
  WindowRecord window{};
  window.flags = WIN_FOCUS_MARK | WIN_SELECTED;
  window.port = port_;
  window.port.owner = &window;
  current_port = &window.port;
  ASSERT_NE(screen_updating[1], 0);
  set_bounds(0, 0, 13, 399);  // lower than the caret: its bottom is cut
  show("ab");
  text_.flags |= TEXTF_ACTIVE;
  text_set_selection(&text_, 2, 2, nullptr);
  auto caret_at = [&](int32_t v, int32_t h) {
    window.port.origin_v = v;
    window.port.origin_h = h;
    window.caret = CaretState{};
    textbox_draw(&box_);
    EXPECT_EQ(window.caret.wanted, 1) << v << "," << h;
    return window.caret.rect;
  };
  const Rect at_zero = caret_at(0, 0);
  EXPECT_EQ(at_zero.left, 15);  // one pixel left of the boundary after "ab"
  EXPECT_EQ(at_zero.right, 15);
  EXPECT_LT(at_zero.top, baseline(0));
  EXPECT_EQ(at_zero.bottom, 13);
  for (auto [v, h] : {std::pair{30, 50}, std::pair{-7, 200}}) {
    const Rect r = caret_at(v, h);
    EXPECT_EQ(r.top, at_zero.top + v);
    EXPECT_EQ(r.left, at_zero.left + h);
    EXPECT_EQ(r.bottom, at_zero.bottom + v);
    EXPECT_EQ(r.right, at_zero.right + h);
  }
  current_port = &port_;
}

TEST_F(TextDraw, ShowCaretScrollsANarrowBoxThatDoesNotWrap) {
  set_bounds(0, 0, 199, 79);  // 80 pixels: ten characters
  struct Case {
    std::string text;
    int32_t h_scroll, caret, want;
  } cases[] = {
      {std::string(40, 'a'), 0, 30, 240 - 79},      // right of the view: at its right edge
      {std::string(40, 'a'), 200, 5, 40 - 79 / 2},  // left of it: in the middle
      {std::string(40, 'a'), 100, 15, 100},         // inside: no scroll
      {std::string(40, 'a') + "\r", 200, 41, 0},    // after a final CR: back to 0
  };
  for (const Case &c : cases) {
    show(c.text);
    text_.h_scroll = c.h_scroll;
    text_set_selection(&text_, c.caret, c.caret, nullptr);
    textbox_show_caret(&text_, 0, nullptr);
    EXPECT_EQ(text_.h_scroll, c.want) << c.caret;
  }
}

TEST_F(TextDraw, ScrollingByFewerLinesThanShownCopiesPixelsAndPaintsTheExposedBand) {
  std::string s;
  for (int i = 0; i < 40; i++) s += "L" + std::to_string(10 + i) + "\r";
  show(s);
  ASSERT_EQ(text_.view_last, 11);  // 11 whole lines of 17.3 pixels
  // Down by two: the kept band moves up 35 pixels, lines 11 and 12 appear.
  textbox_scroll_to_line(&text_, 2, notify);
  EXPECT_EQ(text_.top_line, 2);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0], (std::vector<int32_t>{35, 0, 190, 399, 0, 0, 155, 399}));
  std::vector<Drawn> down = {{baseline(9), 0, "L21"}, {baseline(10), 0, "L22"}};
  EXPECT_EQ(drawn(), down);
  // Up by one: the band moves down, the first line and the band below the
  // last whole line are painted.
  recorded_calls.clear();
  copies.clear();
  textbox_scroll_to_line(&text_, 1, notify);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0], (std::vector<int32_t>{0, 0, 173, 399, 17, 0, 190, 399}));
  ASSERT_FALSE(drawn().empty());
  EXPECT_EQ(drawn()[0], (Drawn{baseline(0), 0, "L11"}));
}

TEST_F(TextDraw, ScrollingByAPageOrMoreRepaintsEverything) {
  UpdateRegionOps recording = recording_update_ops();
  update_ops = &recording;
  std::string s;
  for (int i = 0; i < 40; i++) s += "L" + std::to_string(10 + i) + "\r";
  show(s);
  for (int32_t target : {11, 30}) {
    recorded_calls.clear();
    int16_t old_top = text_.top_line;
    textbox_scroll_to_line(&text_, target, notify);
    EXPECT_NE(text_.top_line, old_top) << target;
    EXPECT_TRUE(copies.empty()) << target;
    EXPECT_TRUE(drawn().empty()) << target;
    std::vector<std::vector<int64_t>> invalidated;
    for (const DeviceCall &c : recorded_calls) {
      if (c.slot == SLOT_INVALIDATE) invalidated.push_back(c.args);
    }
    EXPECT_EQ(invalidated, (std::vector<std::vector<int64_t>>{{0, 0, 199, 399}})) << target;
  }
  // A page back keeps the old top line, as the last one: a copy.
  textbox_scroll_to_line(&text_, TEXT_SCROLL_PAGE_BACK, notify);
  EXPECT_EQ(text_.top_line, 30 - 11 + 1);
  EXPECT_EQ(copies.size(), 1u);
}

TEST_F(TextDraw, ARangeRedrawPaintsOnlyTheRectanglesOfItsCharacters) {
  show("abcdef\rghij\rklm");
  struct Case {
    int32_t from, to;
    std::vector<std::vector<int32_t>> rects;
  } cases[] = {
      {2, 4, {{0, 16, 16, 31}}},
      {2, 9, {{0, 16, 16, 399}, {17, 0, 34, 15}}},
      {0, 12, {{0, 0, 34, 399}}},  // whole lines join into one rectangle
      // To the end: the last line and everything below it.
      {13, 15, {{35, 8, 51, 399}, {52, 0, 199, 399}}},
  };
  for (const Case &c : cases) {
    recorded_calls.clear();
    textbox_redraw_range(&text_, c.from, c.to, notify);
    EXPECT_EQ(fills(), c.rects) << c.from << ".." << c.to;
  }
}

TEST_F(TextDraw, ASelectionChangeRepaintsOnlyTheCharactersThatChanged) {
  show("abcdefgh");
  text_.flags |= TEXTF_ACTIVE;
  text_set_selection(&text_, 2, 4, nullptr);
  recorded_calls.clear();
  text_set_selection(&text_, 2, 6, notify);
  EXPECT_EQ(fills(), (std::vector<std::vector<int32_t>>{{0, 32, 16, 47}}));
}

TEST_F(TextDraw, AScrollBarOfALowBoxIsHalfAsWideAsTheBoxIsHigh) {
  ControlRecord bar{};
  bar.type = CONTROL_SCROLL_BAR;
  text_.scroll_bar = &bar;
  text_.flags |= TEXTF_SCROLLBAR;
  struct Case {
    int32_t bottom;
    int32_t width;
  } cases[] = {
      {20, 10},       // 20 pixels: below 560 twips (37 pixels)
      {199, px(280)}  // a high box: 280 twips
  };
  for (const Case &c : cases) {
    set_bounds(0, 0, c.bottom, 399);
    show("a\rb\rc");
    EXPECT_EQ(bar.content_rect[3], 399);
    EXPECT_EQ(bar.content_rect[3] - bar.content_rect[1], c.width) << c.bottom;
    EXPECT_EQ(text_.scrollbar_width, c.width + 1 + 4);
    EXPECT_EQ(bar.reals[2], 2.0);  // the last line's index
  }
  // A press on the bar goes to it, and the text keeps its selection.
  text_set_selection(&text_, 1, 1, nullptr);
  textbox_mouse_press(&text_, 5, 395, 0, notify);
  EXPECT_TRUE(text_.flags & TEXTF_MOUSE_IN_SCROLLBAR);
  textbox_mouse_release(&text_, 5, 395, 0, notify);
  EXPECT_FALSE(text_.flags & TEXTF_MOUSE_IN_SCROLLBAR);
  EXPECT_EQ(text_.sel_start, 1);
  text_.scroll_bar = nullptr;
}

TEST_F(TextDraw, TheTextFollowsTheThumbOfItsOwnScrollBar) {
  std::string lines;
  for (int i = 0; i < 40; i++) lines += "line\r";
  show(lines);
  ASSERT_EQ(textbox_attach_scrollbar(&text_), 1);
  ControlRecord *bar = text_.scroll_bar;
  ASSERT_NE(bar, nullptr);
  textbox_sync_scrollbar(&text_);
  scrollbar_layout(bar);
  ASSERT_GT(bar->thumb_length, 0);
  const int32_t *thumb = bar->part_rects[PART_THUMB];
  const int32_t v = (thumb[0] + thumb[2]) / 2, h = (thumb[1] + thumb[3]) / 2;
  textbox_mouse_press(&text_, v, h, 0, notify);
  ASSERT_TRUE(bar->tail_byte & SCROLLBAR_DRAGGING);
  textbox_mouse_drag(&text_, v + 60, h, 0, notify);
  textbox_mouse_release(&text_, v + 60, h, 0, notify);
  EXPECT_GT(text_.top_line, 5);
  EXPECT_EQ(bar->reals[0], text_.top_line);
  // The down arrow scrolls one more line.
  const int32_t top = text_.top_line;
  textbox_sync_scrollbar(&text_);  // drawing left its rectangle relative
  scrollbar_layout(bar);
  const int32_t *down = bar->part_rects[PART_ARROW_AHEAD];
  textbox_mouse_press(&text_, (down[0] + down[2]) / 2, (down[1] + down[3]) / 2, 0, notify);
  textbox_mouse_release(&text_, (down[0] + down[2]) / 2, (down[1] + down[3]) / 2, 0, notify);
  EXPECT_EQ(text_.top_line, top + 1);
  textbox_detach_scrollbar(&text_);
}

TEST_F(TextDraw, TheHandlerEntriesTakeTheModifierWordAndTheNotifier) {
  show("ab cd\rxy");
  struct Case {
    int modifiers;
    int32_t x;
    int32_t start, end;
  } cases[] = {
      {0, 29, 4, 4},     // a click: the caret
      {0x04, 29, 3, 5},  // a double click: the word
      {0x08, 29, 0, 6},  // a third click: the line
      {0x02, 9, 1, 3},   // Shift: extends from the caret
  };
  for (const Case &c : cases) {
    text_set_selection(&text_, 3, 3, nullptr);
    text_.anchor = 3;
    textbox_press(&box_, 5, c.x, c.modifiers, notify);
    textbox_release(&box_, 5, c.x, c.modifiers, notify);
    EXPECT_EQ(text_.sel_start, c.start) << c.modifiers;
    EXPECT_EQ(text_.sel_end, c.end) << c.modifiers;
  }
  text_set_selection(&text_, 0, 0, nullptr);
  text_.anchor = 0;
  EXPECT_EQ(textbox_scroll(&box_, CARET_WORD_RIGHT, 0x02, notify), 1);
  EXPECT_EQ(text_.sel_end, 3);
  EXPECT_EQ(text_.sel_start, 0);
  EXPECT_EQ(textbox_scroll(&box_, 11, 0, notify), 0);
}

TEST_F(TextDraw, FillingTheViewBringsLinesInFromAbove) {
  std::string s = "L10";
  for (int i = 1; i < 40; i++) s += "\rL" + std::to_string(10 + i);
  show(s);
  text_build_view(&text_, 35, false);
  ASSERT_EQ(text_.view_last, 5);
  textbox_fill_view(&text_, 3000);  // room for 11 lines of 260 twips
  EXPECT_EQ(text_.top_line, 29);
  EXPECT_EQ(text_.view_last, 11);
}

}  // namespace
