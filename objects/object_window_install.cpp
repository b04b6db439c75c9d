#include "objects/object_window_install.h"

#include "objects/control.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "sheet/object_window_hooks.h"

namespace {

const LenString *control_name(const void *control) {
  const auto *c = static_cast<const ControlRecord *>(control);
  return c->title != nullptr ? c->title : c->label;
}

}  // namespace

void objects_install_window_hooks() {
  object_window_hooks = {
      .draw_handles = objsel_draw_handles,
      .invalidate_selected = objsel_invalidate_in_windows,
      .rebuild_items = doc_rebuild_object_items,
      .apply_attributes = apply_text_format_to_selection,
      .undo_text_edit = text_undo_operation_perform,
      .release_text_edit = text_undo_operation_release,
      .control_name = control_name,
      .discard_styled_copy = text_discard_styled_copy,
  };
}
