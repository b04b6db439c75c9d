// Formula text compiled with its layout kept (as cell formulas are) and
// listed again gives back the text exactly: blanks, line breaks, comments
// and parentheses included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/lister.h"
#include "formula/tests/formula_document_fixture.h"

namespace {

class RoundTripTest : public FormulaDocumentTest {
 protected:
  // Compiles `text` as a cell formula of C5 on the first sheet and lists the
  // code; the listing, or a note of what failed.
  std::string round_trip(const std::string &text, int style) {
    book_.reference_style = static_cast<int16_t>(style);
    current_document = &book_;
    compile_keep_layout++;
    int length = compile_formula_text(text.c_str());
    compile_keep_layout--;
    if (length == 0) return "<compile error " + std::to_string(compile_error) + ">";
    if (*formula_token.start != '\0')
      return "<text left: " + std::string(formula_token.start) + ">";
    std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    char out[1024];
    int16_t n = list_code(&book_, code.data(), code.size(), out, sizeof out);
    if (n < 0) return "<listing failed>";
    return std::string(out, static_cast<size_t>(n));
  }

  void check(const std::vector<const char *> &texts, int style) {
    for (const char *text : texts) EXPECT_EQ(round_trip(text, style), text);
  }
};

TEST_F(RoundTripTest, NumbersTextsAndOperators) {
  check(
      {
          "1",
          "0.5",
          "1234.25",
          "0.00001",
          "1E+20",
          "\"abc\"",
          "\"say \"\"hi\"\"\"",
          "\"\"",
          "1+2",
          "1+2*3",
          "2*3+1",
          "(1+2)*3",
          "2^-3",
          "-A1",
          "--A1",
          "not A1",
          "A1=1 and B1<>2 or C1>=3",
          "\"a\"&\"b\"",
          "1<2",
          "A1/B1-C1",
          "2pt",
          "1+2mm",
          "5%",
          "A1 %",
          "(A1)%",
      },
      REF_STYLE_A1);
}

TEST_F(RoundTripTest, Layout) {
  check(
      {
          "1 + 2",        "1 +  2*3",
          "A1  *  B1",    " 1",
          "1 ",           "1 +\n2",
          "1+\n\n  2",    "1 {one} + 2",
          "{lead} A1",    "2 * ( 1 + 2 )",
          "2*(1+2 )",     "( A1 )",
          "- A1",         "sum (1 )",
          "sum( 1, 2)",   "if(A1 > 1,\n  2,\n  3)",
          "( sum(1) )",   "-(1+2)",
          "1 -  -2",      "2*-A1",
          "sum(1,\n\n2)", "{only a comment before} 1 {and one after}",
      },
      REF_STYLE_A1);
}

TEST_F(RoundTripTest, References) {
  check(
      {
          "A1",
          "$A$1",
          "A$1+$B2",
          "A1..B2",
          "$A$1..B$2",
          "AA10..AZ20",
          "Total*2",
          "Rate",
          "Other:A1",
          "Other:A1..B2",
          "'My Doc':B2",
          "'It''s':A1",
          "[/data/closed.vpd]:A1",
          "'a]b':A1",
          "Other:Rate",
          "Sheet2!A1",
          "'My Sheet'!A1..B2",
          "'It''s'!C3",
          "Sheet2!A1..Sheet3!B2",
          "Sheet1!A1..'My Sheet'!B2",
          "S2A1",
          "$S3A1",
          "Other:Data!A1",
      },
      REF_STYLE_A1);
}

TEST_F(RoundTripTest, ReferencesInR1C1Style) {
  check(
      {
          "R1C1",
          "$R1$C1+R2C2",
          "R1$C2..$R3C4",
          "Sheet2!R1C1",
          "sum(R1C1..R2C2, 3)",
          "Other:R5C3",
          "if(R1C1>1, 2, 3)",
      },
      REF_STYLE_R1C1);
}

TEST_F(RoundTripTest, FunctionsAndTheConditional) {
  check(
      {
          "pi()",
          "date(2020,1,2)",
          "sum(A1..B2)",
          "sum(A1..B2, 3)",
          "sum(1,sum(2,3),pi())",
          "choose(1,,3)",
          "if(A1>1,2,3)",
          "if(A1,1)",
          "if(A1,if(B1,1,2),3)",
          "if(A1, \"yes\", \"no\")&\"!\"",
      },
      REF_STYLE_A1);
}

TEST_F(RoundTripTest, ScriptGlobalsAndProcedures) {
  check(
      {
          "Lib:counter+1",
          "'My Lib':calc(1)",
          "'Lib:odd name'",
          "Lib:'it''s'",
      },
      REF_STYLE_A1);
}

}  // namespace
