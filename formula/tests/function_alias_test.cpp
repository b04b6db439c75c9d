// Second names of functions (aliases in data/opcodes.txt): a formula typed
// with one compiles to the code of the function's own name, with the
// layout kept, and lists with the own name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/lister.h"
#include "formula/tests/formula_document_fixture.h"

namespace {

using FunctionAliasTest = CompilingDocumentTest;

TEST_F(FunctionAliasTest, AliasCompilesToTheFunctionAndListsItsOwnName) {
  struct Case {
    const char *typed;  // with a second name
    const char *own;    // the same with the function's own name
    int op;             // the function's opcode, found in the code
  } cases[] = {
      {"trunc(A1)", "int(A1)", 149},
      {"TRUNC( -2.5 )", "int( -2.5 )", 149},
      {"search(\"b\",\"abc\",1)", "find(\"b\",\"abc\",1)", 188},
      {"1+Search(\"x\", B1,1)*trunc( C2 )", "1+find(\"x\", B1,1)*int( C2 )", 188},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> code = compile_kept(c.typed);
    ASSERT_FALSE(code.empty()) << c.typed << ": error " << compile_error;
    EXPECT_EQ(code, compile_kept(c.own)) << c.typed;
    ASSERT_EQ(bytecode_verify(code.data(), code.size(), BYTECODE_FORMULA, nullptr, nullptr),
              BYTECODE_OK)
        << c.typed;
    bool found = false;
    BytecodeInstr instr;
    for (size_t at = 0; at < code.size(); at += instr.size) {
      ASSERT_GT(bytecode_decode(code.data() + at, code.size() - at, &instr), 0u) << c.typed;
      found = found || instr.op == c.op;
    }
    EXPECT_TRUE(found) << c.typed;
    EXPECT_EQ(list_kept(code), c.own) << c.typed;
  }
}

}  // namespace
