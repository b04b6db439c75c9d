// Named pictures: images registered under names for the whole process, so
// that objects, controls and windows share one loaded copy. A registered
// picture is read from its file on first use.
#ifndef VORLA_SHEET_PICTURE_NAMES_H
#define VORLA_SHEET_PICTURE_NAMES_H

#include "foundation/name_hash.h"
#include "foundation/pstring.h"

struct PictRecord;

// One entry of the process's table.
struct NamedPicture {
  NameHashEntry link;   // keyed by `name`; its payload is the entry
  PictRecord *picture;  // owned; null until loaded
  LenString *name;      // owned copy
  LenString *path;      // owned copy
};

// Registration

// Adds an entry under `name` (copies of name and path) holding `picture`
// (owned by the table afterwards; null: read from `path` on first use).
// New entries go before older ones of the same name. 1, or 0 when memory
// runs out (nothing is left behind and `picture` stays the caller's).
int picture_register(PictRecord *picture, const LenString *name, const LenString *path);
// Removes the entry and frees its picture; 0 when the name is not
// registered.
int picture_unregister(const LenString *name);
// A new array (the caller frees it, not the names) of the registered
// names in bucket order, their count in *count; null and -1 when memory
// runs out.
const LenString **picture_list_names(int *count);

// Look-up (names compared without regard to case)

// The entry's picture, read from its file first when not loaded; null when
// the name is not registered or the file cannot be read (error 1552 or
// 1554 posted; a later look-up tries again).
PictRecord *picture_find(const LenString *name);
// The same, answering the entry.
NamedPicture *picture_find_entry(const LenString *name);
// The entry, loaded or not; null when the name is not registered.
NamedPicture *picture_lookup(const LenString *name);

// Loading

// Reads the image file at `path` into the empty `picture`. 1, or 0 with
// error 1552 (no known image format) or 1554 (missing or unreadable)
// posted, naming the file, and the picture left empty.
int picture_load(const LenString *path, PictRecord *picture);
// Posts `error` with its core message formatted with the picture title
// (message 1555) and `subject`.
void picture_report(int error, const LenString *subject);

#endif
