// The live references of sheet text boxes as the recalculation meets
// them: refreshed after each evaluation pass, registered again when the
// dependencies are rebuilt.
#include "formula/dependencies.h"
#include "formula/text_object_hooks.h"
#include "objects/control.h"
#include "objects/text_find.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/repaint.h"

namespace {

// Invalidation options of an object whose text changed.
constexpr uint16_t OBJECT_REPAINT = 7;

// The text box a control host holds when it shows live references.
ControlRecord *live_text_box(const DrawObject *object) {
  // The type is tested before the cast because a group keeps a list of draw objects in the same
  // field.
  if (object->type != OBJECT_CONTROL_HOST || object->data == nullptr) return nullptr;
  auto *control = static_cast<ControlRecord *>(object->data);
  if (control->type != CONTROL_TEXT_BOX || (control->text.flags & TEXTF_LIVE_VALUES) == 0)
    return nullptr;
  return control;
}

// Walks one object list, descending into groups, and repaints just the boxes whose shown text
// changed. `mode` arrives as the refresh's change kind: only 0 evaluates the formulas, any other
// value leaves the text as it is.
void refresh_list(WorksheetDocument *document, DependencyTable *table, DrawObject *objects,
                  int sheet, int mode) {
  for (DrawObject *object = objects; object != nullptr; object = object->next) {
    if (object->type == OBJECT_GROUP) {
      refresh_list(document, table, static_cast<DrawObject *>(object->data), sheet, mode);
      continue;
    }
    ControlRecord *box = live_text_box(object);
    // A box without an entry in the dependency table is skipped, even if it shows live values.
    const FormulaUser *user = box != nullptr ? deps_user_entry(table, box) : nullptr;
    if (user == nullptr) continue;
    int16_t changed = 0;
    text_live_refs_refresh(&box->text, &changed, sheet, mode, user->flags);
    if (changed) {
      // The range is that of the object itself, so a changed box inside a group repaints its own
      // cells and not the whole group's.
      sheet_invalidate_range(document, sheet, object->first_row, object->last_row,
                             object->first_column, object->last_column, 0, OBJECT_REPAINT);
    }
  }
}

// Registers each reference with its box as the user, as scan_references does when the references
// are turned on; a box with three references makes three calls.
void register_list(WorksheetDocument *document, const DrawObject *objects) {
  for (const DrawObject *object = objects; object != nullptr; object = object->next) {
    if (object->type == OBJECT_GROUP) {
      register_list(document, static_cast<const DrawObject *>(object->data));
      continue;
    }
    ControlRecord *box = live_text_box(object);
    // A null box ends the loop at once, so objects without live references register nothing.
    for (int i = 0; box != nullptr && i < box->text.ref_count; i++) {
      deps_register_name_use(document, static_cast<uint16_t>(box->text.refs[i].formula), box, 0);
    }
  }
}

void register_all(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++)
    register_list(document, document->sheets[p].objects);
}

}  // namespace

// The recalculation reaches these functions through the two hooks, so this has to run before boxes
// can be refreshed or registered that way.
void text_live_refs_install() {
  text_object_hooks.refresh = refresh_list;
  text_object_hooks.register_all = register_all;
}
