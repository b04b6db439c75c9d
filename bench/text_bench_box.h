// The text box the text benchmarks work on: 800 x 600 pixels in
// Helvetica 10 on the fixed-metric device, and the text of 20,000 lines
// they fill it with.
#ifndef VORLA_BENCH_TEXT_BENCH_BOX_H
#define VORLA_BENCH_TEXT_BENCH_BOX_H

#include <string>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_layout.h"
#include "testsupport/fixed_metric_device.h"

inline constexpr int BENCH_TEXT_LINES = 20000;

struct BenchTextBox {
  FixedMetricDevice device;
  LenString font[256];
  ControlRecord control{};
  TextEditState &text = control.text;

  BenchTextBox() {
    c_to_pstr("Helvetica", font);
    const TextStyle style{{0, 0, 0, 1}, 10, 0, 0, font};
    create_text_box(&control, &style);
    control.content_rect[2] = 599;
    control.content_rect[3] = 799;
    // A new text box's rectangle is unset (-32768) until it is placed.
    text.text_rect[0] = text.text_rect[1] = 0;
    text.text_rect[2] = 599;
    text.text_rect[3] = 799;
  }
  ~BenchTextBox() { control_free_parts(&control); }
  BenchTextBox(const BenchTextBox &) = delete;
  BenchTextBox &operator=(const BenchTextBox &) = delete;

  void set_wrap(bool wrap) {
    if (!wrap) text.flags |= TEXTF_NO_WRAP;
    text.layout_width = text_available_width(&text);
  }
  void fill(const std::string &all) {
    text_set_text(&text, all.data(), static_cast<int32_t>(all.size()), redraw_nothing);
  }
  static int redraw_nothing(ControlDrawFn, ControlRecord *) { return 0; }
};

// A line of some 50 characters: words and blanks, wrapping twice at the
// box's width.
inline std::string bench_text_line(int i) {
  return "line " + std::to_string(i) + " of the text with some words to wrap\r";
}

inline std::string bench_text_lines(int count) {
  std::string all;
  for (int i = 0; i < count; i++) all += bench_text_line(i);
  return all;
}

#endif
