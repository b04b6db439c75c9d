// Walking drawing objects and groups: flags set through a group, the
// nesting depth of groups, and the selected objects of the current
// worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_TREE_H
#define VORLA_OBJECTS_OBJECT_TREE_H

#include <cstdint>

struct DrawObject;
struct SelectionItem;
struct WorksheetDocument;

// The object list of the document's current sheet: its sheet record holds
// it, as the reader, the writer and every window read it.
DrawObject **doc_object_list(WorksheetDocument *document);
// After that list changed, the document's own field, which mirrors the
// current sheet's list for its readers, follows it.
void doc_objects_changed(WorksheetDocument *document);

// Sets (`set` non-zero) or clears head flag bits, through every member of
// a group; the hidden bit reaches a control host's control too.
void object_set_flags(DrawObject *object, uint16_t bits, int set);
// 0 for an object that is no group, else 1 + the deepest member group's
// depth; the walk stops counting past OBJECT_GROUP_DEPTH_MAX.
int object_group_depth(const DrawObject *object);

// The object of a selection item of kind 3 (a selected object) or, with
// `with_control_text`, also of kind 11 (text selected in a control); null
// for other items.
DrawObject *selected_object(const SelectionItem *item, bool with_control_text);

#endif
