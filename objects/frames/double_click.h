// The arrow tool's double click on the selection: the statements of the
// message that belongs to the first selected object's kind (its attribute
// dialog) run.
#ifndef VORLA_OBJECTS_FRAMES_DOUBLE_CLICK_H
#define VORLA_OBJECTS_FRAMES_DOUBLE_CLICK_H

struct SelectionItem;

// The message of the first selected item from `head` on: by object kind,
// by a chart part's code, a text box's apart from other controls; 0 when
// the item is no object, or an object without an action (a chart, which
// its library edits, a group, a placeholder).
int objsel_double_click_message(const SelectionItem *head);

// The release of a double click: runs the selection's message, if any.
void objtrack_double_click_release(const SelectionItem *head);

#endif
