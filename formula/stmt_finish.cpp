// The entries of the statement compiler: a whole script into its code
// block, and a single expression into a compiled expression. The code
// block is laid out here: code, the globals' initialisation code, the
// external-name table, the reference table, the symbol table and, with
// debugging information, the names of each body's locals.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/keyword_index.h"
#include "formula/lexer.h"
#include "formula/script_symbols.h"
#include "formula/stmt_impl.h"
#include "foundation/blank_skip.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "script/debugger.h"
#include "script/named_events.h"
#include "script/script_object.h"
#include "script/script_use.h"

StmtContext stmt;

namespace {

// Bit of ScriptObject::flags asking for debugging information.
constexpr uint32_t SCRIPT_OPTION_DEBUG = 0x8000;
// Header and state of a compiled expression.
constexpr uint32_t COMPILED_EXPR_FLAGS = 5;
constexpr size_t COMPILED_EXPR_CODE_MAX = 32767;

void begin_context(ScriptObject *target, const char *source) {
  std::memset(&stmt, 0, sizeof stmt);
  stmt.target = target;
  stmt.source = stmt.cursor = stmt.statement = stmt.marker_source = source;
  compile_error = 0;
  script_symbols = nullptr;
  script_call_procedure = nullptr;
}

void end_context() {
  free_fragments();
  free_symbols();
  mem_free_and_null(&stmt.externs);
  free_command_buffer();
  stmt.target = nullptr;
}

// Writes a symbol-table or reference entry from its length byte: kind,
// for procedures the count and attribute bytes, the name. Returns the
// bytes written.
size_t write_entry(uint8_t *p, const ScriptSymbol *s, const char *name) {
  bool procedure = s->flags & SYMBOL_PROCEDURE;
  size_t header = procedure ? 3 : 1;
  size_t n = entry_name_length(std::strlen(name), procedure);
  p[0] = static_cast<uint8_t>(n + header);
  p[1] = procedure ? SCRIPT_SYMBOL_PROCEDURE : SCRIPT_SYMBOL_VARIABLE;
  if (procedure) {
    bool known = s->code_offset != 0 || (s->flags & (SYMBOL_CALLED_EARLY | SYMBOL_PARAMS_KNOWN));
    p[2] = static_cast<uint8_t>(known ? (s->params & SYMBOL_PARAM_COUNT) : SCRIPT_PARAMS_UNKNOWN);
    p[3] = static_cast<uint8_t>(s->params >> 8);
  }
  std::memcpy(p + 1 + header, name, n);
  return 1 + header + n;
}

// The bytes of the tables after the code.
size_t tables_size() { return stmt.externs_size + stmt.references_size + stmt.symbols_size; }

// Writes the external-name, reference and symbol tables at `p` (the code
// block `block`) and sets their offsets in the target.
uint8_t *write_tables(uint8_t *block, uint8_t *p) {
  ScriptObject *target = stmt.target;
  target->extern_names_offset = static_cast<int32_t>(p - block);
  if (stmt.externs_size) std::memcpy(p, stmt.externs, stmt.externs_size);
  p += stmt.externs_size;
  target->references_offset = static_cast<int32_t>(p - block);
  for (const ScriptSymbol *s = script_symbols; s != nullptr; s = s->next) {
    if (!(s->flags & SYMBOL_OTHER_SCRIPT)) continue;
    *p++ = static_cast<uint8_t>(s->extern_index);
    LenString name[PSTR_MAX_LEN + 2];
    symbol_other_name(s, name);
    name[1 + name[0]] = '\0';
    p += write_entry(p, s, reinterpret_cast<const char *>(name + 1));
  }
  target->symbols_offset = static_cast<int32_t>(p - block);
  for (const ScriptSymbol *s = script_symbols; s != nullptr; s = s->next) {
    if (!(s->flags & SYMBOL_OWN)) continue;
    p += write_entry(p, s, s->name);
    if (s->flags & SYMBOL_PROCEDURE) {
      le_put_u32(p, s->code_offset);
      p += 4;
    } else {
      le_put_u16(p, s->index);
      p += 2;
    }
  }
  target->global_count = stmt.global_count;
  target->procedure_count = stmt.procedure_count;
  target->symbol_count = static_cast<uint16_t>(stmt.global_count + stmt.procedure_count);
  target->reference_count = stmt.reference_count;
  target->extern_count = stmt.extern_count;
  return p;
}

void write_marker(uint8_t *m, uint32_t source_offset) {
  m[0] = OP_CALL_EXTERNAL;
  m[1] = 0;
  m[2] = CALL_KIND_LINE_MARKER;
  le_put_u32(m + 3, source_offset);
  le_put_u16(m + 7, 0);
  le_put_u16(m + 9, 0);
}

// Frees what a script's old compilation left: the code and the run-time
// tables that point into it, and the globals (their count changes).
void drop_old_code(ScriptObject *script) {
  // The link tables first: they tell their converted copies from
  // references into the code by the code's place.
  script_free_link_tables(script);
  script_free_globals(script);
  mem_free_and_null(&script->code);
  script->code_length = 0;
}

// Builds the script's code block from the fragments and tables. 0 when
// memory runs out.
int build_code_block() {
  ScriptObject *target = stmt.target;
  const int prefix = stmt.prefix;
  size_t names_size = 0;
  for (CodeFragment *f = stmt.main_head; f != nullptr; f = f->next) names_size += f->names_length;
  size_t main_size = stmt.code_offset + prefix + 1;
  size_t init_size = stmt.init_size ? stmt.init_size + 1 : 0;
  size_t total = main_size + init_size + tables_size() + names_size;
  if (total > 0x7FFFFFFF) return set_compile_error(COMPILE_ERR_TOO_COMPLEX), 0;
  auto *block = static_cast<uint8_t *>(mem_alloc_zero(total));
  if (block == nullptr) {
    stmt.out_of_memory++;
    return 0;
  }
  // The old tables go while their counts are still the old ones.
  drop_old_code(target);
  uint8_t *p = block;
  for (CodeFragment *f = stmt.main_head; f != nullptr; f = f->next) {
    std::memcpy(p, f->bytes, f->length + static_cast<size_t>(prefix));
    p += f->length + prefix;
  }
  if (prefix) {
    int32_t last = target->source_length > 0 ? target->source_length - 1 : 0;
    write_marker(p, static_cast<uint32_t>(last));
    p += prefix;
  }
  *p++ = OP_END_RUN;
  target->globals_init_offset = 0;
  if (init_size) {
    target->globals_init_offset = static_cast<int32_t>(p - block);
    for (CodeFragment *f = stmt.init_head; f != nullptr; f = f->next) {
      std::memcpy(p, f->bytes, f->length);
      p += f->length;
    }
    *p++ = OP_END_RUN;
  }
  p = write_tables(block, p);
  if (prefix) {
    // Each body's names; its entry takes the long form pointing at them.
    for (CodeFragment *f = stmt.main_head; f != nullptr; f = f->next) {
      uint8_t *code = block + f->offset + prefix;
      if (f->length != 7 || code[0] != OP_ENTRY) continue;
      code[1] |= 0x80;
      le_put_u32(code + 3, static_cast<uint32_t>(p - block));
      if (f->names_length) std::memcpy(p, f->names, f->names_length);
      p += f->names_length;
    }
  }
  target->code = block;
  target->code_length = static_cast<int32_t>(p - block);
  std::memcpy(target->handler_offsets, stmt.handler_offsets, sizeof stmt.handler_offsets);
  target->version = SCRIPT_VERSION_CURRENT;
  return 1;
}

// The first own procedure called but never defined, or null.
const ScriptSymbol *undefined_procedure() {
  for (const ScriptSymbol *s = script_symbols; s != nullptr; s = s->next) {
    if ((s->flags & SYMBOL_PROCEDURE) && (s->flags & SYMBOL_OWN) && s->code_offset == 0) return s;
  }
  return nullptr;
}

bool has_undefined_procedure() { return undefined_procedure() != nullptr; }

// Error 47 (reported with the procedure's name) for a procedure called
// but never defined.
int check_defined() {
  if (const ScriptSymbol *s = undefined_procedure()) {
    char text[PSTR_MAX_LEN + 1];
    char format[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_copy_cstr(MSG_PROCEDURE_NOT_DEFINED, format), s->name);
    set_compile_error(SERR_NOT_DEFINED);
    report_error_cstr(text, SERR_NOT_DEFINED);
    return 0;
  }
  return 1;
}

// The source offset of the statement the last failed compile stopped at;
// -1 after a success.
int32_t last_error_offset = -1;

int32_t failing_statement_offset() {
  const char *at = stmt.statement ? stmt.statement : stmt.cursor;
  if (stmt.source == nullptr || at == nullptr || at < stmt.source) return -1;
  return static_cast<int32_t>(at - stmt.source);
}

// The line of the failing statement: 1 plus the line ends before it.
int error_line() {
  int line = 1;
  const char *end = stmt.statement ? stmt.statement : stmt.cursor;
  for (const char *p = stmt.source; p < end && *p != '\0'; p++) {
    if (*p == '\r' || (*p == '\n' && (p == stmt.source || p[-1] != '\r'))) line++;
  }
  return line;
}

void set_error_value(ValueRecord *value, int code) {
  val_clear(value);
  value->tag = VAL_ERROR;
  value->error = static_cast<int16_t>(code);
}

}  // namespace

