// The statement compiler: small scripts compiled with the built commands
// file, checked by the shape of their code (the instructions in order),
// their tables, the argument items of their commands, and the errors and
// lines of scripts that must fail. Every compiled block passes the
// bytecode verifier.
#include "formula/stmt_compile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/bytecode.h"
#include "formula/keyword_index.h"
#include "formula/lister.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "script/named_events.h"
#include "script/script_object.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

// Compiles small scripts and takes their code apart. compile keeps each successful script in
// scripts_ until TearDown, so a test may hold pointers into the code as long as it runs; shape
// gives the instructions in order and first_command the bytes of one statement.
class StmtCompileTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    keyword_index_build();
  }
  void TearDown() override {
    for (ScriptObject *s : scripts_) free_script(s);
    SheetCellsTest::TearDown();
  }

  static void free_script(ScriptObject *s) {
    // The handlers are dropped before the record is freed, so that no registration points at freed
    // memory.
    if (s->named_handler_count > 0) named_event_drop_script(s);
    std::free(s->code);
    std::free(s->source);
    std::free(s);
  }

  // Compiles `text` (with debugging information when asked); the script,
  // or null with the error in *error and its text in *message.
  ScriptObject *compile(const std::string &text, bool debug = false, int *error = nullptr,
                        std::string *message = nullptr) {
    auto *s = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    s->source_length = static_cast<int32_t>(text.size() + 1);
    s->source = static_cast<char *>(mem_alloc_raw(text.size() + 1));
    std::memcpy(s->source, text.c_str(), text.size() + 1);
    if (debug) s->flags |= 0x8000;
    // Cleared first so that the error read below belongs to this compile, and again after the copy
    // so that an expected failure does not carry over into the next one.
    pending_error = PendingError{};
    int ok = script_compile(s);
    if (error) *error = pending_error.pending_code;
    if (message)
      message->assign(reinterpret_cast<const char *>(pending_error.text + 1),
                      pending_error.text[0]);
    pending_error = PendingError{};
    if (!ok) {
      // A failed script is freed at once and stays out of scripts_, or TearDown would free it
      // again.
      free_script(s);
      return nullptr;
    }
    scripts_.push_back(s);
    return s;
  }

  // The extended opcodes of the code part (up to the tables), after
  // checking it with the verifier.
  static std::vector<int> shape(const ScriptObject *s) {
    std::vector<int> ops;
    size_t length = static_cast<size_t>(s->extern_names_offset);
    EXPECT_EQ(bytecode_verify(s->code, length, BYTECODE_SCRIPT, nullptr, nullptr), BYTECODE_OK);
    for (size_t at = 0; at < length;) {
      BytecodeInstr in{};
      size_t n = bytecode_decode(s->code + at, length - at, &in);
      if (n == 0) break;
      // An instruction of a page (first byte 241 or 254) appears here as one number, the page's
      // base plus its second byte.
      ops.push_back(in.op);
      at += n;
    }
    return ops;
  }

  // The command bytes of the first statement (after 253 and its length).
  static std::vector<uint8_t> first_command(const ScriptObject *s) {
    const uint8_t *code = s->code;
    while (*code != OP_STATEMENT) code += bytecode_instruction_size(code);
    // The length byte counts itself but not the opcode: length 3 covers itself and a command of
    // two bytes, from code + 2 up to code + 4.
    return std::vector<uint8_t>(code + 2, code + code[1] + 1);
  }

  std::vector<ScriptObject *> scripts_;
};

using Ops = std::vector<int>;
constexpr int PAGE241_ID4 = OP_PAGE241_BASE + 4;

