// The edit bar's buttons and the direction pad: hit tests, the pressed
// look that follows the pointer while a button is held, and what each
// button does when released on.
#include <algorithm>

#include "data/messages.h"
#include "foundation/rect_point.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/reference_text.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/selection.h"
#include "sheetwin/tabs.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

// Buttons 0 to 4 have no name here and type a character. 0 to 7 are hit in the first group, 8 and
// 9 in the second, so comparing with BUTTON_SUM tells the groups apart.
enum {
  BUTTON_NONE = -2,
  BUTTON_DOLLAR = 5,
  BUTTON_CANCEL = 6,
  BUTTON_ENTER = 7,
  BUTTON_SUM = 8,
  BUTTON_SCRIPT = 9,
};

// Fractions of a box: from the middle of the grid line before the first
// row and column to the middle of the one after the last.
constexpr uint32_t BOX_FRACTIONS = 0xff00ff00;

// Rectangles are ordered so that rect[0] and rect[1] are the top and left edges, which is why the
// hit tests measure from element 1.
bool in(const int32_t rect[4], int v, int h) {
  return point_in_rect(v, h, rect[0], rect[1], rect[2], rect[3]);
}

// Draws a button raised or pressed; the drawing shows the pressed look on
// the layout's pressed button only.
void draw_button(WindowRecord *window, int button, bool pressed) {
  // The layout's pressed button is changed for the drawing only and then put back. entrybar_track
  // relies on this: it draws the held button raised while the pointer is off it, and must still
  // find it held afterwards.
  SheetLayout &layout = sheetwin_tail(window)->layout;
  const int16_t held = layout.pressed_button;
  layout.pressed_button = static_cast<int16_t>(pressed ? button : BUTTON_NONE);
  if (button < BUTTON_SUM) {
    entrybar_draw(window, button, button);
  } else {
    entrybar_draw_second_group(window, button, button);
  }
  layout.pressed_button = held;
}

// Works as draw_button does, with 0 standing for no quadrant.
void draw_quadrant(WindowRecord *window, int quadrant, bool pressed) {
  SheetLayout &layout = sheetwin_tail(window)->layout;
  const int16_t held = layout.pad_pressed;
  layout.pad_pressed = static_cast<int16_t>(pressed ? quadrant : 0);
  entrybar_draw_pad(window, quadrant, quadrant);
  layout.pad_pressed = held;
}

// The row goes to cell[0] and the column to cell[1].
void pointer_cell(WindowRecord *window, int16_t cell[2]) {
  sheetwin_cell_pointer(window, &cell[0], &cell[1]);
}

// Removes the pointing range; the cell pointer stays.
void drop_pointing_range(WindowRecord *window) {
  int16_t cell[2];
  pointer_cell(window, cell);
  // Both ends of the move are the cell just read, so the pointer stays put and only the flags take
  // effect.
  sheetwin_move_cell_pointer(window, 0,
                             MOVEF_DROP_POINTING | MOVEF_KEEP_ENTRY | MOVEF_NO_ENTRY_SHOW, cell[0],
                             cell[1], cell[0], cell[1]);
}

// While a reference is being pointed at, this takes back that reference alone and leaves the entry
// open; otherwise it acts as the Escape key.
void cancel(WindowRecord *window) {
  if (key_select_mode == 0 || !entry_pointing(window)) {
    entry_key(window, ENTRY_KEY_ESCAPE, 0, 1);
    return;
  }
  drop_pointing_range(window);
  SheetEntryPart &entry = sheetwin_tail(window)->entry;
  if (entry.active_text != nullptr) {
    // The inserted reference ends at the selection's end, and its length is in
    // inserted_reference[0]: with the end at 9 and a length of 4, characters 5 to 9 are removed.
    // The clamp keeps the start from going below 0.
    const int32_t end = entry.active_text->text.sel_end;
    entry_replace_text(window, std::max<int32_t>(0, end - entry.inserted_reference[0]), end, "", 0);
  }
  entry.inserted_reference[0] = 0;
  entry.insertion_state = 0;
}

