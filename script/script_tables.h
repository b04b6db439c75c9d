// The tables inside a script's code block, read entry by entry with every
// entry checked against the code length: the symbol table, the extern-name
// table and the reference table. Used by linking, resolving, listing and
// the checks of scripts read from files.
#ifndef VORLA_SCRIPT_SCRIPT_TABLES_H
#define VORLA_SCRIPT_SCRIPT_TABLES_H

#include <cstddef>
#include <cstdint>

struct ScriptObject;

// The first code version whose tables carry 16-bit variable indexes and the
// attribute byte of procedures.
enum { SCRIPT_VERSION_FIRST_NEW = 3 };

struct ScriptTableWalk {
  const uint8_t *code;
  size_t length;  // the code length
  size_t position;
  int remaining;  // entries not yet read
  int kind;       // which table
  bool old;       // version 1 or 2 layout
  bool failed;    // an entry ran past the code or was too short
};

// Starts a walk over the symbol, extern-name or reference table.
void script_symbols_begin(const ScriptObject *script, ScriptTableWalk *walk);
void script_externs_begin(const ScriptObject *script, ScriptTableWalk *walk);
void script_references_begin(const ScriptObject *script, ScriptTableWalk *walk);
// The next entry: a symbol at its length byte, an extern name (a
// length-prefixed name), a reference at its extern index byte. Null at the
// end of the table, or with `failed` set when the entry is malformed.
const uint8_t *script_table_next(ScriptTableWalk *walk);
inline const uint8_t *script_symbols_next(ScriptTableWalk *walk) { return script_table_next(walk); }
// The offset just past the last entry read.
inline size_t script_table_end(const ScriptTableWalk *walk) { return walk->position; }

#endif
