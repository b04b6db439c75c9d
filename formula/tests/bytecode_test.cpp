/*
 * Checks the bytecode layer of the formula engine from the bottom up: the opcode table, the
 * written forms of opcodes, the stepping over instructions, and the verifier that decides which
 * blocks may run. The fixture parses the text table once per suite, packs it into the commands
 * file's two blocks and points the global commands_file at a private copy for the length of a
 * test. Cases are assembled with the chaining Code builder and mostly go through verify_exact,
 * which compares the fault and, for refused code, its offset. The last test ties the parts
 * together: it mutates known blocks, verifies them in both modes, steps through what was accepted
 * and evaluates accepted formulas as a cell.
 */
#include "formula/bytecode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formula/cmdfile.h"
#include "formula/dep_walk.h"
#include "formula/value_stack.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "sheet/cell_store.h"
#include "sheet/range_walk.h"
#include "sheet/tests/model_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The opcode table source, read as the build tool reads it, installed as the
// loaded commands file's opcode blocks for the tests.

struct OpcodeRow {
  // The numeric fields are plain ints, wider than the single bytes they are packed into, so that
  // SourceRowsAreSortedAndInRange can still see a value outside 0 to 255 after parsing.
  int number;
  std::string name;
  int op_class, min_args, max_args, flags, aux;
  // One of three letters: 'f' puts the name among the functions and 'o' among the operators when
  // names are checked for clashes, '-' leaves it out of that check.
  char table;
};

// A second name of a function ("alias NAME NUMBER").
struct OpcodeAlias {
  std::string name;
  int number;
};

// The source tree's own path: a compiler cache may make __FILE__ relative.
std::string opcode_source_path() { return VORLA_SOURCE_DIR "/data/opcodes.txt"; }

// Splits a row into fields: blank-separated, a field may be "quoted" with
// doubled quotes inside; a # outside quotes starts a comment.
bool split_fields(const std::string &line, std::vector<std::string> *fields) {
  // Returns false only for a quote that is never closed. Fields are appended, so the caller passes
  // an empty vector. A line of blanks or of comment alone succeeds with no fields, and 5 "a""b" #
  // x yields the two fields 5 and a"b.
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    // The # is looked for only where a field would begin; inside an unquoted field it is an
    // ordinary character, so 12#x stays one field.
    if (i == line.size() || line[i] == '#') return true;
    std::string field;
    // A quoted field may be empty and is still pushed, which keeps the positions of the fields
    // after it. The closing quote ends the field even with no blank behind it.
    if (line[i] == '"') {
      for (i++;; i++) {
        if (i == line.size()) return false;
        if (line[i] == '"') {
          // Of a doubled quote one is kept: this i++ passes the first and the loop's own i++ the
          // second. A single quote falls through and closes the field.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            i++;
            continue;
          }
          i++;
          break;
        }
        field += line[i];
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') field += line[i++];
    }
    fields->push_back(field);
  }
}

// Base 0 lets the source write decimal, 0x hexadecimal or, with a leading 0, octal: "010" is 8.
// Text without digits makes stol throw, and trailing characters as in "12x" are caught by
// comparing the count of characters used, so the callers handle every bad number as an exception.
int parse_number(const std::string &s) {
  size_t used = 0;
  long v = std::stol(s, &used, 0);
  if (used != s.size()) throw std::invalid_argument(s);
  return static_cast<int>(v);
}

// Stops at the first bad line, describes it in *problem and returns the rows read so far. An
// untouched *problem is the only sign of success, so callers must test it before they rely on the
// rows.
std::vector<OpcodeRow> read_opcode_source(std::vector<OpcodeAlias> *aliases, std::string *problem) {
  std::ifstream in(opcode_source_path());
  std::vector<OpcodeRow> rows;
  if (!in) {
    *problem = "cannot open " + opcode_source_path();
    return rows;
  }
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    line_no++;
    std::vector<std::string> f;
    if (!split_fields(line, &f)) {
      *problem = "unterminated quote at line " + std::to_string(line_no);
      return rows;
    }
    if (f.empty()) continue;
    // Aliases are told apart by their first field before the row shape is checked, since their
    // three fields would fail it.
    if (f[0] == "alias") {
      try {
        if (f.size() != 3) throw std::invalid_argument(f[0]);
        aliases->push_back({f[1], parse_number(f[2])});
      } catch (const std::exception &) {
        *problem = "bad alias at line " + std::to_string(line_no);
        return rows;
      }
      continue;
    }
    // The order of the tests matters: the field count comes first because f[7] must exist, and the
    // length of f[7] before its first character is read. A ninth field is accepted and not stored.
    if ((f.size() != 8 && f.size() != 9) || f[7].size() != 1 ||
        std::string("fo-").find(f[7][0]) == std::string::npos) {
      *problem = "bad row at line " + std::to_string(line_no);
      return rows;
    }
    try {
      // The source gives the class ahead of the argument bounds, matching the member order of
      // OpcodeRow; build_blocks writes them in another order.
      rows.push_back({parse_number(f[0]), f[1], parse_number(f[2]), parse_number(f[3]),
                      parse_number(f[4]), parse_number(f[5]), parse_number(f[6]), f[7][0]});
    } catch (const std::exception &) {
      *problem = "bad number at line " + std::to_string(line_no);
      return rows;
    }
  }
  return rows;
}

// The blocks as the commands file holds them: offsets (opcode count + 1,
// machine order) into the descriptors, 0 for a free number.
struct OpcodeBlocks {
  // Indexed by opcode number; each entry is the byte position where that opcode's descriptor
  // begins.
  std::vector<uint16_t> offsets;
  // Descriptors end to end, each of five bytes and a name closed by a zero byte, so their lengths
  // differ and only the offsets find them.
  std::vector<uint8_t> descriptors;
};

// Packs the rows in source order. A row named "sum" takes 5 + 3 + 1 = 9 bytes, so the row after it
// gets an offset 9 higher. It also runs on the partial rows of a failed read; SetUp then stops
// each test before the result is used.
OpcodeBlocks build_blocks(const std::vector<OpcodeRow> &rows) {
  OpcodeBlocks b;
  b.offsets.assign(OPCODE_COUNT + 1, 0);
  for (const OpcodeRow &r : rows) {
    b.offsets[r.number] = static_cast<uint16_t>(b.descriptors.size());
    // This byte order is what the OPD_ indexes handed to patch_descriptor count in, so the two
    // have to change together.
    for (int v : {r.min_args, r.max_args, r.op_class, r.flags, r.aux})
      b.descriptors.push_back(static_cast<uint8_t>(v));
    b.descriptors.insert(b.descriptors.end(), r.name.begin(), r.name.end());
    b.descriptors.push_back(0);
  }
  return b;
}

