// Compiled scripts in memory: the script record, its run-time tables and
// the list of loaded scripts. Loading and writing files live in the script
// file module, running code in the script call module.
#ifndef VORLA_SCRIPT_SCRIPT_OBJECT_H
#define VORLA_SCRIPT_SCRIPT_OBJECT_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/stream.h"

struct ValueRecord;
struct WorksheetDocument;

// Event kinds of the script handlers (0..30); kind 10 receives errors.
enum { SCRIPT_EVENT_KINDS = 31, SCRIPT_HANDLER_KINDS = 30, SCRIPT_EVENT_ERROR = 10 };

// Bits of ScriptObject::header_flags, stored in script files (except
// 0x4000): do not renumber.
enum : uint16_t {
  SCRIPT_HDR_PERMANENT = 0x0001,  // release never frees it
  SCRIPT_HDR_OLD_CODE = 0x0002,   // the code has the version-2 layout
  SCRIPT_HDR_PRINT_SETTINGS = 0x0004,
  SCRIPT_HDR_TEXT_ONLY = 0x1000,    // kept and saved as text
  SCRIPT_HDR_SETTINGS = 0x2000,     // a settings block is present
  SCRIPT_HDR_IN_DEBUGGER = 0x4000,  // shown in the debugger; never stored
  SCRIPT_HDR_DEBUGGABLE = 0x8000,   // compiled with line markers
};

// State bits of ScriptObject::flags (beside the load options).
enum : uint32_t {
  SCRIPT_LINKED = 0x400,
  SCRIPT_CALLER_OWNS_RECORD = 0x2000,  // release keeps the record and source
  SCRIPT_KEEP_FILE = 0x80000,          // release keeps the file record
};

// Code format versions, stored in script files: do not renumber.
enum { SCRIPT_VERSION_SOURCE = 1, SCRIPT_VERSION_OLD = 2, SCRIPT_VERSION_CURRENT = 10 };

struct ScriptObject;

// Kind byte of symbol-table and reference entries, stored in script files:
// do not renumber.
enum { SCRIPT_SYMBOL_VARIABLE = 0, SCRIPT_SYMBOL_PROCEDURE = 1 };

// Parameter count of a reference whose procedure was not seen yet.
enum { SCRIPT_PARAMS_UNKNOWN = 255 };

// One name of another script this script calls, resolved on first use.
struct ExternSlot {
  const uint8_t *name;   // length-prefixed, in the code block
  ScriptObject *script;  // null until resolved
};

// The cache of one call site naming a procedure of another script.
struct CallSiteCache {
  uint32_t serial;  // serial of the script last resolved in; 0 = never
  // The reference entry at its length byte (its extern index byte comes
  // just before): in the code block, or a converted copy for old code.
  uint8_t *reference;
  int32_t offset;  // resolved code offset; -1 = not found
};

// One compiled script. The fields from source_length to header_flags are
// the header stored in script files, in this order.
struct ScriptObject {
  int32_t source_length;  // bytes of source incl. its NUL; 0 = none
  int32_t code_length;
  int32_t extern_names_offset;
  int32_t references_offset;
  int32_t symbols_offset;
  int32_t globals_init_offset;  // 0 = none
  int32_t settings_length;
  int32_t handler_offsets[SCRIPT_HANDLER_KINDS];  // code offset per kind; 0 = no handler
  int32_t named_handler_count;
  int32_t reserved;  // kept as read
  uint16_t global_count;
  uint16_t procedure_count;
  uint16_t symbol_count;
  uint16_t reference_count;
  uint16_t extern_count;
  uint16_t header_flags;
  // End of the stored header.
  uint8_t *code;              // owned, code_length bytes
  CallSiteCache *references;  // owned, reference_count entries
  ExternSlot *externs;        // owned, extern_count entries
  ValueRecord *globals;       // owned, global_count entries
  uint8_t **procedures;       // owned, procedure_count pointers into code
  uint32_t serial;            // 0 until first linked
  uint32_t flags;             // load options and the state bits above
  int16_t version;
  int16_t text_form;  // 1 when read from a plain text file
  uint16_t use_count;
  uint8_t event_busy[SCRIPT_EVENT_KINDS];  // handler runs of each kind in progress
  StreamRecord file;                       // name = the script's name; empty when none
  char *source;                            // owned, NUL-terminated, source_length bytes
  uint8_t *settings;                       // owned, settings_length bytes
  void *owner_object;                      // drawing object or control, or null
  WorksheetDocument *owner_document;
  ScriptObject *next;  // links of script_list
  ScriptObject *previous;
};

