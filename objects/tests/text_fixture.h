// A text in a 400 x 200 pixel text box control on the fixed-metric device
// (every character 120 twips, the blank 60, lines of 260 twips at size
// 10), with helpers to read its runs and lines.
#ifndef VORLA_OBJECTS_TESTS_TEXT_FIXTURE_H
#define VORLA_OBJECTS_TESTS_TEXT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "objects/text_host.h"
#include "objects/text_layout.h"
#include "objects/text_runs.h"
#include "testsupport/fixed_metric_device.h"

// Counts the redraws an operation asks for.
inline int text_redraws = 0;
inline int count_redraw(ControlDrawFn, ControlRecord *) {
  text_redraws++;
  return 0;
}

class TextTest : public ::testing::Test {
 protected:
  TextTest() {
    c_to_pstr("Helvetica", font_);
    const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, font_};
    made_ = create_text_box(&box_, &font);
  }
  void SetUp() override {
    ASSERT_EQ(made_, &box_);
    box_.content_rect[2] = 199;
    box_.content_rect[3] = 399;
    text_.text_rect[0] = text_.text_rect[1] = 0;
    text_.text_rect[2] = 199;
    text_.text_rect[3] = 399;
    text_redraws = 0;
  }
  void TearDown() override { control_free_parts(&box_); }

  void set(const std::string &s) {
    ASSERT_EQ(text_set_text(&text_, s.data(), static_cast<int32_t>(s.size()), nullptr), 1);
  }
  std::string shown() const { return std::string(text_.text, size_t(text_.length)); }
  std::string real() const { return std::string(text_real_chars(&text_), size_t(text_.length)); }
  // Wrapped lines `width` twips wide, indents 0, laid out.
  void wrap_at(int32_t width) {
    text_.flags &= static_cast<uint16_t>(~TEXTF_NO_WRAP);
    text_.rulers[0].left_indent = text_.rulers[0].right_indent = 0;
    text_.layout_width = width;
    text_layout_all(&text_);
  }
  std::vector<int32_t> line_starts() const {
    std::vector<int32_t> starts;
    for (int i = 0; i < text_.line_count; i++) starts.push_back(text_.lines[i].start);
    return starts;
  }
  // Runs as {start, style} pairs, the sentinel left out.
  std::vector<std::pair<int32_t, int>> runs() const {
    std::vector<std::pair<int32_t, int>> out;
    for (int i = 0; i < text_.run_count; i++)
      out.emplace_back(text_.runs[i].start, text_.runs[i].style);
    return out;
  }
  // Makes the box's current style bold (or plain) and applies it.
  int apply_bold(bool bold, TextRedraw redraw = nullptr) {
    text_host_set_style(&box_, text_current_style(&text_).size, bold ? 1 : 0);
    return text_apply_style(&text_, TEXT_STYLE_BITS, redraw);
  }

  FixedMetricDevice device_;
  LenString font_[256];
  ControlRecord box_{};
  ControlRecord *made_ = nullptr;
  TextEditState &text_ = box_.text;
};

#endif
