// The lexer's foreign-formula mode (names before "(" that are no native
// function come back as calls with their text, registering nothing) and
// the compiler's import flag (text from a file names no script).
#include <gtest/gtest.h>

#include <string>

#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/tests/formula_document_fixture.h"

namespace {

class ForeignModeTest : public CompilingDocumentTest {
 protected:
  void TearDown() override {
    compile_foreign_mode = 0;
    compile_import_mode = 0;
    compile_operand_expected = 1;
    CompilingDocumentTest::TearDown();
  }

  static void lex_first(const char *text) {
    compile_source = compile_cursor = text;
    compile_operand_expected = 1;
    formula_next_token();
  }
};

TEST_F(ForeignModeTest, UnknownCallsAreNamedCallsThatRegisterNothing) {
  struct Case {
    const char *text;
    int kind;
    const char *token_text;
  };
  const Case cases[] = {
      {"besselk(1,2)", OP_CALL_EXTERNAL, "besselk"},
      {"Lib:newproc(1)", OP_CALL_EXTERNAL, "Lib:newproc"},
      {"Lib:ext(1)", OP_CALL_EXTERNAL, "Lib:ext"},    // registered, still by its text
      {"sum(1)", OP_SUM, "sum"},                      // native functions stay native
      {"Lib:newglobal", TOKEN_END, "Lib:newglobal"},  // no variable is made up
  };
  compile_foreign_mode = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    uint16_t externals = book_.external_count;
    lex_first(c.text);
    EXPECT_EQ(formula_token.kind, c.kind);
    EXPECT_STREQ(formula_token.text, c.token_text);
    EXPECT_EQ(book_.external_count, externals);
    EXPECT_EQ(compile_error, 0);
  }
}

TEST_F(ForeignModeTest, WithoutTheModeAnUnknownScriptCallIsRegistered) {
  uint16_t externals = book_.external_count;
  lex_first("Lib:newproc(1)");
  EXPECT_EQ(book_.external_count, externals + 1);
}

TEST_F(ForeignModeTest, ImportedTextMayNameNoScript) {
  struct Case {
    const char *text;
    bool compiles_on_import;
  };
  const Case cases[] = {
      {"Lib:counter+1", false},  // a known global of a script
      {"Lib:newproc(1)", false},
      {"sum(1,2)+A1", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    uint16_t externals = book_.external_count;
    compile_import_mode = 1;
    int length = compile_formula_text(c.text);
    compile_import_mode = 0;
    EXPECT_EQ(length > 0, c.compiles_on_import);
    EXPECT_EQ(book_.external_count, externals);
    compile_error = 0;
    EXPECT_GT(compile_formula_text(c.text), 0);  // typed, the same text compiles
    compile_error = 0;
  }
}

}  // namespace
