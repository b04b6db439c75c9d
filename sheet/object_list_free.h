// Freeing the drawing-object lists of sheets. What an object owns (its
// script, points, picture, control or chart) is freed by the objects,
// which install that at start-up (objects/object_list.h); until then an
// object goes with its block alone, as no object can own more before the
// objects are there to make it.
#ifndef VORLA_SHEET_OBJECT_LIST_FREE_H
#define VORLA_SHEET_OBJECT_LIST_FREE_H

struct DrawObject;
struct WorksheetDocument;

struct ObjectFreeHooks {
  // Frees what the object owns and makes every window forget it; the
  // object's block stays (object_free_parts, objects/object_list.h).
  void (*free_parts)(DrawObject *object);
};

extern ObjectFreeHooks object_free_hooks;
// Frees nothing an object owns.
extern const ObjectFreeHooks object_free_none;

// Frees every object of the list with what each owns and clears the head.
void objects_free_list(DrawObject **list);
// Frees the object list of every sheet of the document (and of its current
// sheet's fields).
void doc_free_objects(WorksheetDocument *document);

#endif
