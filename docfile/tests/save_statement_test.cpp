// The SAVE statement's words and the command bytes they make, and the
// save texts the program runs as script text: each compiles against the
// vocabulary, also with hostile names inserted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/opcodes.h"
#include "docfile/save_document.h"
#include "formula/bytecode.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "foundation/tests/pstr_util.h"
#include "script/script_use.h"
#include "sheetwin/tests/script_window_fixture.h"

namespace {

// The keyword messages of the save dialogs' rows.
const int kDialogKeywords[] = {1049, 1051, 1052, 1053, 1054, 1055,
                               1056, 1057, 1058, 1059, 1060, 8600};

// Each name holds characters that mean something to the script language or to a format string:
// quote marks, a semicolon followed by words that are themselves a statement, braces, a carriage
// return, a backslash and `%s%d`. Put into a statement unquoted, they could end the string early
// or change what follows it.
const std::vector<std::string> kHostileNames = {
    "it's \"quoted\".txt", "semi;colon SAVE CLOSE QUIETLY.txt",
    "brace {comment}.txt", "line\rbreak.txt",
    "back\\slash%s%d.txt",
};

// Compiles one text at a time through `command` and compares the bytes of its first statement. The
// fixture owns each compiled script until the test ends.
class SaveStatementTest : public ScriptWindowTest {
 protected:
  void TearDown() override {
    // The scripts go before the base fixture is torn down. `script_release` gets the address of
    // the loop's copy, so the vector's own entries are not updated and must not be used
    // afterwards.
    for (ScriptObject *s : scripts_) script_release(&s);
    ScriptWindowTest::TearDown();
  }

  // The command bytes of the first statement of `text` (the command number
  // first); empty when it does not compile.
  std::vector<uint8_t> command(const std::string &text) {
    ScriptObject *s = compile_script_text(text);
    if (s == nullptr) return {};
    scripts_.push_back(s);
    // Steps over whole instructions, so an operand byte that happens to equal `OP_STATEMENT` is
    // not taken for one. The text must hold a statement, since only that opcode ends the walk.
    const uint8_t *code = s->code;
    while (*code != OP_STATEMENT) code += bytecode_instruction_size(code);
    // The byte after the opcode counts one more than the bytes returned: a count of 3 gives
    // `code[2]` and `code[3]`, such as {1, 1} for SAVE CLOSE QUIETLY.
    return std::vector<uint8_t>(code + 2, code + code[1] + 1);
  }

  std::vector<ScriptObject *> scripts_;
};

// Only the leading bytes are compared, so operands such as the file name may follow. After
// subcommands 4 and 14 the third byte is the file format, with the same codes in both: CSV is 8
// and COPY is 7.
TEST_F(SaveStatementTest, TheWordsSelectTheSubcommands) {
  struct Case {
    const char *text;
    std::vector<uint8_t> prefix;
  } cases[] = {
      {"SAVE", {1, 2}},
      {"SAVE CLOSE", {1, 0}},
      {"SAVE CLOSE QUIETLY", {1, 1}},
      {"SAVE AND CLOSE", {1, 12}},
      {"SAVE DIALOG", {1, 3}},
      {"SAVE AS \"a.vls\"", {1, 4, 0}},
      {"SAVE AS DIF \"a\"", {1, 4, 1}},
      {"SAVE AS WKS \"a\"", {1, 4, 2}},
      {"SAVE AS WK1 \"a\"", {1, 4, 3}},
      {"SAVE AS TEXT \"a\"", {1, 4, 4}},
      {"SAVE AS SYLK \"a\"", {1, 4, 5}},
      {"SAVE AS EXCEL \"a\"", {1, 4, 6}},
      {"SAVE AS CSV \"a\"", {1, 4, 8}},
      {"SAVE AS HTML \"a\"", {1, 4, 9}},
      {"SAVE COPY \"3\" AS \"a\"", {1, 4, 7}},
      {"SAVE AND CLOSE AS CSV \"a\"", {1, 14, 8}},
      {"SAVE AND CLOSE COPY \"2\" AS \"a\"", {1, 14, 7}},
      {"SAVE RENAME \"a\"", {1, 5}},
      {"SAVE MODIFIED ON", {1, 9, 1}},
      {"SAVE MODIFIED OFF", {1, 9, 0}},
      {"SAVE WINDOW", {1, 11, 0, 0}},
      {"SAVE WINDOW LETTERS \"x\"", {1, 11, 0, 3}},
      {"SAVE WINDOW AS \"a\"", {1, 11, 1}},
      {"SAVE WINDOW COPY \"2\" AS \"a\" RECTANGLE (0, 0) (10, 10)", {1, 11, 2}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = command(c.text);
    // A text that does not compile gives no bytes and stops here, before the range below could run
    // past the end.
    ASSERT_GE(bytes.size(), c.prefix.size()) << c.text;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix)
        << c.text;
  }
}

TEST_F(SaveStatementTest, TheCloseTextCompilesWithEveryName) {
  for (const std::string &name : kHostileNames) {
    LenString quoted[PSTR_MAX_LEN + 2];
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(script_quote_pstr(to_pstr(name, buf), quoted), 1);
    char text[2 * PSTR_MAX_LEN];
    format_text(text, sizeof text, msg_cstr(MSG_SAVE_CLOSE_TEXT), quoted);
    // The whole statement is compared, not a prefix, so a name that added or altered bytes in it
    // would fail.
    EXPECT_EQ(command(text), (std::vector<uint8_t>{1, 1})) << name;
  }
}

TEST_F(SaveStatementTest, EveryDialogCommandCompilesWithEveryName) {
  for (int keywords : kDialogKeywords) {
    for (const std::string &name : kHostileNames) {
      char text[2 * PSTR_MAX_LEN];
      LenString buf[PSTR_MAX_LEN + 2];
      ASSERT_EQ(save_dialog_command(keywords, to_pstr(name, buf), text, sizeof text), 1);
      std::vector<uint8_t> bytes = command(text);
      ASSERT_GE(bytes.size(), 2u) << text;
      // 1 and 4 are the bytes that begin the SAVE AS and SAVE COPY forms in the table above.
      EXPECT_EQ(bytes[0], 1) << text;
      EXPECT_EQ(bytes[1], 4) << text;
    }
  }
}

// The first name fails with the full-size buffer because of its 200 quote marks, the second
// because 12 bytes cannot hold the command. Both must leave an empty text, as a shortened command
// might still compile and do something else.
TEST_F(SaveStatementTest, ADialogCommandThatWouldBeCutIsRefused) {
  char text[2 * PSTR_MAX_LEN];
  LenString buf[PSTR_MAX_LEN + 2];
  EXPECT_EQ(save_dialog_command(1056, to_pstr(std::string(200, '"'), buf), text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(save_dialog_command(1056, to_pstr("short", buf), text, 12), 0);
  EXPECT_STREQ(text, "");
}

}  // namespace