TEST_F(StmtCompileTest, CodeShapes) {
  struct Case {
    const char *source;
    Ops shape;
  };
  // In these shapes 24 is a number, 26 a variable, 244 a store, 253 a statement, 242 a jump if
  // false, 29 a jump and 252 the end of a run. A SWITCH with a subject has 247 and 248 around its
  // tests, the 248 on the matching and the failing way alike; one without a subject has neither. A
  // FOR writes limit and step twice, on either side of the first 29: with STEP -1 the pair 24 50
  // is there both times.
  const Case cases[] = {
      {"PUT 1 INTO A1\rPUT 2 INTO A2", {253, 253, 252}},
      {"DECLARE x\rx = 1 + 2", {24, 42, 244, 252}},
      {"DECLARE x\rLET x = 5;", {24, 244, 252}},
      {"DECLARE x\rIF x > 1\rx = 2\rELSE\rx = 3\rEND IF",
       {26, 24, 58, 242, 24, 244, 29, 24, 244, 252}},
      {"DECLARE x\rIF x\rx = 2\rELSEIF x < 3\rx = 4\rEND IF",
       {26, 242, 24, 244, 29, 26, 24, 60, 242, 24, 244, 252}},
      {"DECLARE x\rWHILE x < 3\rx = x + 1\rEND WHILE", {26, 24, 60, 242, 26, 42, 244, 29, 252}},
      {"DECLARE i\rFOR i = 1 TO 3\rPUT i INTO A1\rEND FOR",
       {24, 244, 24, 24, 29, 24, 24, 247, 26, 46, 244, 26, 245, 253, 29, 252}},
      {"DECLARE i\rFOR i = 3 TO 1 STEP -1\rEND FOR",
       {24, 244, 24, 24, 50, 29, 24, 24, 50, 247, 26, 46, 244, 26, 245, 29, 252}},
      {"DECLARE x\rSWITCH x\rCASE 1\rPUT 1 INTO A1\rOTHERWISE\rPUT 2 INTO A1\rEND SWITCH",
       {26, 247, 24, 57, 242, 248, 253, 29, 248, 253, 252}},
      {"DECLARE x\rSWITCH x\rCASE 1\rPUT 1 INTO A1\rEND SWITCH",
       {26, 247, 24, 57, 242, 248, 253, 29, 248, 252}},
      {"DECLARE x\rSWITCH\rCASE x > 1\rPUT 1 INTO A1\rEND SWITCH", {26, 24, 58, 242, 253, 252}},
      {"DECLARE x\rSWITCH x\rEND SWITCH", {26, 248, 252}},
      {"CALL f(1)\rPROCEDURE f(a)\rRETURN a * 2\rEND PROCEDURE",
       {24, 27, 249, 248, 252, 246, 26, 44, 250, 251, 252}},
      {"PROCEDURE g()\rDECLARE t\rt = 1\rEXIT PROCEDURE\rEND PROCEDURE",
       {252, 246, 24, 244, 251, 251, 252}},
      {"DECLARE x\rWHILE 1\rIF x\rEXIT WHILE\rEND IF\rCONTINUE WHILE\rEND WHILE",
       {24, 242, 26, 242, 29, 29, 29, 252}},
      {"ON CLICK\rPUT 1 INTO A1\rEXIT CLICK\rEND CLICK", {252, 246, 253, 251, 251, 252}},
      {"EXIT SCRIPT", {252, 252}},
      {"RECALCULATE\rRECALCULATE PENDING", {253, 253, 252}},
  };
  for (const Case &c : cases) {
    int error = 0;
    ScriptObject *s = compile(c.source, false, &error);
    ASSERT_NE(s, nullptr) << c.source << " error " << error;
    EXPECT_EQ(shape(s), c.shape) << c.source;
    EXPECT_EQ(s->version, SCRIPT_VERSION_CURRENT);
  }
}

TEST_F(StmtCompileTest, JumpsLandWhereTheBlocksSay) {
  ScriptObject *s = compile("DECLARE x\rWHILE x < 3\rx = x + 1\rEND WHILE");
  ASSERT_NE(s, nullptr);
  // 26 0 0 | 24 (8) | 60 | 242 d | 26 0 0 | 42 (8) | 244 0 0 | 29 d | 252
  const uint8_t *code = s->code;
  // Instruction sizes up to the field: variable 3, number 9, comparison 1, then the opcode 242, so
  // the field is at 14.
  size_t test_field = 3 + 9 + 1 + 1;
  // From there the field 2, the variable 3, the addition with its constant 9, the store 3 and the
  // opcode 29 lead to 32.
  size_t jump_field = test_field + 2 + 3 + 9 + 3 + 1;
  int16_t to_exit = static_cast<int16_t>(le_get_u16(code + test_field));
  int16_t back = static_cast<int16_t>(le_get_u16(code + jump_field));
  // Displacements count from the field itself: the exit at 34 is reached from 14 by 20. The way
  // back is -32, to the first byte of the condition, so the test runs again before each further
  // pass.
  EXPECT_EQ(code[test_field + to_exit], OP_END_RUN);
  EXPECT_EQ(static_cast<long>(jump_field) + back, 0);
}

TEST_F(StmtCompileTest, ConstantArgumentsAreWrittenAsLiterals) {
  struct Case {
    const char *source;
    std::vector<uint8_t> value;  // the put command's first argument item
  };
  // The form follows the value. 100 is packed in one byte as 0x80 + 100; 200 takes kind 2 with
  // sixteen bits; 40000 is above 32767 and takes kind 5, low byte of 0x9C40 first; -70000 takes
  // kind 4 with 32 bits; 2.5 takes kind 3 as a double. 50 + 50 is worked out while compiling and
  // gives the same byte as 100.
  const Case cases[] = {
      {"PUT 100 INTO A1", {0xE4}},
      {"PUT 200 INTO A1", {2, 200, 0}},
      {"PUT 40000 INTO A1", {5, 0x40, 0x9C}},
      {"PUT -70000 INTO A1", {4, 0x90, 0xEE, 0xFE, 0xFF}},
      {"PUT 2.5 INTO A1", {3, 0, 0, 0, 0, 0, 0, 4, 64}},
      {"PUT \"ab\" INTO A1", {0, 2, 'a', 'b'}},
      {"PUT 50 + 50 INTO A1", {0xE4}},
  };
  for (const Case &c : cases) {
    ScriptObject *s = compile(c.source);
    ASSERT_NE(s, nullptr) << c.source;
    std::vector<uint8_t> command = first_command(s);
    ASSERT_GT(command.size(), c.value.size());
    EXPECT_EQ(command[0], 23);
    EXPECT_EQ(std::vector<uint8_t>(command.begin() + 1, command.begin() + 1 + c.value.size()),
              c.value)
        << c.source;
    // The range: an embedded expression (a reference is no constant).
    EXPECT_EQ(command[1 + c.value.size()], 1) << c.source;
  }
}

