// The script statement compiler: turns the source of a script into the
// code block of its ScriptObject (main code, procedures, event handlers,
// the initialisation code of globals, and the tables of symbols, other
// scripts' names and references to their symbols). Block keywords are
// compiled into control opcodes by a recursive block parser; every other
// statement is a command matched against the statement syntax of the
// commands file and written as a command block (opcode 253 or 243) whose
// arguments use the argument stream of formula/arg_encode.h. Expressions
// are the expression compiler's (formula/compile.h) in script mode.
//
// One compilation runs at a time; its state is process-wide.
#ifndef VORLA_FORMULA_STMT_COMPILE_H
#define VORLA_FORMULA_STMT_COMPILE_H

#include <cstddef>
#include <cstdint>

struct ScriptObject;
struct ScriptSymbol;
struct ValueRecord;

// Statement word kinds: a word's place among the words of core message
// 103 (the statement vocabulary). The spellings are data; the kinds are
// fixed here.
enum StatementWordKind {
  STMT_IF = 0,
  STMT_WHILE = 1,
  STMT_SELECT = 2,
  STMT_FOR = 3,
  STMT_PROCEDURE = 4,
  STMT_EXIT = 5,
  STMT_CONTINUE = 6,
  STMT_END = 7,
  STMT_ELSE = 8,
  STMT_ELSE_IF = 9,
  STMT_CASE = 10,
  STMT_OTHER_CASE = 11,
  STMT_RETURN = 12,
  STMT_ASSIGN = 13,
  STMT_DECLARE = 14,
  STMT_HANDLER = 15,
  STMT_TO = 16,
  STMT_STEP = 17,  // also starts a command
  STMT_EXPRESSION = 18,
  STMT_RUN = 19,              // after the exit word: end the run; also starts a command
  STMT_ATTRIBUTE_FIRST = 20,  // 20..24: procedure attribute words
  STMT_ATTRIBUTE_LAST = 24,
  STMT_DATA_LOOP = 25,
  STMT_UNKNOWN = 26,  // a word not in the vocabulary: a command
  // Block kind of the top level (no statement word has it).
  STMT_TOP_LEVEL = 26,
};

// Handler word kinds (core messages 104 and 105): 0..29 event kinds, 30 a
// named event, 31 a word not in the vocabulary.
enum { HANDLER_NAMED_EVENT = 30, HANDLER_UNKNOWN = 31 };

// Compile errors of statements (core messages of the same numbers).
enum StatementCompileError {
  SERR_CONDITIONAL_OPEN = 27,
  SERR_ELSE_MISPLACED = 28,
  SERR_WHILE_OPEN = 29,
  SERR_CONTINUE = 31,
  SERR_FOR_OPEN = 37,
  SERR_PROCEDURE_NOT_TOP = 40,
  SERR_TOO_MANY_LOCALS = 41,
  SERR_PROCEDURE_OPEN = 42,
  SERR_RETURN_OUTSIDE = 43,
  SERR_NOT_DEFINED = 47,
  SERR_EXIT = 48,
  SERR_HANDLER = 49,
  SERR_HANDLER_END = 50,
  SERR_HANDLER_TWICE = 51,
  SERR_SELECT_OPEN = 52,
  SERR_SELECT_NO_CASE = 53,
  SERR_OTHER_CASE = 54,
  SERR_CASE_OUTSIDE = 55,
  SERR_NO_EQUAL = 56,
  SERR_NO_TO = 57,
  SERR_TOO_MANY_SYMBOLS = 58,
  SERR_NOT_OWN_PROCEDURE = 59,
  SERR_DEFINED_TWICE = 63,
  SERR_CONTEXT_AFTER_ARGS = 82,
  SERR_DATA_LOOP_OPEN = 84,
  SERR_EMPTY_EXPRESSION = 96,
  SERR_JUMP_TOO_FAR = 133,
  SERR_ONE_RANGE = 1308,  // a subscripted argument wants exactly one range
  SERR_NO_RANGE = 1309,   // ... or none
  SERR_SUBSCRIPTED_ARGUMENT = 1350,
};

// One piece of the main code (or of the globals' initialisation code), in
// code order. With debugging information every fragment of the main code
// starts with an 11-byte line marker.
struct CodeFragment {
  CodeFragment *next;
  uint8_t *bytes;      // owned: prefix + length bytes
  uint32_t offset;     // code offset of the fragment's first byte
  uint16_t length;     // bytes after the prefix
  uint16_t depth_tag;  // block depth of a jump on a block's exit list; 0 none
  uint8_t *names;      // entry fragments with debugging: the body's local names
  uint16_t names_length;
};

