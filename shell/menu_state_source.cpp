/*
 * Supplies, through menu_state_hooks, the facts about windows, text fields, selection and
 * clipboard that the menu states depend on. front_facts does most of the work: it picks the window
 * the menus act on, then adds worksheet facts or the focused text field, and the selection's
 * attributes where the window kind has them. It clears the record first, and its helpers write
 * only what they find, so a missing piece stays at its default. Some fields, such as the document
 * and the selection, point at live data instead of copying it.
 */
#include "shell/menu_state_source.h"

#include "charts/chart_glue.h"
#include "foundation/product_record.h"
#include "objects/control.h"
#include "objects/text_edit.h"
#include "objects/text_host.h"
#include "objects/text_undo.h"
#include "script/menu_states.h"
#include "script/script_window.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/draw_object.h"
#include "sheet/oprec.h"
#include "sheet/window_state.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/keys.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/selection.h"
#include "sheetwin/worksheet_window.h"
#include "shell/menu_bar_motif.h"
#include "shell/window_registry.h"

namespace {

// The standard colours (red in the low byte) by their colour index; index
// 4 stands for any other colour.
constexpr uint32_t kStandardColors[MENU_COLOR_COUNT] = {
    0x0000ff, 0x00ff00, 0xff0000, 0x000000, 0xffffffff, 0xffffff, 0xffff00, 0xff00ff, 0x00ffff};

int8_t color_index(uint32_t word) {
  // The top byte is dropped before comparing: 0x020000ff becomes 0x0000ff, index 0, while 0x123456
  // matches no entry and gives MENU_COLOR_OTHER.
  const uint32_t rgb = word & 0xffffff;
  for (int i = 0; i < MENU_COLOR_COUNT; i++)
    if (i != MENU_COLOR_OTHER && kStandardColors[i] == rgb) return static_cast<int8_t>(i);
  return MENU_COLOR_OTHER;
}

void text_facts(const ControlRecord *control, MenuTextFacts *out) {
  *out = MenuTextFacts{};
  // No control leaves `present` at its cleared value, which tells a missing field from an empty
  // one.
  if (control == nullptr) return;
  const TextEditState &text = control->text;
  out->present = 1;
  out->editable = (text.flags & TEXTF_LIVE_VALUES) == 0 && text_link_mode(&text) != 1;
  // A bare caret, with both ends equal, is no selection.
  out->has_selection = text.sel_end > text.sel_start;
}

int16_t text_undo_label(const WindowRecord *window) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  // A window with a worksheet tail uses the tail's record even when that is null; the controls'
  // record serves only windows without a tail. A result of 0 means there is no record.
  const void *record = tail != nullptr ? tail->undo_record : window->controls.undo_record;
  return record != nullptr ? static_cast<const TextUndoRecord *>(record)->label : 0;
}

void attribute_facts(MenuFront *out) {
  FrontWindowState state;
  front_window_state(&state);
  // An attribute that front_window_state leaves null keeps its `has_` flag as front_facts cleared
  // it.
  if (state.text != nullptr) {
    out->has_text_style = 1;
    out->text_style = {state.text->size, state.text->style, color_index(state.text->color),
                       state.text->name};
  }
  if (state.number_format != nullptr) {
    out->has_format = 1;
    out->format = *state.number_format;
  }
  if (state.fill != nullptr) {
    out->has_fill = 1;
    out->fill_color_index = color_index(state.fill->colors[0]);
  }
  // The order is fixed by position: slot 0 is the box, 1 the colour pair and 2 the line.
  const SelAttributes *records[3] = {state.box, state.color_pair, state.line};
  for (int i = 0; i < 3; i++) out->attribute_records[i] = records[i] != nullptr ? 1 : 0;
}

void worksheet_facts(WindowRecord *window, MenuFront *out) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  out->document = window->document;
  out->selection = &tail->sel.head;
  out->display_flags = sheetwin_display_flags(window);
  out->zoom = tail->view.zoom;
  out->pointer_row = tail->view.pointer_row;
  out->pointer_column = tail->view.pointer_column;
  out->editing = entry_in_progress(window) ? 1 : 0;
  if (out->editing) text_facts(tail->entry.active_text, &out->entry);
  const ControlRecord *field = window->controls.focus_text;
  // The edit line belongs to the cell entry, so focus there is not reported as a text field of its
  // own.
  if (field != nullptr && field != tail->entry.edit_line) text_facts(field, &out->text);
  // Needs a changed selection together with either key selection or a formula being edited;
  // complete_entry clears the first of these.
  out->entry_pending =
      sheetwin_selection_changed != 0 && (key_select_mode != 0 || sheetwin_editing_formula(window));
}

