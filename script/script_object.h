// Compiled scripts in memory: the script record, its run-time tables and
// the list of loaded scripts. Loading and writing files live in the script
// file module, running code in the script call module.
#ifndef VORLA_SCRIPT_SCRIPT_OBJECT_H
#define VORLA_SCRIPT_SCRIPT_OBJECT_H

#include <cstdint>

#include "foundation/stream.h"

struct ValueRecord;
struct WorksheetDocument;

// Event kinds of the script handlers (0..30); kind 10 receives errors.
enum { SCRIPT_EVENT_KINDS = 31, SCRIPT_HANDLER_KINDS = 30, SCRIPT_EVENT_ERROR = 10 };

// Bits of ScriptObject::header_flags (stored in script files, except 0x4000).
enum : uint16_t {
  SCRIPT_HDR_PERMANENT = 0x0001,   // release never frees it
  SCRIPT_HDR_OLD_CODE = 0x0002,    // the code has the version-2 layout
  SCRIPT_HDR_PRINT_SETTINGS = 0x0004,
  SCRIPT_HDR_TEXT_ONLY = 0x1000,   // kept and saved as text
  SCRIPT_HDR_SETTINGS = 0x2000,    // a settings block is present
  SCRIPT_HDR_IN_DEBUGGER = 0x4000, // shown in the debugger; never stored
  SCRIPT_HDR_DEBUGGABLE = 0x8000,  // compiled with line markers
};

// State bits of ScriptObject::flags (beside the load options).
enum : uint32_t {
  SCRIPT_LINKED = 0x400,
  SCRIPT_CALLER_OWNS_RECORD = 0x2000,  // release keeps the record and source
  SCRIPT_KEEP_FILE = 0x80000,          // release keeps the file record
};

// Code format versions.
enum { SCRIPT_VERSION_SOURCE = 1, SCRIPT_VERSION_OLD = 2, SCRIPT_VERSION_CURRENT = 10 };

struct ScriptObject;

// One name of another script this script calls, resolved on first use.
struct ExternSlot {
  const uint8_t *name;    // length-prefixed, in the code block
  ScriptObject *script;   // null until resolved
};

// The cache of one call site naming a procedure of another script.
struct CallSiteCache {
  uint32_t serial;         // serial of the script last resolved in; 0 = never
  uint8_t *reference;      // the reference entry (code block or converted copy)
  int32_t offset;          // resolved code offset; -1 = not found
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
  uint8_t *code;                // owned, code_length bytes
  CallSiteCache *references;    // owned, reference_count entries
  ExternSlot *externs;          // owned, extern_count entries
  ValueRecord *globals;         // owned, global_count entries
  uint8_t **procedures;         // owned, procedure_count pointers into code
  uint32_t serial;              // 0 until first linked
  uint32_t flags;               // load options and the state bits above
  int16_t version;
  int16_t text_form;            // 1 when read from a plain text file
  uint16_t use_count;
  uint8_t event_busy[SCRIPT_EVENT_KINDS];  // handler runs of each kind in progress
  StreamRecord file;            // name = the script's name; empty when none
  char *source;                 // owned, NUL-terminated, source_length bytes
  uint8_t *settings;            // owned, settings_length bytes
  void *owner_object;           // drawing object or control, or null
  WorksheetDocument *owner_document;
  ScriptObject *next;           // links of script_list
  ScriptObject *previous;
};

#endif