TEST_F(StmtCompileTest, VariableArgumentsAreEmbeddedExpressions) {
  ScriptObject *s = compile("DECLARE x\rPUT x INTO A1");
  ASSERT_NE(s, nullptr);
  std::vector<uint8_t> command = first_command(s);
  // 23, kind 1, L = 5: 26 0 0 255
  ASSERT_GE(command.size(), 7u);
  EXPECT_EQ(command[1], 1);
  // The length counts itself: one byte for it, three for the variable and one for the end mark 255
  // make 5.
  EXPECT_EQ(command[2], 5);
  EXPECT_EQ(command[3], OP_VARIABLE);
  EXPECT_EQ(command[6], OP_END);
}

TEST_F(StmtCompileTest, SubCommandsFollowTheSyntax) {
  struct Case {
    const char *source;
    std::vector<uint8_t> command;
  };
  // The first byte is the command number. Small numbers are packed as 0x80 plus the value. A list
  // has its count, then each item followed by 1 when another comes and by 0 at the end. A
  // subscript is an embedded expression even when constant: in a[4] the length 11 covers itself,
  // opcode 24, the eight bytes of 4.0 and 255. A point has a 0 before its two numbers, and 7200 is
  // 0x1C20, low byte first.
  const Case cases[] = {
      {"RECALCULATE", {16, 0}},
      {"recalculate manual", {16, 2, 0}},
      {"RECALCULATE ORDER COLUMNS", {16, 3, 1}},
      {"RECALCULATE PASSES 50", {16, 4, 0x80 + 50}},
      {"RECALCULATE FOREGROUND OFF", {16, 7, 0}},
      {"RECALCULATE LINKS ON", {16, 10, 1}},
      {"NAME DELETE \"x\"", {14, 1, 0, 1, 'x'}},
      {"NAME LABELS TOP", {14, 3, 1}},
      {"QUIT", {4, 0}},
      {"DECLARE a\rARRAY FILL a WITH 1, 2", {48, 0, 0, 0, 0, 2, 0x81, 1, 0x82, 0}},
      {"DECLARE a\rARRAY DIMENSION a[4]",
       {48, 1, 0, 0, 0x11, 0, 1, 11, 24, 0, 0, 0, 0, 0, 0, 0x10, 0x40, 255}},
      {"INTERNATIONAL DECIMAL \",\"", {38, 6, 0, 1, ','}},
      {"international collation mode 1", {38, 15, 0x81}},
      {"INTERNATIONAL DATE 2 PICTURE \"d\"", {38, 0, 0x82, 0, 1, 'd'}},
      {"WINDOW DEFAULT (0, 0) (7200, 4320)", {37, 0, 0x80, 0x80, 0, 2, 0x20, 0x1C, 2, 0xE0, 0x10}},
  };
  for (const Case &c : cases) {
    ScriptObject *s = compile(c.source);
    ASSERT_NE(s, nullptr) << c.source;
    EXPECT_EQ(first_command(s), c.command) << c.source;
  }
}

TEST_F(StmtCompileTest, TablesAreLaidOutForLinking) {
  ScriptObject *s =
      compile("DECLARE total, n\rCALL add(2)\rPROCEDURE add(v)\rtotal = total + v\rEND PROCEDURE");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->global_count, 2);
  EXPECT_EQ(s->procedure_count, 1);
  EXPECT_EQ(s->symbol_count, 3);
  EXPECT_EQ(s->reference_count, 0);
  EXPECT_EQ(s->extern_count, 0);
  EXPECT_EQ(s->globals_init_offset, 0);
  const uint8_t *p = s->code + s->symbols_offset;
  // total: L 6, kind 0, name, index 0
  ASSERT_EQ(p[0], 6);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(p + 2), 5), "total");
  EXPECT_EQ(le_get_u16(p + 7), 0);
  // The length byte counts the kind and the name but neither itself nor the index: 1 + 6 + 2 bytes
  // for total, 1 + 2 + 2 for n.
  p += 9;
  EXPECT_EQ(p[0], 2);  // n
  EXPECT_EQ(le_get_u16(p + 3), 1);
  p += 5;
  // add: L 6, kind 1, one parameter, attributes 0, name, code offset
  ASSERT_EQ(p[0], 6);
  EXPECT_EQ(p[1], 1);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(p + 4), 3), "add");
  uint32_t entry = le_get_u32(p + 7);
  EXPECT_EQ(s->code[entry], OP_ENTRY);
  EXPECT_EQ(s->code[entry + 1], 1);
  EXPECT_EQ(p + 11, s->code + s->code_length);
}

TEST_F(StmtCompileTest, OtherScriptsGoIntoTheReferenceTable) {
  ScriptObject *s = compile("CALL 'Lib':work(1)\rDECLARE x\rx = Lib:count");
  ASSERT_NE(s, nullptr);
  // Lib is named twice, once in quotes, but gets one entry in the names; both references carry its
  // number 0.
  EXPECT_EQ(s->extern_count, 1);
  EXPECT_EQ(s->reference_count, 2);
  const uint8_t *names = s->code + s->extern_names_offset;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(names + 1), names[0]), "Lib");
  const uint8_t *r = s->code + s->references_offset;
  // extern 0, L 7: kind 1, count 1, attributes 0, "work"
  EXPECT_EQ(r[0], 0);
  ASSERT_EQ(r[1], 7);
  EXPECT_EQ(r[2], 1);
  EXPECT_EQ(r[3], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 5), 4), "work");
  // The extern number and the length byte are not counted in the length: 2 + 7 = 9 bytes for work,
  // 2 + 6 = 8 for count, which has a kind but no argument count or attributes.
  r += 9;
  EXPECT_EQ(r[0], 0);
  ASSERT_EQ(r[1], 6);
  EXPECT_EQ(r[2], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(r + 3), 5), "count");
  EXPECT_EQ(r + 8, s->code + s->symbols_offset);
}

