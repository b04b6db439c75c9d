// The document-type table: the built-in window kinds and the types scripts
// define on top of them, each with its own name, suffix, menu bar and tool
// set. A window's document type is its script-defined type, else its kind.
#ifndef VORLA_SCRIPT_DOCTYPE_H
#define VORLA_SCRIPT_DOCTYPE_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

struct MenuBar;
struct WindowRecord;

struct DocTypeEntry {
  LenString *display_name;
  LenString *base_name;
  LenString *suffix;
  LenString *type_name;
  MenuBar *bar;  // the type's own bar, or null
  int16_t id;    // built-in: a window kind; script-defined: negative
  int16_t parent;
};

// The number of entries and the entry at `index` (0 .. count - 1).
int doctype_count();
DocTypeEntry *doctype_at(int index);
// The first entry with `id`, or null.
DocTypeEntry *doctype_entry(int id);
// For a document window its script-defined type, else its kind; for other
// windows, with a `name`, the id of the entry so named; else -32768.
int doctype_of_window(const WindowRecord *window, const LenString *name);

// The display name of the first entry with `id` (never null). Each
// out-value is optional: `parent` the parent kind; `suffix` the suffix
// text; `base` the base name, else the display name; `type_name` the type
// name, else the display name (256-byte buffers). An id not in the table
// gives empty texts and the id itself as the parent kind.
const LenString *namedset_lookup(int id, int *parent, LenString *suffix, LenString *base,
                                 LenString *type_name);

// A type given by a value: a text by display name, a number 0 .. 16 by
// id. -32768 with error 12, 16, 612 or 618.
int doctype_from_value(const ValueRecord *value, const LenString *text, int builtin_only);
// Adds the distinct types of the list argument at *cursor to *ids (owned,
// grown 8 ids at a time). 0 at the first bad item.
int doctype_read_list(int16_t **ids, int16_t *count, const uint8_t **cursor);
// A type read from a document: the entry of that display name, which must
// have that parent kind (error 615), else a new one. -32768 on failure.
int doctype_define_from_file(int parent, const LenString *type_name);
// Defines a type from the statement's arguments: the type name, the
// parent type and the file text, under `display` when not empty.
int doctype_define(const LenString *display, const uint8_t **cursor);
// Gives the statement's target window the type named by the argument
// (an empty name removes it).
int doctype_set_window(const uint8_t **cursor);

// The built-in entries (start-up), and the whole table (quit).
int doctype_init();
void doctype_free_all();

#endif
