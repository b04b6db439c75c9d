// The print preview's column of ten push buttons: paging, page setup
// scripts, closing; pressed with the mouse or by Escape and mnemonics.
#include <algorithm>
#include <cmath>

#include "formula/value_stack.h"
#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "print/preview_impl.h"
#include "print/print_preview.h"
#include "script/run_script.h"
#include "script/script_events.h"
#include "sheetwin/page_setup.h"
#include "shell/cursor.h"
#include "shell/dialog_text_style.h"
#include "shell/event_loop.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// Runs the preview's button column from one table: each row gives a button's label, spacing,
// action and script, and its index also names the slot in preview.buttons. Create, layout and draw
// use that shared state in this order, since drawing and hit testing need the rectangles that
// layout computes. Mouse input goes through the control code, whose click notification comes back
// to button_event and on to act; keys are turned into a press and release at a button's centre. A
// script run by a button can end the preview, so the window is tested again after such calls.
enum { MSG_GO_TO_PAGE = 317, MSG_PRINT_SCRIPT = 334, MSG_OTHER_SETUP = 335 };
enum : int16_t { CLICK_NOTIFICATION = 4 };
// A click made for a key: the first button, pressed and released.
constexpr int KEY_CLICK = 0x40;
constexpr int ESCAPE = 27;
// Layout, in twips: the label's margins, the first button's corner, the
// gap after a button (doubled after the last of a group).
constexpr int32_t PAD_V = 120, PAD_H = 160, CORNER = 180, GAP = 80;

// Five buttons share SETUP; what sets them apart is the script in their table row.
enum Action { PRINT_PAGE, SETUP, NEXT_PAGE, GO_TO_PAGE, PREVIOUS_PAGE, CLOSE };

struct ButtonRow {
  int label;      // message
  int16_t group;  // a double gap follows
  Action action;
  int script;  // setup script message; the other sources' for button 2
};

// Row order is fixed by other code: PREVIEW_NEXT to PREVIEW_CLOSE are indexes 6 to 9 here, and
// rows 3 to 5 are the ones disabled for sources that are not worksheets. Moving a row means
// changing those constants too.
constexpr ButtonRow BUTTONS[PREVIEW_BUTTONS] = {
    {350, 0, PRINT_PAGE, 0}, {351, 0, SETUP, 328},    {352, 1, SETUP, 329},
    {353, 0, SETUP, 330},    {354, 0, SETUP, 331},    {355, 1, SETUP, 332},
    {356, 0, NEXT_PAGE, 0},  {357, 0, GO_TO_PAGE, 0}, {358, 1, PREVIOUS_PAGE, 0},
    {359, 0, CLOSE, 0},
};
// Buttons 3 to 5 serve worksheets only.
constexpr int FIRST_SHEET_ONLY = 3, LAST_SHEET_ONLY = 5;

int index_of(const ControlRecord *control) {
  for (int i = 0; i < preview.button_count; i++)
    if (preview.buttons[i].control == control) return i;
  return -1;
}

// Runs a script text; the number it leaves, 0 for anything else.
double run_for_number(const char *text) {
  // A script that fails and one that leaves no number both give 0, so callers treat 0 as nothing
  // chosen or changed.
  if (!run_script_text_ex(text, 1)) return 0;
  return vm_result.tag == VAL_NUMBER ? vm_result.number : 0;
}

void redraw() { print_preview_redraw(); }

void run_setup(int index) {
  int script = BUTTONS[index].script;
  // Button 2 is the one setup button whose script depends on the source; its table entry is for
  // worksheets.
  if (index == 2 && preview.source->kind != WINDOW_KIND_WORKSHEET) script = MSG_OTHER_SETUP;
  const bool changed = run_for_number(msg_cstr(script)) != 0;
  if (!changed && index == FIRST_SHEET_ONLY) {
    // The script's dialog may have left another port current.
    if (!preview_check_window()) return;
    // The port is set with the scaled mappings off, and the same number of levels is then put
    // back.
    const int levels = preview_mappings_off();
    device_set_port(preview.window);
    preview_mappings_on(levels);
    return;
  }
  // Page settings are stored and the page redrawn only if the script reported a change and the
  // preview window outlived it.
  if (!changed || !preview_check_window()) return;
  page_setup_store_document(preview.source);
  redraw();
}

