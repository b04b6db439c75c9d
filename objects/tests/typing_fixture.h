// A text on the fixed-metric device inside a window that keeps undo: the
// window's port is current (answering twips), its control list holds the
// undo slot, beeps are counted and script runs recorded.
#ifndef VORLA_OBJECTS_TESTS_TYPING_FIXTURE_H
#define VORLA_OBJECTS_TESTS_TYPING_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/product_record.h"
#include "graphics/screen_font.h"
#include "objects/control.h"
#include "objects/tests/text_fixture.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "script/run_script.h"
#include "sheet/clip.h"
#include "sheet/user_hooks.h"
#include "shell/window_registry.h"

inline int typing_beeps = 0;
inline void count_beep() { typing_beeps++; }
inline std::vector<std::string> typing_scripts;
inline int record_script(const char *line) {
  typing_scripts.emplace_back(line);
  return 1;
}

class TypingTest : public TextTest {
 protected:
  void SetUp() override {
    window_.port.owner = &window_;
    window_.port.metric_unit = METRIC_UNIT_TWIPS;
    saved_port_ = current_port;
    current_port = &window_.port;
    saved_mode_ = product_record.mode_word;
    product_record.mode_word = PRODUCT_MODE_FULL;
    saved_beep_ = user_hooks.beep;
    user_hooks.beep = count_beep;
    text_script_runner = record_script;
    typing_beeps = 0;
    typing_scripts.clear();
    TextTest::SetUp();
  }
  void TearDown() override {
    TextTest::TearDown();
    clip_release();
    text_discard_styled_copy();
    user_hooks.beep = saved_beep_;
    text_script_runner = run_script_text;
    product_record.mode_word = saved_mode_;
    current_port = saved_port_;
  }

  // Types each character as a key (BS "\b", DEL "\x7f", CR "\r").
  void type(const std::string &keys, TextRedraw redraw = nullptr) {
    for (char c : keys) text_type_key(&text_, static_cast<uint8_t>(c), 0, redraw);
  }
  TextUndoRecord *slot_record() {
    return static_cast<TextUndoRecord *>(window_.controls.undo_record);
  }
  // The Undo command: performs the record in the window's slot.
  int undo() {
    TextUndoRecord *record = slot_record();
    return record != nullptr ? text_undo_perform(&box_, record) : 0;
  }
  std::pair<int32_t, int32_t> selection() const { return {text_.sel_start, text_.sel_end}; }
  void select(int32_t a, int32_t b) { text_set_selection(&text_, a, b, nullptr); }

  WindowRecord window_{};
  Port *saved_port_ = nullptr;
  uint16_t saved_mode_ = 0;
  void (*saved_beep_)() = nullptr;
};

#endif
