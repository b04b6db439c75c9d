// Controls on a sheet shown by two worksheet windows of one document on a
// real X server with mwm, clicked with XTest in one window: a push button
// shows pressed in both and raised again after the release; a click that
// redraws only the items it changed leaves both showing what a full
// repaint shows.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "charts/chart_glue.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/object_copy.h"
#include "objects/object_items.h"
#include "objects/object_templates.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/handlers.h"
#include "sheetwin/tests/sheet_window_x_session.h"
#include "sheetwin/worksheet_window.h"
#include "shell/dialog_window.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

namespace {

class SheetControlX : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    const SheetWindowX11 x = sheet_window_x_start();
    if (x == SheetWindowX11::NO_SERVER) GTEST_SKIP() << "no X server";
    ASSERT_EQ(x, SheetWindowX11::READY) << "mwm did not come up";
    ASSERT_TRUE(xtest_ready(xdisplay.display)) << "no XTest";
    pending_error = PendingError{};
    init_object_templates(object_defaults_standard());
    chart_glue_init();
    ASSERT_EQ(doc_create_for_file(pstr_temp("Book"), 1, &doc_, 0, 0, 1), 1);
    // 400 x 300 pixels each, one above the other, apart.
    const WindowRect top{1500, 1500, 6000, 4500}, bottom{1500, 7800, 6000, 4500};
    for (const WindowRect *rect : {&top, &bottom}) {
      WindowRecord *w = open_worksheet_window(doc_, rect, 0, SHEETWIN_DEFAULT_TYPE);
      ASSERT_NE(w, nullptr);
      windows_.push_back(w);
    }
    for (WindowRecord *w : windows_)
      ASSERT_TRUE(run_until([w] { return sheetwin_is_shown(w); }, kXWaitMs));
  }

  void TearDown() override {
    if (xdisplay.display != nullptr)
      xtest_move(xdisplay.display, DefaultRootWindow(xdisplay.display), 0, 0);
    for (WindowRecord *w : windows_) worksheet_window_forget(w);
    if (doc_ != nullptr) doc_free(doc_, 1);
    x_drain(kXWaitMs);
    active_sheet_window = nullptr;
    sheetwin_make_current(nullptr);
    pending_error = PendingError{};
  }

  // A push button over B2:C3, placed quietly and then shown by both
  // windows.
  ControlRecord *place_button() {
    LenString label[PSTR_MAX_LEN + 2];
    return place(create_push_button(c_to_pstr("Go", label)), 2);
  }

  // The control over B2 to column C of row `last_row`, placed quietly and
  // then shown by both windows.
  ControlRecord *place(ControlRecord *control, int16_t last_row) {
    if (control == nullptr) return nullptr;
    DrawObject source{};
    source.data = control;
    const int16_t rows[2] = {1, last_row}, columns[2] = {1, 2};
    const uint8_t fractions[4] = {0, 0, 0, 0};
    sheetwin_make_current(windows_[0]);
    if (create_object_from_template(rows, columns, fractions, OBJECT_CONTROL_HOST, &source, 1) ==
        nullptr)
      return nullptr;
    doc_rebuild_object_items(doc_);
    for (WindowRecord *w : windows_) win_invalidate_all(w);
    const bool shown = run_until(
        [this] {
          for (WindowRecord *w : windows_)
            if (frame_in(w) == nullptr) return false;
          return true;
        },
        kXWaitMs);
    x_drain(kXWaitMs);
    return shown ? control : nullptr;
  }

  // The control's frame in the window, in pixels {top, left, bottom, right}.
  static const int32_t *frame_in(WindowRecord *w) {
    const ObjectItem *item = sheetwin_tail(w)->object_items;
    return item != nullptr ? item->frame : nullptr;
  }

  // What each window shows of the button, less a pixel all round: the
  // active window's cell pointer reaches into the corner.
  std::vector<XPixels> shown() {
    std::vector<XPixels> out;
    x_drain(kXWaitMs);
    for (WindowRecord *w : windows_) {
      const int32_t *f = frame_in(w);
      XPixels p;
      if (f != nullptr)
        x_read_pixels(xdisplay.display, w->port.drawable, f[1] + 1, f[0] + 1, f[3] - f[1] - 1,
                      f[2] - f[0] - 1, &p);
      out.push_back(p);
    }
    return out;
  }

  // Every window repainted whole, each checked to have drawn over ink put
  // straight into it first.
  bool repaint_all() {
    x_drain(kXWaitMs);
    for (WindowRecord *w : windows_) {
      const int32_t *f = frame_in(w);
      if (f == nullptr) return false;
      GC gc = XCreateGC(xdisplay.display, w->port.drawable, 0, nullptr);
      XSetForeground(xdisplay.display, gc, kInk);
      XFillRectangle(xdisplay.display, w->port.drawable, gc, f[1], f[0], f[3] - f[1], f[2] - f[0]);
      XFreeGC(xdisplay.display, gc);
      sheetwin_paint_rect(w, 0, 0, w->port.height - 1, w->port.width - 1);
    }
    for (const XPixels &p : shown())
      if (std::find(p.rgb.begin(), p.rgb.end(), kInk) != p.rgb.end()) return false;
    return true;
  }

  static constexpr uint32_t kInk = 0x00ff00;

  WorksheetDocument *doc_ = nullptr;
  std::vector<WindowRecord *> windows_;
};