// Gives each test an opcode table of its own. The parsed rows and packed blocks are shared by the
// suite and stay unchanged, while the installed copy belongs to one test and may be damaged by it.
class BytecodeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The alias list must exist before the next line, because read_opcode_source fills it while it
    // returns the rows.
    aliases_ = new std::vector<OpcodeAlias>;
    rows_ = new std::vector<OpcodeRow>(read_opcode_source(aliases_, &problem_));
    blocks_ = new OpcodeBlocks(build_blocks(*rows_));
  }
  static void TearDownTestSuite() {
    delete rows_;
    delete aliases_;
    delete blocks_;
  }
  // A read problem found once for the suite is reported here for every test, as a suite-level step
  // has no test of its own to fail.
  void SetUp() override {
    ASSERT_EQ(problem_, "");
    // Taken before the first change to the global, so that TearDown can put back the header counts
    // and table pointers together.
    saved_ = commands_file;
    work_ = *blocks_;
    commands_file.header[CMDH_OPCODE_COUNT] = OPCODE_COUNT;
    commands_file.header[CMDH_DESCRIPTOR_BYTES] = static_cast<uint16_t>(work_.descriptors.size());
    // commands_file borrows the storage of work_. The vectors must not grow or be reassigned while
    // installed, or these two pointers would dangle; overwriting bytes in place is fine.
    commands_file.opcode_offsets = work_.offsets.data();
    commands_file.descriptors = work_.descriptors.data();
  }
  void TearDown() override { commands_file = saved_; }

  // Changes byte `which` of an opcode's descriptor in the installed copy.
  void patch_descriptor(int op, int which, uint8_t value) {
    // The opcode needs a row of its own: a free number has offset 0, and the write would land in
    // the first descriptor of the block.
    work_.descriptors[work_.offsets[op] + which] = value;
  }

  static std::vector<OpcodeRow> *rows_;
  static std::vector<OpcodeAlias> *aliases_;
  static OpcodeBlocks *blocks_;
  // Empty after a good read; otherwise the message that SetUp fails with.
  static std::string problem_;
  // The commands_file found at SetUp, put back by TearDown.
  CommandsFile saved_;
  // This test's copy of the blocks; commands_file points into it between SetUp and TearDown.
  OpcodeBlocks work_;
};

std::vector<OpcodeRow> *BytecodeTest::rows_;
std::vector<OpcodeAlias> *BytecodeTest::aliases_;
OpcodeBlocks *BytecodeTest::blocks_;
std::string BytecodeTest::problem_;

// ---------------------------------------------------------------------------
// Building code for the cases

