// The text engine's property query and the text field of the front window
// it reads: the fields of the text record in their declared order, the
// style entry at the caret and three of its flags.
#include "objects/text_field_property.h"

#include "formula/selected_object_hooks.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/object_items.h"
#include "objects/text_host.h"
#include "objects/text_runs.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// The window kind of plain text windows, which show one text as a
// script editor does.
constexpr int kTextWindowKind = 11;
const LenString kNoName[1] = {0};

int number(SelectedObjectAnswer *out, double value) {
  out->kind = SELOBJ_NUMBER;
  out->number = value;
  return 1;
}

bool is_dialog(int kind) {
  return kind == WINDOW_KIND_MODAL_DIALOG || kind == WINDOW_KIND_MODELESS_DIALOG ||
         kind == WINDOW_KIND_DOC_DIALOG_ALT || kind == WINDOW_KIND_PALETTE;
}

// A text box, or with TEXT_PROP_OPTION also a list box.
bool reads(const ControlRecord *control, int id) {
  return control != nullptr && (control->type == CONTROL_TEXT_BOX ||
                                (id == TEXT_PROP_OPTION && control->type == CONTROL_LIST_BOX));
}

// The style entry of the run that holds the caret; the owner's current
// style while the table is empty.
TextStyle caret_style(const TextEditState &text) {
  if (text.style_count <= 0 || text.runs == nullptr) return text_current_style(&text);
  const int16_t run = text_run_holding(&text, text.sel_start);
  const int16_t style = run >= 0 ? text.runs[run].style : int16_t{0};
  return style >= 0 && style < text.style_count ? text.styles[style] : text.styles[0];
}

int style_property(const TextEditState &text, int id, SelectedObjectAnswer *out) {
  const TextStyle style = caret_style(text);
  switch (id) {
    case TEXT_PROP_STYLE_COLOR:
      return number(out, style.color[0] | style.color[1] << 8 | style.color[2] << 16);
    case TEXT_PROP_STYLE_SIZE:
      return number(out, style.size);
    case TEXT_PROP_STYLE_BYTE:
      return number(out, style.unused);
    case TEXT_PROP_STYLE_BITS:
      return number(out, style.style_bits & 7);
    default:
      out->kind = SELOBJ_TEXT;
      out->text = style.font_name != nullptr ? style.font_name : kNoName;
      return 1;
  }
}

// The text box of the first selected text object that `id` reads.
ControlRecord *selected_text_field(WindowRecord *window, int id) {
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_OBJECT && item->kind != SEL_ITEM_CONTROL_TEXT) continue;
    const auto *object = static_cast<const DrawObject *>(item->object);
    if (object == nullptr || object->type != OBJECT_CONTROL_HOST) continue;
    auto *control = static_cast<ControlRecord *>(object->data);
    if (reads(control, id)) return control;
  }
  return nullptr;
}

// Whether the worksheet's selection begins with a cell range.
bool cells_come_first(WindowRecord *window) {
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr; item = item->next) {
    if (item->kind != 0) return item->kind == SEL_ITEM_CELLS;
  }
  return false;
}

// The lock of the cell under the window's cell pointer.
int current_cell_locked(WindowRecord *window, SelectedObjectAnswer *out) {
  WorksheetDocument *document = win_document(window);
  const ViewState *view = sheetwin_view(window);
  if (document == nullptr || view == nullptr) return 0;
  cell_lookup(document, sheetwin_shown_sheet(window), view->pointer_row, view->pointer_column);
  return number(out, (cell_lookup_state.image.state & CELL_LOCKED) != 0);
}

}  // namespace

int text_field_property(const ControlRecord *control, int id, SelectedObjectAnswer *out) {
  if (!reads(control, id)) return 0;
  if (control->type == CONTROL_LIST_BOX)
    return number(out, (control->tail[LISTBOX_FLAGS] & LISTBOX_MULTIPLE) != 0);
  const TextEditState &text = control->text;
  switch (id) {
    case TEXT_PROP_OPTION:
      return number(out, (control->flags & CONTROL_OPTION_TEXT_FIELD) != 0);
    case TEXT_PROP_SEL_START:
      return number(out, text.sel_start);
    case TEXT_PROP_SEL_END:
      return number(out, text.sel_end);
    case TEXT_PROP_SCROLL:
      return number(out, text.h_scroll);
    case TEXT_PROP_CARET_LINE:
      return number(out, text.caret_line);
    case TEXT_PROP_CARET_RUN:
      return number(out, text.caret_run);
    case TEXT_PROP_READ_ONLY:
      return number(out, (text.flags & TEXTF_LIVE_VALUES) != 0);
    case TEXT_PROP_WRAPS:
      return number(out, (text.flags & TEXTF_NO_WRAP) == 0);
    case TEXT_PROP_UNDO_ATTRIBUTE:
      return number(out, (text.flags & TEXTF_UNDO_ATTRIBUTE) != 0);
    default:
      return style_property(text, id, out);
  }
}

ControlRecord *text_field_of_window(WindowRecord *window, int id) {
  const int kind = win_kind(window);
  if (kind == WINDOW_KIND_WORKSHEET) return selected_text_field(window, id);
  if (kind == WINDOW_KIND_SCRIPT_EDITOR || kind == kTextWindowKind) {
    ControlRecord *box = scriptwin_text_box(window);
    if (box == nullptr && window->controls.first != nullptr) box = window->controls.first->control;
    return reads(box, id) ? box : nullptr;
  }
  if (!is_dialog(kind)) return nullptr;
  for (ControlNode *node = window->controls.first; node != nullptr; node = node->next) {
    if (reads(node->control, id)) return node->control;
  }
  return nullptr;
}

int text_field_answer(int id, SelectedObjectAnswer *out) {
  *out = SelectedObjectAnswer{};
  WindowRecord *window = win_next(nullptr);
  if (window == nullptr) return 0;
  if (id == TEXT_PROP_READ_ONLY && win_kind(window) == WINDOW_KIND_WORKSHEET &&
      cells_come_first(window))
    return current_cell_locked(window, out);
  return text_field_property(text_field_of_window(window, id), id, out);
}
