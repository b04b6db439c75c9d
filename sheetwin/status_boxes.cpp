// The tab bar's two status boxes: the interface flag's picture and the
// recalculation progress of the window's document.
#include "data/messages.h"
#include "formula/recalc.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/screen_device_hooks.h"
#include "sheet/document.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// These are masks, not bit numbers. Any of the three low bits draws the entire frame, and 15 asks
// for frame and contents.
enum : int { STATUS_FRAME = 0x07, STATUS_CONTENTS = 0x08 };

// The recalculation pictures of states 0 to 3.
constexpr int kLastProgressState = 3;

// Rectangles run top, left, bottom, right. The bottom and right edges come last, so the foreground
// colour takes the corners they share with the shadow edges.
void draw_frame(const int32_t *r) {
  const ColorSpec shadow = ui_colors.bottom_shadow.color, line = ui_colors.foreground.color;
  tabs_line(shadow, r[0], r[1], r[0], r[3]);
  tabs_line(shadow, r[0], r[1], r[2], r[1]);
  tabs_line(line, r[2], r[1], r[2], r[3]);
  tabs_line(line, r[0], r[3], r[2], r[3]);
}

void draw_contents(WindowRecord *window, int box, const int32_t *r) {
  const int32_t inside[4] = {r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1};
  const int message = status_icon_message(window, box);
  if (message == 0) {
    tabs_fill(ui_colors.background.color, inside[0], inside[1], inside[2], inside[3]);
    return;
  }
  tabs_draw_picture(msg_cstr(message), inside);
  // The recalculation box shows its progress at once.
  if (box == 1 && screen_updating[0] != 0 && dev_ops == &device_tables[DEVICE_SCREEN])
    screen_device_hooks.flush();
}

}  // namespace

// Box 0 ignores the window; box 1 depends on its document.
int status_icon_message(WindowRecord *window, int box) {
  if (box == 0) return product_record.sheet_tab_option != 0 ? MSG_STATUS_PICTURE_FLAG : 0;
  const WorksheetDocument *document = win_document(window);
  if (box != 1 || document == nullptr) return 0;
  const int state = document->recalc_substate;
  // Tested before the range check, so the busy picture wins whatever values these two states have.
  if (state == SUBSTATE_REBUILDING || state == SUBSTATE_RECALCULATING)
    return MSG_STATUS_PICTURE_BUSY;
  // Other states (a damaged word included) show nothing.
  if (state < 0 || state > kLastProgressState) return 0;
  // Needs the four state messages to be numbered consecutively: state 2, when not a busy one,
  // gives MSG_STATUS_PICTURE_STATE0 + 2.
  return MSG_STATUS_PICTURE_STATE0 + state;
}

void sheetwin_draw_status_box(WindowRecord *window, int box, int parts) {
  const SheetLayout *l = tabs_layout_of(window);
  // Box 2 is accepted and has no place of its own: nothing is drawn.
  if (l == nullptr || box < 0 || box > 1) return;
  const int32_t *r = l->status_boxes[box];
  // A box too close to the tab strip is skipped: with the strip's right edge at 300, a box
  // starting at 301 is not drawn and one at 302 is.
  if (r[1] < l->tab_strip[3] + 2) return;
  if (parts & STATUS_FRAME) draw_frame(r);
  if (parts & STATUS_CONTENTS) draw_contents(window, box, r);
}

// Bit 0 of the mask stands for box 0 and bit 1 for box 1, so 3 redraws both. The scope is given no
// window because the loop selects each port itself; it still puts the first port back on every
// return.
void sheetwin_redraw_tab_bars(int mask) {
  TabsPortScope port(nullptr);
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET); w != nullptr;
       w = next_window_of_kind(w)) {
    const WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail == nullptr || !sheetwin_is_shown(w)) continue;
    // Must come before the layout test below, since tabs_layout_of also returns null for a hidden
    // bar and the window would then be laid out needlessly.
    if ((tail->view.view_flags & VIEW_TAB_BAR_HIDDEN) != 0) continue;
    device_set_port(w);
    TabsBusyCursor busy;
    // A failed layout ends the whole pass, so later windows are not redrawn either.
    if (tabs_layout_of(w) == nullptr && !sheetwin_layout_tabs(w)) return;
    for (int box = 0; box < 2; box++)
      if (mask & (1 << box)) sheetwin_draw_status_box(w, box, STATUS_CONTENTS);
  }
}