TEST_F(StmtCompileTest, HandlersAreRecordedByKind) {
  ScriptObject *s =
      compile("PUT 1 INTO A1\rON CLICK\rDECLARE k\rk = 1\rEND CLICK\rON ERROR\rEND ERROR");
  ASSERT_NE(s, nullptr);
  // Offsets are kept by event number, and CLICK is number 1. 0 means no handler and cannot be
  // mistaken for a real one, since the main code lies at the start.
  int32_t click = s->handler_offsets[1];
  ASSERT_GT(click, 0);
  EXPECT_EQ(s->code[click], OP_ENTRY);
  EXPECT_EQ(s->code[click + 1], 0);  // no arguments
  EXPECT_EQ(s->code[click + 2], 1);  // one local
  EXPECT_GT(s->handler_offsets[SCRIPT_EVENT_ERROR], click);
  EXPECT_EQ(s->handler_offsets[0], 0);
}

TEST_F(StmtCompileTest, DebuggingPutsALineMarkerBeforeEveryStatement) {
  ScriptObject *s = compile("PUT 1 INTO A1\r  PUT 2 INTO A2", true);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(shape(s), (Ops{238, 253, 238, 253, 238, 252}));
  EXPECT_TRUE(s->header_flags & SCRIPT_HDR_DEBUGGABLE);
  const uint8_t *m = s->code;
  EXPECT_EQ(m[2], CALL_KIND_LINE_MARKER);
  EXPECT_EQ(le_get_u32(m + 3), 0u);
  EXPECT_EQ(le_get_u16(m + 9), 13);  // "PUT 1 INTO A1"
  // The fragment length includes the marker, so adding it leads to the next marker; its source
  // offset is 13 + 1 + 2 = 16.
  size_t first = le_get_u16(m + 7);
  EXPECT_EQ(le_get_u32(m + first + 3), 16u);  // after the line end and blanks
  // The final marker stands for the end of the source.
  const uint8_t *last = s->code + s->extern_names_offset - 12;
  // Twelve bytes back from the tables: eleven for the marker and one for the closing 252.
  EXPECT_EQ(last[0], OP_CALL_EXTERNAL);
  EXPECT_EQ(le_get_u32(last + 3), static_cast<uint32_t>(s->source_length - 1));
}

TEST_F(StmtCompileTest, DebuggingEntriesPointAtTheirLocalNames) {
  ScriptObject *s = compile("PROCEDURE f(a, b)\rDECLARE c\rEND PROCEDURE", true);
  ASSERT_NE(s, nullptr);
  const uint8_t *code = s->code;
  size_t at = 0;
  while (code[at] != OP_ENTRY) at += bytecode_instruction_size(code + at);
  // With debugging the count byte has bit 0x80 set, and four more bytes after the local count give
  // the place of the names, counted from the start of the code.
  EXPECT_EQ(code[at + 1], 0x80 | 2);
  EXPECT_EQ(code[at + 2], 1);
  const uint8_t *names = code + le_get_u32(code + at + 3);
  // Each name has a length byte before it, arguments first and then locals. The literals are split
  // because \x01a would be read as a single hex escape.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(names), 6), std::string("\x01"
                                                                               "a\x01"
                                                                               "b\x01"
                                                                               "c",
                                                                               6));
}

TEST_F(StmtCompileTest, ErrorsHaveTheirNumbersAndLines) {
  struct Case {
    const char *source;
    int error;
    int line;  // 0: not checked
  };
  const Case cases[] = {
      {"PUT 1 INTO A1\r\rFROB 3", 4, 3},
      {"END", 50, 1},
      {"PUT 1 INTO A1\rELSE", 28, 2},
      {"CASE 1", 55, 1},
      {"OTHERWISE", 54, 1},
      {"RETURN 1", 43, 1},
      {"IF 1\rPUT 1 INTO A1", 27, 0},
      {"WHILE 1\rPUT 1 INTO A1", 29, 0},
      {"DECLARE i\rFOR i = 1 10\rEND FOR", 57, 2},
      {"DECLARE i\rFOR i = 1 TO 3\r", 37, 0},
      {"PROCEDURE f()\rPUT 1 INTO A1", 42, 0},
      {"IF 1\rPROCEDURE f()\rEND PROCEDURE\rEND IF", 40, 2},
      {"CALL g()", 47, 0},
      {"EXIT WHILE", 48, 1},
      {"CONTINUE WHILE", 31, 1},
      {"ON CLICK\rEND PRESS", 50, 0},
      {"ON NOTHING\rEND NOTHING", 49, 1},
      {"ON CLICK\rEND CLICK\rON CLICK\rEND CLICK", 51, 3},
      {"SWITCH 1\rPUT 1 INTO A1\rEND SWITCH", 53, 1},
      {"SWITCH 1\rOTHERWISE\rCASE 2\rEND SWITCH", 54, 0},
      {"DECLARE x\rLET x 1", 56, 2},
      {"DECLARE x, x", 63, 1},
      {"CALL f(1)\rPROCEDURE f(a, b)\rEND PROCEDURE", 3, 2},
      {"PROCEDURE f()\rEND PROCEDURE\rPROCEDURE f()\rEND PROCEDURE", 63, 3},
      {"DECLARE f\rPROCEDURE f()\rEND PROCEDURE", 63, 2},
      {"PROCEDURE sum()\rEND PROCEDURE", 59, 1},
      {"CALL f(1)\rPROCEDURE f(a) CONTEXT\rEND PROCEDURE", 82, 2},
      {"PUT 1 INTO", 4, 1},
      {"x = 1", 4, 1},
  };
  for (const Case &c : cases) {
    int error = 0;
    std::string message;
    ScriptObject *s = compile(c.source, false, &error, &message);
    EXPECT_EQ(s, nullptr) << c.source;
    EXPECT_EQ(error, c.error) << c.source << ": " << message;
    if (c.line) {
      EXPECT_EQ(message.rfind("Line " + std::to_string(c.line) + ":", 0), 0u)
          << c.source << ": " << message;
    }
  }
}