// Reads `length` bytes of an embedded script into `destination`; non-zero
// on success (the document reader's byte source).
typedef int (*ScriptReader)(void *destination, int32_t length);

// The list of loaded scripts (newest first) and the serial counter

extern ScriptObject *script_list;
extern uint32_t script_serial_counter;

// The next process-wide serial (the counter starts at 0 and is raised
// before use). Renaming a script gives it a new one, so call sites cached
// against the old serial search its symbols again.
uint32_t script_next_serial();
// Puts the script at the head of script_list unless it is already the head;
// a script elsewhere on the list is moved there.
void script_list_push(ScriptObject *script);
// Puts the script on script_list right after `after`; nothing when `after`
// is not on it.
void script_list_insert_after(ScriptObject *after, ScriptObject *script);
// Takes the script off script_list; nothing when it is not on it.
void script_list_unlink(ScriptObject *script);
// Whether the script is on script_list.
bool script_list_contains(const ScriptObject *script);
// The script's name (its file record's base name); the empty text when it
// has none. Borrowed from the record.
const LenString *script_name(const ScriptObject *script);

// Lookups

// The first listed script that has code and is named `name` (case
// ignored); else the script of the first open worksheet document whose
// name equals `name` and whose script has code. A script found but not
// linked counts as not found: *out is then null.
void script_find_linked(const LenString *name, ScriptObject **out);
// A listed script whose name or path equals `name` (case ignored); else
// the script of the script-editor window titled `name`; else
// script_find_linked. Null when none.
ScriptObject *script_find_by_title(const LenString *name);
// Searches the script's symbol table for `reference` (an entry at its
// length byte: kind, parameter count, attribute byte from version 3, name).
// *out_offset: a procedure's code offset, a variable's index, or -1. A
// procedure reference with parameter count 255 takes the entry's count and
// attribute byte (0 for old scripts). The first match wins.
void script_find_symbol(const ScriptObject *script, uint8_t *reference, int32_t *out_offset);
// Fills `result` with a one-column array of the names of the procedures
// (`procedures` non-zero) or globals of a script, in symbol-table order.
// An empty `name` means the running script. Error values: 60 no such
// script, 130 no code; 21 when memory runs out.
void script_list_symbols(ValueRecord *result, const LenString *name, int procedures);

// Linking and lifetime

// Builds the run-time tables of a compiled script (globals, procedure
// pointers, extern slots, reference caches), gives it a serial, marks it
// linked and runs its global initialisation once when the globals are new.
// 0 without code or when memory runs out (error 21; the tables made so far
// are freed, the globals kept); 1 otherwise. Linking twice allocates
// nothing the second time.
int script_link(ScriptObject *script);
// Loads a script (script_load) and puts it into the holder's slot,
// releasing the script held there; on failure the slot is unchanged.
// Error 132 when an editor window edits the slot's script. 0/1.
int script_load_into_slot(const LenString *name, uint32_t options, const char *text,
                          ScriptReader reader, ScriptObject **slot, int version,
                          int fixed_separators);
// Gives `replacement` the place of `old`: the file record (cleared in
// `old`), owners, version, text form, the text-only flag, the named-event
// handlers and the position in script_list.
void script_swap_identity(ScriptObject *old, ScriptObject *replacement);
// Frees a compiled expression (its code, extern and reference tables and
// the record) and clears the slot. A null slot content does nothing.
void compiled_expr_free(ScriptObject **slot);

#endif
