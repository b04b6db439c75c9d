// Pointing into another window: the formula typed in one worksheet window
// (the pointing origin) travels into the window the user activates, whose
// own entry is set aside until it loses the front, and comes back into
// the origin when that is activated again.
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_copy.h"
#include "objects/control_ops.h"
#include "objects/text_edit.h"
#include "sheet/document.h"
#include "sheetwin/entry_edit.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/entry_point_impl.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/show_current_cell.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_registry.h"

namespace {

void copy_pstr(LenString *to, const LenString *from) { std::memcpy(to, from, from[0] + 1u); }

// A chain of blocks, its first node included, freed.
void free_chain(SelectionItem *first) {
  if (first == nullptr) return;
  list_free_all(first);
  mem_free_and_null(&first);
}

// A copy of the whole list as a chain of blocks; null when memory ran out
// (nothing is left taken).
SelectionItem *copy_list(const SelectionItem &head) {
  SelectionItem *first = nullptr;
  SelectionItem **link = &first;
  for (const SelectionItem *item = &head; item != nullptr; item = item->next) {
    auto *node = static_cast<SelectionItem *>(mem_alloc_raw(sizeof(SelectionItem)));
    if (node == nullptr) {
      free_chain(first);
      return nullptr;
    }
    *node = *item;
    node->next = nullptr;
    *link = node;
    link = &node->next;
  }
  return first;
}

// The window's list becomes the saved chain (which is used up).
void restore_list(WorksheetWindowTail *tail, SelectionItem *saved) {
  if (saved == nullptr) return;
  list_free_all(&tail->sel.head);
  tail->sel.head = *saved;
  mem_free_and_null(&saved);
  tail->sel.current = &tail->sel.head;
}

// The window's list becomes its cell pointer alone.
void reset_list(WindowRecord *window, WorksheetWindowTail *tail) {
  list_free_all(&tail->sel.head);
  SelectionItem &head = tail->sel.head;
  head = SelectionItem{};
  head.kind = SEL_ITEM_CELLS;
  sheetwin_cell_pointer(window, &head.first_row, &head.first_column);
  head.last_row = head.first_row;
  head.last_column = head.first_column;
  tail->sel.current = &head;
}

void destroy_copy(ControlRecord **control) {
  if (*control != nullptr) ctl_destroy(nullptr, control);
}

// The text, selection and modified flag of `from` go into `to`.
void copy_text_state(WindowRecord *window, ControlRecord *to, const ControlRecord *from) {
  const TextEditState &source = from->text;
  const std::string chars(text_real_chars(&source), static_cast<size_t>(source.length));
  text_set_text(&to->text, chars.data(), source.length, window->controls.draw_hook);
  text_set_selection(&to->text, source.sel_start, source.sel_end, window->controls.draw_hook);
  to->text.flags =
      static_cast<uint16_t>((to->text.flags & ~TEXTF_MODIFIED) | (source.flags & TEXTF_MODIFIED));
}

// What travels on from the window being left: its text and pointing.
void take_travelling(WindowRecord *window) {
  PointingOrigin &origin = entry_pointing_origin;
  SheetEntryPart &entry = sheetwin_tail(window)->entry;
  destroy_copy(&origin.saved_control);
  if (entry.active_text != nullptr) origin.saved_control = ctl_copy(entry.active_text);
  copy_pstr(origin.inserted_reference, entry.inserted_reference);
  origin.insertion_state = entry.insertion_state;
  origin.insertion_flags = entry.insertion_flags;
}

// The pointed window gets its own entry back.
void give_back(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  PointedEntry &pointed = entry_pointing_origin.pointed;
  SheetEntryPart &entry = tail->entry;
  if (pointed.control != nullptr && entry.active_text != nullptr) {
    copy_text_state(window, entry.active_text, pointed.control);
  }
  destroy_copy(&pointed.control);
  if (pointed.focus != nullptr) {
    ctl_try_set_focus(&window->controls, pointed.focus, 1);
  } else if (window->controls.focus != nullptr) {
    ctl_set_focus(&window->controls, window->controls.focus, 0);
  }
  entry.insertion_flags = pointed.insertion_flags;
  entry.insertion_state = pointed.insertion_state;
  copy_pstr(entry.inserted_reference, pointed.inserted_reference);
  copy_pstr(entry.reference_text, pointed.reference_text);
  sheetwin_set_cell_pointer(window, pointed.pointer[0], pointed.pointer[1]);
  restore_list(tail, pointed.saved_list);
  pointed.saved_list = nullptr;
  pointed.focus = nullptr;
}

// The window's entry is set aside while a formula is pointed into it.
void set_aside(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  PointedEntry &pointed = entry_pointing_origin.pointed;
  SheetEntryPart &entry = tail->entry;
  destroy_copy(&pointed.control);
  free_chain(pointed.saved_list);
  pointed.control = entry.edit_line != nullptr ? ctl_copy(entry.edit_line) : nullptr;
  pointed.focus = window->controls.focus;
  copy_pstr(pointed.reference_text, entry.reference_text);
  copy_pstr(pointed.inserted_reference, entry.inserted_reference);
  pointed.insertion_state = entry.insertion_state;
  pointed.insertion_flags = entry.insertion_flags;
  sheetwin_cell_pointer(window, &pointed.pointer[0], &pointed.pointer[1]);
  pointed.saved_list = copy_list(tail->sel.head);
  reset_list(window, tail);
  copy_pstr(entry.inserted_reference, entry_pointing_origin.inserted_reference);
  entry.reference_text[0] = 0;
  entry_set_reference_text(window, entry_pointing_origin.reference_text);
}

void forget_origin() {
  PointingOrigin &origin = entry_pointing_origin;
  destroy_copy(&origin.saved_control);
  destroy_copy(&origin.pointed.control);
  free_chain(origin.pointed.saved_list);
  origin = PointingOrigin{};
}

}  // namespace