TEST_F(StmtCompileTest, AnUndefinedProcedureIsNamed) {
  int error = 0;
  std::string message;
  EXPECT_EQ(compile("CALL missing(1)", false, &error, &message), nullptr);
  EXPECT_EQ(error, 47);
  EXPECT_NE(message.find("missing"), std::string::npos) << message;
}

TEST_F(StmtCompileTest, ContextProceduresGetTwoImplicitLocals) {
  ScriptObject *s = compile("PROCEDURE f(a) CONTEXT\rRETURN CallerCell\rEND PROCEDURE");
  ASSERT_NE(s, nullptr);
  const uint8_t *code = s->code;
  size_t at = 0;
  while (code[at] != OP_ENTRY) at += bytecode_instruction_size(code + at);
  EXPECT_EQ(code[at + 1], 3);  // a and the two context arguments
  EXPECT_EQ(code[at + 3], OP_VARIABLE);
  EXPECT_EQ(code[at + 4], 3);  // a local
  // Index 3 with three arguments: locals are numbered from 1.
  EXPECT_EQ(code[at + 5], 3);  // the second implicit one
  const uint8_t *p = s->code + s->symbols_offset;
  EXPECT_EQ(p[3], 0x40);  // the attribute byte
}

TEST_F(StmtCompileTest, CompileStringMakesALinkedExpression) {
  ValueRecord result{};
  ScriptObject *e = compile_string("1 + 2", &result);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->version, SCRIPT_VERSION_CURRENT);
  EXPECT_EQ(e->code[0], OP_NUMBER);
  // An expression ends in OP_END, where a script's main code ends in OP_END_RUN.
  EXPECT_EQ(e->code[e->extern_names_offset - 1], OP_END);
  EXPECT_TRUE(e->flags & SCRIPT_LINKED);
  compiled_expr_free(&e);
  EXPECT_EQ(e, nullptr);

  struct Case {
    const char *text;
    int16_t tag;
    int error;
  };
  // Null comes back in each of these cases, so the tag of the value tells them apart: empty text
  // is a plain number without error, and the others carry their error number in the value.
  const Case cases[] = {{"", VAL_NUMBER, 0},
                        {"1 2", VAL_ERROR, 4},
                        {"1 +", VAL_ERROR, 4},
                        {"nothing(1)", VAL_ERROR, 47}};
  for (const Case &c : cases) {
    ValueRecord value{};
    EXPECT_EQ(compile_string(c.text, &value), nullptr) << c.text;
    EXPECT_EQ(value.tag, c.tag) << c.text;
    if (c.tag == VAL_ERROR) {
      EXPECT_EQ(value.error, c.error) << c.text;
    }
  }
  // Without a value record the error is left pending instead, and empty text, no error above,
  // becomes error 96.
  pending_error = PendingError{};
  EXPECT_EQ(compile_string("", nullptr), nullptr);
  EXPECT_EQ(pending_error.pending_code, 96);
  pending_error = PendingError{};
  EXPECT_EQ(compile_string("1 2", nullptr), nullptr);
  EXPECT_EQ(pending_error.pending_code, 4);
  pending_error = PendingError{};
}

