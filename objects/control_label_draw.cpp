// Drawing labels: one line with its mnemonic underlined when the window
// shows keyboard marks, and labels broken into lines at blanks.
#include <cstring>

#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "shell/app_shell.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

constexpr uint16_t SHOW_KEYBOARD_MARKS = 0x4000;

// The device measures a length-prefixed string, so the piece is copied out first; `from` is
// 1-based and dev_ops must be set.
int32_t width_of(const LenString *text, int from, int count) {
  LenString part[PSTR_MAX_LEN + 2];
  part[0] = static_cast<LenString>(count);
  std::memcpy(part + 1, text + from, static_cast<size_t>(count));
  return dev_ops->text_width != nullptr ? dev_ops->text_width(part) : 0;
}

int32_t metric(int32_t (*slot)()) { return slot != nullptr ? slot() : 0; }

bool marks_shown() {
  const WindowRecord *w = current_window;
  return (app_option_word & SHOW_KEYBOARD_MARKS) != 0 && w != nullptr &&
         (w->flags2 & WIN2_CONTROLS_ACTIVE) != 0;
}

}  // namespace

void draw_label_mnemonic(int32_t v, int32_t h, const LenString *label, int position) {
  if (dev_ops == nullptr || label == nullptr || dev_ops->pstring_at == nullptr) return;
  dev_ops->pstring_at(v, h, label);
  if (position <= 0 || position > label[0] || !marks_shown()) return;
  // The underline starts where the text before the mnemonic ends: for position 2 in "Save", after
  // the width of "S".
  int32_t before = width_of(label, 1, position - 1);
  int32_t own = dev_ops->char_width != nullptr ? dev_ops->char_width(label[position]) : 0;
  int32_t under = v + metric(dev_ops->font_descent) - 1;
  gfx_draw_line(under, h + before, under, h + before + own);
}

// A mark on a blank drops the blank; a mark on another character starts
// the next line with it. The last character's mark ends the text.
void label_break_lines(const LenString *text, int32_t width, uint8_t marks[256]) {
  std::memset(marks, 0, 256);
  int length = text != nullptr ? text[0] : 0;
  if (length == 0) return;
  marks[length] = 1;
  int start = 1;
  int blank = 0;
  for (int i = 1; i < length; i++) {
    if (text[i] == ' ') blank = i;
    // With one-pixel characters and a width of 3, "ab cd" overflows at 'c', so the blank at 3 is
    // marked and the next line starts at 4. Without a blank in the line the overflowing character
    // itself is marked.
    if (width_of(text, start, i - start + 1) <= width) continue;
    int mark = blank >= start ? blank : i;
    // A break at the line's own first character would never advance, so that character stays and
    // the next one is tried.
    if (mark == start && text[mark] != ' ') continue;  // one character wider than the line
    while (mark < length - 1 && text[mark + 1] == ' ') mark++;
    marks[mark] = 1;
    start = text[mark] == ' ' ? mark + 1 : mark;
    blank = 0;
    // The loop's increment brings `i` back to `start`, so the new line is measured from its first
    // character.
    i = start - 1;
  }
}

namespace {

// The offset of a line of `used` in `room` by the 0x3000 alignment field.
int32_t aligned_offset(int alignment, int32_t room, int32_t used) {
  // A line of 40 in a room of 100 gets 30 when centred and 60 at the far edge; a line wider than
  // the room gets a negative offset.
  switch (alignment & 0x3000) {
    case 0x2000:
      return (room - used) / 2;
    case 0x3000:
      return room - used;
    default:
      return 0;
  }
}

void draw_line(const LenString *text, int from, int count, int32_t v, int32_t h, bool turned) {
  LenString line[PSTR_MAX_LEN + 2];
  line[0] = static_cast<LenString>(count);
  std::memcpy(line + 1, text + from, static_cast<size_t>(count));
  if (turned && dev_ops->text_vertical != nullptr)
    dev_ops->text_vertical(v, h, line, 0);
  else if (!turned && dev_ops->pstring_at != nullptr)
    dev_ops->pstring_at(v, h, line);
}

}  // namespace

void label_draw_lines(const LenString *text, const uint8_t marks[256], int32_t top, int32_t left,
                      int32_t bottom, int32_t right, int turned, int alignment) {
  if (dev_ops == nullptr || text == nullptr || text[0] == 0) return;
  int32_t step = metric(dev_ops->font_leading) + metric(dev_ops->font_height);
  int32_t ascent = metric(dev_ops->font_ascent);
  // One pixel is kept free at each end of a line. Turned lines start at the bottom edge and follow
  // each other from left to right.
  int32_t room = turned != 0 ? bottom - top - 2 : right - left - 2;
  int32_t across = turned != 0 ? left + ascent : top + ascent;
  int length = text[0];
  int start = 1;
  for (int i = 1; i <= length; i++) {
    if (marks[i] == 0 && i != length) continue;
    bool last = i == length;
    // The marked character is outside the count: a blank is dropped and another character opens
    // the next line. Only the last line includes character `i`, so "ab cd" marked at 3 and 5 draws
    // "ab" and "cd".
    int count = last ? i - start + 1 : i - start;
    int32_t offset = aligned_offset(alignment, room, width_of(text, start, count));
    if (turned != 0)
      draw_line(text, start, count, bottom - 1 - offset, across, true);
    else
      draw_line(text, start, count, across, left + 1 + offset, false);
    across += step;
    start = !last && text[i] == ' ' ? i + 1 : i;
  }
}
