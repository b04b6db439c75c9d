// Bodies and variables of the statement compiler: procedures, event
// handlers, declarations and assignments.
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "formula/array_subscripts.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "formula/stmt_impl.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/named_events.h"
#include "script/script_object.h"

namespace {

// Attribute bits given by the attribute words (kinds 20 to 24).
constexpr uint16_t ATTRIBUTE_BITS[] = {0x1000, 0x0400, SYMBOL_CONTEXT_ARGS, 0x0100, 0x8000};

// Records the error and gives 0, the failure result of the compile functions, so a caller can
// report and leave in one statement.
int fail(int error) {
  set_compile_error(error);
  return 0;
}

bool is_letter(unsigned char c) { return CharClassTable[c] & (CC_UPPER | CC_LOWER); }
bool is_name_char(unsigned char c) {
  return is_letter(c) || (CharClassTable[c] & CC_DIGIT) || c == '_' || c == '.' || c == '$';
}

// Reads a parameter or declared name at the cursor (it must start with a
// letter) into `name`. 0 (error 4) when there is none.
int read_name(char *name) {
  skip_statement_blanks();
  const char *p = stmt.cursor;
  if (!is_letter(static_cast<unsigned char>(*p))) return fail(COMPILE_ERR_SYNTAX);
  size_t n = 0;
  while (is_name_char(static_cast<unsigned char>(*p))) {
    // Characters past TOKEN_TEXT_MAX are dropped but still consumed, so the cursor ends after the
    // whole name. The caller's buffer needs TOKEN_TEXT_MAX + 1 bytes.
    if (n < TOKEN_TEXT_MAX) name[n++] = *p;
    p++;
  }
  name[n] = '\0';
  stmt.cursor = p;
  return 1;
}

// Whether the cursor (after blanks) is at character c; consumes it.
bool take_char(char c) {
  // The blanks stay consumed even when the character does not match.
  skip_statement_blanks();
  if (*stmt.cursor != c) return false;
  stmt.cursor++;
  return true;
}

// Adds a local's name to the body's debugging names.
int add_debug_name(const char *name) {
  CodeFragment *entry = stmt.entry;
  // Both tests count: a named event's handler gets a 3-byte entry even when stmt.prefix is set,
  // and its locals are then accepted without a debugging name.
  if (stmt.prefix == 0 || entry == nullptr || entry->length != 7)
    return 1;  // short entries have none
  size_t n = std::strlen(name);
  if (n > PSTR_MAX_LEN) n = PSTR_MAX_LEN;
  if (!mem_resize(&entry->names, entry->names_length, entry->names_length + n + 1)) {
    stmt.out_of_memory++;
    return fail(ERR_OUT_OF_MEMORY);
  }
  // A name is stored as a length byte and its characters, with no terminator: "abc" adds 4 bytes,
  // the first of them 3.
  entry->names[entry->names_length] = static_cast<uint8_t>(n);
  std::memcpy(entry->names + entry->names_length + 1, name, n);
  entry->names_length = static_cast<uint16_t>(entry->names_length + n + 1);
  return 1;
}

// A new local of the body being compiled with the given index; error 63
// when the body has a local of that name.
int new_local(const char *name, int index) {
  // With 0 as the third argument the lookup just asks for the name; the call below passes flags
  // there and so creates the symbol.
  if (symbol_lookup(SYMBOL_LOCAL, SYMBOL_LOCAL, 0, name) != nullptr)
    return fail(SERR_DEFINED_TWICE);
  ScriptSymbol *s = symbol_lookup(SYMBOL_LOCAL, SYMBOL_LOCAL, SYMBOL_VARIABLE | SYMBOL_LOCAL, name);
  if (s == nullptr) return 0;
  s->index = static_cast<uint16_t>(index);
  return add_debug_name(name);
}

// The entry 246 of a body: argument count, local count, and with
// debugging 4 bytes for the offset of the names (filled when finishing).
CodeFragment *emit_entry(bool long_form) { return emit_fragment(OP_ENTRY, long_form ? 7 : 3); }

// Has to run before any local is added, since add_debug_name writes to stmt.entry. A procedure
// sets body_args later, once its parameters are counted.
void begin_body(CodeFragment *entry, ScriptSymbol *procedure) {
  stmt.entry = entry;
  stmt.procedure = procedure;
  stmt.body_args = 0;
  stmt.body_locals = 0;
}

// Dropping the locals lets the next body use the same names again, with indexes from 1.
void end_body() {
  drop_locals();
  stmt.entry = nullptr;
  stmt.procedure = nullptr;
}

// Closes the main code once, ahead of the first body, so that running it does not continue into a
// procedure or handler. Later bodies find the flag set and emit nothing.
void end_main_code() {
  if (stmt.main_ended) return;
  if (emit_fragment(OP_END_RUN, 1) != nullptr) stmt.main_ended = true;
}

// The parameter list "(" name, ... ")" after the procedure's name.
int compile_parameters(int *count) {
  *count = 0;
  if (!take_char('(')) return fail(COMPILE_ERR_NO_PARENTHESIS);
  // An empty list is accepted just here: after a separator read_name must find a name, so "(a,)"
  // is a syntax error.
  if (take_char(')')) return 1;
  for (;;) {
    char name[TOKEN_TEXT_MAX + 1];
    if (!read_name(name)) return 0;
    if (*count + 1 > BODY_LOCALS_MAX) return fail(SERR_TOO_MANY_LOCALS);
    // Indexes start at 1 in the order written: "(a, b)" gives a index 1, b index 2 and a count of
    // 2.
    if (!new_local(name, ++*count)) return 0;
    if (take_char(static_cast<char>(lexer_list_separator()))) continue;
    if (take_char(')')) return 1;
    return fail(COMPILE_ERR_SYNTAX);
  }
}

// Attribute words after the parameter list.
uint16_t compile_attributes() {
  uint16_t bits = 0;
  for (;;) {
    const char *before = stmt.cursor;
    int kind = scan_statement_word();
    if (kind < STMT_ATTRIBUTE_FIRST || kind > STMT_ATTRIBUTE_LAST) {
      // The word that is no attribute belongs to the body, so the cursor goes back for
      // parse_statements to read it again. The end of the text gives -1, which also ends the loop.
      stmt.cursor = before;
      return bits;
    }
    bits |= ATTRIBUTE_BITS[kind - STMT_ATTRIBUTE_FIRST];
  }
}

// The procedure named at the cursor, read by the lexer: a procedure of this
// script not defined yet.
ScriptSymbol *procedure_being_defined() {
  // The lexer works on its own cursor; stmt.cursor stays at the name until the token has been
  // accepted, and is then moved past it.
  compile_source = compile_cursor = stmt.cursor;
  formula_next_token();
  const FormulaToken &t = formula_token;
  ScriptSymbol *s = script_call_procedure;
  script_call_procedure = nullptr;
  if (compile_error) return nullptr;
  bool own_call = t.call && (t.kind == OP_CALL || t.kind == OP_CALL_EXTERNAL) && s != nullptr &&
                  (s->flags & SYMBOL_OWN) && t.var_kind != CALL_KIND_OTHER_SCRIPT;
  if (!own_call) {
    fail(SERR_NOT_OWN_PROCEDURE);
    return nullptr;
  }
  // A nonzero offset marks the procedure as defined. compile_procedure stores the entry's offset
  // there as soon as the name is accepted.
  if (s->code_offset != 0) {
    fail(SERR_DEFINED_TWICE);
    return nullptr;
  }
  stmt.cursor = compile_cursor;
  return s;
}

}  // namespace