void go_to_page() {
  char text[512];
  format_text(text, sizeof text, msg_cstr(MSG_GO_TO_PAGE), int(preview.page));
  const double n = run_for_number(text);
  // The range is checked before the conversion below, because converting a double that does not
  // fit in an int32_t is undefined. The test on 0 also covers a script that failed or gave no
  // number.
  if (n == 0 || !std::isfinite(n) || std::fabs(n) > INT32_MAX) return;
  // Fractions are cut off, not rounded: 3.9 goes to page 3.
  preview.page = int32_t(std::trunc(n));
  redraw();
}

void act(int index) {
  switch (BUTTONS[index].action) {
    case PRINT_PAGE:
      run_script_text_ex(msg_cstr(MSG_PRINT_SCRIPT), 1);
      redraw();
      return;
    case SETUP:
      run_setup(index);
      return;
    case NEXT_PAGE:
      preview.page++;
      redraw();
      return;
    case GO_TO_PAGE:
      go_to_page();
      return;
    case PREVIOUS_PAGE:
      // Page 1 is the floor; pressing the button there just repaints the same page.
      if (preview.page > 1) preview.page--;
      redraw();
      return;
    case CLOSE:
      // Only raises the flag that ends the loop; nothing is freed here, as the button's own
      // callback is still running.
      preview.done = 1;
      return;
  }
}

void button_event(ControlEvent *event) {
  if (event->code != CLICK_NOTIFICATION) return;
  const int index = index_of(event->control);
  // A control that is not in the column gives -1 and is ignored.
  if (index >= 0) act(index);
}

// The buttons' own drawing: at 100% with screen fonts, mappings off.
struct ButtonScope {
  // What preview_mappings_off returned; buttons_leave hands it back so that the same levels
  // return.
  int levels;
  int16_t zoom, kind, source, unit;
};

ButtonScope buttons_enter() {
  Port &port = preview.window->port;
  // Braced initialisers run from left to right, so the mappings are off before the port's fields
  // are read. All four fields must be saved here, before the lines below overwrite them.
  const ButtonScope scope{preview_mappings_off(), port.zoom_percent, port.font_kind,
                          port.metric_source, port.metric_unit};
  device_set_port(preview.window);
  port_set_zoom(100);
  port.font_kind = FONT_KIND_X;
  port.metric_source = 1;
  port.metric_unit = METRIC_UNIT_SCREEN;
  return scope;
}

void buttons_leave(const ButtonScope &scope) {
  // The port lives inside the window record, so once the window is gone there is nothing to
  // restore.
  if (!preview_window_alive()) return;
  Port &port = preview.window->port;
  port.font_kind = scope.kind;
  port.metric_source = scope.source;
  port.metric_unit = scope.unit;
  port_set_zoom(scope.zoom);
  // Undone last, as it was the first step on entry.
  preview_mappings_on(scope.levels);
}

int draw_one(ControlRecord *control, const int32_t rect[4]) {
  // ctl_draw takes a pair of rectangles; a button gives the same one twice.
  const int32_t rects[2][4] = {{rect[0], rect[1], rect[2], rect[3]},
                               {rect[0], rect[1], rect[2], rect[3]}};
  ctl_draw(control, rects);
  return 0;
}

// The control-redraw hook: a button redraws itself where it stands.
int redraw_hook(ControlDrawFn draw, ControlRecord *control) {
  const int index = index_of(control);
  if (index < 0 || !preview_window_alive()) return 0;
  const int32_t *r = preview.buttons[index].rect;
  const ButtonScope scope = buttons_enter();
  dev_ops->push_clip();
  dev_ops->clip_rect(r[0], r[1], r[2], r[3]);
  draw(control, r);
  // The clip is popped only while the window exists, because drawing the control may have ended
  // it; buttons_leave makes its own test.
  if (preview_check_window()) dev_ops->pop_clip();
  buttons_leave(scope);
  return 0;
}