// The first realised window, or the remembered one in place of one that
// is not a document window.
void front_facts(MenuFront *out) {
  *out = MenuFront{};
  WindowRecord *window = win_first_realized();
  // With a dialog in front, the menus act on the remembered document window, while the dialog's
  // own focused text is kept in first_text. If no window is remembered, the front one is used
  // whatever its type.
  if (window != nullptr && window->window_type != WINDOW_TYPE_MAIN &&
      window->window_type != WINDOW_TYPE_PALETTE && win_remembered() != nullptr) {
    out->remembered = 1;
    text_facts(window->controls.focus_text, &out->first_text);
    window = win_remembered();
  }
  if (window == nullptr) return;
  out->window = window;
  out->kind = window->kind;
  out->text_undo_label = text_undo_label(window);
  if (window->kind == WINDOW_KIND_WORKSHEET) {
    worksheet_facts(window, out);
  } else {
    text_facts(window->controls.focus_text, &out->text);
  }
  if (window->kind == WINDOW_KIND_SCRIPT_EDITOR) {
    const ScriptWindow *editor = scriptwin_tail(window);
    out->editor_busy = editor != nullptr && editor->script_state != 0 ? 1 : 0;
  }
  // Only worksheets and script editors report the selection's attributes.
  if (window->kind == WINDOW_KIND_WORKSHEET || window->kind == WINDOW_KIND_SCRIPT_EDITOR)
    attribute_facts(out);
}

void complete_entry(WindowRecord *window) {
  int16_t row = 0;
  int16_t column = 0;
  sheetwin_cell_pointer(window, &row, &column);
  // Both coordinate pairs are the current cell, so the pointer is not sent anywhere new. The flag
  // is cleared after the call, which also ends entry_pending.
  sheetwin_move_cell_pointer(window, 0, SHEETWIN_MOVE_KEEP_ENTRY, row, column, row, column);
  sheetwin_selection_changed = 0;
}

void object_facts(const void *object, MenuObjectFacts *out) {
  *out = MenuObjectFacts{};
  const auto *o = static_cast<const DrawObject *>(object);
  if (o == nullptr) return;
  // Drops the top bit of the type word: 0x8003 is reported as 3.
  out->type = static_cast<int16_t>(o->type & 0x7fff);
  out->placement = o->head_words[0];
  if (o->type == OBJECT_CONTROL_HOST && o->data != nullptr)
    out->control_type = static_cast<const ControlRecord *>(o->data)->type;
}

void chart_states(const void *object, uint8_t *states) {
  const auto *o = static_cast<const DrawObject *>(object);
  // Without an object or chart data, `states` is left as the caller passed it.
  if (o != nullptr && o->data != nullptr) chart_glue_fill_menu_state(o->data, states);
}

void clipboard_facts(MenuClipFacts *out) {
  *out = MenuClipFacts{};
  // `own` is 2 for a copied object, 1 for other content of this program's clipboard and 0 for
  // none. Another owner is looked for only in the last case.
  if (clipboard_document != nullptr) out->own = clipboard_selection.kind == SEL_ITEM_OBJECT ? 2 : 1;
  out->other_owner = out->own == 0 && clip_has_owner() ? 1 : 0;
}

// The second word is the move-after-Return preference, which checks
// its menu item.
void option_words(MenuOptionWords *out) {
  *out = MenuOptionWords{};
  out->second = static_cast<uint16_t>(product_record.entry_options[0]);
}

int editor_open() { return find_window(WINDOW_KIND_SCRIPT_EDITOR) != nullptr ? 1 : 0; }

bool window_is_modified(WindowRecord *window) {
  // Script editors have their own modified test; another window without a document counts as
  // unmodified.
  if (window->kind == WINDOW_KIND_SCRIPT_EDITOR) return scriptwin_modified(window, 1) != 0;
  return window->document != nullptr && doc_update_modified(window->document, 1) != 0;
}

int window_modified(const LenString *label) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    const bool named = (w->title != nullptr && pstr_compare_nocase(w->title, label) == 0) ||
                       (w->path != nullptr && pstr_compare_nocase(w->path, label) == 0);
    // The first window whose title or path matches, ignoring case, decides the answer. The -1
    // below keeps "no such window" apart from 0, "not modified".
    if (named) return window_is_modified(w) ? 1 : 0;
  }
  return -1;
}

int palette_shown() {
  const WindowRecord *palette = find_window(WINDOW_KIND_PALETTE);
  return palette != nullptr && (palette->flags & WIN_HIDDEN) == 0 ? 1 : 0;
}

void show_changes(MenuBar *bar) { menu_bar_update(bar); }

}  // namespace

void menu_state_source_install() {
  // Replaces the whole table, so a hook left out of this list becomes null.
  menu_state_hooks = {
      .front = front_facts,
      .complete_entry = complete_entry,
      .object = object_facts,
      .chart_states = chart_states,
      .clipboard = clipboard_facts,
      .clipboard_kind = clip_content_type,
      .options = option_words,
      .editor_open = editor_open,
      .window_modified = window_modified,
      .palette_shown = palette_shown,
      .apply_changes = show_changes,
  };
}
