// The answers of selected drawing objects to the selection functions.
#ifndef VORLA_OBJECTS_OBJECT_SELECTION_ANSWERS_H
#define VORLA_OBJECTS_OBJECT_SELECTION_ANSWERS_H

struct SelectionItem;
struct SelectedObjectAnswer;

// Property `id` of the selection at `item` (see selected_object_hooks);
// 0 when `id` is not an object property.
int objsel_answer(const SelectionItem *item, int id, SelectedObjectAnswer *out);
// Installs objsel_answer as the selection functions' hook.
void objsel_install_answers();

#endif
