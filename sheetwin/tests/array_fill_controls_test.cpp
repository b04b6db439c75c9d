// Dealing one list of values out to the controls of the document's
// window: a control takes the first value, and values that name controls
// set them while they still go to the other targets.
#include <gtest/gtest.h>

#include <string>

#include "formula/tests/fill_targets_fixture.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/tests/script_window_fixture.h"
#include "shell/window_registry.h"

namespace {

// A list box "colours" with the items a, b, c on the sheet of the
// document's window, which is the one the statements address; its host
// object has the id 1.
class FillControlsTest : public FillTargetsOn<ScriptWindowTest> {
 protected:
  void SetUp() override {
    FillTargetsOn::SetUp();
    LenString a[256], b[256], c[256], title[256];
    LenString *items[3] = {c_to_pstr("a", a), c_to_pstr("b", b), c_to_pstr("c", c)};
    list_ = create_list_box();
    ASSERT_NE(list_, nullptr);
    ASSERT_EQ(ctl_add_items(list_, items, 3), 1);
    list_->title = pstr_dup(c_to_pstr("colours", title));
    host_ = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
    host_->type = OBJECT_CONTROL_HOST;
    host_->id = 1;
    host_->data = list_;
    doc_->objects = host_;
    saved_window_ = current_window;
    current_window = window_;
  }
  void TearDown() override {
    current_window = saved_window_;
    doc_->objects = nullptr;
    mem_free_and_null(&host_);
    if (list_ != nullptr) ctl_destroy(nullptr, &list_);
    FillTargetsOn::TearDown();
  }
  bool selected(int i) const { return (list_->items[i].flags & ITEM_ON) != 0; }

  ControlRecord *list_ = nullptr;
  DrawObject *host_ = nullptr;
  WindowRecord *saved_window_ = nullptr;
};

TEST_F(FillControlsTest, AControlTakesOnlyTheFirstValue) {
  int error = -1;
  run("ARRAY DEAL CONTROLS \"colours\" WITH \"B:2\", \"c:3\"", &error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(selected(1));  // the item named "B"
  EXPECT_FALSE(selected(2));
  // By number; a number chooses the item.
  run("ARRAY DEAL CONTROLS 1 WITH 3", &error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(selected(2));
  // A text that names no item.
  run("ARRAY DEAL CONTROLS 1 WITH \"red:2\"", &error);
  EXPECT_EQ(error, 78);
}

// Values that name controls set them and still go to the targets.
TEST_F(FillControlsTest, NamedValuesSetTheirControls) {
  int error = -1;
  EXPECT_DOUBLE_EQ(run("DECLARE a; ARRAY DEAL a NAMING 1; PUT a INTO A1", &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(selected(0));
  run("DECLARE a; ARRAY DEAL a NAMING 4", &error);
  EXPECT_EQ(error, 75);
}

}  // namespace
