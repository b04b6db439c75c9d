// The symbols of the script being compiled: look-ups for the lexer and the
// statement compiler, and the making of new symbols with the table sizes
// they add.
#include "formula/script_symbols.h"

#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile_state.h"
#include "formula/lexer.h"
#include "formula/stmt_impl.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/script_object.h"
#include "sheet/extern_hooks.h"

ScriptSymbol *script_symbols = nullptr;
ScriptSymbol *script_call_procedure = nullptr;

namespace {

// A symbol's text split into the script part and the name, quotes
// removed (a doubled quote inside stands for one).
struct SplitName {
  LenString script[PSTR_MAX_LEN + 1];
  LenString name[PSTR_MAX_LEN + 1];
  bool has_script;
};

// Copies text[from, to) into `out` without surrounding quotes.
void unquote(const char *text, size_t from, size_t to, LenString *out) {
  int n = 0;
  if (to - from >= 2 && text[from] == '\'' && text[to - 1] == '\'') {
    for (size_t i = from + 1; i + 1 < to && n < PSTR_MAX_LEN; i++) {
      if (text[i] == '\'' && text[i + 1] == '\'') i++;
      out[++n] = static_cast<LenString>(text[i]);
    }
  } else {
    for (size_t i = from; i < to && n < PSTR_MAX_LEN; i++)
      out[++n] = static_cast<LenString>(text[i]);
  }
  out[0] = static_cast<LenString>(n);
}

// The ":" after the script part: the first one outside quotes.
long script_colon(const char *text) {
  bool quoted = false;
  for (long i = 0; text[i] != '\0'; i++) {
    if (text[i] == '\'') quoted = !quoted;
    if (text[i] == ':' && !quoted) return i;
  }
  return -1;
}

void split_name(const char *text, SplitName *out) {
  size_t n = std::strlen(text);
  long colon = script_colon(text);
  out->has_script = colon >= 0;
  if (colon < 0) {
    out->script[0] = 0;
    unquote(text, 0, n, out->name);
    return;
  }
  unquote(text, 0, static_cast<size_t>(colon), out->script);
  unquote(text, static_cast<size_t>(colon) + 1, n, out->name);
}

bool names_equal(const char *a, const char *b) {
  for (;; a++, b++) {
    unsigned char x = UpperCaseTable[static_cast<unsigned char>(*a)];
    unsigned char y = UpperCaseTable[static_cast<unsigned char>(*b)];
    if (x != y) return false;
    if (*a == '\0') return true;
  }
}

ScriptSymbol *find_symbol(uint16_t match, const char *text) {
  bool script_part = script_colon(text) >= 0;
  for (ScriptSymbol *s = script_symbols; s != nullptr; s = s->next) {
    if (!(s->flags & match) || !names_equal(s->name, text)) continue;
    if (script_part && (s->flags & SYMBOL_LOCAL)) continue;
    return s;
  }
  return nullptr;
}

void append_symbol(ScriptSymbol *s) {
  if (s->flags & SYMBOL_LOCAL) {
    s->next = script_symbols;
    script_symbols = s;
    return;
  }
  ScriptSymbol **at = &script_symbols;
  while (*at != nullptr) at = &(*at)->next;
  *at = s;
}

ScriptSymbol *new_symbol(const char *text, uint16_t flags) {
  auto *s = static_cast<ScriptSymbol *>(mem_alloc_zero(sizeof(ScriptSymbol)));
  size_t n = std::strlen(text);
  char *name = s ? static_cast<char *>(mem_alloc_raw(n + 1)) : nullptr;
  if (name == nullptr) {
    mem_free_and_null(&s);
    stmt.out_of_memory++;
    set_compile_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  std::memcpy(name, text, n + 1);
  s->name = name;
  s->flags = flags;
  return s;
}

// Asks the other script (when it is loaded and linked), else the running
// external program, for the procedure's parameter count and attributes.
void learn_other_procedure(ScriptSymbol *s, const SplitName &split) {
  ScriptObject *other = nullptr;
  script_find_linked(split.script, &other);
  if (other != nullptr) {
    // A reference entry at its length byte: kind, count 255, attributes, name.
    uint8_t reference[PSTR_MAX_LEN + 4];
    int n = split.name[0] > PSTR_MAX_LEN - 3 ? PSTR_MAX_LEN - 3 : split.name[0];
    reference[0] = static_cast<uint8_t>(n + 3);
    reference[1] = SCRIPT_SYMBOL_PROCEDURE;
    reference[2] = SCRIPT_PARAMS_UNKNOWN;
    reference[3] = 0;
    std::memcpy(reference + 4, split.name + 1, static_cast<size_t>(n));
    int32_t offset = -1;
    script_find_symbol(other, reference, &offset);
    if (offset >= 0) {
      s->params = static_cast<uint16_t>(reference[2] | reference[3] << 8);
      s->flags |= SYMBOL_PARAMS_KNOWN;
    }
    return;
  }
  LenString descriptor[PSTR_MAX_LEN + 1];
  int n = split.name[0] > PSTR_MAX_LEN - 3 ? PSTR_MAX_LEN - 3 : split.name[0];
  descriptor[0] = static_cast<LenString>(n + 3);
  descriptor[1] = SCRIPT_SYMBOL_PROCEDURE;
  descriptor[2] = SCRIPT_PARAMS_UNKNOWN;
  descriptor[3] = 0;
  std::memcpy(descriptor + 4, split.name + 1, static_cast<size_t>(n));
  int flags = extern_hooks.function_flags(split.script, descriptor);
  if (flags >= 0) {
    s->params = static_cast<uint16_t>(flags & 0xFFFF);
    s->flags |= SYMBOL_PARAMS_KNOWN;
  }
}

// Makes the symbol of another script's variable or procedure.
ScriptSymbol *create_other(const char *text, uint16_t flags, const SplitName &split) {
  if (split.name[0] == 0 || split.script[0] == 0) {
    set_compile_error(4);
    return nullptr;
  }
  int extern_index = extern_name_index(split.script);
  if (extern_index < 0) return nullptr;
  ScriptSymbol *s =
      new_symbol(text, static_cast<uint16_t>((flags & ~SYMBOL_OWN) | SYMBOL_OTHER_SCRIPT));
  if (s == nullptr) return nullptr;
  bool procedure = flags & SYMBOL_PROCEDURE;
  s->index = stmt.reference_count++;
  s->extern_index = static_cast<uint16_t>(extern_index);
  stmt.references_size += entry_name_length(split.name[0], procedure) + (procedure ? 5u : 3u);
  if (procedure && !(flags & SYMBOL_MODULE_FUNCTION)) learn_other_procedure(s, split);
  append_symbol(s);
  return s;
}

}  // namespace

void symbol_other_name(const ScriptSymbol *symbol, LenString *name) {
  SplitName split;
  split_name(symbol->name, &split);
  std::memcpy(name, split.name, 1u + split.name[0]);
}

size_t entry_name_length(size_t length, bool procedure) {
  size_t most = PSTR_MAX_LEN - (procedure ? 3 : 1);
  return length < most ? length : most;
}

int extern_name_index(const uint8_t *name) {
  uint32_t at = 0;
  for (int i = 0; i < stmt.extern_count; i++) {
    if (pstr_compare_nocase(stmt.externs + at, name) == 0) return i;
    at += 1u + stmt.externs[at];
  }
  uint32_t need = stmt.externs_size + 1u + name[0];
  if (need > stmt.externs_capacity) {
    uint32_t capacity = stmt.externs_capacity ? stmt.externs_capacity : 256;
    while (capacity < need) capacity += 256;
    if (!mem_resize(&stmt.externs, stmt.externs_capacity, capacity)) {
      stmt.out_of_memory++;
      set_compile_error(ERR_OUT_OF_MEMORY);
      return -1;
    }
    stmt.externs_capacity = capacity;
  }
  std::memcpy(stmt.externs + stmt.externs_size, name, 1u + name[0]);
  stmt.externs_size = need;
  return stmt.extern_count++;
}

// Looks a symbol up; when none is found, makes one with the flags `create`
// (0: none): not for a name with a script part when a local is asked for.
// Another script's symbol gets the next reference index and adds its
// entry to the reference table size and its script to the external-name
// table; an own global or procedure gets the next index of its kind and
// adds to the symbol table size; a local gets no index (the caller sets
// it) and goes to the head of the list, everything else to its end.
ScriptSymbol *symbol_lookup(uint16_t accept, uint16_t match, uint16_t create, const char *text) {
  ScriptSymbol *s = find_symbol(match, text);
  if (s != nullptr) {
    if (!(s->flags & accept)) {
      set_compile_error(SERR_DEFINED_TWICE);
      return nullptr;
    }
    return s;
  }
  if (create == 0 || compile_error) return nullptr;
  SplitName split;
  split_name(text, &split);
  if (split.has_script) {
    if (create & SYMBOL_LOCAL) return nullptr;
    return create_other(text, create, split);
  }
  if (create & SYMBOL_LOCAL) {
    s = new_symbol(text, create);
    if (s != nullptr) append_symbol(s);
    return s;
  }
  if (stmt.symbol_count + 1 >= SYMBOL_COUNT_MAX) {
    set_compile_error(SERR_TOO_MANY_SYMBOLS);
    return nullptr;
  }
  s = new_symbol(text, static_cast<uint16_t>(create | SYMBOL_OWN));
  if (s == nullptr) return nullptr;
  bool procedure = create & SYMBOL_PROCEDURE;
  size_t n = entry_name_length(std::strlen(text), procedure);
  if (procedure) {
    s->index = stmt.procedure_count++;
    stmt.symbols_size += static_cast<uint32_t>(n) + 8u;
  } else {
    s->index = stmt.global_count++;
    stmt.symbols_size += static_cast<uint32_t>(n) + 4u;
  }
  stmt.symbol_count++;
  append_symbol(s);
  return s;
}

ScriptSymbol *register_module_function(const char *module, const char *function, uint16_t params) {
  if (stmt.target == nullptr) return nullptr;  // only while a script compiles
  char text[2 * PSTR_MAX_LEN + 2];
  size_t m = std::strlen(module), f = std::strlen(function);
  if (m > PSTR_MAX_LEN || f > PSTR_MAX_LEN) return nullptr;
  std::memcpy(text, module, m);
  text[m] = ':';
  std::memcpy(text + m + 1, function, f + 1);
  uint16_t flags = SYMBOL_PROCEDURE | SYMBOL_MODULE_FUNCTION;
  ScriptSymbol *s =
      symbol_lookup(SYMBOL_PROCEDURE, SYMBOL_PROCEDURE | SYMBOL_VARIABLE, flags, text);
  if (s == nullptr) return nullptr;
  s->params = params;
  s->flags |= SYMBOL_PARAMS_KNOWN;
  return s;
}

namespace {

// Unlinks the first symbol of the list and frees it with its name.
void pop_symbol() {
  ScriptSymbol *s = script_symbols;
  script_symbols = s->next;
  auto *name = const_cast<char *>(s->name);  // new_symbol's block
  mem_free_and_null(&name);
  mem_free_and_null(&s);
}

}  // namespace

void drop_locals() {
  while (script_symbols != nullptr && (script_symbols->flags & SYMBOL_LOCAL)) pop_symbol();
}

void free_symbols() {
  while (script_symbols != nullptr) pop_symbol();
  script_call_procedure = nullptr;
}

int lookup_script_variable() {
  FormulaToken &t = formula_token;
  bool script_part = script_colon(t.text) >= 0;
  uint16_t create = script_part ? SYMBOL_VARIABLE : 0;
  ScriptSymbol *s =
      symbol_lookup(SYMBOL_VARIABLE, SYMBOL_VARIABLE | SYMBOL_PROCEDURE, create, t.text);
  if (s == nullptr) return 0;
  t.kind = OP_VARIABLE;
  t.var_kind = (s->flags & SYMBOL_LOCAL)          ? TOKEN_VAR_LOCAL
               : (s->flags & SYMBOL_OTHER_SCRIPT) ? TOKEN_VAR_OTHER
                                                  : TOKEN_VAR_GLOBAL;
  t.var_index = s->index;
  return 1;
}

int lookup_script_procedure() {
  FormulaToken &t = formula_token;
  ScriptSymbol *s =
      symbol_lookup(SYMBOL_PROCEDURE, SYMBOL_VARIABLE | SYMBOL_PROCEDURE, SYMBOL_PROCEDURE, t.text);
  if (s == nullptr) return 0;
  procedure_call_token(s);
  return 1;
}

void procedure_call_token(ScriptSymbol *s) {
  FormulaToken &t = formula_token;
  uint16_t attributes = s->params & SYMBOL_ATTRIBUTES;
  t.kind = attributes == 0 ? OP_CALL : OP_CALL_EXTERNAL;
  bool known =
      s->code_offset != 0 || (s->flags & SYMBOL_CALLED_EARLY) || (s->flags & SYMBOL_PARAMS_KNOWN);
  if (!known) {
    // Neither defined nor called yet: any count will do for now.
    t.min_args = 0;
    t.max_args = SCRIPT_CALL_ARGS_MAX;
  } else {
    t.min_args = static_cast<uint8_t>(s->params & SYMBOL_PARAM_COUNT);
    t.max_args = (attributes & SYMBOL_VARIABLE_COUNT) ? SCRIPT_CALL_ARGS_MAX : t.min_args;
  }
  if (s->flags & SYMBOL_MODULE_FUNCTION)
    t.var_kind = CALL_KIND_MODULE_FUNCTION;
  else if (s->flags & SYMBOL_OTHER_SCRIPT)
    t.var_kind = CALL_KIND_OTHER_SCRIPT;
  else
    t.var_kind = (attributes & SYMBOL_CONTEXT_ARGS) ? CALL_KIND_OWN_CONTEXT : CALL_KIND_OWN;
  t.var_index = s->index;
  t.call = true;
  script_call_procedure = s;
}
