// Duplicating a drawing object, into its own document or another.
#ifndef VORLA_OBJECTS_OBJECT_DUPLICATE_H
#define VORLA_OBJECTS_OBJECT_DUPLICATE_H

struct DrawObject;
struct WorksheetDocument;

// Makes a copy of `source` (a group with copies of its members) owned by
// `target`, unlocked and with the target's next id, and inserts it at `at`
// (before the object there). 1, or 0 with nothing made and the error
// posted.
int object_duplicate(WorksheetDocument *target, const DrawObject *source, DrawObject **at);

#endif
