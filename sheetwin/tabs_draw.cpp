// Drawing the tab bar and the edit bar's boxes and buttons. Until the
// tabs, buttons and pad have their faces, each is drawn as its plain
// face-coloured box with a frame.
#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "sheet/document.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"

namespace {

void face_box(const int32_t r[4]) {
  if (r[2] < r[0] || r[3] < r[1]) return;
  dev_ops->set_fill(ui_colors.background.color, ui_colors.background.color);
  dev_ops->rect(r[0], r[1], r[2], r[3], 1, 0);
  gfx_set_pen_color(0x000000);
  dev_ops->rect(r[0], r[1], r[2], r[3], 0, 1);
}

}  // namespace

void sheetwin_draw_tab_strip(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0) {
    mem_free_and_null(&tail->layout.tab_rects);
    return;
  }
  face_box(tail->layout.tab_bar);
}

void entrybar_draw(WindowRecord *window, int first, int last) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  if (first <= -1 && last >= -1) face_box(tail->layout.reference_box);
  if (last >= 0) face_box(tail->layout.button_bar);
}

void entrybar_draw_second_group(WindowRecord *window, int, int) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr) face_box(tail->layout.second_group);
}

void entrybar_draw_pad(WindowRecord *window, int, int) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail != nullptr) face_box(tail->layout.direction_pad);
}