int compile_procedure(int depth) {
  end_main_code();
  CodeFragment *entry = emit_entry(stmt.prefix != 0);
  if (entry == nullptr) return 0;
  ScriptSymbol *procedure = procedure_being_defined();
  if (procedure == nullptr) return 0;
  procedure->code_offset = entry->offset;
  begin_body(entry, procedure);
  int count = 0;
  if (!compile_parameters(&count)) return 0;
  uint16_t attributes = compile_attributes();
  // Calls compiled before the definition left their argument count in params, so it is read before
  // params is overwritten below. A procedure called early with 2 arguments cannot be defined with
  // 3 parameters.
  int called = procedure->params & SYMBOL_PARAM_COUNT;
  if ((procedure->flags & SYMBOL_CALLED_EARLY) && called != count)
    return fail(COMPILE_ERR_ARGUMENT_COUNT);
  int arguments = count;
  if (attributes & SYMBOL_CONTEXT_ARGS) {
    if ((procedure->flags & SYMBOL_CALLED_EARLY) && called > 0)
      return fail(SERR_CONTEXT_AFTER_ARGS);
    // The two context locals follow the parameters and count as arguments of the body: with 3
    // parameters they get indexes 4 and 5, and arguments becomes 5.
    if (count + 2 > BODY_LOCALS_MAX) return fail(SERR_TOO_MANY_LOCALS);
    char name[PSTR_MAX_LEN + 1];
    if (!new_local(msg_copy_cstr(MSG_CONTEXT_LOCAL_1, name), count + 1)) return 0;
    if (!new_local(msg_copy_cstr(MSG_CONTEXT_LOCAL_2, name), count + 2)) return 0;
    arguments += 2;
  }
  // The count kept here leaves the context locals out, while the entry's count, set below,
  // includes them.
  procedure->params = static_cast<uint16_t>(attributes | count);
  stmt.body_args = arguments;
  fragment_code(entry)[1] = static_cast<uint8_t>(arguments);
  BlockTargets none{};
  if (!parse_statements(STMT_PROCEDURE, depth, &none, -1)) return 0;
  // parse_statements can succeed on another ending than the end word, so what closed the block is
  // checked separately.
  if (stmt_end_kind != STMT_END) return fail(SERR_PROCEDURE_OPEN);
  end_body();
  return 1;
}