TEST_F(StmtCompileTest, LongCommandsTakeTheLongStatementForm) {
  // The command number, the text's kind and length and 250 letters make 253 bytes before the range
  // is added, so the total no longer fits a length of one byte.
  std::string text(250, 'x');
  ScriptObject *s = compile("PUT \"" + text + "\" INTO A1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(shape(s), (Ops{243, 252}));
  uint16_t length = le_get_u16(s->code + 1);
  EXPECT_EQ(s->code[length + 1], OP_END_RUN);  // the length counts its own two bytes
  EXPECT_EQ(s->code[3], 23);
  EXPECT_EQ(s->code[4], 0);  // the text item
  EXPECT_EQ(s->code[5], 250);
}

TEST_F(StmtCompileTest, AJumpBeyondSixteenBitsIsError133) {
  std::string body;
  // 4000 statements of more than eight bytes each exceed 32767 bytes, the farthest a signed
  // sixteen-bit jump field reaches.
  for (int i = 0; i < 4000; i++) body += "PUT 1 INTO A1\r";
  int error = 0;
  EXPECT_EQ(compile("WHILE 1\r" + body + "END WHILE", false, &error), nullptr);
  EXPECT_EQ(error, 133);
  // The same statements outside a block need no jump.
  EXPECT_NE(compile(body), nullptr);
}

TEST_F(StmtCompileTest, BlocksNestOnlySoDeep) {
  std::string deep;
  // None of these blocks is closed, so error 11 in place of 27 shows that the depth limit stops
  // the compile before the end of the text is reached.
  for (int i = 0; i < 1000; i++) deep += "IF 1\r";
  int error = 0;
  EXPECT_EQ(compile(deep, false, &error), nullptr);
  EXPECT_EQ(error, 11);
  std::string nested;
  for (int i = 0; i < 50; i++) nested = "WHILE 0\r" + nested + "END WHILE\r";
  EXPECT_NE(compile(nested), nullptr);
}

TEST_F(StmtCompileTest, NamedEventHandlersAreRegistered) {
  ScriptObject *s =
      compile("ON EVENT tick\rPUT 1 INTO A1\rEND EVENT\rON EVENT \"two words\"\rEND EVENT");
  ASSERT_NE(s, nullptr);
  // An event name may be a bare word or quoted text; each handler has its own entry and end in the
  // code, 246 to 251.
  EXPECT_EQ(s->named_handler_count, 2);
  EXPECT_EQ(shape(s), (Ops{252, 246, 253, 251, 246, 251, 252}));
  int error = 0;
  EXPECT_EQ(compile("ON EVENT +\rEND EVENT", false, &error), nullptr);
  EXPECT_EQ(error, 49);
}

TEST_F(StmtCompileTest, ModuleFunctionsRegisterOnlyWhileAScriptCompiles) {
  EXPECT_EQ(register_module_function("Quotes", "last", 1), nullptr);
}

// A statement syntax of the test's own, installed over the built one for
// the statements the data does not have yet: the data loop's commands and
// every argument kind.
class OwnSyntaxTest : public StmtCompileTest {
 protected:
  void SetUp() override {
    StmtCompileTest::SetUp();
    // The struct is copied whole and put back in TearDown; its pointers lead to the built tables,
    // which are left untouched.
    saved_ = commands_file;
    const char *words[] = {"CURSOR", "OPEN", "CLOSE",  "FETCH", "DRAW",   "SETVAR",
                           "ANY",    "LIST", "TRIPLE", "SLICE", "ELEMENT"};
    for (const char *w : words) {
      offsets_.push_back(static_cast<uint16_t>(texts_.size()));
      texts_.insert(texts_.end(), w, w + std::strlen(w) + 1);
    }
    // A word node: the word's number, the first of the nodes that may follow it and how many there
    // are.
    auto kw = [](int n, int index, int count) {
      return SyntaxNode{static_cast<uint16_t>(n), static_cast<uint16_t>(index),
                        static_cast<uint16_t>(count)};
    };
    // A literal node adds its byte to the command and goes on to one further node.
    auto lit = [](int byte, int index) {
      return SyntaxNode{static_cast<uint16_t>(SYNTAX_LITERAL | byte), static_cast<uint16_t>(index),
                        1};
    };
    // An argument node ends the syntax; its second field is then the command number and no longer
    // a node.
    auto arg = [](int kind, int command) {
      return SyntaxNode{static_cast<uint16_t>(SYNTAX_ARGUMENT | SYNTAX_END | kind),
                        static_cast<uint16_t>(command), 0};
    };
    // Links are positions in this list, so a node put in the middle shifts the targets of others.
    // CURSOR FETCH goes 0, 10, 13, 14: the literal writes 2, and node 14 takes the text and names
    // command 52, which gives 52, 2 and the text.
    nodes_ = {
        kw(0, 8, 3),    // 0 CURSOR: OPEN, CLOSE, FETCH
        kw(4, 15, 1),   // 1 DRAW <arg 3>
        kw(5, 16, 1),   // 2 SETVAR <arg 5>
        kw(6, 17, 1),   // 3 ANY <arg 10>
        kw(7, 18, 1),   // 4 LIST <args 0>
        kw(8, 19, 1),   // 5 TRIPLE <arg 4>
        kw(9, 20, 1),   // 6 SLICE <arg 8>
        kw(10, 21, 1),  // 7 ELEMENT <arg 6>
        kw(1, 11, 1),   // 8 OPEN
        kw(2, 12, 1),   // 9 CLOSE
        kw(3, 13, 1),   // 10 FETCH
        lit(0, 14),     // 11
        lit(1, 14),     // 12
        lit(2, 14),     // 13
        arg(0, 52),     // 14
        arg(3, 36),     // 15
        arg(5, 48),     // 16
        arg(10, 48),    // 17
        SyntaxNode{static_cast<uint16_t>(SYNTAX_ARGUMENT | SYNTAX_END | SYNTAX_ARG_LIST), 44, 0},
        arg(4, 36),  // 19
        arg(8, 48),  // 20
        arg(6, 48),  // 21
    };
    CommandsFile &f = commands_file;
    // The file takes pointers into the three vectors, so none of them may grow from here on.
    f.keyword_offsets = offsets_.data();
    f.keyword_texts = texts_.data();
    f.header[CMDH_KEYWORD_COUNT] = static_cast<uint16_t>(offsets_.size());
    f.syntax_nodes = nodes_.data();
    f.header[CMDH_NODE_COUNT] = static_cast<uint16_t>(nodes_.size());
    f.header[CMDH_ROOT_COUNT] = 8;
  }
  void TearDown() override {
    // The built tables return before the vectors are destroyed, or commands_file would point at
    // freed memory.
    commands_file = saved_;
    StmtCompileTest::TearDown();
  }

 private:
  CommandsFile saved_{};
  std::vector<uint16_t> offsets_;
  std::vector<char> texts_;
  std::vector<SyntaxNode> nodes_;
};

TEST_F(OwnSyntaxTest, ADataLoopOpensFetchesAndCloses) {
  ScriptObject *s = compile("QUERY \"q\"\rDRAW (1, 2)\rEND QUERY");
  ASSERT_NE(s, nullptr);
  const int fetched = OP_PAGE241_BASE + 4;
  EXPECT_EQ(shape(s), (Ops{253, fetched, 56, 242, 253, fetched, 56, 242, 253, 29, 253, 252}));
  // open, fetch, close: command 52 with its sub-command and the text
  const uint8_t *code = s->code;
  EXPECT_EQ(std::vector<uint8_t>(code + 2, code + 6), (std::vector<uint8_t>{52, 0, 0, 1}));
  const uint8_t *first_test = code + code[1] + 1;
  // The test takes two bytes for the page instruction, one for 56 and three for the jump, whose
  // field is therefore at + 4.
  const uint8_t *fetch = first_test + 6;
  EXPECT_EQ(fetch[3], 2);  // FETCH
  const uint8_t *second_test = fetch + fetch[1] + 1;
  // Counted back from the end: 1 byte for 252 and 7 for the close statement, which is opcode,
  // length, 52, 1 and the three bytes of the text.
  const uint8_t *close = s->code + s->extern_names_offset - 1 - 7;
  EXPECT_EQ(close[0], OP_STATEMENT);
  EXPECT_EQ(close[3], 1);  // CLOSE
  // The fetch test leaves for the closing command, the open test for its end.
  EXPECT_EQ(second_test + 4 + static_cast<int16_t>(le_get_u16(second_test + 4)), close);
  // A query that did not open is not closed: its test jumps past the seven bytes of the closing
  // command.
  EXPECT_EQ(first_test + 4 + static_cast<int16_t>(le_get_u16(first_test + 4)), close + 7);
}

TEST_F(OwnSyntaxTest, ArgumentKinds) {
  struct Case {
    const char *source;
    std::vector<uint8_t> command;  // empty: only the first bytes are checked below
    int error;
  };
  // DRAW puts 0 before a plain point and 1 before one with +; 300 is 2, 0x2C, 1, low byte first. A
  // subscript descriptor starts with 0x11 for one subscript and 0x12 for two. A * in SLICE has no
  // expression of its own, only the mark 0x04 in the next byte, so v[1, *] embeds just the 1.
  // Exactly one * is wanted, hence 1307 for none and 1308 for two.
  const Case cases[] = {
      {"DRAW (1, 2)", {36, 0, 0x81, 0x82}, 0},
      {"DRAW +(1, 300)", {36, 1, 0x81, 2, 0x2C, 1}, 0},
      {"TRIPLE (1, 2, 3)", {36, 0, 0x81, 0x82, 0x83}, 0},
      {"DRAW 1, 2", {}, 1},
      {"DRAW (1 2)", {}, 3},
      {"DRAW (1, 2", {}, 2},
      {"DECLARE v\rSETVAR v", {48, 0, 0, 0}, 0},
      {"SETVAR 5", {}, 4},
      {"DECLARE v\rANY v", {48, 0, 0, 0, 0}, 0},
      {"LIST 1, 2, 3", {44, 3, 0x81, 1, 0x82, 1, 0x83, 0}, 0},
      {"LIST 7", {44, 1, 0x87, 0}, 0},
      {"DECLARE v\rSETVAR v[1]", {}, 1350},
      {"DECLARE v\rELEMENT v", {48, 0, 0}, 0},
      {"DECLARE v\rELEMENT v[2]",
       {48, 0, 0, 0x11, 0, 1, 11, 24, 0, 0, 0, 0, 0, 0, 0, 0x40, 255},
       0},
      {"DECLARE v\rELEMENT v[1..2]", {}, 1309},
      {"DECLARE v\rSLICE v", {48, 0, 0, 0}, 0},
      {"DECLARE v\rSLICE v[1, *]",
       {48, 0, 0, 0x12, 0x04, 1, 11, 24, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 255},
       0},
      {"DECLARE v\rSLICE v[1]", {}, 1307},
      {"DECLARE v\rSLICE v[*, *]", {}, 1308},
  };
  for (const Case &c : cases) {
    int error = 0;
    std::string message;
    ScriptObject *s = compile(c.source, false, &error, &message);
    EXPECT_EQ(error, c.error) << c.source << ": " << message;
    if (c.error) {
      EXPECT_EQ(s, nullptr) << c.source;
      continue;
    }
    ASSERT_NE(s, nullptr) << c.source;
    EXPECT_EQ(first_command(s), c.command) << c.source;
  }
  // A variable in an expression is the expression.
  ScriptObject *s = compile("DECLARE v\rANY v + 1");
  ASSERT_NE(s, nullptr);
  std::vector<uint8_t> command = first_command(s);
  EXPECT_EQ(command[1], 1);  // an embedded expression
}

// Scripts come from files: any text either compiles to code the verifier
// accepts or fails with an error, never a crash or a leak.
TEST_F(StmtCompileTest, RandomScriptsCompileSoundlyOrFail) {
  const char *pieces[] = {
      "IF",   "WHILE",  "SWITCH",      "FOR",       "PROCEDURE", "EXIT",   "CONTINUE", "END",
      "ELSE", "ELSEIF", "CASE",        "OTHERWISE", "RETURN",    "LET",    "DECLARE",  "ON",
      "TO",   "STEP",   "CALL",        "SCRIPT",    "CONTEXT",   "QUERY",  "CLICK",    "EVENT",
      "PUT",  "INTO",   "RECALCULATE", "x",         "y",         "f(",     "g(",       "Lib:",
      "'",    "\"",     "(",           ")",         "[",         "]",      ",",        ";",
      "=",    "+",      "1",           "2.5",       "A1",        "B2:C3",  "\r",       "{",
      "}",    ":",      "..",          "*",         "?",         "PASSES", "NAME"};
  const size_t count = sizeof pieces / sizeof pieces[0];
  // A fixed seed makes every run try the same 6000 texts, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    // Unsigned arithmetic wraps by definition, and the upper bits are used because the low bits of
    // such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int round = 0; round < 6000; round++) {
    std::string text;
    int n = 1 + static_cast<int>(next() % 24);
    for (int i = 0; i < n; i++) {
      if (next() % 8 == 0) {
        text += static_cast<char>(1 + next() % 255);  // any byte but NUL
      } else {
        text += pieces[next() % count];
      }
      text += next() % 3 ? " " : "\r";
    }
    bool debug = next() % 2;
    ScriptObject *s = compile(text, debug);
    if (s != nullptr) shape(s);  // verified there
  }
}

