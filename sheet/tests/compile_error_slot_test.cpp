// The compile error slot: the first error wins, and its posting with the
// position prefix, the offending token and the 255-character limit.
#include "sheet/compile_error_slot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "formula/lexer.h"
#include "foundation/errors.h"
#include "foundation/tests/core_messages_fixture.h"
#include "foundation/tests/pstr_util.h"

namespace {

class CompileErrorSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    compile_error = 0;
    formula_token.text[0] = '\0';
  }
  void TearDown() override {
    pending_error = PendingError{};
    compile_error = 0;
    formula_token.text[0] = '\0';
  }

  static std::string posted() { return from_pstr(pending_error.text); }

  CoreMessages messages_{{
      {2, "Missing )"},
      {4, "Syntax error"},
      {1008, "Line %d: "},
      {1009, "Unexpected %p here"},
      {1079, "The script could not be compiled"},
  }};
};

TEST_F(CompileErrorSlotTest, FirstErrorWinsAndTheArgumentComesBack) {
  EXPECT_EQ(set_compile_error(2), 2);
  EXPECT_EQ(set_compile_error(4), 4);
  EXPECT_EQ(compile_error, 2);
  EXPECT_EQ(post_compile_error(0), 0);
  EXPECT_EQ(pending_error.pending_code, 2);
  EXPECT_EQ(posted(), "Missing )");
}

TEST_F(CompileErrorSlotTest, PostedTexts) {
  struct Case {
    int error;
    const char *token;
    int position;
    const char *text;
  } cases[] = {
      {4, "", 0, "Syntax error"},  // no token: the plain message
      {4, "*", 0, "Unexpected * here"},
      {4, "*", 3, "Line 3: Unexpected * here"},
      {2, "*", 7, "Line 7: Missing )"},  // the token only for error 4
      {-1, "", 0, "The script could not be compiled"},
  };
  for (const Case &c : cases) {
    SetUp();
    compile_error = static_cast<int16_t>(c.error);
    std::strcpy(formula_token.text, c.token);
    post_compile_error(c.position);
    EXPECT_EQ(pending_error.pending_code, c.error) << c.text;
    EXPECT_EQ(posted(), c.text);
  }
}

TEST_F(CompileErrorSlotTest, LongTokenIsCutSoTheTextFits) {
  std::string token(TOKEN_TEXT_MAX, 'x');
  std::strcpy(formula_token.text, token.c_str());
  compile_error = 4;
  post_compile_error(12345);
  std::string text = posted();
  const std::string prefix = "Line 12345: Unexpected ";
  ASSERT_LE(text.size(), 255u);
  EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
  // The token ends 255 - prefix - message characters in, and what the
  // message puts after it survives.
  size_t kept = 255 - std::strlen("Line 12345: ") - std::strlen("Unexpected %p here");
  EXPECT_EQ(text, prefix + std::string(kept, 'x') + " here");
}

}  // namespace
