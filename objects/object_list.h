// Freeing the drawing objects of sheets.
#ifndef VORLA_OBJECTS_OBJECT_LIST_H
#define VORLA_OBJECTS_OBJECT_LIST_H

#include "sheet/object_list_free.h"

struct DrawObject;
struct ScriptObject;
struct WorksheetDocument;

// Frees what the object owns (its script, points, picture, and the group
// members, control or chart its kind holds) and makes every worksheet
// window forget it; the object's block stays.
void object_free_parts(DrawObject *object);
// Frees one object with what it owns and clears the pointer; a group's
// members go with it. No window keeps it afterwards.
void object_free(DrawObject **object);
// Makes the model's object lists (sheet/object_list_free.h) free what
// each object owns.
void objects_install_free_hooks();
// The script an object runs (for a control host its control's), or null.
ScriptObject *draw_object_script(const DrawObject *object);

#endif
