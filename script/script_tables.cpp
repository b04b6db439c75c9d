/*
 * Walks the three tables of a code block with one shared iterator. Entries vary in size, so they
 * can only be read in order: walk_begin checks the start, and script_table_next asks entry_size
 * how far to move. The pointers handed out lead into the code block and last only as long as it
 * does.
 */
#include "script/script_tables.h"

#include "script/script_object.h"

namespace {

enum { TABLE_SYMBOLS, TABLE_EXTERNS, TABLE_REFERENCES };

void walk_begin(const ScriptObject *script, int32_t offset, int count, int kind,
                ScriptTableWalk *walk) {
  walk->code = script->code;
  walk->length = script->code != nullptr && script->code_length > 0
                     ? static_cast<size_t>(script->code_length)
                     : 0;
  walk->remaining = count;
  walk->kind = kind;
  walk->old = script->version < SCRIPT_VERSION_FIRST_NEW;
  // An offset equal to the code length passes; the first read then finds no bytes left and fails.
  walk->failed = count > 0 && (offset < 0 || static_cast<size_t>(offset) > walk->length);
  walk->position = walk->failed ? walk->length : static_cast<size_t>(offset);
}

// Bytes the entry at `p` takes, or 0 when it is too short for its kind;
// `avail` (at least 1) bytes may be read.
size_t entry_size(const ScriptTableWalk *walk, const uint8_t *p, size_t avail) {
  if (walk->kind == TABLE_EXTERNS) return 1u + p[0];
  size_t head = walk->kind == TABLE_REFERENCES ? 1 : 0;  // the extern index byte
  if (avail < head + 2) return 0;
  size_t length = p[head];
  bool procedure = p[head + 1] != SCRIPT_SYMBOL_VARIABLE;
  // Kind byte, and for procedures the count and (new layout) attribute bytes.
  size_t least = procedure ? (walk->old ? 2 : 3) : 1;
  if (length < least) return 0;
  if (walk->kind == TABLE_REFERENCES) return length + 2;
  // The length byte, the counted bytes and a four-byte code offset: length 6 takes 11 bytes. A
  // variable ends in a one-byte (old) or two-byte index instead.
  if (procedure) return length + 5;
  return length + (walk->old ? 2 : 3);
}

}  // namespace

void script_symbols_begin(const ScriptObject *script, ScriptTableWalk *walk) {
  walk_begin(script, script->symbols_offset, script->symbol_count, TABLE_SYMBOLS, walk);
}

void script_externs_begin(const ScriptObject *script, ScriptTableWalk *walk) {
  walk_begin(script, script->extern_names_offset, script->extern_count, TABLE_EXTERNS, walk);
}

void script_references_begin(const ScriptObject *script, ScriptTableWalk *walk) {
  walk_begin(script, script->references_offset, script->reference_count, TABLE_REFERENCES, walk);
}

const uint8_t *script_table_next(ScriptTableWalk *walk) {
  if (walk->failed || walk->remaining <= 0) return nullptr;
  size_t avail = walk->length - walk->position;
  const uint8_t *p = walk->code + walk->position;
  size_t size = avail == 0 ? 0 : entry_size(walk, p, avail);
  // The position moves only past entries that fit, so it never exceeds the length and the
  // subtraction above cannot wrap. Once failed is set, every later call returns null.
  if (size == 0 || size > avail) {
    walk->failed = true;
    return nullptr;
  }
  walk->position += size;
  walk->remaining--;
  return p;
}
