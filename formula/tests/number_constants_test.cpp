// Number constants survive listing: a formula compiled, listed and
// compiled again holds the same doubles, bit for bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "formula/tests/formula_document_fixture.h"
#include "foundation/byteorder.h"

namespace {

class NumberConstantsTest : public FormulaDocumentTest {
 protected:
  void SetUp() override {
    FormulaDocumentTest::SetUp();
    current_document = &book_;
  }

  // The bits of the number that ends the code: a constant standing alone
  // or folded into its operator.
  static uint64_t constant_bits(const std::vector<uint8_t> &code) {
    if (code.size() < 10) return 0;
    return le_get_u64(&code[code.size() - 9]);
  }

  static uint64_t bits_of(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
};

TEST_F(NumberConstantsTest, ListedConstantsCompileToTheSameDouble) {
  const struct {
    const char *text;
    double value;
    const char *listed;
  } cases[] = {
      {"0.1", 0.1, "0.1"},
      {"0.33333333333333331", 1.0 / 3, "0.3333333333333333"},
      {"2.2250738585072014e-308", DBL_MIN, "2.2250738585072014E-308"},
      {"4.9e-324", std::numeric_limits<double>::denorm_min(), "5E-324"},
      {"1.7976931348623157e308", DBL_MAX, "1.7976931348623157E+308"},
      {"1e-400", 0, "0"},
      {"123456789012345678", 123456789012345678.0, "1.2345678901234568E+17"},
      {"A1+0.1", 0.1, "A1+0.1"},  // folded into the operator
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> code = compile_kept(c.text);
    ASSERT_FALSE(code.empty()) << c.text;
    EXPECT_EQ(constant_bits(code), bits_of(c.value)) << c.text;
    std::string listed = list_kept(code);
    EXPECT_EQ(listed, c.listed) << c.text;
    std::vector<uint8_t> again = compile_kept(listed);
    EXPECT_EQ(again, code) << c.text << " listed as " << listed;
  }
}

// Constants inside other constructs list as exactly as one standing alone.
TEST_F(NumberConstantsTest, ConstantsInsideOtherConstructsListExactly) {
  const struct {
    const char *text;
    const char *listed;
  } cases[] = {
      {"0.1pt", "0.1pt"},  // a unit suffix
      {"1+0.1mm", "1+0.1mm"},
      {"if(1,0.1,1e22)", "if(1,0.1,1E+22)"},
      {"(0.1)", "(0.1)"},
      {"-0.1", "-0.1"},
      {"1+1e22", "1+1E+22"},
      {"2/3.0000000000000004", "2/3.0000000000000004"},
      {"A1 - 4.9e-324", "A1 - 5E-324"},
  };
  for (const auto &c : cases) {
    std::vector<uint8_t> code = compile_kept(c.text);
    ASSERT_FALSE(code.empty()) << c.text;
    std::string listed = list_kept(code);
    EXPECT_EQ(listed, c.listed) << c.text;
    EXPECT_EQ(compile_kept(listed), code) << c.text << " listed as " << listed;
  }
}

// Beyond the range of doubles a literal is no number: error 4 at it.
TEST_F(NumberConstantsTest, LiteralBeyondRangeIsACompileError) {
  for (const char *text : {"1e309", "1+1.8e308", "sum(2,1e400)", "-1.7976931348623159e308"}) {
    const std::string source = text;
    EXPECT_TRUE(compile_kept(source).empty()) << text;
    EXPECT_EQ(compile_error, 4) << text;
    EXPECT_EQ(formula_token.start[0], '1') << text;
  }
}

// Random doubles written with 17 significant digits, compiled, listed and
// compiled again keep their bits; the folded form as well.
TEST_F(NumberConstantsTest, RandomConstantsSurviveListing) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 2000; i++) {
    uint64_t bits = rng() & ~(uint64_t{1} << 63);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    char text[64];
    std::snprintf(text, sizeof text, i % 2 ? "%.17g" : "A1+%.17g", value);
    std::vector<uint8_t> code = compile_kept(text);
    ASSERT_FALSE(code.empty()) << text;
    ASSERT_EQ(constant_bits(code), bits) << text;
    std::string listed = list_kept(code);
    ASSERT_EQ(compile_kept(listed), code) << text << " listed as " << listed;
  }
}

}  // namespace