int compile_handler(int depth) {
  int kind = scan_handler_word();
  if (kind > HANDLER_NAMED_EVENT) return fail(SERR_HANDLER);
  end_main_code();
  if (kind == HANDLER_NAMED_EVENT) {
    skip_statement_blanks();
    // A length-prefixed string: n is raised before each store, so the characters begin at name[1]
    // and name[0] is free for the length. Unlike read_name, an unquoted name may start with a
    // digit here.
    LenString name[PSTR_MAX_LEN + 1];
    int n = 0;
    const char *p = stmt.cursor;
    if (*p == '"') {
      for (p++; *p != '\0' && *p != '"'; p++)
        if (n < PSTR_MAX_LEN) name[++n] = static_cast<LenString>(*p);
      if (*p == '"') p++;
    } else {
      unsigned char c = static_cast<unsigned char>(*p);
      if (!is_letter(c) && !(CharClassTable[c] & CC_DIGIT)) return fail(SERR_HANDLER);
      for (; is_name_char(static_cast<unsigned char>(*p)); p++)
        if (n < PSTR_MAX_LEN) name[++n] = static_cast<LenString>(*p);
    }
    name[0] = static_cast<LenString>(n);
    stmt.cursor = p;
    if (n == 0) return fail(SERR_HANDLER);
    // The entry comes before the registration because the event table needs its offset.
    CodeFragment *entry = emit_entry(false);
    if (entry == nullptr) return 0;
    if (!named_event_add_handler_by_name(name, stmt.target, static_cast<int32_t>(entry->offset)))
      return fail(ERR_OUT_OF_MEMORY);
    stmt.target->named_handler_count++;
    begin_body(entry, nullptr);
  } else {
    // Zero means that no handler of this kind has been compiled yet.
    if (stmt.handler_offsets[kind] != 0) return fail(SERR_HANDLER_TWICE);
    CodeFragment *entry = emit_entry(stmt.prefix != 0);
    if (entry == nullptr) return 0;
    stmt.handler_offsets[kind] = static_cast<int32_t>(entry->offset);
    begin_body(entry, nullptr);
  }
  BlockTargets none{};
  if (!parse_statements(STMT_HANDLER, depth, &none, kind)) return 0;
  if (stmt_end_kind != STMT_END) return fail(SERR_HANDLER_END);
  end_body();
  if (emit_fragment(OP_RETURN, 1) == nullptr) return 0;
  // The end must repeat the handler's word. For a named event that is the word alone, not the
  // event's name.
  if (scan_handler_word() != kind) return fail(SERR_HANDLER_END);
  return 1;
}