// The counterpart of cancel: while pointing, the reference stays in the text and the entry goes
// on; otherwise it acts as the Enter key.
void enter(WindowRecord *window) {
  if (key_select_mode == 0 || !entry_pointing(window)) {
    entry_key(window, ENTRY_KEY_ENTER, 0, 1);
    return;
  }
  drop_pointing_range(window);
  SheetEntryPart &entry = sheetwin_tail(window)->entry;
  // entry_dollar_cycle uses this length to step back from the caret to the reference.
  entry.insertion_state = entry.inserted_reference[0];
}

// The pointer box goes around the range the sum adds up.
void show_sum_box(WindowRecord *window, const int16_t range[4]) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  int32_t box[4] = {0, 0, -1, -1};
  // The range holds first row, last row, first column, last column. The first word packs the rows
  // and the second the columns, each with its first in the low half: rows 2 to 5 give 0x00050002.
  sheetwin_range_rect(static_cast<uint16_t>(range[0]) | static_cast<uint32_t>(range[1]) << 16,
                      static_cast<uint16_t>(range[2]) | static_cast<uint32_t>(range[3]) << 16,
                      BOX_FRACTIONS, box);
  // The box is switched off before its coordinates are overwritten, and on again with the new
  // ones.
  pointer_box_show(window, 0);
  std::copy(box, box + 4, tail->sel.pointer_box);
  pointer_box_show(window, 1);
  entry_sum_box_shown = 1;
}

void sum(WindowRecord *window) {
  run_script_message(MSG_EDITBAR_SUM);
  // Document and control are read after the message has run, so they reflect what it left behind.
  WorksheetDocument *document = win_document(window);
  ControlRecord *control = sheetwin_tail(window)->entry.active_text;
  if (document == nullptr || control == nullptr) return;
  int16_t cell[2];
  pointer_cell(window, cell);
  int16_t range[4];
  sum_range_find(document, cell[0], cell[1], range);
  // A negative first row means no range was found; the entry then stays as it is.
  if (range[0] < 0) return;
  LenString text[REF_TEXT_SIZE];
  range_ref_text(text, current_sheet, current_sheet, range[0], range[1], range[2], range[3],
                 ENTRY_REF_WITH_SHEET, REF_TEXT_DOCUMENT_STYLE);
  const int32_t start = control->text.sel_start;
  if (!entry_replace_text(window, start, control->text.sel_end,
                          reinterpret_cast<const char *>(text + 1), text[0])) {
    return;
  }
  // The new reference is left selected, so inserting another over this selection replaces it
  // instead of adding a second one.
  text_set_selection(&control->text, start, start + text[0], window->controls.draw_hook);
  show_sum_box(window, range);
  entry_sync_edit_line(window);
}

void act(WindowRecord *window, int button) {
  switch (button) {
    case BUTTON_DOLLAR:
      entry_dollar_cycle(window);
      break;
    case BUTTON_CANCEL:
      cancel(window);
      break;
    case BUTTON_ENTER:
      enter(window);
      break;
    case BUTTON_SUM:
      sum(window);
      return;
    case BUTTON_SCRIPT:
      run_script_message(MSG_EDITBAR_SCRIPT);
      return;
    default:
      // Only 0 to 4 get here, the cases above having taken 5 to 9.
      entry_key(window, static_cast<unsigned char>(ENTRY_BUTTON_CHARS[button]), 0, 1);
      return;
  }
  // Reached after dollar, cancel and enter only; the other buttons return earlier and leave the
  // mode alone. It is cleared last because cancel and enter test it.
  key_select_mode = 0;
}

int button_at_either(WindowRecord *window, int v, int h) {
  const int button = entrybar_button_at(window, v, h);
  return button != BUTTON_NONE ? button : entrybar_button_at_2(window, v, h);
}

}  // namespace

int entrybar_button_at(WindowRecord *window, int vertical, int horizontal) {
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  const int size = layout.button_size;
  // A size of 0 or less means there are no buttons to hit, and the test also keeps the division
  // below from having a zero divisor.
  if (size <= 0 || !in(layout.button_bar, vertical, horizontal)) return BUTTON_NONE;
  // Each button takes its size plus one. With size 20, offset 50 is button 2; offset 126 is pulled
  // back to 116 and still counts as button 5, and offset 136 becomes 126, the start of button 6.
  int offset = horizontal - layout.button_bar[1];
  // Cancel and enter stand half a button apart from the others.
  if (offset >= 6 * (size + 1)) offset -= size / 2;
  const int button = offset / (size + 1);
  return button > 7 ? BUTTON_NONE : button;
}

