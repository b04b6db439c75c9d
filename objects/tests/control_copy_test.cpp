// Copies of controls share no block with their source.
#include "objects/control_copy.h"

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/tests/text_fixture.h"
#include "script/script_object.h"
#include "script/script_use.h"

namespace {

using ControlCopy = TextTest;

TEST_F(ControlCopy, ACopiedTextBoxOwnsSeparateTextAndTables) {
  set("plain bold");
  text_set_selection(&text_, 6, 10, nullptr);
  ASSERT_EQ(apply_bold(true), 1);
  ASSERT_EQ(pstr_assign(&box_.label, reinterpret_cast<const LenString *>("\x05Label")), 1);
  box_.script = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  ASSERT_NE(box_.script, nullptr);
  box_.script->use_count = 1;
  ControlRecord *copy = ctl_copy(&box_);
  ASSERT_NE(copy, nullptr);
  TextEditState &c = copy->text;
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
  EXPECT_EQ(runs().size(), 2u);
  EXPECT_EQ(box_.script->use_count, 1) << "the copy holds a script of its own";
  control_free(&copy);
  script_release(&box_.script);
}

TEST_F(ControlCopy, ControlsWithPartsOrItemsAreNotCopiedYet) {
  ControlRecord list{};
  list.type = CONTROL_LIST_BOX;
  ControlTextItem item{};
  list.items = &item;
  EXPECT_EQ(ctl_copy(&list), nullptr);
  EXPECT_EQ(ctl_copy(nullptr), nullptr);
}

}  // namespace