TEST_F(StmtCompileTest, GlobalArraysAreMadeByTheInitialisationCode) {
  ScriptObject *s =
      compile("DECLARE a[3]\rPUT a[1] INTO A1\rPROCEDURE f()\rDECLARE b[2]\rEND PROCEDURE");
  ASSERT_NE(s, nullptr);
  ASSERT_GT(s->globals_init_offset, 0);
  // The extent 3 is a number in 9 bytes, then come the two-byte array instruction and its two-byte
  // descriptor, so the store is at 13, its kind at 14 and the end at 16.
  const uint8_t *init = s->code + s->globals_init_offset;
  EXPECT_EQ(init[0], OP_NUMBER);
  EXPECT_EQ(init[9], OP_PAGE254);
  EXPECT_EQ(init[10], static_cast<int>(OP_ARRAY_NEW) - OP_PAGE254_BASE);
  EXPECT_EQ(init[13], OP_STORE);
  EXPECT_EQ(init[14], 0);  // a global
  EXPECT_EQ(init[16], OP_END_RUN);
  // The local array is made when the procedure is entered: 24, 422, 244 3 1.
  EXPECT_EQ(shape(s),
            (Ops{253, 252, 246, 24, OP_ARRAY_NEW, 244, 251, 252, 24, OP_ARRAY_NEW, 244, 252}));
}

