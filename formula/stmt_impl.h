// What the files of the statement compiler share among themselves: the
// compile context of the script being compiled.
#ifndef VORLA_FORMULA_STMT_IMPL_H
#define VORLA_FORMULA_STMT_IMPL_H

#include <cstddef>
#include <cstdint>

#include "formula/stmt_compile.h"
#include "script/script_object.h"

struct ScriptSymbol;

// The line marker that starts every main-code fragment with debugging:
// 238, flags, call kind 5, u32 source offset, u16 fragment length, u16
// statement source length.
constexpr int LINE_MARKER_BYTES = 11;
// The command buffer grows up to this size (error 11 beyond).
constexpr size_t COMMAND_BYTES_MAX = 30000;
constexpr size_t COMMAND_BYTES_INITIAL = 384;
// A symbol table reaching this many entries is error 58.
constexpr int SYMBOL_COUNT_MAX = 32767;
// Blocks nest at most this deep (error 11 beyond).
constexpr int BLOCK_DEPTH_MAX = 200;
// Parameters and locals of one body.
constexpr int BODY_LOCALS_MAX = 254;

struct StmtContext {
  ScriptObject *target;
  const char *source;         // the whole text
  const char *cursor;         // where the next statement word is read
  const char *statement;      // start of the current statement (error line)
  const char *marker_source;  // start of the statement source not yet marked
  uint32_t code_offset;       // of the next main-code fragment
  int prefix;                 // LINE_MARKER_BYTES with debugging, else 0
  CodeFragment *main_head, *main_tail;
  CodeFragment *init_head, *init_tail;
  uint32_t init_size;
  bool main_ended;  // the main code's 252 is written
  bool fatal;       // a jump out of range
  int out_of_memory;
  // Tables being built.
  uint8_t *externs;  // the external-name table: LenStrings
  uint32_t externs_size, externs_capacity;
  uint16_t extern_count;
  uint32_t references_size, symbols_size;
  uint16_t global_count, procedure_count, reference_count, symbol_count;
  int32_t handler_offsets[SCRIPT_HANDLER_KINDS];  // 0 = none
  // The body being compiled (procedure or handler).
  ScriptSymbol *procedure;  // null in a handler or at the top level
  CodeFragment *entry;      // the body's entry fragment, or null
  int body_args;            // the entry's argument count
  int body_locals;
  // The command buffer.
  uint8_t *command;
  size_t command_length, command_capacity;
};

extern StmtContext stmt;

// Fragments (stmt_fragments.cpp)

// A main-code fragment of n bytes (no opcode written).
CodeFragment *new_fragment(size_t n);
// A globals-initialisation fragment holding `n` bytes of `code`.
CodeFragment *emit_init_fragment(const uint8_t *code, size_t n);
// A main-code fragment holding `n` code bytes followed by `extra` bytes
// for the caller (left zero).
CodeFragment *emit_code_fragment(const uint8_t *code, size_t n, size_t extra);
// Compiles the expression at the cursor; its code (without its 255) is at
// compile_code_start, *length bytes. Moves the cursor past it. 0 on error.
int compile_statement_expression(size_t *length);
// Patches every fragment from `from` onward whose depth tag is `depth` to
// the current code offset and clears the tags.
void patch_exit_list(CodeFragment *from, int depth);
// Frees both fragment lists.
void free_fragments();

// Words (stmt_words.cpp)

// Skips blanks and comments at the cursor.
void skip_statement_blanks();
// The kind of stmt_word in the handler-word vocabulary.
int handler_word_kind();
// Reads the next word and returns its kind in the handler vocabulary.
int scan_handler_word();
// Whether only blanks and comments are left.
bool at_statement_end();

// Symbols (script_symbols.cpp)

// Removes the locals at the head of the symbol list.
void drop_locals();
// Frees every symbol.
void free_symbols();
// The name of another script's symbol without its script part, unquoted.
void symbol_other_name(const ScriptSymbol *symbol, uint8_t *name);
// The bytes of a name in a symbol or reference entry (the entry's length
// byte counts the kind, for a procedure its count and attributes, and the
// name, at most 255 in all).
size_t entry_name_length(size_t length, bool procedure);
// Adds `name` (a LenString) to the external-name table unless present.
// Its index, or -1 when memory runs out.
int extern_name_index(const uint8_t *name);

// Bodies (stmt_procs.cpp)

int compile_procedure(int depth);
int compile_handler(int depth);
int compile_declaration(int block_kind);
// An assignment at the cursor. With `store`, the store's code (for the
// counted loop) is copied there (at most COMPILE_CODE_MAX bytes), its
// length in *store_length and the offset of its store opcode (244, or the
// page byte of an element store) in *op_at.
int compile_assignment(uint8_t *store, size_t *store_length, size_t *op_at);

// Commands (stmt_commands.cpp)

// compile_command_statement with the statement's first words taken from
// core message `message` instead of the statement word.
int compile_command_from_message(int message);
void free_command_buffer();

#endif