int script_compile(ScriptObject *script) {
  if (!keyword_index_built()) keyword_index_build();
  script_detach(script);
  if (script->named_handler_count > 0) named_event_drop_script(script);
  bool debug = script->flags & SCRIPT_OPTION_DEBUG;
  script->header_flags &= static_cast<uint16_t>(~(SCRIPT_HDR_DEBUGGABLE | SCRIPT_HDR_PERMANENT));
  if (debug) script->header_flags |= SCRIPT_HDR_DEBUGGABLE;

  begin_context(script, script->source ? script->source : "");
  stmt.prefix = debug ? LINE_MARKER_BYTES : 0;
  KeywordVocabulary *saved_vocabulary = keyword_vocabulary;
  keyword_vocabulary = &keyword_primary;
  compile_script_mode++;
  BlockTargets none{};
  int ok = parse_statements(STMT_TOP_LEVEL, 0, &none, -1) && !compile_error;
  compile_script_mode--;
  keyword_vocabulary = saved_vocabulary;

  bool posted = false;
  if (ok && !(ok = check_defined())) posted = true;
  if (ok) ok = build_code_block();
  if (!ok && !posted && !stmt.out_of_memory && compile_error != ERR_OUT_OF_MEMORY) {
    if (compile_error == 0) set_compile_error(COMPILE_ERR_SYNTAX);
    post_compile_error(error_line());
  }
  if (!ok && script->named_handler_count > 0) named_event_drop_script(script);
  last_error_offset = ok ? -1 : failing_statement_offset();
  end_context();
  return ok;
}