struct Code {
  // The bytes assembled so far. Every builder method appends to them and returns the object, so a
  // case reads as one chain in code order.
  std::vector<uint8_t> b;
  // Takes the opcode's number and lets opcode_write choose the form, so op(24) adds one byte,
  // op(437) the two bytes 254 and 181, and op(1229) three. Offsets in the cases have to allow for
  // that.
  Code &op(int extended) {
    uint8_t buf[3];
    int n = opcode_write(buf, extended);
    b.insert(b.end(), buf, buf + n);
    return *this;
  }
  // Keeps the low eight bits. It also serves to place raw opcode and page bytes where a case needs
  // a form that op would not write.
  Code &u8(int v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Negative values go in as two's complement, low byte first: -2 becomes FE FF. Backward jumps
  // and relative cells rely on this.
  Code &i16(int v) {
    uint8_t buf[2];
    le_put_u16(buf, static_cast<uint16_t>(v));
    b.insert(b.end(), buf, buf + 2);
    return *this;
  }
  // The bits are copied into an integer first so that le_put_u64 fixes the byte order whatever the
  // machine's own.
  Code &real(double v) {
    uint64_t bits;
    memcpy(&bits, &v, 8);
    uint8_t buf[8];
    le_put_u64(buf, bits);
    b.insert(b.end(), buf, buf + 8);
    return *this;
  }
  // A length byte and the characters, with no closing zero: "Tab2" takes five bytes. The length
  // must fit in one byte, so at most 255 characters.
  Code &text(const char *s) {
    b.push_back(static_cast<uint8_t>(strlen(s)));
    b.insert(b.end(), s, s + strlen(s));
    return *this;
  }
  // Nine bytes in all, the opcode and eight of value. Most jump distances and fault offsets in the
  // cases are sums of these nines.
  Code &number(double v) { return op(OP_NUMBER).real(v); }
  size_t size() const { return b.size(); }
};

// Verifies a copy in a block of exactly its size, so a read past the end
// is caught by the address sanitizer.
int verify_exact(const std::vector<uint8_t> &code, int mode, BytecodeCheck *check = nullptr) {
  // An empty block gets one byte of storage so there is a real allocation to point at, but the
  // verifier is still told a size of 0.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[code.size() ? code.size() : 1]);
  // Skipped for an empty vector, whose data() may be null, which memcpy does not allow even for
  // zero bytes.
  if (!code.empty()) memcpy(copy.get(), code.data(), code.size());
  return bytecode_verify(copy.get(), code.size(), mode, check, nullptr);
}

// ---------------------------------------------------------------------------
// The opcode table

TEST_F(BytecodeTest, SourceRowsAreSortedAndInRange) {
  // Starting at -1 lets number 0 pass, and the strict comparison below refuses a repeated number
  // as well as one out of order.
  int previous = -1;
  for (const OpcodeRow &r : *rows_) {
    EXPECT_GT(r.number, previous) << "row " << r.number;
    // The page bytes are no valid opcode numbers, yet they may have rows; their fixed class of
    // OPCLASS_PAGE is what admits them.
    EXPECT_TRUE(opcode_number_valid(r.number) || opcode_fixed_class(r.number) == OPCLASS_PAGE)
        << r.number;
    for (int v : {r.op_class, r.min_args, r.max_args, r.flags, r.aux}) {
      EXPECT_GE(v, 0) << r.number;
      EXPECT_LE(v, 255) << r.number;
    }
    EXPECT_LE(r.min_args, r.max_args) << r.number;
    previous = r.number;
  }
}

// Each page must be filled up to its last number and stop there. For page 254 the last number is
// 467, written 254 211, so 468 must have no descriptor.
TEST_F(BytecodeTest, PagesEndExactlyAtTheirLimits) {
  OpcodeDescriptor d;
  for (int last : {OP_PAGE254_LAST, OP_PAGE241_LAST, OP_PAGE240_LAST}) {
    EXPECT_TRUE(opcode_descriptor(last, &d)) << last;
    EXPECT_FALSE(opcode_descriptor(last + 1, &d)) << last + 1;
  }
  // SetUp copied OPCODE_COUNT into this header field, so the line pins the constant itself:
  // numbers run from 0 to 1229.
  EXPECT_EQ(commands_file.header[CMDH_OPCODE_COUNT], 1230);
}

TEST_F(BytecodeTest, TableAgreesWithTheFixedClasses) {
  int bad = -1;
  EXPECT_TRUE(opcode_table_classes_fit(&bad)) << "opcode " << bad;
  // Every opcode whose class the bytecode fixes is in the table.
  for (int op = 0; op < OPCODE_COUNT; op++)
    if (opcode_fixed_class(op) >= 0) {
      // A negative fixed class means the bytecode leaves the class to the table; those opcodes are
      // passed over.
      EXPECT_EQ(opcode_class(op), opcode_fixed_class(op)) << op;
    }
}

// Each case spoils the class byte of one opcode in an otherwise fitting table, so the check must
// fail and must also name exactly that opcode.
TEST_F(BytecodeTest, DamagedTableIsRefused) {
  struct Case {
    int op, byte, value;
  } cases[] = {
      {OP_NUMBER, OPD_CLASS, OPCLASS_TEXT},            // a fixed shape changed
      {167, OPD_CLASS, OPCLASS_NUMBER},                // a function given operand bytes
      {OP_END, OPD_CLASS, OPCLASS_FUNCTION_VARIABLE},  // count byte on the end opcode
      {OP_CALL, OPD_CLASS, OPCLASS_FUNCTION_0 + 1},
  };
  for (const Case &c : cases) {
    // A fresh copy for each case; the table before the test stays saved.
    TearDown();
    // TearDown has to come first. SetUp saves whatever is installed, so without it saved_ would
    // take this test's own table, and the final TearDown would leave commands_file pointing into a
    // fixture that is gone.
    SetUp();
    patch_descriptor(c.op, c.byte, static_cast<uint8_t>(c.value));
    int bad = -1;
    EXPECT_FALSE(opcode_table_classes_fit(&bad)) << c.op;
    EXPECT_EQ(bad, c.op);
  }
}

// The commands file built from the source carries the same table.
TEST(BuiltCommandsFile, OpcodeTableAgreesWithTheBytecode) {
  // A plain TEST, not one of the fixture's, so that the table looked at comes from
  // load_built_commands and not from the parsed source.
  CommandsFile saved = commands_file;
  commands_file = CommandsFile{};
  ASSERT_EQ(load_built_commands(), 1);
  int bad = -1;
  EXPECT_TRUE(opcode_table_classes_fit(&bad)) << "opcode " << bad;
  EXPECT_STREQ(opcode_name(167), "sum");
  // Unloading works on what was just loaded, so it comes before the global is overwritten with the
  // saved one.
  cmdfile_unload();
  commands_file = saved;
  // Keeps an error raised along the way from showing up in a later test.
  pending_error = PendingError{};
}

// The flags byte means different things by class: for functions it is tested as a set of bits, for
// the binary, prefix and immediate classes it is a number from 1 to 8.
TEST_F(BytecodeTest, FlagsByteFollowsTheClass) {
  for (const OpcodeRow &r : *rows_) {
    if (r.op_class == OPCLASS_FUNCTION_COUNTED || r.op_class == OPCLASS_FUNCTION_VARIABLE) {
      EXPECT_TRUE(r.flags & OPFLAG_COUNT_BYTE) << r.number << " needs its count byte";
    }
    // A function class without a count byte carries its argument count in the class number itself:
    // OPCLASS_FUNCTION_0 + 3 takes three, so both bounds must be 3. Nothing in the code could tell
    // another count apart.
    if (r.op_class >= OPCLASS_FUNCTION_0 && r.op_class <= OPCLASS_FUNCTION_5 &&
        !(r.flags & OPFLAG_COUNT_BYTE)) {
      EXPECT_EQ(r.min_args, r.op_class - OPCLASS_FUNCTION_0) << r.number;
      EXPECT_EQ(r.max_args, r.op_class - OPCLASS_FUNCTION_0) << r.number;
    }
    if (r.op_class == OPCLASS_BINARY || r.op_class == OPCLASS_PREFIX ||
        r.op_class == OPCLASS_IMMEDIATE) {
      EXPECT_GE(r.flags, 1) << r.number;
      EXPECT_LE(r.flags, 8) << r.number;
    }
  }
}

std::string upper_case(const std::string &name) {
  std::string upper;
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold.
  for (char c : name) upper += static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return upper;
}

TEST_F(BytecodeTest, HashedNamesAreUnambiguous) {
  // Names are compared in upper case, so two that differ only in case clash. The set reports a
  // repeat through insert, whereas operators need a multiset because a repeat is allowed there and
  // has to be counted.
  std::set<std::string> functions;
  std::multiset<std::string> operators;
  std::set<int> function_rows;
  for (const OpcodeRow &r : *rows_) {
    if (r.table == '-') continue;
    EXPECT_FALSE(r.name.empty()) << r.number << " is hashed without a name";
    std::string upper = upper_case(r.name);
    if (r.table == 'f') {
      // Remembered so that an alias can be checked against rows marked 'f', not merely against
      // existing numbers.
      function_rows.insert(r.number);
      EXPECT_TRUE(functions.insert(upper).second) << r.name << " twice";
      EXPECT_TRUE(r.op_class == OPCLASS_FUNCTION_COUNTED ||
                  (r.op_class >= OPCLASS_FUNCTION_0 && r.op_class <= OPCLASS_FUNCTION_VARIABLE))
          << r.number;
    } else {
      operators.insert(upper);
    }
  }
  // An operator text stands at most twice: once prefix, once binary.
  for (const std::string &name : operators) EXPECT_LE(operators.count(name), 2u) << name;
  // A second name belongs to a function and clashes with no other name.
  for (const OpcodeAlias &a : *aliases_) {
    EXPECT_FALSE(a.name.empty()) << "alias of " << a.number;
    EXPECT_TRUE(function_rows.count(a.number)) << a.name << " names no function row";
    // Inserting into the same set as the function names catches an alias that equals a function as
    // well as two equal aliases.
    EXPECT_TRUE(functions.insert(upper_case(a.name)).second) << a.name << " twice";
  }
}

// Pins number to name, since stored code holds only the number and a shifted row would change what
// it calls. Names may repeat across numbers: "column" stands at 206 and 402, "row" at 207 and 403.
// As HashedNamesAreUnambiguous lets a function name occur once, at most one of each pair can be
// marked 'f'.
TEST_F(BytecodeTest, NamesOfTheBaseFunctionsStandAsGiven) {
  struct Named {
    int op;
    const char *name;
  } names[] = {
      {54, "and"},      {55, "or"},        {56, "not"},      {73, "false"},    {74, "true"},
      {78, "pi"},       {79, "iserr"},     {80, "isna"},     {81, "isnumber"}, {82, "istext"},
      {83, "isblank"},  {85, "daverage"},  {86, "dcount"},   {87, "dmax"},     {88, "dmin"},
      {89, "dstdevp"},  {90, "dstdev"},    {91, "dsum"},     {93, "dvarp"},    {94, "dvar"},
      {95, "now"},      {98, "datevalue"}, {99, "day"},      {101, "month"},   {103, "year"},
      {108, "date"},    {109, "hour"},     {110, "minute"},  {111, "second"},  {112, "timevalue"},
      {117, "time"},    {128, "sln"},      {130, "ddb"},     {131, "syd"},     {135, "npv"},
      {142, "if"},      {143, "choose"},   {145, "na"},      {147, "abs"},     {148, "fact"},
      {149, "int"},     {150, "sign"},     {154, "mod"},     {155, "round"},   {157, "rand"},
      {161, "average"}, {162, "count"},    {163, "max"},     {164, "min"},     {165, "stdevp"},
      {166, "stdev"},   {167, "sum"},      {169, "varp"},    {170, "var"},     {171, "char"},
      {172, "code"},    {173, "len"},      {174, "lower"},   {176, "trim"},    {177, "value"},
      {179, "proper"},  {180, "upper"},    {181, "exact"},   {183, "left"},    {184, "right"},
      {185, "fixed"},   {187, "rept"},     {188, "find"},    {190, "mid"},     {191, "replace"},
      {192, "exp"},     {193, "ln"},       {194, "log10"},   {195, "log"},     {196, "sqrt"},
      {197, "acos"},    {198, "asin"},     {199, "atan"},    {200, "cos"},     {203, "sin"},
      {204, "tan"},     {205, "atan2"},    {206, "column"},  {207, "row"},     {208, "columns"},
      {209, "rows"},    {213, "hlookup"},  {215, "vlookup"}, {232, "n"},       {295, "isref"},
      {402, "column"},  {403, "row"},
  };
  for (const Named &n : names) EXPECT_STREQ(opcode_name(n.op), n.name) << n.op;
}

// The constant flag must be off where a result depends on more than the operands: now (95), rand
// (157), column (206), calls, variables and references. It must be on for literals and for abs,
// sum and if, which add no such dependence themselves.
TEST_F(BytecodeTest, FunctionsWhoseResultsChangeByThemselvesAreNotConstant) {
  OpcodeDescriptor d;
  for (int op :
       std::initializer_list<int>{95, 157, OP_CALL, OP_CALL_EXTERNAL, OP_VARIABLE, OP_TEXT_REF,
                                  OP_CELL, OP_RANGE, OP_NAME, OP_LINK_CELL, OP_SHEET_CELL, 206}) {
    ASSERT_TRUE(opcode_descriptor(op, &d)) << op;
    EXPECT_FALSE(formula_flags_constant(d.flags)) << op;
  }
  for (int op : std::initializer_list<int>{OP_NUMBER, OP_TEXT, 147, 167, 142}) {
    ASSERT_TRUE(opcode_descriptor(op, &d)) << op;
    EXPECT_TRUE(formula_flags_constant(d.flags)) << op;
  }
}

// ---------------------------------------------------------------------------
// Writing and reading opcodes

TEST_F(BytecodeTest, EveryValidNumberReadsBackAsWritten) {
  for (int op = 0; op < OPCODE_COUNT; op++) {
    if (!opcode_number_valid(op)) continue;
    uint8_t buf[3];
    int n = opcode_write(buf, op);
    ASSERT_EQ(n, opcode_size(op));
    int back = -1;
    EXPECT_EQ(opcode_read(buf, static_cast<size_t>(n), &back), static_cast<size_t>(n)) << op;
    EXPECT_EQ(back, op);
    // With the last byte withheld the read must return 0 and not a shorter opcode. For a one-byte
    // opcode this is the empty input.
    EXPECT_EQ(opcode_read(buf, static_cast<size_t>(n) - 1, &back), 0u) << op;
  }
}

// The interpreter's count of a function's arguments reads the opcode and
// count byte alone: for every opcode, with count bytes in and out of the
// descriptors' bounds, it is the decoded instruction's.
TEST_F(BytecodeTest, PopsAreTheDecodedStackEffects) {
  // bytecode_pops gets no length and no decoded instruction, so it must reach the same count from
  // the leading bytes alone. The full decode followed by bytecode_stack_effect serves as the
  // reference.
  for (int op = 0; op < OPCODE_COUNT; op++) {
    if (!opcode_number_valid(op)) continue;
    for (uint8_t count : {0, 1, 2, 3, 5, 30, 255}) {
      // Zero filled, so operand bytes beyond the two counts have a known value, and long enough
      // that a three-byte opcode still leaves room for both.
      uint8_t buf[16] = {};
      const int n = opcode_write(buf, op);
      buf[n] = count;
      buf[n + 1] = count;  // a call's count byte follows its kind
      BytecodeInstr in;
      BytecodeStackEffect effect;
      bytecode_decode(buf, sizeof buf, &in);
      bytecode_stack_effect(buf, &in, &effect);
      EXPECT_EQ(bytecode_pops(buf), effect.pops) << op << " count " << int{count};
    }
  }
}

// A number is a page base plus an id. Below 256 the byte stands alone; 256 up uses page byte 254,
// 512 up 241, 768 up 240, each with a one-byte id; 1024 up uses 239 with a two-byte id, low byte
// first. So 437 is 254 and 437 - 256 = 181, and 1229 is 239 and 205 0.
TEST_F(BytecodeTest, WrittenForms) {
  struct Case {
    int op;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {24, {24}},
      {238, {238}},
      {437, {254, 181}},
      {OP_PAGE254_LAST, {254, 211}},
      {512 + 4, {241, 4}},
      {768 + 47, {240, 47}},
      {1024 + 108, {239, 108, 0}},
      {1229, {239, 205, 0}},
  };
  for (const Case &c : cases) {
    uint8_t buf[3];
    int n = opcode_write(buf, c.op);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), c.bytes) << c.op;
  }
}

