// Script files: the byte layout of scripts stored in a file of their own,
// embedded in native worksheet documents, or as plain text; the loader
// that reads any of them (or takes text from the caller) into a
// ScriptObject and compiles and links it; binding a script to its file;
// the two writers; and the format version of a document save.
//
// File form (little-endian): a 12-byte signature, for the two newest
// signatures a 32-bit character-set id, the header (168 bytes; 76 for code
// versions 1 and 2; 88 for the runtime form read with the conversion
// switch on), the code block, the source text with its NUL, the settings
// block (header flag 0x2000, version 3 and later) and, for version 10 with
// named handlers, the named-event table. The embedded form is the same
// without signature and id. Every header value and code block read is
// checked before use; a damaged script is refused with error 1137.
#ifndef VORLA_SCRIPT_SCRIPT_FILE_H
#define VORLA_SCRIPT_SCRIPT_FILE_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "script/script_object.h"

struct ScriptEditorSettings;  // script/script_window.h

// Options of script_load; they become the script's flags. Stored nowhere,
// but callers across the program pass these numbers.
enum : uint32_t {
  SCRIPT_LOAD_DISPOSE_FILE = 0x0001,  // dispose of the file record after loading
  SCRIPT_LOAD_NO_COMPILE = 0x0002,    // do not compile or link
  SCRIPT_LOAD_NO_SOURCE = 0x0004,     // do not keep the source
  SCRIPT_LOAD_LIST = 0x0008,          // put the script on script_list
  SCRIPT_LOAD_NO_NAME = 0x0010,       // the name may be empty and is not checked
  SCRIPT_LOAD_RUN = 0x0020,           // run the main code through the call machinery
  SCRIPT_LOAD_TAKE_USE = 0x0040,      // take one use for the caller
  SCRIPT_LOAD_RUN_NOW = 0x0080,       // run the main code at once
  SCRIPT_LOAD_EDITOR = 0x0100,        // loaded for an editor or the debugger
  SCRIPT_LOAD_CLOSE_UNHELD = 0x0800,  // close the file when nobody holds the script
  SCRIPT_LOAD_NO_NAME_ALT = 0x1000,   // the same as 0x0010
  SCRIPT_LOAD_IN_BUFFER = 0x2000,     // the record is the caller's buffer; text used in place
  SCRIPT_LOAD_DEBUG = 0x8000,         // compile with debugging information
  SCRIPT_LOAD_DEBUG_SOURCE = 0x10000,
  SCRIPT_LOAD_NO_FILE = 0x40000,    // no file and no duplicate check
  SCRIPT_LOAD_KEEP_FILE = 0x80000,  // keep the file record on release; recompile
  SCRIPT_LOAD_NOT_DEBUGGABLE = 0x100000,
};

// Modes of script_bind_file.
enum { SCRIPT_BIND_CREATE = 1, SCRIPT_BIND_OPEN = 2, SCRIPT_BIND_REPORT = 4 };

// Header and layout sizes.
enum {
  SCRIPT_SIGNATURE_BYTES = 12,
  SCRIPT_HEADER_FULL = 168,    // versions 3 and later
  SCRIPT_HEADER_OLD = 76,      // versions 1 and 2
  SCRIPT_HEADER_RUNTIME = 88,  // runtime form with the conversion switch on
  SCRIPT_READ_PIECE = 32768,   // code and source are read and written in such pieces
  SCRIPT_TEXT_MAX_LINES = 32762,
};

// Bits of script_save_notes.
enum : uint16_t {
  SCRIPT_NOTE_OLD_1_2 = 0x0001,   // a script was written for version 1 or 2
  SCRIPT_NOTE_OLD_3_9 = 0x0002,   // for versions 3 to 9
  SCRIPT_NOTE_REPLACED = 0x8000,  // a script's code was replaced by a stub
};

// Writes `length` bytes for the document writer; non-zero on success.
typedef int (*ScriptWriter)(const void *data, int32_t length);

// Process-wide state

// The conversion switch: scripts in the runtime form are read with the
// 88-byte header and their text upgraded. Set at start-up.
extern int16_t script_conversion_on;
// The target version of writing (10 unless a document is saved for an
// older version) and the notes made while writing (SCRIPT_NOTE_*).
extern int16_t script_save_version;
extern uint16_t script_save_notes;

// Loading

// Loads a script: from the caller's NUL-terminated `text`, through
// `reader` (the embedded form at format `version`), or from the file
// `name` (any signature, or plain text). Compiles and links it unless
// option 0x0002. `buffer` is the record with option 0x2000. With
// `settings` the editor settings are read for the caller's window. The
// script, or null with the error posted; a failed load leaves nothing
// behind. A script loaded to run that nobody else holds
// (no use taken) is gone once its run has ended: the result then only
// says it loaded.
ScriptObject *script_load(const LenString *name, uint32_t options, const char *text,
                          ScriptReader reader, ScriptObject *buffer, int version,
                          int fixed_separators, ScriptEditorSettings *settings);
// Gives the script a file record for `name`; `mode` bits SCRIPT_BIND_*
// (0 only binds the name). Error 101 when another listed script or a
// window has that name or path, 115 when the script's own file is busy.
// 0/1.
int script_bind_file(const LenString *name, ScriptObject *script, int mode);
// Checks a code block and the header values that point into it, as read
// from a file: the code part through the bytecode verifier, every table,
// offset, count and index. 1 when sound; else 0 with error 1137 (21 when
// memory runs out) posted, naming `name`.
int script_check_code(const ScriptObject *script, const LenString *name);

// Writing

// Saves the script in its own file: the current file form for version 10
// scripts, or plain text (text form, or a target version below 10). With
// `prepare_only` it only brings the script up to date. 0/1.
int script_write_file(ScriptObject *script, int prepare_only);
// Writes the embedded form through `writer` at script_save_version. 0/1.
int script_write_embedded(ScriptObject *script, ScriptWriter writer);
// The number of bytes script_write_embedded writes for the script now; 0
// for a null script.
int32_t script_file_size(ScriptObject *script);
// Fills `out` (168 bytes, zeroed first) with the script's header for the
// target version: `full` all fields, else the short form (lengths and the
// header flags masked with 0x3006). 168, or 76 for targets 1 and 2.
int script_header_build(const ScriptObject *script, uint8_t *out, int full);
// Sets the target version of a document save and clears the notes.
void script_write_begin(int version);
// Ends a document save: with `report`, shows message 1126 when a script
// was replaced; then the target is 10 again and the notes 0.
void script_write_end(int report);

#endif
