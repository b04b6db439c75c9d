// The expression compiler: turns the text of one expression (a cell
// formula, a name definition, a command argument, a condition in a script)
// into formula bytecode (formula/bytecode.h). A recursive-descent parser
// over the lexer's tokens (formula/lexer.h) with eight precedence levels,
// postfix code, folding of an arithmetic operator with a constant right
// operand into one instruction, argument-count checks, the jumps of the
// conditional function and, when asked, the source layout (blanks, line
// breaks, comments, parentheses) so that the lister gives the text back as
// it was typed.
//
// All state is process-wide and shared with the lexer; one compilation
// runs at a time and nothing is allocated while compiling. Every byte of
// code goes through compile_emit, which checks room first: a full buffer
// is compile error 11, never a write past the limit.
#ifndef VORLA_FORMULA_COMPILE_H
#define VORLA_FORMULA_COMPILE_H

#include <cstddef>
#include <cstdint>

#include "formula/compile_state.h"

struct ScriptSymbol;

// Sizes of the code block: the block, and the most code one entry writes
// from the code start.
constexpr size_t COMPILE_BLOCK_SIZE = 1664;
constexpr size_t COMPILE_CODE_MAX = 1024;
// Terms nest at most this deep (parentheses and function calls count).
constexpr int COMPILE_TERM_DEPTH_MAX = 30;

// Compile error numbers set here (core messages of the same numbers).
enum CompileErrorNumber {
  COMPILE_ERR_NO_PARENTHESIS = 1,  // a function name without "("
  COMPILE_ERR_CLOSE_EXPECTED = 2,  // ")" expected
  COMPILE_ERR_ARGUMENT_COUNT = 3,
  COMPILE_ERR_SYNTAX = 4,        // no operand where one must stand, or text left
  COMPILE_ERR_TOO_COMPLEX = 11,  // code full, terms too deep, solve in solve
};

// Compile state ------------------------------------------------------------
// The source, the counters the lexer reads, the formula flags and the
// compile error word are in formula/compile_state.h; these are the
// compiler's own.

// Nesting of terms in the compilation in progress.
extern int16_t compile_term_depth;
// Set while the expression argument of the solve function is compiled.
extern int16_t compile_inside_solve;

// The code buffer: one static block. The entries write from the code start
// up to the limit, code start + COMPILE_CODE_MAX but never past the block.
extern uint8_t compile_block[COMPILE_BLOCK_SIZE];
extern uint8_t *compile_code_start;
extern uint8_t *compile_code_limit;
extern uint8_t *compile_code_pos;  // where the next byte goes

// Entries -------------------------------------------------------------------
// Each starts the code at the code start and returns the length of the code
// including its closing 255, or 0 with the error in compile_error, the
// token start (formula_token.start) at the offending token and partial code
// in the buffer. The code stays in the buffer until the next compilation;
// the caller copies what it keeps. All return with script_call_procedure
// cleared; the token state stays for the caller.

// Compiles one expression of `text` and writes 255. Clears the formula
// flags; writes the layout before the token that ends the expression (when
// layout is kept) and leaves formula_token.start past blanks and comments
// there. Text after the expression is the caller's to refuse: cell entry
// wants the end of the text, others a ")".
int compile_formula_text(const char *text);
// Compiles a reference alone: the text must be a cell, range or name
// reference (read sheet-qualified, as a reference) and nothing but blanks
// and comments after it; else error 4.
int compile_operand_text(const char *text);
// Compiles an expression whose first operand, when a cell, range or name,
// is compiled as a reference. Neither clears the formula flags nor writes
// the trailing layout.
int compile_arg_expression(const char *text);

// Parsing (the script compiler calls these within its own statements)

// Compiles an expression at precedence level 0..8 from the current token
// (read with an operand expected). Returns the compile error word.
int parse_expression(int level);
// Compiles one operand with its optional postfix operator; leaves the next
// token current. Returns the compile error word.
int compile_term();

// What compile_call_args needs to know of the call being compiled; taken
// from the function-name token before the token moves on.
struct CallSite {
  int blanks;  // layout before the function name
  int line_breaks;
  int min_args;
  int max_args;
  int op;                   // the function's extended opcode
  int var_kind;             // calls 27 and 238: the call kind
  int var_index;            // calls 27 and 238: the procedure's index
  ScriptSymbol *procedure;  // the script procedure called, or null
  uint8_t flags;            // descriptor byte 3 of the function
};

// Compiles "(" arguments ")" and the call itself, with the function name
// the current token. Returns the compile error word; leaves ")" current.
int compile_call_args(const CallSite *call);

// Errors: set_compile_error records one and post_compile_error posts it
// (sheet/compile_error_slot.h).

// Writing code ---------------------------------------------------------------
// Every write of code goes through compile_emit. A write that would pass the
// limit writes nothing and records error 11; with an error recorded nothing
// is written. Each returns 1 when written, else 0.

int compile_emit(const void *bytes, size_t n);
int compile_emit_byte(int byte);
int compile_emit_u16(int value);
int compile_emit_double(double value);
// The opcode in its written form (page byte and id).
int compile_emit_opcode(int op);
// A LenString: its length byte and characters.
int compile_emit_pstr(const uint8_t *text);
// A variable or procedure index: one byte up to 253, else 255 and a word.
int compile_emit_index(int index);
// The layout opcodes of `blanks` blanks after `line_breaks` line breaks, or
// a comment (negative `blanks`: that many source bytes from offset
// `line_breaks`). Writes nothing unless layout is kept.
int emit_layout_token(int blanks, int line_breaks);

// A layout marker (40 or 41) and the layout it introduces, when layout is
// kept and there is some; the layout is closed so that the lister can tell
// it from the next token's (formula/bytecode.h, LAYOUT_COUNT_MAX).
int emit_marked_layout(int marker, int blanks, int line_breaks);

// Jumps: writes the jump opcode and an empty displacement; returns the
// offset (from the code start) of the displacement field, or -1 when the
// code is full. compile_patch_jump makes the jump at that field land on
// the code offset `target`.
long compile_emit_jump(int op);
void compile_patch_jump(long field, long target);

// Code positions

// Bytes of code written since the code start.
size_t compile_code_length();
// Moves the code start to `offset` bytes into the block (the script
// compiler keeps code in front of a nested expression), the write position
// with it, and the limit to COMPILE_CODE_MAX beyond, never past the
// block's end. Returns the previous offset, for the caller to move it back.
size_t compile_set_code_start(size_t offset);
// Starts the code at the code start.
void compile_begin_code();

#endif