void entry_point_switch(WindowRecord *window) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  PointingOrigin &origin = entry_pointing_origin;
  if (origin.window == nullptr) {
    if (tail->entry.active_text == nullptr || tail->entry.active_text != tail->entry.edit_line) {
      return;
    }
    origin.window = window;
    origin.pointed_window = nullptr;
    copy_pstr(origin.reference_text, tail->entry.reference_text);
    take_travelling(window);
    return;
  }
  if (window == origin.window) return;
  take_travelling(window);
  give_back(window);
  origin.pointed_window = nullptr;
}

bool entry_point_enter(WindowRecord *window) {
  PointingOrigin &origin = entry_pointing_origin;
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (origin.window == nullptr || tail == nullptr) return false;
  if (window != origin.window) {
    origin.pointed_window = window;
    set_aside(window);
  }
  SheetEntryPart &entry = tail->entry;
  ControlRecord *edit = entry.edit_line;
  if (origin.saved_control != nullptr && edit != nullptr) {
    if (window->controls.focus != nullptr && window->controls.focus != edit) {
      ctl_set_focus(&window->controls, window->controls.focus, 0);
    }
    copy_text_state(window, edit, origin.saved_control);
    entry.active_text = edit;
    ctl_try_set_focus(&window->controls, edit, 1);
    entry_sync_edit_line(window);
  }
  entry.insertion_state = origin.insertion_state;
  entry.insertion_flags = origin.insertion_flags;
  copy_pstr(entry.inserted_reference, origin.inserted_reference);
  destroy_copy(&origin.saved_control);
  if (window != origin.window) return true;
  // The origin is back: pointing across windows ends, and the key that
  // ended it in the other window is done here.
  const int key = origin.end_key, modifiers = origin.end_modifiers;
  forget_origin();
  if (key != 0) entry_key(window, key, modifiers, 1);
  return true;
}

void entry_point_end() {
  WindowRecord *window = entry_pointing_origin.window;
  forget_origin();
  if (window != nullptr) sheetwin_show_current_cell(window, 0, nullptr);
}