// Reading an opcode and knowing it are separate steps. An id past its page still reads and decodes
// at its full size, with class -1, so stepping can go on: 239 2C 01 is 1024 + 300 = 1324. Only
// opcode_number_valid tells that the number is unused.
TEST_F(BytecodeTest, IdsBeyondTheirPageAreInvalid) {
  struct Case {
    std::vector<uint8_t> bytes;
    int op;
  } cases[] = {{{254, 212}, 468}, {{241, 84}, 596}, {{240, 48}, 816}, {{239, 0x2C, 0x01}, 1324}};
  for (const Case &c : cases) {
    int op = -1;
    EXPECT_EQ(opcode_read(c.bytes.data(), c.bytes.size(), &op), c.bytes.size());
    EXPECT_EQ(op, c.op);
    EXPECT_FALSE(opcode_number_valid(op));
    BytecodeInstr in;
    EXPECT_EQ(bytecode_decode(c.bytes.data(), c.bytes.size(), &in), c.bytes.size());
    EXPECT_EQ(in.op_class, -1);
  }
  // A page byte only opens a longer form, so its own value is never a number that opcode_write
  // should be given.
  for (int page_byte : {239, 240, 241, 254}) EXPECT_FALSE(opcode_number_valid(page_byte));
}

// Indexes up to 253 take a byte. From 254 on, a lead byte of 255 announces a word, low byte first:
// 300 becomes 255 44 1, as 44 + 256 = 300. An index of 254 already takes the long form.
TEST_F(BytecodeTest, IndexesTakeAWordAbove253) {
  struct Case {
    unsigned index;
    std::vector<uint8_t> bytes;
  } cases[] = {{0, {0}}, {253, {253}}, {254, {255, 254, 0}}, {300, {255, 44, 1}}};
  for (const Case &c : cases) {
    uint8_t buf[3];
    size_t n = bytecode_write_index(buf, c.index);
    EXPECT_EQ(std::vector<uint8_t>(buf, buf + n), c.bytes) << c.index;
    unsigned back = 0;
    EXPECT_EQ(bytecode_read_index(buf, &back), n);
    EXPECT_EQ(back, c.index);
  }
}

// ---------------------------------------------------------------------------
// Stepping over instructions

TEST_F(BytecodeTest, InstructionSizes) {
  // Length fields do not all count the same bytes. Opcode 235 with count 3 and opcode 237 with
  // count 2 are both four bytes long, because the first count includes itself and the second does
  // not. Likewise the word 4 of opcode 243 covers its own two bytes, while the word 3 of a comment
  // covers the text alone.
  struct Case {
    const char *what;
    Code code;
    size_t size;
  } cases[] = {
      {"number", Code().number(1.5), 9},
      {"relative cell", Code().op(0).i16(-2).i16(-1), 5},
      {"range", Code().op(8).u8(15).i16(0).i16(3).i16(0).i16(2), 10},
      {"name", Code().op(9).i16(4), 3},
      {"linked cell", Code().op(14).u8(1).i16(0).i16(0), 6},
      {"linked range", Code().op(19).u8(1).u8(0).i16(0).i16(1).i16(0).i16(1), 11},
      {"linked name", Code().op(20).u8(1).text("total"), 8},
      {"text", Code().op(25).text("abc"), 5},
      {"variable, byte index", Code().op(26).u8(3).u8(7), 3},
      {"variable, word index", Code().op(26).u8(3).u8(255).i16(300), 5},
      {"call", Code().op(27).u8(2).u8(0).u8(9), 4},
      {"call, word index", Code().op(238).u8(2).u8(1).u8(255).i16(400), 6},
      {"line marker", Code().op(238).u8(0).u8(5).u8(0).u8(0).u8(0).u8(0).i16(11).i16(4), 11},
      {"jump", Code().op(29).i16(2), 3},
      {"blanks", Code().op(33).u8(4), 2},
      {"comment", Code().op(35).i16(3).u8('{').u8('x').u8('}'), 6},
      {"immediate", Code().op(44).real(3), 9},
      {"binary", Code().op(46), 1},
      {"fixed-count function", Code().op(147), 1},
      {"counted function", Code().op(167).u8(3), 2},
      {"deleted reference", Code().op(235).u8(3).u8(0).u8(0), 4},
      {"error 97", Code().op(237).u8(2).u8(0).u8(0), 4},
      {"long statement", Code().op(243).i16(4).u8(1).u8(2), 5},
      {"store", Code().op(244).u8(0).u8(2), 3},
      {"short entry", Code().op(246).u8(2).u8(1), 3},
      {"long entry", Code().op(246).u8(0x82).u8(1).i16(0).i16(0), 7},
      {"statement", Code().op(253).u8(3).u8(5).u8(0), 4},
      {"sheet cell by name", Code().op(437).u8(0).text("Tab2").i16(0).i16(0), 12},
      {"sheet cell by position", Code().op(441).u8(1).i16(2).i16(0).i16(0), 9},
      {"linked sheet cell", Code().op(446).u8(3).u8(3).i16(1).i16(0).i16(0), 10},
      {"3-D range, name and position",
       Code()
           .op(445)
           .u8(0x0F | (SHEET_MODE_NAME << 4) | (SHEET_MODE_POSITION << 6))
           .text("A")
           .i16(4)
           .i16(0)
           .i16(1)
           .i16(0)
           .i16(1),
       15},
      {"3-D range, offsets", Code().op(454).u8(2).u8(0).i16(0).i16(1).i16(0).i16(1).i16(0).i16(1),
       16},
      {"array load", Code().op(424).i16(0x11).u8(0).u8(1), 6},
      {"array new", Code().op(422).i16(0x11), 4},
      {"missing argument", Code().op(465), 2},
  };
  // Three measures must agree: the decoder that knows the block's length, the length actually
  // built, and the stepper that is given no length and therefore suits only code known to be
  // whole.
  for (const Case &c : cases) {
    BytecodeInstr in;
    EXPECT_EQ(bytecode_decode(c.code.b.data(), c.code.size(), &in), c.size) << c.what;
    EXPECT_EQ(c.code.size(), c.size) << c.what << ": case built wrong";
    EXPECT_EQ(bytecode_instruction_size(c.code.b.data()), c.size) << c.what;
  }
}

