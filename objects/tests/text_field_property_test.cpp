// What scripts read of a text field: the record's fields, the style at the
// caret, its flags and the list box's option; and which control of a
// dialog or script window is read.
#include "objects/text_field_property.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formula/selected_object_hooks.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/object_items.h"
#include "objects/text_runs.h"
#include "script/script_window.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

struct Expect {
  int id;
  double number;
};

// An ASSERT inside a helper leaves only the helper: a refused id skips the rest of its list and
// the calling test goes on. The answer starts zeroed for each id, so a kind or number from the one
// before can't pass.
void expect_numbers(const ControlRecord *control, std::initializer_list<Expect> cases,
                    const char *where) {
  for (const Expect &c : cases) {
    SelectedObjectAnswer answer{};
    ASSERT_EQ(text_field_property(control, c.id, &answer), 1) << where << " id " << c.id;
    EXPECT_EQ(answer.kind, SELOBJ_NUMBER) << where << " id " << c.id;
    EXPECT_EQ(answer.number, c.number) << where << " id " << c.id;
  }
}

class TextFieldPropertyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LenString name[PSTR_MAX_LEN + 2];
    // The name buffer ends with SetUp, yet a test later reads Serif back from the box, so the box
    // has to keep a name of its own.
    TextStyle font{{0, 0, 0, 1}, 12, 0, 0, to_pstr("Serif", name)};
    box_ = create_text_box(nullptr, &font);
    ASSERT_NE(box_, nullptr);
    ASSERT_EQ(text_set_text(&box_->text, "Plain\rbold", 10, nullptr), 1);
  }
  void TearDown() override { ctl_destroy(nullptr, &box_); }

  ControlRecord *box_ = nullptr;
};

TEST_F(TextFieldPropertyTest, FieldsAndFlagsOfTheRecord) {
  ASSERT_EQ(text_set_selection(&box_->text, 7, 9, nullptr), 1);
  // Scroll, caret line and caret run are written straight into the record, with no layout in
  // between; the answers must be the fields as they stand.
  box_->text.h_scroll = 40;
  box_->text.caret_line = 1;
  box_->text.caret_run = 0;
  box_->text.flags |= TEXTF_NO_WRAP | TEXTF_UNDO_ATTRIBUTE;
  box_->flags |= CONTROL_OPTION_TEXT_FIELD;
  expect_numbers(box_,
                 {{TEXT_PROP_OPTION, 1},
                  {TEXT_PROP_SEL_START, 7},
                  {TEXT_PROP_SEL_END, 9},
                  {TEXT_PROP_SCROLL, 40},
                  {TEXT_PROP_CARET_LINE, 1},
                  {TEXT_PROP_CARET_RUN, 0},
                  {TEXT_PROP_READ_ONLY, 0},
                  {TEXT_PROP_WRAPS, 0},
                  {TEXT_PROP_UNDO_ATTRIBUTE, 1}},
                 "set");
  // The second round turns each flag over, so the four yes-or-no answers are seen both ways. Wraps
  // is the opposite of TEXTF_NO_WRAP, read-only follows TEXTF_LIVE_VALUES, and the option comes
  // from the flags of the control, not those of the text.
  box_->text.flags = static_cast<uint16_t>((box_->text.flags | TEXTF_LIVE_VALUES) & ~TEXTF_NO_WRAP &
                                           ~TEXTF_UNDO_ATTRIBUTE);
  box_->flags &= static_cast<uint16_t>(~CONTROL_OPTION_TEXT_FIELD);
  expect_numbers(box_,
                 {{TEXT_PROP_OPTION, 0},
                  {TEXT_PROP_READ_ONLY, 1},
                  {TEXT_PROP_WRAPS, 1},
                  {TEXT_PROP_UNDO_ATTRIBUTE, 0}},
                 "cleared");
}