// Argument kinds of syntax slots.
enum StatementArgKind {
  SARG_EXPRESSION = 0,  // 0 and 1
  SARG_REFERENCE = 2,   // an expression whose first operand is a reference
  SARG_POINT = 3,
  SARG_TRIPLE = 4,
  SARG_VARIABLE = 5,
  SARG_VARIABLE_SUBSCRIPTED = 6,  // 6..9
  SARG_VARIABLE_OR_EXPRESSION = 10,
};

// Compiling --------------------------------------------------------------------

// Compiles the script's source into its code block, replacing any code it
// had. 1 on success; 0 with the error posted (compile errors through core
// message 1008 with the line). The script keeps its source and file; the
// caller links it.
int script_compile(ScriptObject *script);
// Where in the source the statement the last failed script_compile
// stopped at starts (a byte offset), or -1 after a success.
int32_t script_compile_error_offset();
// Compiles one expression of `text` into a new compiled expression (a
// linked ScriptObject the caller frees with compiled_expr_free). With
// `result` the failure is delivered as an error value there (21, the
// compile error, 4 for text after the expression; an empty text gives the
// number 0 and no expression); without, it is reported.
ScriptObject *compile_string(const char *text, ValueRecord *result);

// Statements (inside a compilation) --------------------------------------------

// The loop heads and exit depths of the blocks enclosing a statement, by
// loop kind (while, selection, counted loop, data loop); depth 0 = none.
struct BlockTargets {
  int depth[4];
  uint32_t head[4];
};

// Compiles statements until the block's end word, the end of the text or
// an error. `block_kind`: a statement word kind of the owner (0, 1, 2, 3,
// 4, 15, 25) or STMT_TOP_LEVEL. The word that ended the block is left in
// stmt_end_kind (-1 at the end of the text). 1, or 0 on error.
int parse_statements(int block_kind, int depth, const BlockTargets *targets, int handler_kind);
// The kind of the word that ended the last block parsed.
extern int stmt_end_kind;

// Matches the statement at the compile cursor (its first word read by
// scan_statement_word) against the statement syntax and writes its
// command bytes into the command buffer. The length, or 0 on failure.
int compile_statement_syntax();
// compile_statement_syntax wrapped as a statement fragment (253 with a
// byte length, or 243 with a 16-bit length). 1, or 0 on failure.
int compile_command_statement();
// Compiles one argument of `kind` at *cursor into the command buffer and
// moves the cursor past it. The number of arguments written (0 on failure).
int compile_statement_arg(const char **cursor, int kind);

// Fragments and jumps ------------------------------------------------------------

// A new main-code fragment of `n` bytes with `opcode` as its first byte, at
// the current code offset (advanced past it). Null when memory runs out.
CodeFragment *emit_fragment(int opcode, size_t n);
// A jump (29) with an empty displacement.
CodeFragment *emit_jump();
// The expression at the compile cursor, then 242 and an empty displacement.
CodeFragment *emit_condition();
// Makes the jump that ends `fragment` land on code offset `target`; a
// displacement beyond 16 bits is error 133 (fatal).
void patch_jump(CodeFragment *fragment, uint32_t target);
// patch_jump to the current code offset.
void patch_jump_here(CodeFragment *fragment);
// The code bytes of a fragment (after its line marker).
uint8_t *fragment_code(CodeFragment *fragment);

// Symbols ----------------------------------------------------------------------------

// Looks `text` (a name, or "script:name") up among the symbols: the first
// whose flags share a bit with `match` and whose name equals it (a name
// with a script part finds no local). A symbol found without a bit of
// `accept` is error 63 (null). When none is found and `create` is not 0,
// a symbol with the flags `create` is made (see the contract in the .cpp).
ScriptSymbol *symbol_lookup(uint16_t accept, uint16_t match, uint16_t create, const char *text);
// Creates a procedure symbol for function `function` of real-time module
// `module` with the parameter word `params` (count and attributes); it is
// called with call kind 6. Null when memory runs out.
ScriptSymbol *register_module_function(const char *module, const char *function, uint16_t params);

// Statement words ------------------------------------------------------------------

// The statement word last read: its text (upper-cased) and kind.
extern char stmt_word[256];
extern int stmt_word_kind;
// Reads the next statement word at the compile cursor into stmt_word and
// its kind (looked up in the current vocabulary); -1 at the end of the text.
int scan_statement_word();

#endif