// The displacement is added to the position of its own field, not of the opcode or of the next
// instruction: field 1 plus 2 gives 3. Both results are relative to the instruction's start, so a
// caller adds the instruction's offset.
TEST_F(BytecodeTest, JumpDisplacementCountsFromItsField) {
  Code code = Code().op(OP_JUMP).i16(2);
  BytecodeInstr in;
  ASSERT_EQ(bytecode_decode(code.b.data(), code.size(), &in), 3u);
  EXPECT_TRUE(in.has_jump);
  EXPECT_EQ(in.jump_field, 1u);
  EXPECT_EQ(in.jump_target, 3);  // a displacement of 2 continues right after the jump
}

// Kind 0 is followed by a length byte and the name, 1 + 1 + 3 = 5 bytes here; kind 3 by a word, 1
// + 2 = 3 bytes.
TEST_F(BytecodeTest, SheetSpecifierSizes) {
  uint8_t by_name[] = {0, 3, 'a', 'b', 'c'};
  uint8_t by_index[] = {3, 1, 0};
  EXPECT_EQ(bytecode_sheet_spec_size(by_name), 5u);
  EXPECT_EQ(bytecode_sheet_spec_size(by_index), 3u);
}

// ---------------------------------------------------------------------------
// Verifying

TEST_F(BytecodeTest, SoundFormulasAreAccepted) {
  // Jump distances follow from the nine-byte numbers. In the if with else, 28 stands at 9 with its
  // field at 10, and 10 + 14 = 24 is the else number; 29 stands at 21 with its field at 22, and 22
  // + 11 = 33 is the 142, where both paths arrive with one value. Changing any operand's size
  // means recounting these.
  struct Case {
    const char *what;
    Code code;
  } cases[] = {
      // A single number: 24, eight bytes, 255.
      {"number", Code().number(7).op(OP_END)},
      {"relative cell", Code().op(0).i16(-2).i16(-1).op(OP_END)},
      {"sum", Code().number(1).number(2).number(3).op(167).u8(3).op(OP_END)},
      // if(1, 2, 3): condition, 28 to the else part, then, 29 to the end, else, 142.
      {"if with else",
       Code().number(1).op(28).i16(14).number(2).op(29).i16(11).number(3).op(142).u8(3).op(OP_END)},
      // if(1, 2): the 28 skips the then-part and the 142.
      {"if without else", Code().number(1).op(28).i16(13).number(2).op(142).u8(2).op(OP_END)},
      {"layout",
       Code().op(32).op(33).u8(3).op(35).i16(3).u8('{').u8('c').u8('}').number(1).op(OP_END)},
      {"solve", Code().number(0).number(1).op(30).op(146).op(OP_SOLVE).op(OP_END)},
      {"page 239 id 300 (runs as error 35)", Code().u8(239).i16(300).op(OP_END)},
      {"call and result", Code().number(1).op(238).u8(1).u8(2).u8(4).op(249).op(OP_END)},
      {"sheet cell", Code().op(437).u8(2).i16(-1).i16(0).i16(0).op(OP_END)},
      // if(0, 1) + 2: when false the value is missing; the run finds that.
      {"a conditional without else in a sum",
       Code().number(0).op(28).i16(13).number(1).op(142).u8(2).number(2).op(OP_ADD).op(OP_END)},
      // The same with its layout after the 142.
      {"a conditional without else, with layout",
       Code().number(0).op(28).i16(17).number(1).op(142).u8(2).op(40).op(31).op(41).op(32).op(
           OP_END)},
  };
  for (const Case &c : cases) {
    // Filled by the verifier and used here only to show in the failure message where a sound block
    // was refused.
    BytecodeCheck check;
    EXPECT_EQ(verify_exact(c.code.b, BYTECODE_FORMULA, &check), BYTECODE_OK)
        << c.what << " at " << check.offset;
  }
  EXPECT_EQ(Code().number(7).op(OP_END).size(), 10u);
}

TEST_F(BytecodeTest, SoundScriptsAreAccepted) {
  // while: head, condition 242 to the exit, statement, 29 back to the head.
  Code loop =
      Code().op(26).u8(0).u8(1).op(242).i16(9).op(253).u8(3).u8(5).u8(0).op(29).i16(-11).op(252);
  // 242 stands at 3 with its field at 4, and 4 + 9 = 13 is the closing 252. 29 stands at 10 with
  // its field at 11, and 11 - 11 = 0 is the head. Scripts may jump backward, formulas may not.
  EXPECT_EQ(verify_exact(loop.b, BYTECODE_SCRIPT), BYTECODE_OK);
  Code procedure =
      Code().op(253).u8(2).u8(1).op(252).op(246).u8(1).u8(0).op(26).u8(3).u8(1).op(250).op(252);
  // The first 252 ends the main code and the procedure follows it, so in a script an end opcode
  // may stand before the end of the block, provided the block also closes with one.
  EXPECT_EQ(verify_exact(procedure.b, BYTECODE_SCRIPT), BYTECODE_OK);
  Code marker =
      Code().op(238).u8(0).u8(5).u8(0).u8(0).u8(0).u8(0).i16(15).i16(3).op(253).u8(2).u8(1).op(252);
  EXPECT_EQ(verify_exact(marker.b, BYTECODE_SCRIPT), BYTECODE_OK);
  // Shapes of the statement compiler keep one depth where paths meet.
  const Code compiled[] = {
      // for: limit, step and 29 to the test; the head adds the step; the
      // test loads the counter; the body; 29 back to the head.
      Code()
          .number(3)
          .number(1)
          .op(29)
          .i16(28)
          .number(3)
          .number(1)
          .op(247)
          .op(26)
          .u8(0)
          .u8(1)
          .op(OP_ADD)
          .op(244)
          .u8(0)
          .u8(1)
          .op(26)
          .u8(0)
          .u8(1)
          .op(245)
          .i16(8)
          .op(253)
          .u8(2)
          .u8(1)
          .op(29)
          .i16(-36)
          .op(OP_END_RUN),
      // A selection on a value: the selector, then per case a copy compared
      // and dropped in the branch; a last test not taken drops it too.
      Code()
          .number(1)
          .op(247)
          .number(1)
          .op(57)
          .op(242)
          .i16(9)
          .op(248)
          .op(253)
          .u8(2)
          .u8(1)
          .op(29)
          .i16(3)
          .op(248)
          .op(OP_END_RUN),
      // An array's dimensions stored; an element stored and loaded.
      Code()
          .number(4)
          .op(OP_ARRAY_NEW)
          .i16(0x11)
          .op(244)
          .u8(0)
          .u8(1)
          .number(7)
          .number(2)
          .op(OP_ARRAY_STORE)
          .i16(0x11)
          .u8(0)
          .u8(1)
          .number(2)
          .op(OP_ARRAY_LOAD)
          .i16(0x11)
          .u8(0)
          .u8(1)
          .op(248)
          .op(OP_END_RUN),
  };
  // In the for shape the test at 47 is reached from the first 29 with limit and step pushed, and
  // from the head at 21 after the same two were pushed again and the sum stored: two values either
  // way. The 245 then takes these and the counter, so the body and the exit start with none. In
  // the selection, both paths reach 31 empty because each drops the selector for itself.
  for (const Code &c : compiled) EXPECT_EQ(verify_exact(c.b, BYTECODE_SCRIPT), BYTECODE_OK);
}

