// The double-click action of the arrow tool.
#include "objects/frames/double_click.h"

#include "data/messages.h"
#include "objects/chart_interaction_hooks.h"
#include "objects/control.h"
#include "script/run_script.h"
#include "sheet/chart_hooks.h"
#include "sheet/draw_object.h"
#include "sheet/selection.h"

namespace {

// Chart parts are coded 1 to 8; each has its own message after the
// general one.
constexpr int CHART_PART_CODES = 8;

int object_message(const DrawObject *object) {
  switch (object->type) {
    case OBJECT_CONTROL_HOST: {
      const auto *control = static_cast<const ControlRecord *>(object->data);
      // A host without control data gets the general control message, as there is no type to read.
      return control != nullptr && control->type == CONTROL_TEXT_BOX ? MSG_DOUBLE_CLICK_TEXT_BOX
                                                                     : MSG_DOUBLE_CLICK_CONTROL;
    }
    case OBJECT_LINE:
    case OBJECT_ARC:
    case OBJECT_KIND_7:
    case OBJECT_KIND_8:
    case OBJECT_POLYGON:
      // The messages must keep the order of the object types: a type two above OBJECT_LINE takes
      // the message two above MSG_DOUBLE_CLICK_LINE.
      return MSG_DOUBLE_CLICK_LINE + (object->type - OBJECT_LINE);
    case OBJECT_PICTURE:
      return MSG_DOUBLE_CLICK_CONTROL;
    default:
      return 0;
  }
}

}  // namespace

int objsel_double_click_message(const SelectionItem *head) {
  while (head != nullptr && head->kind == 0) head = head->next;
  if (head == nullptr || head->object == nullptr) return 0;
  if (head->kind == SEL_ITEM_OBJECT_PART) {
    // Code 3 gives the third message after the general one; 0, 9 or a negative code falls back to
    // the general one.
    const bool coded = head->sub_kind >= 1 && head->sub_kind <= CHART_PART_CODES;
    return MSG_DOUBLE_CLICK_PART + (coded ? head->sub_kind : 0);
  }
  // For these two kinds the item's object pointer is read as a DrawObject; other kinds leave here
  // before the cast.
  if (head->kind != SEL_ITEM_OBJECT && head->kind != SEL_ITEM_CONTROL_TEXT) return 0;
  return object_message(static_cast<const DrawObject *>(head->object));
}

void objtrack_double_click_release(const SelectionItem *head) {
  while (head != nullptr && head->kind == 0) head = head->next;
  // A chart runs the script of the item selected inside it.
  VtChart *chart = head != nullptr && head->kind == SEL_ITEM_OBJECT
                       ? chart_hooks.chart_of(static_cast<const DrawObject *>(head->object))
                       : nullptr;
  // The chart is tried first and ends the release, so no object message runs on top of its item
  // script.
  if (chart != nullptr) {
    chart_interaction_hooks.run_item_script(chart);
    return;
  }
  // Passing on the advanced head is harmless: the lookup skips items of kind 0 itself. A null head
  // gives 0, and nothing runs.
  const int message = objsel_double_click_message(head);
  if (message != 0) run_script_message(message);
}
