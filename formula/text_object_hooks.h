// Text objects whose texts embed formulas (the live references of text
// boxes) as the recalculation meets them: after each evaluation pass the
// objects of every sheet re-evaluate their formulas, and a rebuild of the
// dependencies enters their formulas in the user table again. The objects
// install the entries at start-up; until then there is nothing to do.
#ifndef VORLA_FORMULA_TEXT_OBJECT_HOOKS_H
#define VORLA_FORMULA_TEXT_OBJECT_HOOKS_H

struct DependencyTable;
struct DrawObject;
struct FormulaUser;
struct WorksheetDocument;

struct TextObjectHooks {
  // Re-evaluates the formulas of the text objects of `objects` (a sheet's
  // object list) that the user table knows, in the pass's mode, and
  // invalidates each object whose text changed.
  void (*refresh)(WorksheetDocument *document, DependencyTable *table, DrawObject *objects,
                  int sheet, int mode);
  // Registers the formulas of every text object showing them as uses.
  void (*register_all)(WorksheetDocument *document);
};

extern TextObjectHooks text_object_hooks;

// The user table's entry of `user`, or null.
const FormulaUser *deps_user_entry(const DependencyTable *table, const void *user);
// The text objects of one sheet's object list after a pass in `mode`;
// nothing while a refresh is already running.
void recalc_refresh_text_objects(DrawObject *objects, DependencyTable *table, int sheet, int mode);
// After the cells of a rebuild are registered: every live text object's
// formulas enter the user table.
void deps_register_text_objects(WorksheetDocument *document);

#endif