int32_t script_compile_error_offset() { return last_error_offset; }

ScriptObject *compile_string(const char *text, ValueRecord *result) {
  auto *record = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  if (record == nullptr) {
    if (result) set_error_value(result, ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  record->version = SCRIPT_VERSION_CURRENT;
  begin_context(record, text);
  const char *start = text;
  text_skip_blanks_comments(&start);
  bool empty = *start == '\0';
  compile_script_mode++;
  int n = empty ? 0 : compile_formula_text(text);
  compile_script_mode--;
  const char *rest = formula_token.start;
  if (n > 0) text_skip_blanks_comments(&rest);

  int error = 0;
  bool trailing = false;
  if (empty) {
    error = SERR_EMPTY_EXPRESSION;
  } else if (n == 0) {
    error = stmt.out_of_memory ? static_cast<int>(ERR_OUT_OF_MEMORY) : compile_error;
    if (error == 0) error = COMPILE_ERR_SYNTAX;
  } else if (*rest != '\0') {
    error = COMPILE_ERR_SYNTAX;
    trailing = true;
  } else if (has_undefined_procedure()) {
    // An expression defines no procedure: its own calls could only run
    // the expression itself.
    error = set_compile_error(SERR_NOT_DEFINED);
  }
  size_t total = static_cast<size_t>(n) + tables_size();
  uint8_t *block = nullptr;
  if (error == 0) {
    if (total > COMPILED_EXPR_CODE_MAX) {
      error = ERR_OUT_OF_MEMORY;
      report_error(error);
    } else if ((block = static_cast<uint8_t *>(mem_alloc_zero(total))) == nullptr) {
      error = ERR_OUT_OF_MEMORY;
    }
  }
  if (error != 0) {
    if (result != nullptr) {
      if (empty)
        val_clear(result);
      else
        set_error_value(result, error);
    } else if (trailing) {
      char format[PSTR_MAX_LEN + 1], message[PSTR_MAX_LEN + 1];
      LenString rest_text[PSTR_MAX_LEN + 1];
      c_to_pstr_buf(rest, rest_text);
      format_text(message, sizeof message, msg_copy_cstr(MSG_SYNTAX_ERROR_AT, format),
                  static_cast<const LenString *>(rest_text));
      report_error_cstr(message, COMPILE_ERR_SYNTAX);
    } else if (error == ERR_OUT_OF_MEMORY || empty) {
      report_error(error);
    } else {
      post_compile_error(0);
    }
    end_context();
    mem_free_and_null(&record);
    return nullptr;
  }
  std::memcpy(block, compile_code_start, static_cast<size_t>(n));
  uint8_t *end = write_tables(block, block + n);
  record->code = block;
  record->code_length = static_cast<int32_t>(end - block);
  record->header_flags = SCRIPT_HDR_PERMANENT;
  record->serial = 0xFFFFFFFFu;
  record->flags = COMPILED_EXPR_FLAGS;
  end_context();
  if (!script_link(record)) {
    if (result) set_error_value(result, ERR_OUT_OF_MEMORY);
    compiled_expr_free(&record);
    return nullptr;
  }
  return record;
}
