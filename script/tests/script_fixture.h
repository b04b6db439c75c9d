// Test support for script objects and script files: code blocks built by
// hand in the layouts the compiler writes (new) and old files carried (old),
// records made from them, and a fixture with the commands file loaded and
// the pending error, the script list and the named events cleaned up.
#ifndef VORLA_SCRIPT_TESTS_SCRIPT_FIXTURE_H
#define VORLA_SCRIPT_TESTS_SCRIPT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "script/named_events.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/tests/model_fixture.h"

// A code block and the header values that describe it.
struct TestCode {
  std::vector<uint8_t> bytes;
  int32_t extern_names_offset = 0, references_offset = 0, symbols_offset = 0;
  int32_t globals_init_offset = 0;
  int32_t handlers[SCRIPT_HANDLER_KINDS] = {};
  uint16_t globals = 0, procedures = 0, symbols = 0, references = 0, externs = 0;
};

// Procedure entries of the sample code.
enum { SAMPLE_ALPHA = 1, SAMPLE_BETA = 5, SAMPLE_INIT = 10 };

inline void push_u16(std::vector<uint8_t> *v, uint16_t x) {
  v->push_back(static_cast<uint8_t>(x));
  v->push_back(static_cast<uint8_t>(x >> 8));
}
inline void push_u32(std::vector<uint8_t> *v, uint32_t x) {
  for (int i = 0; i < 4; i++) v->push_back(static_cast<uint8_t>(x >> (8 * i)));
}
inline void push_text(std::vector<uint8_t> *v, const std::string &s) {
  v->insert(v->end(), s.begin(), s.end());
}

// The sample script: main code (just its end), procedure Alpha() at 1,
// Beta(a, b) at 5 (also the handler of event kind 9), the globals'
// initialisation at 10 storing 42 into global G1; the extern table names
// "Other", the references Other:Gamma (a procedure, count unknown) and
// Other:Vari (a variable). `old` writes the version-1/2 table layouts.
inline TestCode sample_code(bool old) {
  TestCode t;
  std::vector<uint8_t> &b = t.bytes;
  b = {OP_END_RUN, OP_ENTRY, 0, 0, OP_RETURN, OP_ENTRY, 2, 0, OP_RETURN, OP_END_RUN};
  b.push_back(OP_NUMBER);
  uint8_t number[8];
  double fortytwo = 42;
  std::memcpy(number, &fortytwo, 8);
  b.insert(b.end(), number, number + 8);
  b.insert(b.end(), {OP_STORE, 0, 0, OP_END_RUN});
  t.globals_init_offset = SAMPLE_INIT;
  t.extern_names_offset = static_cast<int32_t>(b.size());
  b.push_back(5);
  push_text(&b, "Other");
  t.references_offset = static_cast<int32_t>(b.size());
  // Other:Gamma, a procedure whose count is not known.
  b.insert(b.end(), {0, static_cast<uint8_t>(old ? 7 : 8), SCRIPT_SYMBOL_PROCEDURE, 255});
  if (!old) b.push_back(0);
  push_text(&b, "Gamma");
  // Other:Vari, a variable.
  b.insert(b.end(), {0, 5, SCRIPT_SYMBOL_VARIABLE});
  push_text(&b, "Vari");
  t.symbols_offset = static_cast<int32_t>(b.size());
  b.insert(b.end(), {3, SCRIPT_SYMBOL_VARIABLE});
  push_text(&b, "G1");
  if (old) {
    b.push_back(0);
  } else {
    push_u16(&b, 0);
  }
  auto procedure = [&](const std::string &name, uint8_t params, uint32_t offset) {
    b.push_back(static_cast<uint8_t>(name.size() + (old ? 2 : 3)));
    b.insert(b.end(), {SCRIPT_SYMBOL_PROCEDURE, params});
    if (!old) b.push_back(0x10);  // an attribute byte
    push_text(&b, name);
    push_u32(&b, offset);
  };
  procedure("Alpha", 0, SAMPLE_ALPHA);
  procedure("Beta", 2, SAMPLE_BETA);
  t.handlers[9] = SAMPLE_BETA;
  t.globals = 1;
  t.procedures = 2;
  t.symbols = 3;
  t.references = 2;
  t.externs = 1;
  return t;
}

// Copies the code and its header values into the record.
inline void install_code(const TestCode &t, ScriptObject *s, int version) {
  mem_dup_block(t.bytes.data(), reinterpret_cast<void **>(&s->code), t.bytes.size());
  s->code_length = static_cast<int32_t>(t.bytes.size());
  s->extern_names_offset = t.extern_names_offset;
  s->references_offset = t.references_offset;
  s->symbols_offset = t.symbols_offset;
  s->globals_init_offset = t.globals_init_offset;
  std::memcpy(s->handler_offsets, t.handlers, sizeof t.handlers);
  s->global_count = t.globals;
  s->procedure_count = t.procedures;
  s->symbol_count = t.symbols;
  s->reference_count = t.references;
  s->extern_count = t.externs;
  s->version = static_cast<int16_t>(version);
}

// A new record holding the code, named `name` when not empty, with source
// `source` when not empty. The caller releases it.
inline ScriptObject *new_test_script(const TestCode &t, int version, const std::string &name = "",
                                     const std::string &source = "") {
  auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  install_code(t, s, version);
  if (!name.empty()) {
    LenString buf[PSTR_MAX_LEN + 2];
    pstr_assign(&s->file.base_name, to_pstr(name, buf));
  }
  if (!source.empty()) {
    mem_dup_block(source.c_str(), reinterpret_cast<void **>(&s->source), source.size() + 1);
    s->source_length = static_cast<int32_t>(source.size() + 1);
  }
  return s;
}

// A fixture with the built commands file, and the script list, named
// events and pending error left clean.
class ScriptTest : public BuiltCommandsTest {
 protected:
  void SetUp() override { clear_error(); }
  void TearDown() override {
    while (script_list != nullptr) {
      ScriptObject *s = script_list;
      s->use_count = 0;
      s->header_flags &= ~SCRIPT_HDR_PERMANENT;
      script_release(&s);
    }
    named_event_clear_all();
    clear_error();
  }
  static void clear_error() {
    pending_error.pending_code = 0;
    pending_error.last_code = 0;
    pending_error.text[0] = 0;
  }
  static int pending() { return pending_error.pending_code; }
};

#endif
