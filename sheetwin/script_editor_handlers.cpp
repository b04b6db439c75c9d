// The script editor's handler table: what the window does with the
// window manager's requests, the pointer, keys and the scroll bars. The
// text box does the editing; every slot keeps the scroll bars in step.
#include <algorithm>

#include "data/messages.h"
#include "docfile/save_document.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/text_caret.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"
#include "script/run_script.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/repaint.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/handlers.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/text_window.h"
#include "shell/cursor.h"
#include "shell/notice.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// The largest value of a signed 16-bit integer.
constexpr int kLargestSide = 0x7fff;
constexpr int KEY_BACKSPACE = 8, KEY_DELETE = 127;
constexpr int CURSOR_ARROW = 0, CURSOR_TEXT = 6;

// What the text operations draw through: nothing while the screen is not
// updated.
TextRedraw text_redraw() { return screen_updating[0] != 0 ? scriptwin_run_for_text : nullptr; }

TextEditState *text_of(WindowRecord *window) {
  ControlRecord *box = scriptwin_text_box(window);
  return box != nullptr ? &box->text : nullptr;
}

void select_window(WindowRecord *window, int selected, int raise) {
  win_move_to_front(window, selected, raise);
  if (ScriptWindow *tail = scriptwin_tail(window)) tail->last_line_length = 0;
}

void paint_rect(WindowRecord *window, int top, int left, int bottom, int right) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box != nullptr && screen_updating[0] != 0 && win_shown(window) && dev_ops != nullptr) {
    device_set_port(window);
    const ColorSpec back = box->frame_style.fill_background;
    // Both colours are the box's background and the pattern is solid, so the fill is plain. It
    // must come before textbox_draw, which draws over it.
    dev_ops->set_fill(ColorSpec{back.red, back.green, back.blue, PATTERN_SOLID}, back);
    dev_ops->rect(top, left, bottom, right, 1, 0);
    textbox_draw(box);
  }
  // Reached even when nothing was drawn, so the scroll bars follow the text of a hidden window
  // too.
  win_sync_scrollbars(window);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The caret's line: its first character and the end before its CR.
void caret_line(const TextEditState *text, int32_t *start, int32_t *end) {
  const char *chars = text_real_chars(text);
  // The caret is the selection's end. In "ab", CR, "cd ", CR with the caret at 4, start becomes 3
  // and end 6, the index of the second CR. Both loops test the index before reading, so nothing
  // outside the text is touched.
  int32_t caret = text->sel_end;
  *start = caret;
  while (*start > 0 && chars[*start - 1] != '\r') (*start)--;
  *end = caret;
  while (*end < text->length && chars[*end] != '\r') (*end)++;
}

void move_caret(TextEditState *text, int32_t to, TextRedraw redraw) {
  // Equal ends collapse the selection to a bare caret, which is then brought into view.
  text_set_selection(text, to, to, redraw);
  textbox_show_caret(text, 0, redraw);
}

// The end of the caret's line before its trailing blanks and tabs.
void caret_to_line_end(TextEditState *text, TextRedraw redraw) {
  // A caret already at the end of the text stays there, even behind trailing blanks. Elsewhere it
  // may move backwards: in the line "cd " it goes to just after the d. A line of blanks alone
  // takes it to the line's start.
  if (text->length == 0 || text->sel_end >= text->length) return;
  int32_t start = 0, end = 0;
  caret_line(text, &start, &end);
  const char *chars = text_real_chars(text);
  while (end > start && is_blank(chars[end - 1])) end--;
  move_caret(text, end, redraw);
}

void caret_to_line_start(TextEditState *text, TextRedraw redraw) {
  int32_t start = 0, end = 0;
  caret_line(text, &start, &end);
  move_caret(text, start, redraw);
}

int32_t shown_width(const TextEditState *text) {
  const int32_t *r = text->owner->content_rect;
  // Both edges belong to the rectangle, so left 10 and right 109 give 100; an inverted rectangle
  // gives 0.
  return std::max(0, r[3] - r[1] + 1);
}

