/*
 * Fills the model's hook table with functions from the object code, so the model can call them
 * through pointers. Two small adapters here turn the hooks' untyped pointers back into records.
 */
#include "objects/object_window_install.h"

#include <algorithm>

#include "objects/control.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "objects/textbox_draw.h"
#include "sheet/draw_object.h"
#include "sheet/object_window_hooks.h"

namespace {

// A title wins whenever its pointer is set, even if its text is empty; the result is null when
// both are null.
const LenString *control_name(const void *control) {
  const auto *c = static_cast<const ControlRecord *>(control);
  return c->title != nullptr ? c->title : c->label;
}

// The selected part of a text box's text, in its order either way round.
bool selected_text(const void *object, const char **start, int32_t *length) {
  const auto *host = static_cast<const DrawObject *>(object);
  const TextEditState *text = textbox_text(static_cast<ControlRecord *>(host->data));
  if (text == nullptr || text->text == nullptr) return false;
  // Either end may be the larger and may lie past the text, so they are ordered, then clamped:
  // ends 8 and 3 in a text of length 5 give from 3, to 5, length 2.
  const int32_t from = std::clamp(std::min(text->sel_start, text->sel_end), 0, text->length);
  const int32_t to = std::clamp(std::max(text->sel_start, text->sel_end), 0, text->length);
  *start = text->text + from;
  *length = to - from;
  // An empty selection also succeeds, with length 0. The start points into the control's own text,
  // so it holds only while that buffer does.
  return true;
}

}  // namespace

void objects_install_window_hooks() {
  // The whole table is assigned at once, so a hook not named here is reset rather than kept.
  object_window_hooks = {
      .draw_handles = objsel_draw_handles,
      .invalidate_selected = objsel_invalidate_in_windows,
      .rebuild_items = doc_rebuild_object_items,
      .apply_attributes = apply_text_format_to_selection,
      .undo_text_edit = text_undo_operation_perform,
      .release_text_edit = text_undo_operation_release,
      .control_name = control_name,
      .discard_styled_copy = text_discard_styled_copy,
      .selected_text = selected_text,
  };
}