int mnemonic_of(const ControlRecord *control) {
  // An explicit mnemonic wins. Otherwise the label's first character is used in upper case: the
  // label is length-prefixed, so label[0] is its length and label[1] its first character.
  if (control->mnemonic_chars[0] != 0) return control->mnemonic_chars[0];
  const LenString *label = control->label;
  return label != nullptr && label[0] > 0 ? UpperCaseTable[label[1]] : 0;
}

bool usable(const ControlRecord *control) {
  return (control->flags & (CONTROL_DISABLED | CONTROL_HIDDEN)) == 0;
}

// Presses and releases the button at its centre.
void click(int index) {
  PreviewButton &b = preview.buttons[index];
  if (b.control == nullptr || !usable(b.control)) return;
  // The rectangle {10, 20, 30, 80} is clicked at v 20, h 50. Going through the pointer handlers
  // gives a key the same path as the mouse.
  const int32_t v = (b.rect[0] + b.rect[2]) / 2, h = (b.rect[1] + b.rect[3]) / 2;
  preview_pointer_pressed(preview.window, v, h, KEY_CLICK);
  // The press may have ended the preview, and then there is no button left to release.
  if (!preview_check_window()) return;
  preview_pointer_released(preview.window, v, h, KEY_CLICK);
}

// The button under the point that takes presses, or -1.
int button_at(int v, int h) {
  for (int i = 0; i < preview.button_count; i++) {
    const PreviewButton &b = preview.buttons[i];
    // Both edges count as inside, matching the inclusive rectangles that layout builds. Hidden and
    // disabled buttons are passed over.
    if (b.control != nullptr && usable(b.control) && v >= b.rect[0] && v <= b.rect[2] &&
        h >= b.rect[1] && h <= b.rect[3])
      return i;
  }
  return -1;
}

}  // namespace

bool preview_buttons_create(bool worksheet) {
  preview.list = ControlList{};
  // Must follow the reset above, which would clear the hook again.
  preview.list.draw_hook = redraw_hook;
  for (int i = 0; i < PREVIEW_BUTTONS; i++) {
    ControlRecord *c = create_push_button(msgfile_pstr(BUTTONS[i].label));
    // A failure part way keeps the buttons already made. The count grows only after a slot is
    // filled, so the loops over button_count do not meet an empty one.
    if (c == nullptr) break;
    c->callback = button_event;
    if (!worksheet && i >= FIRST_SHEET_ONLY && i <= LAST_SHEET_ONLY) c->flags |= CONTROL_DISABLED;
    preview.buttons[i].control = c;
    preview.button_count = i + 1;
  }
  return preview.button_count > 0;
}

void preview_buttons_layout() {
  Port &port = preview.window->port;
  // Labels are measured under the same zoom and font settings that drawing uses, so the widths
  // found here fit what is drawn later.
  const ButtonScope scope = buttons_enter();
  FontRequest font{};
  font.text_color = dialog_text_style.color;
  font.size = dialog_text_style.size;
  font.style = uint8_t(dialog_text_style.style);
  font.name = dialog_text_style.name;
  if (dev_ops->set_font != nullptr) dev_ops->set_font(&font);
  const int32_t dpi_h = port.resolution_x, dpi_v = port.resolution_y;
  // The padding is 180 twips for top and bottom together, which is 12 pixels at 96 dots per inch.
  const int32_t height = dev_ops->font_height() + twips_to_pixels(dpi_v, PAD_V * 3 / 2);
  int32_t widest = 0;
  for (int i = 0; i < preview.button_count; i++)
    widest = std::max(widest, dev_ops->text_width(preview.buttons[i].control->label));
  // The widest label sets one width for the whole column.
  const int32_t width = widest + twips_to_pixels(dpi_h, 2 * PAD_H);
  int32_t top = twips_to_pixels(dpi_v, CORNER);
  const int32_t left = twips_to_pixels(dpi_h, CORNER);
  for (int i = 0; i < preview.button_count; i++) {
    int32_t *r = preview.buttons[i].rect;
    r[0] = top;
    r[1] = left;
    // Bottom and right are inclusive, hence the -1.
    r[2] = top + height - 1;
    r[3] = left + width - 1;
    ctl_set_bounds(preview.buttons[i].control, r[0], r[1], r[2], r[3]);
    const int32_t gap = twips_to_pixels(dpi_v, GAP) * (BUTTONS[i].group ? 2 : 1);
    // At 144 dots per inch a gap is 8 pixels, or 16 after a group. A button 28 high at top 18
    // covers 18 to 45, and the next one starts at 18 + 1 + 28 + 8 = 55.
    top += 1 + height + gap;
  }
  // Measured from pixel 0, so it includes the left margin: with left 12 and width 100 the buttons
  // cover 12 to 111 and this is 112.
  preview.button_width = left + width;
  buttons_leave(scope);
}