TEST_F(TextFieldPropertyTest, StyleFieldsAreThoseOfTheRunAtTheCaret) {
  // With one style in the table, writing its colour colours the whole text. The bold run made
  // below keeps it, as only bits and size are applied.
  ASSERT_EQ(box_->text.style_count, 1);
  const uint8_t rgb[4] = {10, 20, 30, 1};
  std::copy(rgb, rgb + 4, box_->text.styles[0].color);
  ASSERT_EQ(text_set_selection(&box_->text, 6, 10, nullptr), 1);
  box_->text_font.size = 18;
  // 0x0B is 1, 2 and 8, but the answer for the bits is 3: outline is left out of it.
  box_->text_font.style_bits = 0x0B;  // bold, italic, outline
  ASSERT_EQ(text_apply_style(&box_->text, TEXT_STYLE_BITS | TEXT_STYLE_SIZE, nullptr), 1);
  ASSERT_EQ(text_set_selection(&box_->text, 8, 8, nullptr), 1);
  // The first byte is the lowest: 10 + 20 * 256 + 30 * 65536 = 1971210. The fourth byte of the
  // colour has no part in the number.
  const double color = 10 | 20 << 8 | 30 << 16;
  expect_numbers(box_,
                 {{TEXT_PROP_STYLE_COLOR, color},
                  {TEXT_PROP_STYLE_SIZE, 18},
                  {TEXT_PROP_STYLE_BYTE, 0},
                  {TEXT_PROP_STYLE_BITS, 3}},
                 "bold run");
  ASSERT_EQ(text_set_selection(&box_->text, 2, 2, nullptr), 1);
  expect_numbers(box_, {{TEXT_PROP_STYLE_SIZE, 12}, {TEXT_PROP_STYLE_BITS, 0}}, "plain run");
  SelectedObjectAnswer font{};
  ASSERT_EQ(text_field_property(box_, TEXT_PROP_STYLE_FONT, &font), 1);
  ASSERT_EQ(font.kind, SELOBJ_TEXT);
  EXPECT_EQ(from_pstr(font.text), "Serif");
}

TEST(TextFieldPropertyOthers, AListBoxAnswersOnlyItsOptionAndOtherControlsNothing) {
  ControlRecord *list = create_list_box();
  ASSERT_NE(list, nullptr);
  SelectedObjectAnswer answer{};
  expect_numbers(list, {{TEXT_PROP_OPTION, 0}}, "single");
  // The option of a list box follows this bit in its tail. Ids about text get 0 from a list box,
  // as does any id asked here of a null control.
  list->tail[LISTBOX_FLAGS] |= LISTBOX_MULTIPLE;
  expect_numbers(list, {{TEXT_PROP_OPTION, 1}}, "multiple");
  EXPECT_EQ(text_field_property(list, TEXT_PROP_SEL_START, &answer), 0);
  EXPECT_EQ(text_field_property(nullptr, TEXT_PROP_OPTION, &answer), 0);
  ctl_destroy(nullptr, &list);
}

TEST(TextFieldPropertyOthers, ADialogReadsItsFirstTextBoxAScriptWindowItsText) {
  WindowRecord *dialog = win_register(WINDOW_KIND_MODAL_DIALOG, nullptr);
  ASSERT_NE(dialog, nullptr);
  ControlRecord *list = create_list_box();
  ControlRecord *box = create_text_box(nullptr, nullptr);
  const int32_t twips[4] = {0, 0, 300, 1000};
  ASSERT_EQ(ctl_add(dialog, list, twips), 1);
  ASSERT_EQ(ctl_add(dialog, box, twips), 1);
  // The list was added first, so the id decides: one about the selection passes over it to the
  // box, while the option, which both kinds answer, stops at the list.
  EXPECT_EQ(text_field_of_window(dialog, TEXT_PROP_SEL_START), box);
  EXPECT_EQ(text_field_of_window(dialog, TEXT_PROP_OPTION), list) << "id 86 takes a list box too";

  WindowRecord *editor = win_register(WINDOW_KIND_SCRIPT_EDITOR, nullptr);
  ASSERT_NE(editor, nullptr);
  auto *tail = static_cast<ScriptWindow *>(mem_alloc_zero(sizeof(ScriptWindow)));
  tail->text_box = create_text_box(nullptr, nullptr);
  editor->tail = tail;
  scriptwin_attach(tail, editor, &scriptwin_ui);
  EXPECT_EQ(text_field_of_window(editor, TEXT_PROP_SCROLL), tail->text_box);
  WindowRecord *other = win_register(WINDOW_KIND_HELP, nullptr);
  EXPECT_EQ(text_field_of_window(other, TEXT_PROP_SCROLL), nullptr);

  win_unregister(other);
  // Detach while the tail and its box still exist, then free the box, then the tail that points to
  // it. Freeing nulls only the local pointer, so the one in the window is cleared separately
  // before the window goes.
  scriptwin_detach(tail);
  control_free(&tail->text_box);
  mem_free_and_null(&tail);
  editor->tail = nullptr;
  win_unregister(editor);
  ctl_select_all(dialog);
  ctl_delete_selected(dialog);
  win_unregister(dialog);
}

}  // namespace
