// The debugger's palette windows: where the debugger script shows the
// stopped script, the nested event loop of a stop, and what a stop must
// leave as it found it (script drawing, the drawing port, the interrupt).
#include "shell/debugger_windows.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "objects/text_edit.h"
#include "objects/textbox_draw.h"
#include "script/debugger.h"
#include "script/debugger_palette_hooks.h"
#include "script/debugger_window_hooks.h"
#include "script/menu_hooks.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"
#include "shell/dialog_window.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"

namespace {

// What a stop suspends, kept until it resumes (stops do not nest).
struct StopSuspension {
  Port *port;
  int16_t interrupt;
};

StopSuspension &suspension() {
  static StopSuspension saved;
  return saved;
}

// A palette defined but not opened yet is found through the palette slot.
WindowRecord *first_palette() {
  WindowRecord *first = win_list_head(WINDOW_TYPE_PALETTE);
  if (first != nullptr) return first;
  return palette_window != nullptr && palette_window->kind == WINDOW_KIND_PALETTE ? palette_window
                                                                                  : nullptr;
}

ControlRecord *palette_pane(const WindowRecord *window) {
  auto *tail = static_cast<DebuggerTail *>(window->tail);
  return tail != nullptr ? tail->text_pane : nullptr;
}

TextEditState *palette_text(WindowRecord *window) {
  ControlRecord *pane = palette_pane(window);
  return pane != nullptr ? textbox_text(pane) : nullptr;
}

void mark_stop(void *pane, uint32_t position, uint32_t length) {
  debugger_palette_hooks.mark_text(static_cast<ControlRecord *>(pane), position, length, 1);
}

// The statements of the shown script that carry stops, marked in a
// palette's text.
void mark_stops(WindowRecord *window) {
  ControlRecord *pane = palette_pane(window);
  if (pane != nullptr) debugger_each_shown_stop(mark_stop, pane);
}

// Marks `marked` as the palette of the stop loop; every other palette
// loses its mark.
void mark_debugging(const WindowRecord *marked) {
  for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
    if (auto *tail = static_cast<DebuggerTail *>(w->tail)) tail->debugging = w == marked;
  }
}

// The debugger window: the palette marked for the stop loop, else the
// first palette.
WindowRecord *debugging_palette() {
  for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
    const auto *tail = static_cast<const DebuggerTail *>(w->tail);
    if (tail != nullptr && tail->debugging) return w;
  }
  return first_palette();
}

bool is_shown(const WindowRecord *window) {
  return (window->flags & WIN_REALIZED) != 0 && !(window->flags2 & WIN2_HIDDEN_BY_COMMAND);
}

// The refresh of one palette: the shown script's source into its text
// with its stops marked, its script's refresh event, then its text
// controls laid out again.
void refresh(WindowRecord *window) {
  if (TextEditState *text = palette_text(window)) {
    const ScriptObject *shown = debugger_shown_script();
    const char *source = shown != nullptr && shown->source != nullptr ? shown->source : "";
    text_set_text(text, source, static_cast<int32_t>(std::strlen(source)), nullptr);
    mark_stops(window);
  }
  debugger_note_refresh();
  const int type = window->window_type;
  if (window->script != nullptr) {
    script_fire_event(window->script, EVENT_RECALCULATED, nullptr, window);
  }
  if (is_window_of_type(window, type)) debugger_palette_hooks.fit_text_controls(window, 1);
}

// The palette left in front after `gone` goes away, or null.
WindowRecord *other_visible_palette(const WindowRecord *gone) {
  for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
    if (w != gone && is_shown(w)) return w;
  }
  return nullptr;
}

}  // namespace

int debugger_hide_window(WindowRecord *window) {
  const int type = window->window_type;
  const bool realized = (window->flags & WIN_REALIZED) != 0;
  if (realized) {
    script_fire_event(window->script, EVENT_CLOSE_REQUEST, nullptr, window);
    if (script_event_result() != 0 || !is_window_of_type(window, type)) return 0;
  }
  window->flags2 |= WIN2_HIDDEN_BY_COMMAND;
  if (realized) win_show(window, 0);
  // The nested loop of a stop goes on in another palette, or the stopped
  // script continues.
  if ((debugger_state & DEBUG_NESTED_LOOP) && debugger_palette_hooks.loop_window() == window) {
    WindowRecord *next = other_visible_palette(window);
    if (next != nullptr) {
      mark_debugging(next);
      debugger_palette_hooks.set_loop_window(next);
    } else {
      debugger_end_loop();
    }
  }
  return 1;
}

void debugger_idle_step(WindowRecord *) {
  if (!(debugger_state & (DEBUG_STOPPED | DEBUG_NESTED_LOOP))) debugger_run_pending();
}

void debugger_close_palettes() {
  while (WindowRecord *w = first_palette()) close_window(w, 0);
}