// Each case breaks one rule and names the exact fault and place, so it also fixes which check
// speaks first when several could.
TEST_F(BytecodeTest, HostileCodeIsRefused) {
  struct Case {
    const char *what;
    Code code;
    int mode;
    // A count byte is held against the opcode's bounds before the stack depth is looked at: the
    // call counted 51 with nothing pushed is BYTECODE_BAD_COUNT, whereas sum counted 2 with one
    // value pushed is within bounds and gives BYTECODE_UNDERFLOW.
    int fault;
    // The start of the offending instruction: for a bad jump the jump and not its target, for an
    // unclosed solve its opening 30, for a missing end the size of the block. When paths meet at
    // different depths it is the instruction that leads into the meeting: in "a jump that skips a
    // push" the number at 21, not the + at 30.
    size_t offset;
  } cases[] = {
      {"empty block", Code(), BYTECODE_FORMULA, BYTECODE_BAD_END, 0},
      {"deleted reference with n = 0", Code().op(235).u8(0).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"deleted reference past the end", Code().op(235).u8(9).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"cut number", Code().op(24).u8(0).u8(0).u8(0), BYTECODE_FORMULA, BYTECODE_MALFORMED, 0},
      {"text past the end", Code().op(25).u8(5).u8('a').op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"page byte at the end", Code().number(1).u8(254), BYTECODE_FORMULA, BYTECODE_MALFORMED, 9},
      {"page 239 with half an id", Code().number(1).u8(239).u8(1), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 9},
      {"no end", Code().number(1), BYTECODE_FORMULA, BYTECODE_BAD_END, 9},
      {"end before the end", Code().op(OP_END).number(1).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_END, 0},
      {"jump onto its own field", Code().number(1).op(28).i16(0).number(2).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_BAD_JUMP, 9},
      {"jump into a number", Code().op(29).i16(4).number(2).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_JUMP, 0},
      {"jump past the block", Code().op(29).i16(40).op(OP_END), BYTECODE_FORMULA, BYTECODE_BAD_JUMP,
       0},
      {"jump before the block", Code().op(29).i16(-9).op(OP_END_RUN), BYTECODE_SCRIPT,
       BYTECODE_BAD_JUMP, 0},
      {"backward jump in a formula", Code().number(1).op(29).i16(-10).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_JUMP, 9},
      {"statement in a formula", Code().op(253).u8(2).u8(1).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_NOT_ALLOWED, 0},
      {"return in a formula", Code().number(1).op(250).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_NOT_ALLOWED, 9},
      {"line marker in a formula",
       Code().op(238).u8(0).u8(5).u8(0).u8(0).u8(0).u8(0).i16(11).i16(0).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_NOT_ALLOWED, 0},
      {"statement with n = 0", Code().op(253).u8(0).op(252), BYTECODE_SCRIPT, BYTECODE_MALFORMED,
       0},
      {"statement without its command", Code().op(253).u8(1).op(252), BYTECODE_SCRIPT,
       BYTECODE_MALFORMED, 0},
      {"long statement with n = 1", Code().op(243).i16(1).u8(1).op(252), BYTECODE_SCRIPT,
       BYTECODE_MALFORMED, 0},
      {"long statement past the end", Code().op(243).i16(900).u8(1).op(252), BYTECODE_SCRIPT,
       BYTECODE_MALFORMED, 0},
      {"cut long entry", Code().op(246).u8(0x81).u8(0).u8(0).op(252), BYTECODE_SCRIPT,
       BYTECODE_MALFORMED, 0},
      {"script without its end", Code().op(253).u8(2).u8(1), BYTECODE_SCRIPT, BYTECODE_BAD_END, 3},
      {"call with half a word index", Code().op(27).u8(0).u8(0).u8(255).u8(1), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"variable with half a word index", Code().op(26).u8(0).u8(255).u8(1), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"comment past the end", Code().op(35).i16(200).u8('{').op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"sheet specifier of kind 4", Code().op(437).u8(4).i16(0).i16(0).i16(0).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_MALFORMED, 0},
      {"sheet name past the end", Code().op(437).u8(0).u8(200).u8('a').op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"3-D range name past the end",
       Code().op(445).u8(SHEET_MODE_NAME << 6).i16(0).u8(90).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_MALFORMED, 0},
      {"solve without its end", Code().number(0).number(1).op(30).op(146).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_BAD_SOLVE, 18},
      {"solve end without its start", Code().number(0).op(OP_SOLVE).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_SOLVE, 9},
      {"solve inside a solve", Code().op(30).op(30).op(146).op(OP_SOLVE).op(OP_SOLVE).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_BAD_SOLVE, 1},
      {"jump out of a solve expression",
       Code().op(30).number(1).op(28).i16(3).op(OP_SOLVE).number(2).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_SOLVE, 10},
      {"jump into a solve expression",
       Code().number(1).op(28).i16(4).op(30).op(146).op(OP_SOLVE).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_SOLVE, 9},
      // Code that reaches below the values its path pushed.
      {"a bare +", Code().op(OP_ADD).op(OP_END), BYTECODE_FORMULA, BYTECODE_UNDERFLOW, 0},
      {"mod without arguments", Code().op(154).op(OP_END), BYTECODE_FORMULA, BYTECODE_UNDERFLOW, 0},
      {"sln with two of its three", Code().number(1).number(2).op(128).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_UNDERFLOW, 18},
      {"npv counted with no arguments", Code().op(135).u8(0).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_COUNT, 0},
      {"sum counted past what was pushed", Code().number(1).op(167).u8(2).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_UNDERFLOW, 9},
      {"if counted with four", Code().number(1).op(142).u8(4).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_COUNT, 9},
      {"a jump that skips a push",
       Code().number(1).number(1).op(28).i16(11).number(2).op(OP_ADD).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_JOIN, 21},
      {"paths that meet with different depths",
       Code().number(1).op(28).i16(11).number(2).number(3).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_JOIN, 12},
      {"a call of more arguments than pushed",
       Code().number(1).op(OP_CALL_EXTERNAL).u8(2).u8(2).u8(4).op(249).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_UNDERFLOW, 9},
      {"a call counted past its maximum",
       Code().op(OP_CALL_EXTERNAL).u8(51).u8(2).u8(4).op(249).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_COUNT, 0},
      {"an element load without its index",
       Code().op(OP_ARRAY_LOAD).i16(0x11).u8(0).u8(1).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_UNDERFLOW, 0},
      {"an element store without its value",
       Code().number(1).op(OP_ARRAY_STORE).i16(0x11).u8(0).u8(1).op(OP_END_RUN), BYTECODE_SCRIPT,
       BYTECODE_UNDERFLOW, 9},
      {"array dimensions without extents", Code().number(4).op(OP_ARRAY_NEW).i16(0x02).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_UNDERFLOW, 9},
      {"solve with its guess alone", Code().number(0).op(30).op(146).op(OP_SOLVE).op(OP_END),
       BYTECODE_FORMULA, BYTECODE_UNDERFLOW, 9},
      {"a solve expression that takes the target",
       Code().number(0).number(1).op(30).op(OP_NEGATE).op(OP_SOLVE).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_UNDERFLOW, 19},
      {"a solve expression of two values",
       Code().number(0).number(1).op(30).op(146).op(146).op(OP_SOLVE).op(OP_END), BYTECODE_FORMULA,
       BYTECODE_BAD_JOIN, 21},
      {"a loop test of two values", Code().number(1).number(2).op(245).i16(2).op(OP_END_RUN),
       BYTECODE_SCRIPT, BYTECODE_UNDERFLOW, 18},
      {"a discard below a procedure's frame",
       Code().op(OP_END_RUN).op(OP_ENTRY).u8(1).u8(0).op(248).op(251).op(OP_END_RUN),
       BYTECODE_SCRIPT, BYTECODE_UNDERFLOW, 4},
      {"a return of no value",
       Code().op(OP_END_RUN).op(OP_ENTRY).u8(0).u8(0).op(250).op(OP_END_RUN), BYTECODE_SCRIPT,
       BYTECODE_UNDERFLOW, 4},
      {"a loop whose round pushes", Code().number(1).op(29).i16(-10).op(OP_END_RUN),
       BYTECODE_SCRIPT, BYTECODE_BAD_JOIN, 9},
      // Code after the main code's end runs from a start of its own.
      {"globals' code that discards", Code().op(OP_END_RUN).op(248).op(OP_END_RUN), BYTECODE_SCRIPT,
       BYTECODE_UNDERFLOW, 1},
  };
  // The fault is checked twice because the verifier both returns it and stores it in the check
  // record, and callers may use either.
  for (const Case &c : cases) {
    BytecodeCheck check;
    EXPECT_EQ(verify_exact(c.code.b, c.mode, &check), c.fault) << c.what;
    EXPECT_EQ(check.fault, c.fault) << c.what;
    EXPECT_EQ(check.offset, c.offset) << c.what;
  }
}