int compile_declaration(int block_kind) {
  // Declarations are allowed directly in a body or at the top level; inside any other block they
  // are a syntax error.
  bool local = block_kind == STMT_PROCEDURE || block_kind == STMT_HANDLER;
  if (!local && block_kind != STMT_TOP_LEVEL) return fail(COMPILE_ERR_SYNTAX);
  for (;;) {
    char name[TOKEN_TEXT_MAX + 1];
    if (!read_name(name)) return 0;
    int var_kind, index;
    if (local) {
      if (stmt.body_args + stmt.body_locals + 1 > BODY_LOCALS_MAX)
        return fail(SERR_TOO_MANY_LOCALS);
      // Locals are numbered on from the arguments: with 2 arguments and 1 local declared, the next
      // index is 4.
      index = stmt.body_args + stmt.body_locals + 1;
      if (!new_local(name, index)) return 0;
      stmt.body_locals++;
      // The entry was emitted before the locals were known, so its local count is rewritten at
      // each declaration.
      fragment_code(stmt.entry)[2] = static_cast<uint8_t>(stmt.body_locals);
      var_kind = TOKEN_VAR_LOCAL;
    } else {
      uint16_t match = SYMBOL_VARIABLE | SYMBOL_PROCEDURE;
      if (symbol_lookup(match, match, 0, name) != nullptr) return fail(SERR_DEFINED_TWICE);
      // A null result can also come from a failed lookup, so the error is checked before the
      // variable is created.
      if (compile_error) return 0;
      ScriptSymbol *s = symbol_lookup(SYMBOL_VARIABLE, match, SYMBOL_VARIABLE, name);
      if (s == nullptr) return 0;
      index = s->index;
      var_kind = TOKEN_VAR_GLOBAL;
    }
    skip_statement_blanks();
    if (*stmt.cursor == '[') {
      // An array: its dimensions, then the store into the variable.
      compile_begin_code();
      compile_source = compile_cursor = stmt.cursor;
      // Nonzero means failure here, the reverse of the functions in this file.
      if (compile_subscripts(0, 0, OP_ARRAY_NEW, var_kind, index, nullptr, SUBSCRIPTS_CODE))
        return 0;
      compile_emit_byte(OP_STORE);
      compile_emit_byte(var_kind);
      compile_emit_index(index);
      if (compile_error) return 0;
      stmt.cursor = compile_cursor;
      size_t n = compile_code_length();
      // A local array is created where its declaration stands in the body; a global one goes to
      // the initialisation code.
      CodeFragment *f = local ? emit_code_fragment(compile_code_start, n, 0)
                              : emit_init_fragment(compile_code_start, n);
      if (f == nullptr) return 0;
    }
    if (!take_char(static_cast<char>(lexer_list_separator()))) return 1;
  }
}

int compile_assignment(uint8_t *store, size_t *store_length, size_t *op_at) {
  compile_source = compile_cursor = stmt.cursor;
  formula_next_token();
  const FormulaToken &t = formula_token;
  if (compile_error) return 0;
  if (t.kind != OP_VARIABLE) return fail(COMPILE_ERR_SYNTAX);
  // Copied now because t refers to the lexer's one token, which reading the equal sign overwrites.
  int var_kind = t.var_kind, index = t.var_index;
  uint8_t code[COMPILE_CODE_MAX];
  size_t n = 0, opcode_at = 0;
  const char *p = compile_cursor;
  while (*p != '\0' && (CharClassTable[static_cast<unsigned char>(*p)] & CC_BLANK)) p++;
  if (*p == '[') {
    compile_begin_code();
    if (compile_subscripts(t.blanks, t.line_breaks, OP_ARRAY_STORE, var_kind, index, nullptr,
                           SUBSCRIPTS_CODE))
      return 0;
    n = compile_code_length();
    // Counts back from the end, where the index takes 1 byte up to 253 and 3 above: with n = 20
    // the opcode is at 14 for index 7 and at 12 for index 300.
    opcode_at = n - 5 - (index > 253 ? 3 : 1);
    // The value is compiled into the same buffer afterwards, so the store code has to be saved
    // first.
    std::memcpy(code, compile_code_start, n);
    // Lowered for one token so that the lexer takes the equal sign as an operator, and restored
    // before the error check so that a failure leaves the count balanced.
    compile_operand_expected--;
    formula_next_token();
    compile_operand_expected++;
    if (compile_error) return 0;
    if (t.kind != OP_EQUAL) return fail(COMPILE_ERR_SYNTAX);
  } else {
    compile_operand_expected--;
    formula_next_token();
    compile_operand_expected++;
    if (compile_error) return 0;
    if (t.kind != OP_EQUAL) return fail(SERR_NO_EQUAL);
    code[0] = OP_STORE;
    code[1] = static_cast<uint8_t>(var_kind);
    n = 2 + bytecode_write_index(code + 2, static_cast<unsigned>(index));
  }
  stmt.cursor = compile_cursor;
  size_t value_length = 0;
  if (!compile_statement_expression(&value_length)) return 0;
  CodeFragment *f = emit_code_fragment(compile_code_start, value_length, n);
  if (f == nullptr) return 0;
  // The fragment was made with n spare bytes after the value; the store goes there, so it runs
  // once the value has been computed.
  std::memcpy(fragment_code(f) + value_length, code, n);
  // A caller that passes store must also pass store_length and op_at, and room for up to
  // COMPILE_CODE_MAX bytes. For a plain variable the opcode is at 0.
  if (store != nullptr) {
    std::memcpy(store, code, n);
    *store_length = n;
    *op_at = opcode_at;
  }
  return 1;
}