void preview_buttons_free() {
  for (int i = 0; i < PREVIEW_BUTTONS; i++) ctl_destroy(nullptr, &preview.buttons[i].control);
  // With the count at 0, index_of and button_at find nothing, so late events reach no freed
  // control.
  preview.button_count = 0;
}

void preview_buttons_draw(const int32_t area[4]) {
  const ButtonScope scope = buttons_enter();
  for (int i = 0; i < preview.button_count && preview_window_alive(); i++) {
    const int32_t *r = preview.buttons[i].rect;
    // Overlap test on inclusive rectangles: sharing a single row or column of pixels is enough to
    // draw the button.
    if (r[0] <= area[2] && area[0] <= r[2] && r[1] <= area[3] && area[1] <= r[3])
      draw_one(preview.buttons[i].control, r);
  }
  buttons_leave(scope);
}

void preview_pointer_pressed(WindowRecord *window, int v, int h, int flags) {
  if (window != preview.window) return;
  const int index = button_at(v, h);
  if (index < 0) return;
  const ButtonScope scope = buttons_enter();
  PreviewButton &b = preview.buttons[index];
  // Recorded before the press is handled, since motion and release are routed by this pointer and
  // not by what lies under the mouse.
  preview.list.pressed = b.control;
  ctl_mouse_press(&preview.list, b.control, b.rect, v, h, flags);
  if (preview_check_window()) buttons_leave(scope);
}

namespace {

using PointerPass = int (*)(ControlList *list, const int32_t rect[4], int32_t v, int32_t h,
                            int modifiers);

// Motion or a release goes to the pressed button, with the mappings off.
void pass_to_pressed(WindowRecord *window, PointerPass pass, int v, int h, int flags) {
  // Without a press in progress there is no button to receive the event.
  if (window != preview.window || preview.list.pressed == nullptr) return;
  const int index = index_of(preview.list.pressed);
  if (index < 0) return;
  const ButtonScope scope = buttons_enter();
  pass(&preview.list, preview.buttons[index].rect, v, h, flags);
  if (preview_check_window()) buttons_leave(scope);
}

}  // namespace

void preview_pointer_moved(WindowRecord *window, int v, int h, int flags) {
  pass_to_pressed(window, ctl_mouse_drag, v, h, flags);
  // Tested after the drag was passed on, because handling it may have ended the preview.
  if (window != preview.window || !preview_check_window()) return;
  // Outside a press the button under the pointer chooses its shape.
  if ((*track_state & TRACK_ACTIVE_BITS) != 0) return;
  const int index = button_at(v, h);
  const PreviewButton *b = index >= 0 ? &preview.buttons[index] : nullptr;
  // Away from any usable button the cursor goes back to the arrow.
  set_cursor_kind(b != nullptr ? ctl_cursor_at(b->control, v, h, b->rect) : CURSOR_ARROW);
}

void preview_pointer_released(WindowRecord *window, int v, int h, int flags) {
  pass_to_pressed(window, ctl_mouse_release, v, h, flags);
}

void preview_char_key(WindowRecord *window, int character, int) {
  // The mnemonics option governs Escape as well as the letter keys.
  if (window != preview.window || (window_options & WINOPT_MNEMONICS) == 0) return;
  if (character == ESCAPE) {
    click(PREVIEW_CLOSE);
    return;
  }
  // Key and mnemonic both go through the upper-case table, so p and P press the same button.
  const int key = UpperCaseTable[character & 0xff];
  // The window is tested before each button, as an earlier click in this loop may have run a
  // script that closed it.
  for (int i = 0; i < preview.button_count && preview_window_alive(); i++)
    if (UpperCaseTable[mnemonic_of(preview.buttons[i].control) & 0xff] == key) click(i);
}
