// Tab between the text controls of a sheet: the Tab links, the walk over
// the sheet's objects, the controls that keep a plain Tab.
#include <vector>

#include "foundation/memory.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "sheet/draw_object.h"
#include "sheet/row_table.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"

namespace {

class SheetControlTab : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    saved_port_ = current_port;
    current_port = &window_->port;
  }
  void TearDown() override {
    current_port = saved_port_;
    window_->controls.focus = window_->controls.focus_text = nullptr;
    sheet_record_of(doc_, doc_->current_sheet)->objects = nullptr;
    for (DrawObject *object : objects_) {
      auto *control = static_cast<ControlRecord *>(object->data);
      control_free(&control);
      mem_free_and_null(&object);
    }
    SheetWindowTest::TearDown();
  }
  // Text boxes hosted by objects 1..count of the current sheet, in list
  // order.
  void make_hosts(int count) {
    for (int i = 0; i < count; i++) {
      auto *object = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
      object->type = OBJECT_CONTROL_HOST;
      object->id = i + 1;
      object->data = create_text_box(nullptr, nullptr);
      if (!objects_.empty()) objects_.back()->next = object;
      objects_.push_back(object);
    }
    sheet_record_of(doc_, doc_->current_sheet)->objects = objects_.front();
  }
  ControlRecord *control(int i) { return static_cast<ControlRecord *>(objects_[i]->data); }
  int tab(int from, int modifiers) {
    window_->controls.focus = control(from);
    return sheetctl_tab_focus(control(from), 9, modifiers);
  }

  std::vector<DrawObject *> objects_;
  Port *saved_port_ = nullptr;
};

TEST_F(SheetControlTab, TheWalkAndTheLinksChooseTheTarget) {
  make_hosts(4);
  struct Case {
    int from, modifiers, link, to;
  };
  // Forward takes the last stop met walking on from the control, Shift
  // the first; a link to a stop wins.
  const Case cases[] = {{1, 0, 0, 0}, {1, 2, 0, 2}, {0, 0, 0, 3},
                        {3, 2, 0, 0}, {1, 0, 4, 3}, {1, 2, 1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.from * 10 + c.modifiers);
    objects_[c.from]->head_words[c.modifiers & 2 ? 1 : 0] = static_cast<int16_t>(c.link);
    EXPECT_EQ(tab(c.from, c.modifiers), 1);
    EXPECT_EQ(window_->controls.focus, control(c.to));
    objects_[c.from]->head_words[0] = objects_[c.from]->head_words[1] = 0;
  }
}

TEST_F(SheetControlTab, StopsSkipDimmedControlsAndAPlainTabStaysWithFlag40) {
  make_hosts(3);
  control(0)->flags |= 0x20;  // dimmed: no stop
  EXPECT_EQ(tab(1, 0), 1);
  EXPECT_EQ(window_->controls.focus, control(2));
  control(1)->flags |= 0x40;
  EXPECT_EQ(tab(1, 0), 0);
  EXPECT_EQ(window_->controls.focus, control(1));
  EXPECT_EQ(tab(1, 2), 1);  // Shift-Tab goes back
  EXPECT_EQ(window_->controls.focus, control(2));
  EXPECT_EQ(sheetctl_tab_focus(control(1), 'a', 0), 0);
}

TEST_F(SheetControlTab, TheOnlyStopKeepsTheFocus) {
  make_hosts(1);
  EXPECT_EQ(tab(0, 0), 1);
  EXPECT_EQ(window_->controls.focus, control(0));
}

}  // namespace