TEST_F(BytecodeTest, InstructionStartsAreReported) {
  // The instructions are 3, 1, 3, 1 and 1 bytes long, which puts their starts at 0, 3, 4, 7 and 8.
  Code code = Code().op(253).u8(2).u8(1).op(252).op(246).u8(0).u8(0).op(251).op(252);
  // One bit per code byte, rounded up to whole bytes: nine bytes of code need two. Bit i % 8 of
  // byte i / 8 stands for offset i, so the last start, 8, is the lowest bit of the second byte.
  std::vector<uint8_t> starts((code.size() + 7) / 8);
  ASSERT_EQ(bytecode_verify(code.b.data(), code.size(), BYTECODE_SCRIPT, nullptr, starts.data()),
            BYTECODE_OK);
  std::vector<size_t> found;
  for (size_t i = 0; i < code.size(); i++)
    if (starts[i / 8] & (1u << (i % 8))) found.push_back(i);
  EXPECT_EQ(found, (std::vector<size_t>{0, 3, 4, 7, 8}));
}

TEST_F(BytecodeTest, LargeBlocksAreVerified) {
  // Beyond the stack bitmap, and more solve regions than the stack holds.
  Code code;
  // The closing 248 drops the result of the solve, so every round begins at the same depth and the
  // rounds can be repeated at will. Each is at least 22 bytes long.
  for (int i = 0; i < 1200; i++) code.number(0).number(1).op(30).op(146).op(OP_SOLVE).op(248);
  code.op(29).i16(2).number(5).op(OP_END);
  ASSERT_GT(code.size(), 8192u);
  EXPECT_EQ(verify_exact(code.b, BYTECODE_FORMULA), BYTECODE_OK);
  // The tail is a jump of three bytes, a number of nine and the end, 13 in all, so size - 12 is
  // the low byte of the displacement. Raised from 2 to 4 it points two bytes past the start of the
  // number.
  code.b[code.size() - 12] = 4;  // the last jump now lands inside the number
  EXPECT_EQ(verify_exact(code.b, BYTECODE_FORMULA), BYTECODE_BAD_JUMP);
}

// What accepted code promises its readers: stepping from the start visits
// whole instructions only, ends exactly at the block's end on the mode's
// end opcode, and every jump lands on an instruction start.
void expect_safe_to_step(const std::vector<uint8_t> &code, int mode) {
  // Filled completely by the first walk before a jump is looked at, since a jump may lead forward
  // to an instruction not yet visited. The function returns void because the ASSERT_ macros leave
  // it with a bare return.
  std::vector<bool> start(code.size(), false);
  size_t pos = 0;
  int last = -1;
  while (pos < code.size()) {
    start[pos] = true;
    size_t n = bytecode_instruction_size(code.data() + pos);
    // A size of zero would keep the walk on the same spot for good.
    ASSERT_GT(n, 0u);
    // The stepper is not told where the block ends, so this is where an instruction reaching past
    // it shows up.
    ASSERT_LE(n, code.size() - pos);
    opcode_read(code.data() + pos, code.size() - pos, &last);
    pos += n;
  }
  EXPECT_EQ(last, mode == BYTECODE_FORMULA ? OP_END : OP_END_RUN);
  for (pos = 0; pos < code.size(); pos += bytecode_instruction_size(code.data() + pos)) {
    BytecodeInstr in;
    bytecode_decode(code.data() + pos, code.size() - pos, &in);
    if (!in.has_jump) continue;
    long target = static_cast<long>(pos) + in.jump_target;
    // Both bounds come before the lookup, as start has no entry outside the block.
    ASSERT_GE(target, 0);
    ASSERT_LT(target, static_cast<long>(code.size()));
    EXPECT_TRUE(start[static_cast<size_t>(target)]);
    if (mode == BYTECODE_FORMULA) {
      // With forward jumps only, every step of a formula moves toward its end, so evaluation has
      // to finish. Scripts loop and get no such check.
      EXPECT_GT(static_cast<size_t>(target), pos);
    }
  }
}