TEST_F(SheetControlX, ASheetPushButtonRepaintsInEveryWindowShowingIt) {
  ControlRecord *button = place_button();
  ASSERT_NE(button, nullptr);
  for (WindowRecord *w : windows_) ASSERT_NE(frame_in(w), nullptr) << "the window shows it";
  const std::vector<XPixels> raised = shown();
  const int32_t *f = frame_in(windows_[0]);
  xtest_move(xdisplay.display, windows_[0]->port.drawable, (f[1] + f[3]) / 2, (f[0] + f[2]) / 2);
  xtest_button(xdisplay.display, Button1, true, 400);
  ASSERT_TRUE(run_until([&] { return button->tail[0] == 1; }, kXWaitMs)) << "not pressed";
  const std::vector<XPixels> pressed = shown();
  xtest_button(xdisplay.display, Button1, false);
  ASSERT_TRUE(run_until([&] { return button->tail[0] == 0; }, kXWaitMs)) << "not released";
  const std::vector<XPixels> released = shown();
  for (size_t i = 0; i < windows_.size(); i++) {
    ASSERT_FALSE(raised[i].rgb.empty()) << i;
    EXPECT_NE(pressed[i].rgb, raised[i].rgb) << "window " << i << " shows no press";
    EXPECT_EQ(released[i].rgb, raised[i].rgb) << "window " << i << " still shows the press";
  }
}

ControlRecord *with_items(ControlRecord *control, std::initializer_list<const char *> texts) {
  for (const char *text : texts) {
    LenString p[PSTR_MAX_LEN + 2];
    if (control != nullptr && ctl_add_item(control, c_to_pstr(text, p), ITEM_GROWTH) != 1)
      return nullptr;
  }
  return control;
}

ControlRecord *radios() { return with_items(create_radio_group(), {"one", "two", "three"}); }
ControlRecord *checks() { return with_items(create_check_group(), {"one", "two"}); }
ControlRecord *list_box() { return with_items(create_list_box(), {"a", "b", "c"}); }

struct PartialRedrawCase {
  const char *name;
  ControlRecord *(*make)();
  void (*layout)(ControlRecord *control);
  int item;  // the item clicked, which turns on
};

const PartialRedrawCase kPartialRedraws[] = {
    {"RadioGroup", radios, ctl_layout_button_items, 2},
    {"CheckGroup", checks, ctl_layout_button_items, 1},
    {"ListBox", list_box, listbox_layout, 2},
};

class SheetControlRedrawX : public SheetControlX,
                            public testing::WithParamInterface<PartialRedrawCase> {};

TEST_P(SheetControlRedrawX, AClickRedrawsItemsAsAFullRepaintDoes) {
  const PartialRedrawCase &c = GetParam();
  ControlRecord *control = place(c.make(), 5);
  ASSERT_NE(control, nullptr);
  ASSERT_EQ(control->items[c.item].flags & ITEM_ON, 0);
  // Where the click lands: the item laid out in the window, as the hit
  // test lays it out.
  const int32_t *f = frame_in(windows_[0]);
  ctl_set_bounds(control, f[0], f[1], f[2], f[3]);
  c.layout(control);
  const int32_t *r = control->items[c.item].rect;
  xtest_click(xdisplay.display, windows_[0]->port.drawable, (r[1] + r[3]) / 2, (r[0] + r[2]) / 2);
  ASSERT_TRUE(run_until([&] { return (control->items[c.item].flags & ITEM_ON) != 0; }, kXWaitMs))
      << "not selected";
  const std::vector<XPixels> clicked = shown();
  ASSERT_TRUE(repaint_all()) << "not repainted";
  const std::vector<XPixels> repainted = shown();
  for (size_t i = 0; i < windows_.size(); i++) {
    ASSERT_FALSE(repainted[i].rgb.empty()) << i;
    EXPECT_EQ(clicked[i].rgb, repainted[i].rgb) << "window " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Items, SheetControlRedrawX, testing::ValuesIn(kPartialRedraws),
                         [](const testing::TestParamInfo<PartialRedrawCase> &info) {
                           return std::string(info.param.name);
                         });

}  // namespace