void scroll_view(WindowRecord *window, int code, int) {
  TextEditState *text = text_of(window);
  if (text == nullptr) return;
  device_set_port(window);
  const TextRedraw redraw = text_redraw();
  const int32_t shown = text->view_last;
  // Codes 1, 3, 5 and 7 move by lines, 2, 4, 6 and 8 sideways, and the rest move the caret. An
  // unknown code changes nothing but still syncs the scroll bars.
  switch (code) {
    case 1:
      textbox_scroll_to_line(text, text->top_line - 1, redraw);
      break;
    case 3:
      textbox_scroll_to_line(text, text->top_line + 1, redraw);
      break;
    case 5:
      textbox_scroll_to_line(text, TEXT_SCROLL_PAGE_BACK, redraw);
      break;
    case 7:
      textbox_scroll_to_line(text, text->top_line + shown - (shown > 1 ? 1 : 0), redraw);
      break;
    case 2:
    case 4:
      textbox_scroll_to_x(text, text->h_scroll + (code == 2 ? -16 : 16), redraw);
      break;
    case 6:
    case 8:
      // Half the shown width, the sign applied before the division. Division truncates toward
      // zero, so a width of 301 moves 150 either way.
      textbox_scroll_to_x(text, text->h_scroll + (code == 6 ? -1 : 1) * shown_width(text) / 2,
                          redraw);
      break;
    case 9:
      move_caret(text, 0, redraw);
      break;
    case 10:
      move_caret(text, text->length, redraw);
      break;
    case 12:
      caret_to_line_end(text, redraw);
      break;
    case 13:
      caret_to_line_start(text, redraw);
      break;
    default:
      break;
  }
  win_sync_scrollbars(window);
}

void resize(WindowRecord *window, int height, int width) {
  // The limits apply before the choice below, so a recorded command carries the same size that the
  // direct path would set.
  height = std::clamp(height, win_min_height(), kLargestSide);
  width = std::clamp(width, win_min_width(), kLargestSide);
  if (win_records_actions(window)) {
    // The command takes width before height, the reverse of win_set_size_px, and replaces the
    // direct change, so the resize is not done twice.
    win_run_size_command(MSG_WINDOW_SIZE_COMMAND, width, height);
    return;
  }
  device_set_port(window);
  win_set_size_px(window, height, width);
  win_fit_text_controls(window, 1);
}

void move(WindowRecord *window, int vertical, int horizontal) {
  if (win_records_actions(window)) {
    // As with resizing, the command wants the horizontal value first. The text box needs no
    // fitting here, since a move leaves the size alone.
    win_run_size_command(MSG_WINDOW_MOVE_COMMAND, horizontal, vertical);
    return;
  }
  win_set_position_px(window, vertical, horizontal);
}

void set_state(WindowRecord *window, int mode) {
  // A nonzero result means the command has taken the request, so the state must not be set again
  // here.
  if (win_run_state_command(window, mode)) return;
  win_set_state(window, mode);
  device_set_port(window);
  win_fit_text_controls(window, 1);
}

int close_request(WindowRecord *window) {
  // Flushing and the modified check come before the paths part, so the recorded close and the
  // direct one start from the same state.
  scriptwin_flush(window);
  scriptwin_modified(window, 1);
  if (win_records_actions(window)) return run_script_message(MSG_CLOSE_FRONT_COMMAND);
  return script_window_close(window, 0);
}

// Button 1 goes to the text box; the other buttons do nothing.
void press(WindowRecord *window, int v, int h, int flags) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr || (flags & POINTER_BUTTON1) == 0) return;
  device_set_port(window);
  textbox_press(box, v, h, flags, text_redraw());
  win_sync_scrollbars(window);
}

void release(WindowRecord *window, int v, int h, int flags) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr || (flags & POINTER_BUTTON1) == 0) return;
  device_set_port(window);
  textbox_release(box, v, h, flags, text_redraw());
  win_sync_scrollbars(window);
}