std::vector<std::vector<uint8_t>> seed_blocks() {
  // Starting points for the mutations, chosen to cover jumps, solve regions, sheet specifiers,
  // calls, arrays and procedures. A changed copy of a sound block gets much further into the
  // verifier than random bytes do.
  std::vector<Code> seeds = {
      Code().number(7).op(OP_END),
      Code().op(0).i16(-2).i16(-1).number(2).op(48).op(OP_END),
      Code().number(1).op(28).i16(14).number(2).op(29).i16(11).number(3).op(142).u8(3).op(OP_END),
      Code().op(8).u8(5).i16(0).i16(9).i16(0).i16(2).op(167).u8(1).op(44).real(2).op(OP_END),
      Code()
          .op(445)
          .u8(SHEET_MODE_NAME << 4)
          .text("Tab")
          .i16(1)
          .i16(0)
          .i16(1)
          .i16(0)
          .i16(1)
          .op(OP_END),
      Code().op(446).u8(2).u8(0).text("S").i16(0).i16(0).op(25).text("x").op(53).op(OP_END),
      Code().op(32).op(33).u8(2).op(35).i16(2).u8('{').u8('}').op(20).u8(1).text("n").op(OP_END),
      Code().number(0).number(1).op(30).op(146).number(2).op(48).op(OP_SOLVE).op(OP_END),
      Code().op(235).u8(3).u8(1).u8(2).op(237).u8(1).u8(0).u8(239).i16(7).op(OP_END),
      Code().op(26).u8(2).u8(255).i16(999).op(27).u8(1).u8(2).u8(3).op(249).op(OP_END),
      Code().op(26).u8(0).u8(1).op(242).i16(9).op(253).u8(3).u8(5).u8(0).op(29).i16(-11).op(252),
      // if(0, 1) + 2: false, the value is missing when the + runs.
      Code().number(0).op(28).i16(13).number(1).op(142).u8(2).number(2).op(OP_ADD).op(OP_END),
      Code().number(4).op(OP_ARRAY_NEW).i16(0x11).number(2).op(247).op(167).u8(3).op(OP_END),
      Code()
          .op(243)
          .i16(5)
          .u8(4)
          .u8(1)
          .u8(2)
          .op(252)
          .op(246)
          .u8(0x81)
          .u8(1)
          .i16(0)
          .i16(0)
          .number(3)
          .number(1)
          .op(26)
          .u8(3)
          .u8(1)
          .op(245)
          .i16(3)
          .op(251)
          .op(252),
  };
  std::vector<std::vector<uint8_t>> out;
  for (const Code &c : seeds) out.push_back(c.b);
  return out;
}

TEST_F(BytecodeTest, SeedsOfTheFuzzTestAreSound) {
  for (const auto &seed : seed_blocks()) {
    // The mode is read off the last byte, so a new seed must close with OP_END for a formula or
    // the script's end opcode.
    int mode = seed.back() == OP_END ? BYTECODE_FORMULA : BYTECODE_SCRIPT;
    BytecodeCheck check;
    EXPECT_EQ(verify_exact(seed, mode, &check), BYTECODE_OK) << "at " << check.offset;
  }
}

// Stores accepted formula code as the formula of A1 and evaluates it as
// the recalculation does: it runs to its end without reaching below the
// values it pushed, and leaves the stack as it found it.
void run_as_cell_formula(WorksheetDocument *document, const std::vector<uint8_t> &code) {
  // The caller must have verified the code as a formula and must put the current cell back
  // afterwards, since the globals set below are left changed. What the formula evaluates to is not
  // examined.
  CellImage tmpl{};
  ASSERT_EQ(store_cell(document, 0, 0, 0, code.data(), &tmpl, STORE_FORMULA, code.size()), 1);
  // Taken just before the evaluation; the same value must be there afterwards, or leftovers would
  // pile up over thousands of rounds.
  ValueRecord *sp = vm_sp;
  current_document = document;
  // Sheet, row and column 0 are the coordinates the formula was stored under; evaluate_cell takes
  // no arguments and works on these globals.
  current_sheet = current_row = current_column = 0;
  evaluate_cell();
  EXPECT_EQ(vm_sp, sp);
  // Empties A1 so that the next block is not evaluated over the remains of this one.
  cell_clear(document, 0, 0, 0);
}

// Whether a fuzz loop goes on: the default rounds, or for a soak run as
// many as fit in VORLA_FUZZ_SECONDS.
bool fuzz_goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  // With the variable set the round count no longer matters, only the time since start. Text that
  // is not a number counts as 0 seconds, which lets no round run.
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

TEST_F(BytecodeTest, FuzzRandomAndMutatedBlocks) {
  std::mt19937 rng(20240611);  // fixed: a failure reproduces
  // Yields 0 to n - 1 and needs n above 0, which is why the edits below test for an empty block or
  // pass size + 1.
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  const std::vector<std::vector<uint8_t>> seeds = seed_blocks();
  // run_as_cell_formula moves the current document and cell; this holds the old ones until the
  // loop is done.
  CurrentCellGuard saved_cell;
  WorksheetDocument *document = nullptr;
  ASSERT_EQ(new_test_document("Fuzz", 2, &document), 1);
  const auto start = std::chrono::steady_clock::now();
  int accepted = 0;
  // Every third round uses random bytes, the other two a mutated seed.
  for (int round = 0; fuzz_goes_on(round, 6000, start); round++) {
    std::vector<uint8_t> code;
    if (round % 3 == 0) {
      // Random bytes, often ending like a real block.
      code.resize(below(48));
      for (uint8_t &b : code) b = static_cast<uint8_t>(rng());
      // About half of the random blocks get an end opcode, split between the two kinds. Without it
      // nearly all of them would fail on their last byte alone.
      if (!code.empty() && below(2)) code.back() = below(2) ? OP_END : OP_END_RUN;
    } else {
      code = seeds[below(seeds.size())];
      // One to three edits: few enough that some blocks stay sound, and since they add up, a
      // length and the bytes it covers can both change.
      int edits = 1 + static_cast<int>(below(3));
      for (int e = 0; e < edits; e++) {
        switch (below(4)) {
          case 0:  // change a byte
            if (!code.empty()) code[below(code.size())] = static_cast<uint8_t>(rng());
            break;
          case 1:  // a byte with a special meaning
            // The values are page bytes, opcodes that carry a length, small counts and 255, which
            // is both an end opcode and the mark of a word index. The bound of 12 has to match the
            // length of the list.
            if (!code.empty())
              code[below(code.size())] = std::vector<uint8_t>{
                  0, 1, 2, 5, 30, 156, 235, 239, 243, 253, 254, 255}[below(12)];
            break;
          case 2:  // cut
            // The new size runs from 0 to the present one, so a block may become empty and the
            // later edits must allow for that.
            code.resize(below(code.size() + 1));
            break;
          default:  // insert
            // Position size is allowed too and appends. An insertion shifts all that follows,
            // which puts jump distances and lengths out of step.
            code.insert(code.begin() + static_cast<long>(below(code.size() + 1)),
                        static_cast<uint8_t>(rng()));
            break;
        }
      }
    }
    // Each block is tried in both modes. They demand different end opcodes, so one block adds at
    // most one to the count of accepted ones.
    for (int mode : {BYTECODE_FORMULA, BYTECODE_SCRIPT}) {
      BytecodeCheck check;
      int fault = verify_exact(code, mode, &check);
      ASSERT_EQ(fault, check.fault);
      // Running out of memory would say nothing about the block, so it must not pass for a
      // refusal.
      ASSERT_NE(fault, BYTECODE_NO_MEMORY);
      if (fault == BYTECODE_OK) {
        accepted++;
        expect_safe_to_step(code, mode);
        // Only formulas are run: an accepted script may jump backward and never come to an end.
        if (mode == BYTECODE_FORMULA) run_as_cell_formula(document, code);
      } else {
        // The offset may equal the size, as it does for a block whose end is missing.
        EXPECT_LE(check.offset, code.size());
      }
    }
  }
  // The former current cell is put back first, because the document about to be freed is the one
  // run_as_cell_formula made current.
  saved_cell.restore();
  doc_free(document, 1);
  EXPECT_GT(accepted, 100);  // the mutations keep enough sound blocks to exercise the walk
}

}  // namespace