namespace {

void ui_suspend() {
  StopSuspension &saved = suspension();
  saved.port = current_port;
  saved.interrupt = debugger_palette_hooks.swap_interrupt(0);
  gfx_context_end();
}

void ui_resume() {
  StopSuspension &saved = suspension();
  if (saved.port != nullptr && saved.port->owner != nullptr) device_set_port(saved.port->owner);
  gfx_context_apply();
  debugger_palette_hooks.swap_interrupt(saved.interrupt);
}

int select_range(uint32_t position, uint32_t length) {
  WindowRecord *palette = first_palette();
  TextEditState *text = palette != nullptr ? palette_text(palette) : nullptr;
  if (text == nullptr || static_cast<int32_t>(position + length) > text->length) {
    report_error(ERR_DEBUG_NOTHING_TO_SELECT);
    return 0;
  }
  text_set_selection(text, static_cast<int32_t>(position), static_cast<int32_t>(position + length),
                     nullptr);
  return 1;
}

int nested_loop(ScriptObject *stopped, uint32_t position, uint32_t length, int16_t *done) {
  WindowRecord *palette = first_palette();
  if (palette == nullptr) {
    report_error(ERR_DEBUG_NO_WINDOW);
    return 0;
  }
  debugger_state |= DEBUG_NESTED_LOOP;
  *done = 0;
  if (palette->flags2 & WIN2_HIDDEN_BY_COMMAND) {
    palette->flags2 &= static_cast<uint16_t>(~WIN2_HIDDEN_BY_COMMAND);
    if (palette->flags & WIN_REALIZED) win_show(palette, 1);
  }
  if (!(palette->flags & WIN_REALIZED) && !debugger_palette_hooks.open(palette)) {
    debugger_state &= static_cast<uint16_t>(~DEBUG_NESTED_LOOP);
    return 0;
  }
  win_bring_to_front(palette);
  palette_window = palette;
  mark_debugging(palette);
  debugger_show_script(stopped);
  refresh(palette);
  select_range(position, length);
  menu_hooks.set_bar_sensitive(false);
  // The stopped script may have left a busy or tool cursor.
  user_hooks.set_cursor(CURSOR_NORMAL);
  debugger_palette_hooks.run_loop(palette, done);
  debugger_state &= static_cast<uint16_t>(~DEBUG_NESTED_LOOP);
  if ((window_options & WINOPT_MODAL_DEPTH) == 0) menu_hooks.set_bar_sensitive(true);
  // The loop may have moved to another palette: that one keeps the mark.
  mark_debugging(debugging_palette());
  if (window_options & WINOPT_DEBUGGER_HIDDEN) {
    for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
      if (w->flags & WIN_REALIZED) win_show(w, 0);
    }
  }
  return 1;
}

void refresh_palettes() {
  for (WindowRecord *w = first_palette(); w != nullptr;) {
    WindowRecord *next = w->next;
    refresh(w);
    w = is_window_of_type(next, WINDOW_TYPE_PALETTE) ? next : nullptr;
  }
}

void mark_range(const ScriptObject *script, uint32_t position, uint32_t length, int on) {
  if (script == nullptr || script != debugger_shown_script()) return;
  for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
    ControlRecord *pane = palette_pane(w);
    if (pane == nullptr) continue;
    debugger_palette_hooks.mark_text(pane, position, length, on);
    // The mark changes only the text's styles: the pane is drawn again.
    debugger_palette_hooks.fit_text_controls(w, 1);
  }
}

void hide_on_shutdown() { window_options |= WINOPT_DEBUGGER_HIDDEN; }

bool palette_holds(const ScriptObject *script) {
  for (WindowRecord *w = first_palette(); w != nullptr; w = w->next) {
    if (w->script == script) return true;
  }
  return false;
}

int palette_title(LenString *out) {
  WindowRecord *palette = debugging_palette();
  if (palette == nullptr) return 0;
  const LenString *title = palette->title != nullptr ? palette->title : palette->dialog_name;
  out[0] = 0;
  if (title != nullptr) std::memcpy(out, title, title[0] + 1u);
  return 1;
}

int palette_edited() {
  WindowRecord *palette = debugging_palette();
  if (palette == nullptr) return -1;
  return static_cast<DebuggerTail *>(palette->tail)->text_pane_active;
}

int palette_selection(uint32_t *start, uint32_t *length) {
  WindowRecord *palette = first_palette();
  TextEditState *text = palette != nullptr ? palette_text(palette) : nullptr;
  if (text == nullptr) return 0;
  *start = static_cast<uint32_t>(text->sel_start);
  *length = static_cast<uint32_t>(text->sel_end - text->sel_start);
  return 1;
}

bool modal_window_open() { return (window_options & WINOPT_MODAL_DEPTH) != 0; }

void show_again() { window_options &= static_cast<uint16_t>(~WINOPT_DEBUGGER_HIDDEN); }

bool has_palette() { return first_palette() != nullptr; }

}  // namespace

void debugger_windows_install() {
  debugger_window_hooks = {
      .suspend = ui_suspend,
      .resume = ui_resume,
      .has_palette = has_palette,
      .nested_loop = nested_loop,
      .refresh = refresh_palettes,
      .mark_range = mark_range,
      .select_range = select_range,
      .close_palettes = debugger_close_palettes,
      .palette_holds = palette_holds,
      .palette_title = palette_title,
      .palette_edited = palette_edited,
      .palette_selection = palette_selection,
      .modal_window_open = modal_window_open,
      .hide_on_shutdown = hide_on_shutdown,
      .show_again = show_again,
  };
}
