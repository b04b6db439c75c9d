// Copies of controls share no block with their source.
#include "objects/control_copy.h"

#include <gtest/gtest.h>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "objects/listbox.h"
#include "objects/tests/text_fixture.h"
#include "script/script_object.h"
#include "script/script_use.h"

namespace {

using ControlCopy = TextTest;

// Copies controls with ctl_copy and checks that the copy reads the same while owning blocks of its
// own. Addresses and contents are compared separately, since equal contents would also be found in
// a shared block. One test takes a formatted text box, edits the copy and looks at the source
// again; the other goes through several creators and fills in what each type can hold. Copy and
// source are then freed one after the other, which works only if they share no block.
TEST_F(ControlCopy, ACopiedTextBoxOwnsSeparateTextAndTables) {
  set("plain bold");
  // Bold on characters 6 to 10 splits the text into two runs and adds a second style, so styles[1]
  // below exists and its font name can be compared.
  text_set_selection(&text_, 6, 10, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  // The first byte is the length. The escape ends at L, which is no hex digit, so it reads as 5.
  ASSERT_EQ(pstr_assign(&box_.label, reinterpret_cast<const LenString *>("\x05Label")), 1);
  box_.script = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  ASSERT_NE(box_.script, nullptr);
  box_.script->use_count = 1;
  ControlRecord *copy = ctl_copy(&box_);
  ASSERT_NE(copy, nullptr);
  TextEditState &c = copy->text;
  // The owner must be set anew; taken over as it was, it would lead from the copy's text back to
  // the source control.
  EXPECT_EQ(c.owner, copy);
  EXPECT_EQ(c.undo, nullptr);
  const void *shared[][2] = {
      {c.text, text_.text},
      {c.runs, text_.runs},
      {c.lines, text_.lines},
      {c.styles, text_.styles},
      {c.rulers, text_.rulers},
      {c.view_lines, text_.view_lines},
      {copy->label, box_.label},
      {copy->script, box_.script},
      {copy->text_font.font_name, box_.text_font.font_name},
      {c.styles[1].font_name, text_.styles[1].font_name},
  };
  for (const auto &pair : shared) EXPECT_NE(pair[0], pair[1]);
  EXPECT_EQ(pstr_compare(copy->label, box_.label), 0);
  // Editing the copy leaves the source as it was.
  text_set_selection(&c, 0, 10, nullptr);
  ASSERT_EQ(text_delete_selection(&c, nullptr), 1);
  EXPECT_EQ(real(), "plain bold");
  // The runs "plain " and "bold" are still there, so deleting in the copy touched neither the
  // source's text nor its formatting.
  EXPECT_EQ(runs().size(), 2u);
  // A copy that merely shared the script and counted one more use would show 2 here.
  EXPECT_EQ(box_.script->use_count, 1) << "the copy holds a script of its own";
  control_free(&copy);
  script_release(&box_.script);
}

// Every list type, the size picker, the static text and the two types
// with attached parts: the copy owns each block and reads the same.
TEST_F(ControlCopy, EveryTypeCopiesItsOwnBlocks) {
  const int32_t rect[4] = {0, 0, 40, 120};
  LenString a[8], b[8], s[8];
  c_to_pstr("Alpha", a);
  c_to_pstr("Beta", b);
  c_to_pstr("note", s);
  LenString *texts[] = {a, b};
  ControlRecord *made[] = {create_radio_group(),        create_check_group(),
                           create_list_box(),           create_popup_button(texts, 2),
                           create_picture_palette(0),   create_number_field(rect),
                           create_static_text(s, rect), create_size_picker(0)};
  for (ControlRecord *c : made) {
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->type);
    // Types without items give a null count. The popup button already has its two texts from its
    // creation, so just the empty lists are filled.
    if (int16_t *count = control_item_count(c); count != nullptr && *count == 0) {
      ASSERT_EQ(ctl_add_items(c, texts, 2), 1);
    }
    if (c->type == CONTROL_LIST_BOX) {
      // Duplicated because s is on the stack and the control frees its own strings; second_text
      // must therefore be a block the control can own.
      c->items[1].second_text = pstr_dup(s);
      c->items[1].level = 2;
      int16_t attached = 0;
      // Gives the list box an attached part, so that the check on part below also covers a scroll
      // bar.
      ASSERT_EQ(listbox_attach_scroll_bar(c, &attached, 1), 1);
      ASSERT_NE(c->part, nullptr);
    }
    if (c->type == CONTROL_ITEM_PICKER) {
      const int32_t widths[] = {20, 40, 60};
      ASSERT_EQ(sizepicker_add_values(c, widths, 3), 1);
      c->tail[0] = 2;
    }
    ControlRecord *copy = ctl_copy(c);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type, c->type);
    if (int16_t *count = control_item_count(c)) {
      // Has to stop the test when it fails, because the loop reads the copy's items by the
      // source's count.
      ASSERT_EQ(*control_item_count(copy), *count);
      for (int i = 0; i < *count; i++) {
        EXPECT_NE(copy->items[i].text, c->items[i].text);
        EXPECT_EQ(pstr_compare(copy->items[i].text, c->items[i].text), 0);
        EXPECT_EQ(copy->items[i].flags, c->items[i].flags);
        EXPECT_EQ(copy->items[i].level, c->items[i].level);
      }
    }
    if (c->type == CONTROL_LIST_BOX) {
      EXPECT_NE(copy->items[1].second_text, c->items[1].second_text);
      EXPECT_EQ(pstr_compare(copy->items[1].second_text, s), 0);
    }
    // A part is a whole control of its own, so it needs copying too; a shared one would be freed
    // with the first of the two and left dangling in the other.
    if (c->part != nullptr) {
      ASSERT_NE(copy->part, nullptr);
      EXPECT_NE(copy->part, c->part);
      EXPECT_EQ(copy->part->type, c->part->type);
    }
    if (c->type == CONTROL_STATIC_TEXT) {
      EXPECT_NE(copy->static_text, c->static_text);
      EXPECT_EQ(pstr_compare(copy->static_text, s), 0);
    }
    if (c->type == CONTROL_ITEM_PICKER) {
      // tail[2] counts the widths, and it is checked first because widths[2] is read next.
      ASSERT_EQ(copy->tail[2], 3);
      EXPECT_NE(copy->widths, c->widths);
      EXPECT_EQ(copy->widths[2].width, 60);
      EXPECT_EQ(copy->tail[0], 2);
    }
    control_free(&copy);
    // c is the loop's own copy of the pointer, so the entry in made still holds the old address
    // and must not be used after this.
    control_free(&c);
  }
  EXPECT_EQ(ctl_copy(nullptr), nullptr);
}

}  // namespace