int entrybar_button_at_2(WindowRecord *window, int vertical, int horizontal) {
  const SheetLayout &layout = sheetwin_tail(window)->layout;
  const int size = layout.button_size;
  if (size <= 0 || !in(layout.second_group, vertical, horizontal)) return BUTTON_NONE;
  // There is no gap in this group: with size 20, offsets 0 to 20 give the sum button and 21 to 41
  // the script button.
  const int button = (horizontal - layout.second_group[1]) / (size + 1);
  return button > 1 ? BUTTON_NONE : BUTTON_SUM + button;
}

void entrybar_press(WindowRecord *window, int vertical, int horizontal) {
  const int button = button_at_either(window, vertical, horizontal);
  if (button == BUTTON_NONE) return;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  // pressed_button stays set until the release, while button_under follows whether the pointer is
  // still on that button.
  tail->layout.pressed_button = static_cast<int16_t>(button);
  tail->entry.button_under = static_cast<int16_t>(button);
  draw_button(window, button, true);
}

void entrybar_track(WindowRecord *window, int vertical, int horizontal) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const int pressed = tail->layout.pressed_button;
  if (pressed < 0) return;
  // Only the held button's own group is tested, and a hit on another button counts as none, so
  // sliding across the bar never presses a neighbour.
  const int hit = pressed < BUTTON_SUM ? entrybar_button_at(window, vertical, horizontal)
                                       : entrybar_button_at_2(window, vertical, horizontal);
  const int under = hit == pressed ? pressed : BUTTON_NONE;
  // Redraws only when the pointer enters or leaves the held button.
  if (under == tail->entry.button_under) return;
  tail->entry.button_under = static_cast<int16_t>(under);
  draw_button(window, pressed, under == pressed);
}

void entrybar_release(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const int pressed = tail->layout.pressed_button;
  if (pressed < 0) return;
  const bool on = tail->entry.button_under == pressed;
  // The press is over before act runs, since act may run a script or change the entry.
  tail->layout.pressed_button = BUTTON_NONE;
  tail->entry.button_under = BUTTON_NONE;
  // Released off the button, nothing is done; entrybar_track has already drawn it raised.
  if (!on) return;
  draw_button(window, pressed, false);
  tail->entry.last_button = static_cast<int16_t>(pressed);
  act(window, pressed);
}

int dirpad_press(WindowRecord *window, int vertical, int horizontal) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const int32_t *pad = tail->layout.direction_pad;
  const int quadrant = rect_quadrant_of_point(pad[0], pad[1], pad[2], pad[3], vertical, horizontal);
  // 0 tells the caller that the point is in no quadrant, and no state has changed.
  if (quadrant == 0) return 0;
  tail->layout.pad_pressed = static_cast<int16_t>(quadrant);
  tail->entry.pad_under = static_cast<int16_t>(quadrant);
  draw_quadrant(window, quadrant, true);
  return quadrant;
}

void dirpad_track(WindowRecord *window, int vertical, int horizontal) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const int pressed = tail->layout.pad_pressed;
  if (pressed == 0) return;
  const int32_t *pad = tail->layout.direction_pad;
  const int hit = rect_quadrant_of_point(pad[0], pad[1], pad[2], pad[3], vertical, horizontal);
  // As with the buttons, only the quadrant first pressed can light up again.
  const int under = hit == pressed ? pressed : 0;
  if (under == tail->entry.pad_under) return;
  tail->entry.pad_under = static_cast<int16_t>(under);
  draw_quadrant(window, pressed, under == pressed);
}

void dirpad_release(WindowRecord *window, int modifiers) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  const int pressed = tail->layout.pad_pressed;
  if (pressed == 0) return;
  const bool on = tail->entry.pad_under == pressed;
  // Cleared before the jump; the local copy still carries the quadrant, which serves as the
  // direction.
  tail->layout.pad_pressed = 0;
  tail->entry.pad_under = 0;
  if (!on) return;
  draw_quadrant(window, pressed, false);
  sheetwin_jump_to_data_edge(window, pressed, modifiers);
}
