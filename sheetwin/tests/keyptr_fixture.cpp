/*
 * Puts a worksheet window into a known input state and lets tests drive it as a user would. SetUp
 * clears the key and mouse globals, swaps two entries of pending_executors for stubs and opens a
 * recording editor; TearDown undoes this before the base fixture goes. The stubs capture nothing,
 * so what they note lies in static members that are emptied for each test.
 */
#include "sheetwin/tests/keyptr_fixture.h"

#include "formula/tests/script_text_fixture.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/table_room.h"
#include "script/recorder.h"
#include "script/script_object.h"
#include "sheet/cell_store.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheetwin/keys.h"
#include "sheetwin/pointer.h"
#include "testsupport/recording_editor.h"

std::vector<int> KeyPointerTest::size_blocks;
int KeyPointerTest::clears;

void KeyPointerTest::SetUp() {
  SelectionTest::SetUp();
  lay_out_window();
  keyword_index_build();
  key_select_mode = 0;
  mouse_button_down = object_drag_active = right_button_click = 0;
  size_blocks.clear();
  clears = 0;
  // The whole table is copied before the two entries change, so TearDown can put it back in one
  // assignment.
  saved_executors_ = pending_executors;
  pending_executors.sheet_size_command = [](const uint8_t *block) {
    // Two bytes become one number, so a block of 1 and 2 is noted as 12.
    size_blocks.push_back(block[0] * 10 + block[1]);
    return 1;
  };
  pending_executors.sheet_clear_selection = [] {
    clears++;
    return 1;
  };
  editor_ = recording_editor_open();
  ASSERT_NE(editor_, nullptr);
}

void KeyPointerTest::TearDown() {
  recording_editor_close(editor_);
  pending_executors = saved_executors_;
  key_select_mode = 0;
  mouse_button_down = object_drag_active = right_button_click = 0;
  SelectionTest::TearDown();
}

std::vector<std::string> KeyPointerTest::lines() const { return recording_editor_lines(editor_); }

void KeyPointerTest::forget_lines() { recording_editor_clear(editor_); }

void KeyPointerTest::drag(int v1, int h1, int v2, int h2, int modifiers) {
  // Press and motion carry bit 0x40 on top of the caller's modifiers, the release does not. There
  // is a single motion, straight to the end point.
  sheetwin_press(window_, v1, h1, modifiers | 0x40);
  sheetwin_pointer_motion(window_, v2, h2, modifiers | 0x40);
  sheetwin_release(window_, v2, h2, modifiers);
}

void KeyPointerTest::give_script(const std::string &text) {
  ScriptObject *s = compile_script_text(text);
  if (s == nullptr) FAIL() << "the script does not compile";
  doc_->script = s;
}

double KeyPointerTest::number_at(int row, int column) const {
  double value = 0;
  cell_number_value(doc_, tail_->shown_sheet, row, column, &value);
  return value;
}

void KeyPointerTest::cell_with_events(int row, int column) {
  // Style 1 is made once; later calls in the same test find it and only store the cell.
  if (doc_->format_count < 2) {
    ASSERT_EQ(mem_reserve(&doc_->formats, 2, &doc_->format_room, FORMAT_TABLE_MAX), 1);
    FormatEntry &events = doc_->formats[1];
    events = doc_->formats[0];
    // The struct copy shares style 0's string pointer. Clearing it first keeps pstr_assign from
    // finding that string in its target.
    events.font_name = nullptr;
    ASSERT_TRUE(pstr_assign(&events.font_name, doc_->formats[0].font_name));
    events.style_bits |= 0x0100;
    doc_->format_count = 2;
  }
  CellImage image{};
  image.style = 1;
  image.value.number = 1;
  ASSERT_EQ(store_cell(doc_, tail_->shown_sheet, row, column, nullptr, &image, STORE_NUMBER, 0), 1);
}
