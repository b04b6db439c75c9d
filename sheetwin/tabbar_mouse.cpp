// The mouse in the tab bar: the navigation buttons press, track and act
// on release; a click on a tab selects its sheet and records the select.
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/sheets.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// The modifier bit of a double click.
constexpr int kDoubleClick = 0x0004;

// These values index nav_buttons and nav_disabled, while nav_pressed and nav_tracked hold the
// value plus one so that 0 can mean no button.
enum { NAV_FIRST = 0, NAV_PREVIOUS = 1, NAV_NEXT = 2, NAV_LAST = 3 };

void act(WindowRecord *window, SheetLayout *l, int button) {
  const int last = tabs_count(window) - 1;
  switch (button) {
    case NAV_FIRST:
      tabs_scroll_to(window, 0, 0);
      break;
    case NAV_PREVIOUS:
      // The scroll offset is 0 at the first sheet and negative once the tabs have moved left.
      if (l->tab_scroll == 0) break;
      tabs_scroll_step(window, 0, 0);
      tabbar_update_nav_buttons(window, 0);
      break;
    case NAV_NEXT:
      // Stops once the last tab's right edge is inside the strip: an edge laid out at 420 with a
      // scroll of -120 lands on 300, so a strip ending at 300 needs no further step.
      if (last < 0 || tabs_shifted_right(l, last) <= l->tab_strip[3]) break;
      tabs_scroll_step(window, 1, 0);
      tabbar_update_nav_buttons(window, 0);
      break;
    default:
      tabs_scroll_to(window, last, 0);
      break;
  }
}

// Appends the select of the sheet at `position` to the recording, its
// name written as a string literal so that it stays one argument.
void record_select(WindowRecord *window, int position) {
  // A zero length element, used when the position has no name, so the recorded line then carries
  // an empty literal.
  static const LenString kEmpty[1] = {0};
  const LenString *name = sheet_name_at(win_document(window), position);
  char text[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(name != nullptr ? name : kEmpty, text);
  // Every character doubled at worst, and the two quotes.
  char literal[2 * PSTR_MAX_LEN + 3];
  // A name that cannot be quoted leaves the recording unchanged rather than adding a broken line.
  if (!script_quote_cstr(text, literal, sizeof literal)) return;
  char line[sizeof literal + PSTR_MAX_LEN + 1];
  format_text(line, sizeof line, msg_cstr(MSG_TAB_SELECT_RECORD), literal);
  recorder_append(line, 0);
}

// The sheet is selected first, and a failed selection ends the click. A double click then runs its
// script in place of recording the select here.
void click_tab(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  const int position = tab_at_point(window, vertical, horizontal);
  if (position < 0 || !sheetwin_select_sheet(window, position)) return;
  if (modifiers & kDoubleClick) {
    char script[PSTR_MAX_LEN + 1];
    run_script_text(msg_copy_cstr(MSG_TAB_DOUBLE_CLICK_SCRIPT, script));
  } else if (recorder_target != nullptr) {
    record_select(window, position);
  }
}

}  // namespace

// Only enabled buttons react here. A press on a tab leaves nav_tracked at 0, which is how
// tabbar_release later knows to treat it as a tab click.
void tabbar_press(WindowRecord *window, int vertical, int horizontal, int) {
  SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr) return;
  for (int i = 0; i < 4; i++) {
    if (l->nav_disabled[i] || !tabs_strictly_inside(l->nav_buttons[i], vertical, horizontal))
      continue;
    tabbar_draw_nav_button(window, i, 1);
    l->nav_pressed = l->nav_tracked = static_cast<int16_t>(i + 1);
    return;
  }
}

// nav_tracked keeps the button for the whole drag while nav_pressed follows the pointer. With
// button 2 held, both are 3; moving out sets nav_pressed to 0 and moving back makes it 3 again.
// The button is redrawn only on such a crossing.
void tabbar_drag(WindowRecord *window, int vertical, int horizontal, int) {
  SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr || l->nav_tracked == 0) return;
  const int button = l->nav_tracked - 1;
  const bool inside = tabs_strictly_inside(l->nav_buttons[button], vertical, horizontal);
  if (!inside && l->nav_pressed != 0) {
    tabbar_draw_nav_button(window, button, 0);
    l->nav_pressed = 0;
  } else if (inside && l->nav_pressed == 0) {
    tabbar_draw_nav_button(window, button, 1);
    l->nav_pressed = l->nav_tracked;
  }
}

void tabbar_release(WindowRecord *window, int vertical, int horizontal, int modifiers) {
  SheetLayout *l = tabs_layout_of(window);
  if (l == nullptr) return;
  if (l->nav_tracked == 0) {
    click_tab(window, vertical, horizontal, modifiers);
    return;
  }
  const int button = l->nav_tracked - 1;
  const bool inside = tabs_strictly_inside(l->nav_buttons[button], vertical, horizontal);
  const bool shown_pressed = l->nav_pressed != 0;
  // Cleared before drawing and acting, because a redraw of the bar reads nav_pressed to decide
  // which button looks pushed in.
  l->nav_pressed = l->nav_tracked = 0;
  // A button the drag has already raised needs no drawing when the release is outside it.
  if (inside || shown_pressed) tabbar_draw_nav_button(window, button, 0);
  if (inside) act(window, l, button);
}