// Making an array carries the subscript descriptor alone: the verifier,
// the stepping and the lister agree with the compiler over it.
TEST_F(StmtCompileTest, DeclaredArraysStepAndListBack) {
  ScriptObject *s = compile("DECLARE a[3], b[2, 4], c[1, 2, 5]\rPUT a[1] INTO A1");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(shape(s), (Ops{253, 252, 24, OP_ARRAY_NEW, 244, 24, 24, OP_ARRAY_NEW, 244, 24, 24, 24,
                           OP_ARRAY_NEW, 244, 252}));
  // Each extent list up to its store, ended as a formula, lists back.
  const char *expected[] = {"[3]", "[2,4]", "[1,2,5]"};
  // The initialisation code is walked once: each round copies the instructions up to a store, then
  // steps over the store to the next array's extents.
  const uint8_t *at = s->code + s->globals_init_offset;
  for (const char *text : expected) {
    std::vector<uint8_t> code;
    while (*at != OP_STORE) {
      size_t n = bytecode_instruction_size(at);
      ASSERT_GT(n, 0u);
      code.insert(code.end(), at, at + n);
      at += n;
    }
    at += bytecode_instruction_size(at);
    code.push_back(OP_END);
    char out[64];
    ASSERT_GE(list_code(doc_, code.data(), code.size(), out, sizeof out), 0) << text;
    EXPECT_STREQ(out, text);
  }
}

TEST_F(StmtCompileTest, ACountedLoopOverAnElementLoadsTheElement) {
  ScriptObject *s = compile("DECLARE a[2]\rFOR a[1] = 1 TO 2\rEND FOR");
  ASSERT_NE(s, nullptr);
  // The shape of a loop over a plain variable, with each store turned into 24 OP_ARRAY_STORE and
  // each load into 24 OP_ARRAY_LOAD: the subscript is pushed anew every time. The last four
  // instructions are the initialisation code that makes the array.
  EXPECT_EQ(shape(s), (Ops{24,
                           24,
                           OP_ARRAY_STORE,
                           24,
                           24,
                           29,
                           24,
                           24,
                           247,
                           24,
                           OP_ARRAY_LOAD,
                           46,
                           24,
                           OP_ARRAY_STORE,
                           24,
                           OP_ARRAY_LOAD,
                           245,
                           29,
                           252,
                           24,
                           OP_ARRAY_NEW,
                           244,
                           252}));
}

}  // namespace
