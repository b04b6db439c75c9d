/*
 * Releases what a control record owns and then the record itself. control_free passes a record to
 * control_free_parts, which in turn calls control_free on the nested part, so a chain of parts is
 * taken down by recursion that ends at a null pointer. The list range and the cell listener are
 * detached before the texts and arrays are freed.
 */
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_list_range.h"
#include "script/script_use.h"
#include "sheet/listeners.h"

namespace {

void free_items(ControlRecord *control) {
  // Runs over the capacity, not a count of items in use, so unused slots must hold null texts.
  for (int i = 0; control->items != nullptr && i < control->item_capacity; i++) {
    ControlTextItem &item = control->items[i];
    mem_free_and_null(&item.text);
    mem_free_and_null(&item.second_text);
    mem_free_and_null(&item.third_text);
  }
  mem_free_and_null(&control->items);
  control->item_capacity = 0;
}

}  // namespace

void control_free_parts(ControlRecord *control) {
  ctl_set_list_range(control, nullptr);
  // A freed control must not hear its cell again.
  remove_range_listener(control->link_listener);
  control->link_listener = -1;
  mem_free_and_null(&control->label);
  mem_free_and_null(&control->title);
  mem_free_and_null(&control->aux_text);
  mem_free_and_null(&control->static_text);
  mem_free_and_null(&control->title_font.font_name);
  mem_free_and_null(&control->text_font.font_name);
  script_release(&control->script);
  free_items(control);
  mem_free_and_null(&control->widths);
  control->width_capacity = 0;
  if (control->type == CONTROL_TEXT_BOX) textbox_free_control(control);
  control_free(&control->part);
}

void control_free(ControlRecord **control) {
  if (*control == nullptr) return;
  control_free_parts(*control);
  mem_free_and_null(control);
}
