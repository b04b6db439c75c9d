// Random sequences of edits, typed keys, clipboard commands, Undo and Redo, style changes,
// selections, masks and layout changes keep the text's invariants, and a layout kept up to date
// edit by edit equals a layout of the whole text. VORLA_TEXT_RANDOM_STEPS asks for a longer run.
#include <cstdlib>
#include <random>
#include <string>

#include "objects/tests/typing_fixture.h"

namespace {

class TextRandom : public TypingTest {
 protected:
  std::mt19937 rng_{20261213};
  bool scrolled_ = false;  // typing may have moved the view since the last whole layout

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string random_chars() {
    static const char alphabet[] = "abcde fgh\r\n\tij  k";
    std::string s;
    for (int i = pick(14); i > 0; i--) s += alphabet[pick(sizeof alphabet - 1)];
    return s;
  }

  void step() {
    TextRedraw hook = pick(2) ? count_redraw : nullptr;
    int32_t len = text_.length;
    int what = pick(14);
    // The callers of the primitive edits and of style changes keep their
    // own undo: the typing record does not span them.
    if (what <= 3 || what == 6 || what == 7) text_free_undo(nullptr, &text_.undo);
    switch (what) {
      case 0:
      case 1:
      case 2: {
        std::string s = random_chars();
        text_insert(&text_, s.data(), int32_t(s.size()), pick(3) - 1, hook);
        break;
      }
      case 3:
        text_delete_selection(&text_, hook);
        break;
      case 4:
      case 5:
        text_set_selection(&text_, pick(len + 5) - 2, pick(len + 5) - 2, hook);
        break;
      case 6: {
        auto bits = static_cast<uint8_t>(pick(4));
        text_host_set_style(&box_, static_cast<int16_t>(8 + 2 * pick(3)), bits);
        text_apply_style(&text_, 1 + pick(15), hook);
        break;
      }
      case 7:
        if (pick(8) == 0) {
          std::string s = random_chars() + random_chars();
          text_set_text(&text_, s.data(), int32_t(s.size()), hook);
        } else {
          text_layout_all(&text_);
        }
        break;
      case 8:
        text_set_mask(&text_, pick(3) == 0 ? '*' : 0);
        break;
      case 9:
        textbox_set_wrap_mode(&text_, pick(6), hook);
        break;
      case 10:
      case 11:
        type_keys(hook);
        break;
      case 12:
        clipboard_command(hook);
        break;
      default:
        undo_and_redo();
        break;
    }
  }

  void type_keys(TextRedraw hook) {
    static const char keys[] = "ab c\r\b\b\x7f\x7f";
    scrolled_ = true;
    for (int i = pick(6); i >= 0; i--) {
      text_type_key(&text_, static_cast<uint8_t>(keys[pick(sizeof keys - 1)]), 0, hook);
    }
  }

  // Cut, Copy, Paste (styled when the copy kept styles) or Clear.
  void clipboard_command(TextRedraw hook) {
    int operation = pick(4);
    if (operation == 3) {
      text_clear_selection(&text_, hook);
    } else {
      text_clipboard_command(&text_, operation, hook);
    }
  }

  // Undo, then Redo, gives the text and its runs back; sometimes the
  // text is left undone.
  void undo_and_redo() {
    if (slot_record() == nullptr) return;
    std::string before = real();
    auto before_runs = runs();
    ASSERT_EQ(undo(), 1);
    if (pick(2) == 0) return;
    ASSERT_EQ(undo(), 1);
    ASSERT_EQ(real(), before);
    ASSERT_EQ(runs(), before_runs);
  }

  void check_invariants(int n) {
    const TextEditState &t = text_;
    ASSERT_LE(0, t.sel_start) << n;
    ASSERT_LE(t.sel_start, t.sel_end) << n;
    ASSERT_LE(t.sel_end, t.length) << n;
    ASSERT_GT(t.capacity, t.length) << n;
    ASSERT_EQ(t.capacity % 256, 0) << n;
    ASSERT_EQ(t.text[t.length], 0) << n;
    ASSERT_EQ(t.masked_text != nullptr, t.mask_char != 0) << n;
    if (t.masked_text != nullptr) {
      ASSERT_EQ(t.masked_text[t.length], 0) << n;
      ASSERT_EQ(std::string(t.text, size_t(t.length)),
                std::string(size_t(t.length), char(t.mask_char)));
    }
    ASSERT_GE(t.run_count, 1) << n;
    ASSERT_LE(t.run_count + 1, t.run_capacity) << n;
    ASSERT_EQ(t.runs[0].start, 0) << n;
    ASSERT_EQ(t.runs[t.run_count].start, t.length) << n;
    ASSERT_EQ(t.runs[t.run_count].style, -1) << n;
    for (int r = 0; r < t.run_count; r++) {
      ASSERT_LE(t.runs[r].start, t.runs[r + 1].start) << n;
      ASSERT_GE(t.runs[r].style, 0) << n;
      ASSERT_LT(t.runs[r].style, t.style_count) << n;
      if (r > 0) {
        ASSERT_NE(t.runs[r].style, t.runs[r - 1].style) << n;
      }
    }
    for (int a = 0; a < t.style_count; a++) {
      bool used = false;
      for (int r = 0; r < t.run_count; r++) used |= t.runs[r].style == a;
      ASSERT_TRUE(used || t.style_count == 1) << n << " style " << a;
      for (int b = a + 1; b < t.style_count; b++) {
        ASSERT_FALSE(style_equal(&t.styles[a], &t.styles[b])) << n;
      }
    }
    if (t.flags & TEXTF_STALE) return;
    ASSERT_EQ(t.lines[0].start, 0) << n;
    ASSERT_EQ(t.lines[t.line_count].start, t.length) << n;
    for (int i = 1; i < t.line_count; i++) ASSERT_LT(t.lines[i - 1].start, t.lines[i].start) << n;
  }

  // The layout kept up to date equals a fresh layout of the whole text.
  // Unwrapped lines outside the view are not measured: their heights are
  // those of their first style until they are shown, so when typing may
  // have scrolled the view only their starts must agree.
  void check_layout(int n) {
    if (text_.flags & TEXTF_STALE) return;
    bool heights = (text_.flags & TEXTF_NO_WRAP) == 0 || !scrolled_;
    std::vector<std::pair<int32_t, int32_t>> kept = line_table(heights);
    text_layout_all(&text_);
    scrolled_ = false;
    ASSERT_EQ(kept, line_table(heights)) << "step " << n;
  }
  std::vector<std::pair<int32_t, int32_t>> line_table(bool heights) const {
    std::vector<std::pair<int32_t, int32_t>> table;
    for (int i = 0; i <= text_.line_count; i++) {
      bool height = heights && i < text_.line_count;
      table.emplace_back(text_.lines[i].start, height ? text_.lines[i].height : 0);
    }
    return table;
  }
};

TEST_F(TextRandom, EditsKeepTheInvariants) {
  const char *env = std::getenv("VORLA_TEXT_RANDOM_STEPS");
  int steps = env != nullptr ? std::atoi(env) : 1500;
  set("start of the text\rsecond line");
  text_.rulers[0].left_indent = text_.rulers[0].right_indent = 0;
  text_.rulers[0].first_indent = 100;
  textbox_set_wrap_mode(&text_, 5, nullptr);
  for (int n = 0; n < steps; n++) {
    ASSERT_NO_FATAL_FAILURE(step());
    ASSERT_NO_FATAL_FAILURE(check_invariants(n));
    ASSERT_NO_FATAL_FAILURE(check_layout(n));
  }
}

}  // namespace
