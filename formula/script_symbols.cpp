#include "formula/script_symbols.h"

#include <cstring>

#include "formula/bytecode.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"

ScriptSymbol *script_symbols = nullptr;
ScriptSymbol *script_call_procedure = nullptr;

namespace {

// The first symbol named like the token text that shares a bit with
// `kinds`; a name with a script part finds no local.
ScriptSymbol *find_symbol(uint16_t kinds) {
  bool script_part = std::strchr(formula_token.text, ':') != nullptr;
  for (ScriptSymbol *s = script_symbols; s != nullptr; s = s->next) {
    if (!(s->flags & kinds) || !token_text_equals(s->name)) continue;
    if (script_part && (s->flags & SYMBOL_LOCAL)) continue;
    return s;
  }
  return nullptr;
}

}  // namespace

int lookup_script_variable() {
  ScriptSymbol *s = find_symbol(SYMBOL_VARIABLE | SYMBOL_PROCEDURE);
  if (s == nullptr) return 0;
  if (s->flags & SYMBOL_PROCEDURE) {
    set_compile_error(63);
    return 0;
  }
  FormulaToken &t = formula_token;
  t.kind = OP_VARIABLE;
  t.var_kind = (s->flags & SYMBOL_LOCAL)          ? TOKEN_VAR_LOCAL
               : (s->flags & SYMBOL_OTHER_SCRIPT) ? TOKEN_VAR_OTHER
                                                  : TOKEN_VAR_GLOBAL;
  t.var_index = s->index;
  return 1;
}

int lookup_script_procedure() {
  ScriptSymbol *s = find_symbol(SYMBOL_VARIABLE | SYMBOL_PROCEDURE);
  if (s == nullptr) return 0;
  if (!(s->flags & SYMBOL_PROCEDURE)) {
    set_compile_error(63);
    return 0;
  }
  FormulaToken &t = formula_token;
  uint16_t attributes = s->params & SYMBOL_ATTRIBUTES;
  t.kind = attributes == 0 ? OP_CALL : OP_CALL_EXTERNAL;
  if (s->code_offset == 0 && !(s->flags & SYMBOL_CALLED_EARLY)) {
    // Neither defined nor called yet: any count will do for now.
    t.min_args = 0;
    t.max_args = SCRIPT_CALL_ARGS_MAX;
  } else {
    t.min_args = static_cast<uint8_t>(s->params & SYMBOL_PARAM_COUNT);
    t.max_args = (attributes & SYMBOL_VARIABLE_COUNT) ? SCRIPT_CALL_ARGS_MAX : t.min_args;
  }
  t.var_kind = (s->flags & SYMBOL_OTHER_SCRIPT)     ? CALL_KIND_OTHER_SCRIPT
               : (attributes & SYMBOL_CONTEXT_ARGS) ? CALL_KIND_OWN_CONTEXT
                                                    : CALL_KIND_OWN;
  t.var_index = s->index;
  t.call = true;
  script_call_procedure = s;
  return 1;
}
