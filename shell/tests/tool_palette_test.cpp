// Tool palettes in document dialogs follow the current tool: a change of
// tool repaints the cells of the tools it concerns, never the whole
// window, and hidden palettes are left alone.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_list.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "script/namedset.h"
#include "script/namedset_hooks.h"
#include "script/run_script.h"
#include "shell/dialog_window.h"
#include "shell/namedset_windows.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

using Rect4 = std::array<int32_t, 4>;
// Holds the rectangles in the order they were queued. choose() empties the list before it runs its
// command, so a test sees the repaints of the last selection alone.
std::vector<Rect4> invalidated;
// Keeps the order top, left, bottom, right that ctl_item_rect() fills in, so an entry compares
// directly with cell().
int record_invalidate(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  invalidated.push_back({top, left, bottom, right});
  return 1;
}

class ToolPaletteTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    // Copied before namedset_windows_install(), because TearDown() puts this copy back.
    saved_hooks_ = namedset_hooks;
    namedset_windows_install();
    ASSERT_EQ(namedset_init(), 1);
    saved_update_ = update_ops;
    saved_ops_ = dev_ops;
    // The one entry the fixture fills in. If a change of tool comes to call another one, that
    // entry needs a recorder here too.
    update_.invalidate = record_invalidate;
    update_ops = &update_;
    dev_ops = nullptr;  // no drawing: the repaints are only queued
    for (const char *line :
         {"TOOLS NEW \"Draw\"", "TOOLS ADD \"Arrow\" AS \"Select\"", "TOOLS DEFAULT",
          "TOOLS ADD \"Pen\" AS \"Line\"", "TOOLS ADD \"Ring\" AS \"Oval\""})
      ASSERT_EQ(run_script_text(line), 1) << line;
    sheet_ = win_register(WINDOW_KIND_WORKSHEET, doc_);
    ASSERT_NE(sheet_, nullptr);
    namedset_sync_type(sheet_);
    palette_ = make_palette();
  }
  void TearDown() override {
    // Null when SetUp() stopped early or make_palette() failed; TearDown() runs even then. The
    // tail is reached through the record, so it is freed before win_unregister().
    if (palette_ != nullptr) {
      ctl_select_all(palette_);
      ctl_delete_selected(palette_);
      mem_free_and_null(&palette_->tail);
      win_unregister(palette_);
    }
    if (sheet_ != nullptr) win_unregister(sheet_);
    namedset_delete_all();
    namedset_hooks = saved_hooks_;
    update_ops = saved_update_;
    dev_ops = saved_ops_;
    DepsTest::TearDown();
  }

  // A shown document dialog holding a palette of the three tools.
  WindowRecord *make_palette() {
    WindowRecord *w = win_register(WINDOW_KIND_DOC_DIALOG, nullptr);
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    w->tail = mem_alloc_zero(sizeof(DocDialogTail));
    const int32_t rect[4] = {0, 0, 299, 399};
    for (int i = 0; i < 4; i++) w->pixel_rect[i] = w->stored_rect[i] = rect[i];
    w->flags |= WIN_REALIZED;
    control_ = create_picture_palette(2);
    EXPECT_NE(control_, nullptr);
    LenString *names[3] = {pstr_dup(pstr_temp("Arrow")), pstr_dup(pstr_temp("Pen")),
                           pstr_dup(pstr_temp("Ring"))};
    EXPECT_EQ(ctl_add_items(control_, names, 3), 1);
    // Freed right after the call, so the control may not go on using these strings.
    for (LenString *&name : names) mem_free_and_null(&name);
    const int32_t place[4] = {20, 20, 60, 320};
    EXPECT_EQ(ctl_add(w, control_, place), 1);
    return w;
  }
  Rect4 cell(int item) const {
    Rect4 r{};
    EXPECT_EQ(ctl_item_rect(control_, item, r.data()), 1) << item;
    return r;
  }
  // ASSERT_EQ leaves just this function when the command fails; the calling test goes on.
  static void choose(const char *tool) {
    invalidated.clear();
    ASSERT_EQ(run_script_text((std::string("TOOLS SELECT \"") + tool + "\"").c_str()), 1);
  }

  NamedSetHooks saved_hooks_{};
  UpdateRegionOps *saved_update_ = nullptr;
  DeviceOps *saved_ops_ = nullptr;
  UpdateRegionOps update_{};
  WindowRecord *sheet_ = nullptr;
  WindowRecord *palette_ = nullptr;
  ControlRecord *control_ = nullptr;
};

TEST_F(ToolPaletteTest, AChangeOfToolRepaintsTheOldAndTheNewToolOnly) {
  choose("Arrow");
  // The cases form a chain in which each starts from the item the one before left current, so the
  // first needs item 0.
  ASSERT_EQ(ctl_current_item(control_), 0);
  struct Case {
    const char *tool;
    int before, after;
  } cases[] = {{"Pen", 0, 1}, {"Ring", 1, 2}, {"Arrow", 2, 0}};
  for (const Case &c : cases) {
    choose(c.tool);
    EXPECT_EQ(ctl_current_item(control_), c.after) << c.tool;
    // The vectors compare in order: for Pen the old cell 0 must come before the new cell 1, and a
    // third rectangle would fail the test.
    EXPECT_EQ(invalidated, (std::vector<Rect4>{cell(c.before), cell(c.after)})) << c.tool;
  }
  choose("Arrow");  // the current tool again: locked, the palette shows the same
  EXPECT_TRUE(invalidated.empty());
}

TEST_F(ToolPaletteTest, ThePaletteMarksTheCurrentToolAndAReleaseChoosesOne) {
  choose("Pen");
  // Pen is item 1, so the flags must read 0, 1, 0.
  for (int i = 0; i < 3; i++) EXPECT_EQ(control_->items[i].flags, i == 1 ? 1 : 0) << i;
  const Rect4 ring = cell(2);
  // The middle of the cell, vertical first, keeps the point clear of the edges shared with
  // neighbouring cells.
  const int32_t v = (ring[0] + ring[2]) / 2, h = (ring[1] + ring[3]) / 2;
  palette_press(control_, v, h, 0, nullptr);
  palette_release(control_, v, h, 0, nullptr);
  EXPECT_EQ(from_pstr(namedset_current_tool_name()), "Ring");
  EXPECT_EQ(ctl_current_item(control_), 2);
}

TEST_F(ToolPaletteTest, AHiddenPaletteIsLeftAsItIs) {
  choose("Arrow");
  // Set after Arrow was chosen, so the palette still marks item 0 when Pen becomes the tool.
  palette_->flags |= WIN_HIDDEN;
  choose("Pen");
  EXPECT_TRUE(invalidated.empty());
  EXPECT_EQ(ctl_current_item(control_), 0);
}

}  // namespace
