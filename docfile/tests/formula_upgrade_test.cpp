// Formula code of version-1 and version-2 files converted as it is read:
// the instructions whose form changed, the jumps of the conditional
// function, the real-time functions turned into external calls, and old
// code that does not convert (a damaged formula, never a crash).
#include "docfile/formula_upgrade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/memory.h"
#include "sheet/links.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class FormulaUpgradeTest : public SheetCellsTest {
 protected:
  // Passes 5 as the formula's incoming flags. On success the converted code is copied out and the
  // converter's buffer, which the caller owns, is freed; on any other result the outputs keep
  // their values.
  FormulaUpgradeResult upgrade(const Bytes &old, Bytes *code, uint8_t *flags = nullptr,
                               bool *rt = nullptr) {
    UpgradedFormula out{};
    FormulaUpgradeResult r =
        formula_code_upgrade(old.data(), static_cast<uint32_t>(old.size()), 5, doc_, &out);
    if (r == UPGRADE_OK) {
      code->assign(out.code, out.code + out.length);
      if (flags) *flags = out.flags;
      if (rt) *rt = out.rt_link_needed;
      mem_free_and_null(&out.code);
    }
    return r;
  }
};

// A number constant: opcode 24 and eight bytes.
Bytes num(uint8_t tag) { return {24, tag, 0, 0, 0, 0, 0, 0xF0, 0x3F}; }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes &p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(FormulaUpgradeTest, InstructionsTakeTheirNewForms) {
  struct Case {
    const char *name;
    Bytes old;
    Bytes converted;
  };
  // An index byte of 255 announces a wide index, which grows from one byte to two, low byte first:
  // 7 becomes 7, 0. Jump distances are worked out anew, whatever the old operands held, and count
  // from the first operand byte. The 28 jumps 2 + 9 + 3 = 14, over its operands, num(2) and the
  // whole 29, to num(3); the 29 jumps 2 + 9 + 1 = 12, to the 255 after the 142.
  const Case cases[] = {
      {"no operands", {0x90, 255}, {0x90, 255}},
      {"a variable with a one-byte index", {26, 2, 7, 255}, {26, 2, 7, 255}},
      {"a variable with a wide index", {26, 2, 255, 7, 255}, {26, 2, 255, 7, 0, 255}},
      {"a call", {27, 1, 0, 9, 4, 255}, {27, 1, 0, 9, 4, 255}},
      {"a call with a wide index", {27, 1, 0, 255, 9, 4, 255}, {27, 1, 0, 255, 9, 0, 4, 255}},
      {"function 164 moves to page 239", {254, 164, 255}, {239, 108, 0, 255}},
      {"other page-254 functions stay", {254, 12, 255}, {254, 12, 255}},
      {"a text", {23, 2, 'h', 'i', 255}, {23, 2, 'h', 'i', 255}},
      {"a comment", {35, 2, 0, 'a', 'b', 255}, {35, 2, 0, 'a', 'b', 255}},
      {"a deleted reference", {235, 3, 1, 2, 255}, {235, 3, 1, 2, 255}},
      // IF(1, 2, 3): 28 jumps past the 29 (to 3), 29 lands after 142.
      {"the conditional's jumps",
       cat({num(1), {28, 0xAA, 0xAA}, num(2), {29, 0xBB, 0xBB}, num(3), {142, 255}}),
       cat({num(1), {28, 14, 0}, num(2), {29, 12, 0}, num(3), {142, 255}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes code;
    ASSERT_EQ(upgrade(c.old, &code), UPGRADE_OK);
    EXPECT_EQ(code, c.converted);
  }
}

TEST_F(FormulaUpgradeTest, RealTimeFunctionsBecomeExternalCallsEnteredOnce) {
  Bytes code;
  uint8_t flags = 0;
  bool rt = false;
  ASSERT_EQ(upgrade(cat({num(1), {254, 170}, num(2), {254, 170, 0x90, 255}}), &code, &flags, &rt),
            UPGRADE_OK);
  EXPECT_TRUE(rt);
  // The incoming 5 is 4 + 1 and 73 is 64 + 8 + 1: the 4 is cleared, 8 and 64 are set, and the 1
  // stays.
  EXPECT_EQ(flags, 73);
  // Each two-byte call becomes five bytes, and both name entry 0 in their fourth byte.
  EXPECT_EQ(code, cat({num(1), {238, 1, 2, 0, 249}, num(2), {238, 1, 2, 0, 249, 0x90, 255}}));
  const LenString *entry = doc_external_descriptor(doc_, 0);
  ASSERT_NE(entry, nullptr);
  // The length in entry[0] also counts the two bytes before the name, hence the - 2.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(entry + 3), entry[0] - 2),
            "NOT_SUPPORTED_CancelEvent");
  // The second call reused the first one's entry instead of adding another.
  EXPECT_EQ(doc_external_descriptor(doc_, 1), nullptr);
  // Without real-time calls the flags stay.
  ASSERT_EQ(upgrade({0x90, 255}, &code, &flags, &rt), UPGRADE_OK);
  EXPECT_FALSE(rt);
  EXPECT_EQ(flags, 5);
}

TEST_F(FormulaUpgradeTest, CodeThatDoesNotConvertIsDamaged) {
  struct Case {
    const char *name;
    Bytes old;
  };
  // Lengths are checked against the bytes that are left: the text claims 200 characters with two
  // bytes remaining, the comment 65,535 with one. A 255 that is read as the mark of a wide index
  // does not count as the end of the code.
  const Case cases[] = {
      {"a jump without its opening", cat({num(1), {29, 0, 0}, num(2), {255}})},
      {"an end of the conditional without its opening", cat({num(1), {142, 255}})},
      {"an opening never closed", cat({num(1), {28, 0, 0}, num(2), {255}})},
      {"a text longer than the record", {23, 200, 'a', 255}},
      {"a comment longer than the record", {35, 0xFF, 0xFF, 255}},
      {"a number cut short", {24, 1, 2, 3}},
      {"no end", {0x90, 0x90}},
      {"a wide call cut short", {27, 1, 0, 255}},
      {"a deleted reference of length 0", {235, 0, 255}},
      {"no such real-time function", {254, 199, 255}},
      {"empty", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes code;
    EXPECT_EQ(upgrade(c.old, &code), UPGRADE_DAMAGED);
  }
  // Conditionals nested past any formula's depth.
  Bytes deep;
  // Each round adds 12 bytes, a constant and one more opening. `cat` builds a new vector, so
  // `deep` can be one of its own parts.
  for (int i = 0; i < 100; i++) deep = cat({deep, num(1), {28, 0, 0}});
  deep.push_back(255);
  Bytes code;
  EXPECT_EQ(upgrade(deep, &code), UPGRADE_DAMAGED);
}

TEST_F(FormulaUpgradeTest, TheResultFitsARecord) {
  // Old calls of real-time functions grow: 30,000 of them cannot fit.
  Bytes big;
  // The old code is 60,001 bytes long. At five bytes a call, as in the test of the real-time
  // functions, it would grow to 150,001.
  for (int i = 0; i < 30000; i++) big.insert(big.end(), {254, 166});
  big.push_back(255);
  Bytes code;
  EXPECT_EQ(upgrade(big, &code), UPGRADE_DAMAGED);
}

}  // namespace
