// The symbols of the script being compiled as the lexer looks them up:
// variables and procedures of the script, locals of the procedure being
// compiled, and symbols of other scripts.
#ifndef VORLA_FORMULA_SCRIPT_SYMBOLS_H
#define VORLA_FORMULA_SCRIPT_SYMBOLS_H

#include <cstdint>

enum ScriptSymbolFlags : uint16_t {
  SYMBOL_PROCEDURE = 0x01,
  SYMBOL_VARIABLE = 0x02,
  SYMBOL_LOCAL = 0x04,  // a parameter or local variable
  SYMBOL_OWN = 0x08,    // a procedure or global of this script
  SYMBOL_OTHER_SCRIPT = 0x10,
  SYMBOL_PARAMS_KNOWN = 0x20,  // another script's procedure whose count was learnt
  SYMBOL_CALLED_EARLY = 0x40,  // called before its definition
  SYMBOL_MODULE_FUNCTION = 0x80,
};

// Bits of a symbol's parameter word: the low byte the parameter count,
// the high byte attribute bits.
enum ScriptSymbolParams : uint16_t {
  SYMBOL_PARAM_COUNT = 0x00FF,
  SYMBOL_ATTRIBUTES = 0xFF00,
  SYMBOL_VARIABLE_COUNT = 0x0800,
  SYMBOL_CONTEXT_ARGS = 0x4000,
};

// Call kinds of procedure calls (opcodes 27 and 238) by a script.
enum { CALL_KIND_OWN = 0, CALL_KIND_OTHER_SCRIPT = 1, CALL_KIND_OWN_CONTEXT = 4 };

// The most arguments a call of a procedure with a variable count takes.
constexpr int SCRIPT_CALL_ARGS_MAX = 50;

// Call kind of a real-time module function (through the reference table).
enum { CALL_KIND_MODULE_FUNCTION = 6 };

struct ScriptSymbol {
  ScriptSymbol *next;
  const char *name;      // as typed ("script:name" for another script's)
  uint32_t code_offset;  // a procedure's entry; 0 until defined
  uint16_t flags;        // ScriptSymbolFlags
  uint16_t params;       // ScriptSymbolParams
  uint16_t index;        // variable, procedure or reference index
  uint16_t extern_index;
};

// The symbols, locals first; owned by the script compiler
// (formula/stmt_compile.h, which also looks them up and makes them).
extern ScriptSymbol *script_symbols;
// The procedure named by the current call token; the expression compiler
// records the call's argument count in it.
extern ScriptSymbol *script_call_procedure;

// Look-ups of the lexer's token text (script mode)

// Makes the token a variable (kind 26) when a variable of that name is
// known: variable kind 3 for a local, 1 for another script's, else 0. 1
// when it did; 0 when no variable has the name; compile error 63 when a
// procedure has it.
int lookup_script_variable();
// Makes the token a call (kind 27, or 238 for a procedure with attribute
// bits) of the procedure of that name and makes it script_call_procedure.
// 1 when it did; 0 when no procedure has the name; compile error 63 when a
// variable has it.
int lookup_script_procedure();
// Makes the token a call of procedure `s` as lookup_script_procedure does.
void procedure_call_token(ScriptSymbol *s);

#endif
