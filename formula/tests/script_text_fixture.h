// Scripts made from source text for the tests that compile and run them,
// and a fixture of a document shown in a view for them to act on.
#ifndef VORLA_FORMULA_TESTS_SCRIPT_TEXT_FIXTURE_H
#define VORLA_FORMULA_TESTS_SCRIPT_TEXT_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "formula/bytecode.h"
#include "formula/keyword_index.h"
#include "formula/stmt_compile.h"
#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/tests/shown_view.h"

// A fresh script record holding a copy of `text` as its source, with one
// use, not compiled. The caller releases it.
inline ScriptObject *new_source_script(const std::string &text) {
  auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
  s->source_length = static_cast<int32_t>(text.size() + 1);
  s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
  std::memcpy(s->source, text.c_str(), text.size() + 1);
  s->use_count = 1;
  return s;
}

// What the compiler writes passes the verifier of script files: the code
// part, from the main code to the tables.
inline void expect_script_code_verifies(const ScriptObject *s) {
  BytecodeCheck check{};
  EXPECT_EQ(bytecode_verify(s->code, static_cast<size_t>(s->extern_names_offset), BYTECODE_SCRIPT,
                            &check, nullptr),
            BYTECODE_OK)
      << "at " << check.offset;
}

// Compiles and links `text`, checking the code with the verifier; null
// when either fails (the record is then released).
inline ScriptObject *compile_script_text(const std::string &text) {
  ScriptObject *s = new_source_script(text);
  if (!script_compile(s) || !script_link(s)) {
    script_release(&s);
    return s;
  }
  expect_script_code_verifies(s);
  return s;
}

// A test document with the statement words built and a view of it
// current, so that statements act on it.
class ScriptDocumentTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
    shown_.emplace(doc_);
  }
  void TearDown() override {
    shown_.reset();
    DepsTest::TearDown();
  }

  std::optional<ShownView> shown_;
};

#endif
