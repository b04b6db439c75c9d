// Walking drawing objects and groups: flags set through a group, the
// nesting depth of groups, and the selected objects of the current
// worksheet window.
#ifndef VORLA_OBJECTS_OBJECT_TREE_H
#define VORLA_OBJECTS_OBJECT_TREE_H

#include <cstdint>

struct DrawObject;
struct SelectionItem;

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
