// Adding controls to a window's list and finding them again.
#include "objects/control_list.h"

#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/output_context.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "shell/dialog_window.h"
#include "shell/window_registry.h"

namespace {

// Appends controls to a window's linked list of nodes, places each in pixels and runs the layout
// its type needs, then finds nodes again by control, number or text. ctl_add is the one path here
// that changes the list: it clears the old selection, links the new node at the end, sets the
// control's bounds and lays it out, in that order. The finders walk from the first node and return
// the first match or null.
void clear_marks(ControlList *list, int16_t marks) {
  for (ControlNode *n = list->first; n != nullptr; n = n->next)
    n->flags = static_cast<int16_t>(n->flags & ~marks);
}

// The type's own layout of its items and parts in the new rectangle.
void layout_control(ControlRecord *control) {
  switch (control->type) {
    case CONTROL_TEXT_BOX:
      // A text box only gets a flag here; its text is not laid out at this point.
      control->flags |= CONTROL_BOX_PLACED;
      break;
    case CONTROL_RADIO_GROUP:
    case CONTROL_CHECK_GROUP:
      ctl_layout_button_items(control);
      break;
    case CONTROL_SCROLL_BAR:
      scrollbar_layout(control);
      break;
    case CONTROL_VALUE_SLIDER:
      slider_layout(control);
      break;
    case CONTROL_EMBEDDED_TEXT:
      ctl_sync_text_style(control);
      break;
    case CONTROL_LIST_BOX:
      listbox_layout(control);
      break;
    case CONTROL_POPUP_BUTTON:
      ctl9_layout(control);
      break;
    default:
      // The result is ignored: picker_layout answers false for a type it does not know, and such a
      // control simply has no layout of its own.
      picker_layout(control);
      break;
  }
}

}  // namespace

bool ctl_window_shown(const WindowRecord *window) {
  return (window->flags & WIN_REALIZED) != 0 && (window->flags & WIN_HIDDEN) == 0;
}

ControlRecord *ctl_dialog_default(const WindowRecord *window) {
  if (window->tail == nullptr) return nullptr;
  // The kind is checked before the cast below, because the tail is a DialogTail only for these two
  // kinds.
  if (window->kind != WINDOW_KIND_MODAL_DIALOG && window->kind != WINDOW_KIND_MODELESS_DIALOG)
    return nullptr;
  return static_cast<const DialogTail *>(window->tail)->default_button;
}

ControlNode *ctl_node_by_number(WindowRecord *window, int number) {
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    if (n->number == number) return n;
  return nullptr;
}

ControlNode *ctl_last_node(const ControlList *list) {
  ControlNode *n = list->first;
  while (n != nullptr && n->next != nullptr) n = n->next;
  return n;
}

int ctl_add(WindowRecord *window, ControlRecord *control, const int32_t twips[4]) {
  PRECONDITION(window != nullptr && control != nullptr, 0);
  auto *node = static_cast<ControlNode *>(mem_alloc_zero(sizeof(ControlNode)));
  // Nothing has been touched yet, so running out of memory leaves the list and its selection as
  // they were.
  if (node == nullptr) return 0;
  ControlList *list = &window->controls;
  clear_marks(list, NODE_SELECTED | NODE_EVENT_MARK);
  ControlNode *last = ctl_last_node(list);
  node->control = control;
  node->flags = NODE_SELECTED;
  // Counts on from the last node, not from the length of the list: after a last number of 7 the
  // new one is 8, even if earlier nodes are gone.
  node->number = static_cast<int16_t>(last != nullptr ? last->number + 1 : 1);
  for (int i = 0; i < 4; i++) {
    node->twips[i] = twips[i];
    // Rectangles run top, left, bottom, right, so the odd indexes are horizontal and take the
    // horizontal resolution.
    node->rect[i] =
        scale_by_dpi(twips[i], (i & 1) != 0 ? screen_dpi_horizontal : screen_dpi_vertical);
  }
  node->previous = last;
  if (last != nullptr)
    last->next = node;
  else
    list->first = node;
  // The bounds come before the layout, which works from the control's rectangle.
  ctl_set_bounds(control, node->rect[0], node->rect[1], node->rect[2], node->rect[3]);
  layout_control(control);
  return 1;
}

int ctl_node_rect(WindowRecord *window, const ControlRecord *control, int32_t rect[4]) {
  // Without a draw hook the answer is 0 even for a control in the list, and rect stays unwritten.
  if (window->controls.draw_hook == nullptr) return 0;
  ControlNode *node = ctl_find_by_control(window, control);
  if (node == nullptr) return 0;
  for (int i = 0; i < 4; i++) rect[i] = node->rect[i];
  return 1;
}

ControlNode *ctl_find_by_control(WindowRecord *window, const ControlRecord *control) {
  if (window == nullptr || control == nullptr) return nullptr;
  for (ControlNode *n = window->controls.first; n != nullptr; n = n->next)
    if (n->control == control) return n;
  return nullptr;
}

bool ctl_in_list(WindowRecord *window, const ControlRecord *control) {
  return ctl_find_by_control(window, control) != nullptr;
}

ControlNode *ctl_find_by_name(WindowRecord *window, const LenString *text) {
  if (window == nullptr || text == nullptr || text[0] == 0) return nullptr;
  // Labels are kept without their mnemonic marks: compare with the text
  // stripped the same way, names with the text as given.
  LenString *bare = nullptr;
  uint8_t position = 0, mnemonic = 0;
  // When the text can't be parsed, bare stays null and only titles are compared.
  if (!ctl_parse_label_mnemonic(text, &position, &mnemonic, &bare)) bare = nullptr;
  ControlNode *found = nullptr;
  for (ControlNode *n = window->controls.first; n != nullptr && found == nullptr; n = n->next) {
    const ControlRecord *c = n->control;
    // Label and title are tried on the same node before moving on, so an earlier node's title wins
    // over a later node's label.
    if ((bare != nullptr && c->label != nullptr && pstr_compare_nocase(c->label, bare) == 0) ||
        (c->title != nullptr && pstr_compare_nocase(c->title, text) == 0))
      found = n;
  }
  mem_free_and_null(&bare);
  return found;
}
