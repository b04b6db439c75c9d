// The document-type table: the built-in window kinds and the types scripts
// define on top of them, each with its own name, suffix, menu bar and tool
// set. A window's document type is its script-defined type, else its kind.
#ifndef VORLA_SCRIPT_DOCTYPE_H
#define VORLA_SCRIPT_DOCTYPE_H

#include <cstdint>

#include "foundation/pstring.h"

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

#endif
