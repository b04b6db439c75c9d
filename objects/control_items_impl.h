// The item code's own helpers, shared by its files.
#ifndef VORLA_OBJECTS_CONTROL_ITEMS_IMPL_H
#define VORLA_OBJECTS_CONTROL_ITEMS_IMPL_H

#include <cstdint>

#include "objects/control_items.h"

// Room for `count` items (text or width items by type); 0 when out of
// memory or past ITEM_COUNT_LIMIT (error 21 posted).
bool items_make_room(ControlRecord *c, int32_t count, int step);
// Gives back what the array no longer needs after a delete.
void items_fit_after_delete(ControlRecord *c, int32_t count);
// Stores `text` into slot `index`: a width read from it (size picker), the
// text as it stands (list box, picture palette) or a label with its
// mnemonic; clears the second and third texts and the level.
int items_store_text(ControlRecord *c, int index, const LenString *text);
// The first 31 characters as a number, truncated toward zero.
int32_t items_width_of_text(const LenString *text);
// Appends one item without sorting (success for other types).
int items_append(ControlRecord *c, const LenString *text, int step);
void items_free_texts(ControlTextItem *item);

#endif