void pointer_motion(WindowRecord *window, int v, int h, int flags) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return;
  // While button 1 is held all motion goes to the text box, even outside its rectangle, so a drag
  // can run past the edge. Without it only the cursor shape changes, and the scroll bars need no
  // sync.
  if ((flags & POINTER_BUTTON1) != 0) {
    device_set_port(window);
    textbox_motion(box, v, h, flags, text_redraw());
    win_sync_scrollbars(window);
    return;
  }
  const int32_t *r = box->content_rect;
  const bool inside = v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
  set_cursor_kind(inside ? CURSOR_TEXT : CURSOR_ARROW);
}

void char_key(WindowRecord *window, int character, int modifiers) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return;
  device_set_port(window);
  // Cleared first so that a mark found afterwards comes from this key and not an earlier one.
  // Backspace and delete give no notice, as they shorten the text.
  text_truncation_mark = 0;
  textbox_key(box, character, modifiers, text_redraw());
  if (text_truncation_mark != 0 && character != KEY_BACKSPACE && character != KEY_DELETE)
    win_notice_msg(MSG_TEXT_LINE_LIMIT);
  win_sync_scrollbars(window);
}

void scroll_command(WindowRecord *window, int code, int modifiers) {
  ControlRecord *box = scriptwin_text_box(window);
  if (box == nullptr) return;
  device_set_port(window);
  textbox_scroll(box, code, modifiers, text_redraw());
  win_sync_scrollbars(window);
}

// 0 for current scripts and empty ones; older ones are marked for the
// text upgrade, and a script without code for compiling.
uint16_t script_state(const ScriptObject *script) {
  uint16_t state = 0;
  // Sources of length 0 or 1 give 0 throughout. An older script gives 0x101, or 0x100 when its
  // version is SCRIPT_VERSION_SOURCE and text_form is set. A current script with 40 characters and
  // no code gives 0x100 from the test below; on an older one that bit is already set.
  if (script->version <= SCRIPT_VERSION_CURRENT - 1 && script->source_length > 1)
    state = script->version == SCRIPT_VERSION_SOURCE && script->text_form != 0 ? 0x100 : 0x101;
  if ((script->code == nullptr || script->code_length == 0) && script->source_length > 1)
    state |= 0x100;
  return state;
}

void opened(WindowRecord *window) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->text_box == nullptr) return;
  if (win_shown(window)) {
    device_set_port(window);
    if (screen_updating[0] != 0) upd_invalidate_window(window);
  }
  // The box takes its rectangle before the relayout, which has to break the text for the final
  // size.
  scriptwin_place_text_box(window);
  window->controls.draw_hook = scriptwin_run_for_text;
  textbox_relayout(&tail->text_box->text, 1, text_redraw());
  // The source stays whole: the box shows what fits and cannot be edited.
  if (tail->text_cut != 0) win_notice_msg(MSG_TEXT_LINE_LIMIT);
  if (tail->script != nullptr) tail->script_state = script_state(tail->script);
  // Cleared last, so that nothing done while opening counts as an edit by the user.
  tail->text_box->text.flags &= static_cast<uint16_t>(~TEXTF_MODIFIED);
}

void focus_mark(WindowRecord *window, int gained) {
  TextEditState *text = text_of(window);
  if (text == nullptr || screen_updating[0] == 0 || !win_shown(window)) return;
  device_set_port(window);
  // The callback is passed directly because updating was tested above, where text_redraw would
  // give the same one.
  textbox_relayout(text, gained, scriptwin_run_for_text);
}

}  // namespace

const WindowHandlers scriptwin_handlers = {
    .select = select_window,
    .paint = paint_rect,
    .scroll_key = scroll_view,
    .resize = resize,
    .move = move,
    .state = set_state,
    .close = close_request,
    .scroll_to = scriptwin_thumb_track,
    .pointer_moved = pointer_motion,
    .pointer_pressed = press,
    .pointer_released = release,
    .char_key = char_key,
    .special_key = scroll_command,
    .idle = nullptr,
    .opened = opened,
    .activate = nullptr,
    .set_title = nullptr,
    .focus_mark = focus_mark,
};
