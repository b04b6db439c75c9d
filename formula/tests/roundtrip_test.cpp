// Formula text compiled with its layout kept (as cell formulas are) and
// listed again gives back the text exactly: blanks, line breaks, comments
// and parentheses included; and every listing compiles back to the code
// it was listed from.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/lister.h"
#include "formula/tests/formula_document_fixture.h"

namespace {

class RoundTripTest : public FormulaDocumentTest {
 protected:
  // The code of `text` compiled as a cell formula of C5 on the first
  // sheet; empty when it does not compile.
  std::vector<uint8_t> compiled(const std::string &text) {
    current_document = &book_;
    compile_keep_layout++;
    int length = compile_formula_text(text.c_str());
    compile_keep_layout--;
    return std::vector<uint8_t>(compile_code_start, compile_code_start + length);
  }

  // The listing of `text` compiled, or a note of what failed.
  std::string round_trip(const std::string &text, int style) {
    book_.reference_style = static_cast<int16_t>(style);
    std::vector<uint8_t> code = compiled(text);
    if (code.empty()) return "<compile error " + std::to_string(compile_error) + ">";
    if (*formula_token.start != '\0')
      return "<text left: " + std::string(formula_token.start) + ">";
    return listing(code);
  }

  std::string listing(const std::vector<uint8_t> &code) {
    char out[4096];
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
          "(-8)^(1/3)",
          "1-+2",
          "A1 and+1",
          "1 or+A1",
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
          "2/\n1 and 3",  "2/\n 1 and 3",
          "sum(1\n) + 3", "sum\n(1) + 3",
          "1-{c}2 - 3",   "2*(1\n\n) {c} + 2",
      },
      REF_STYLE_A1);
}

// Runs of blanks or line breaks longer than one layout count before a
// closing parenthesis stay apart from the layout of the next token.
TEST_F(RoundTripTest, LongLayoutRunsBeforeAClosingParenthesis) {
  for (int n : {254, 255, 256, 510}) {
    for (char c : {' ', '\n'}) {
      std::string text = "sum(1" + std::string(static_cast<size_t>(n), c) + ") + 3";
      EXPECT_EQ(round_trip(text, REF_STYLE_A1), text) << n << " of " << int{c};
    }
  }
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
          "Nosheet!A1",
          "S9A1",
          "$S9A1..B2",
          "Sheet2!A1..Nosheet!B2",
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
          "mid(\"abc\",2)",
          "mid(\"abc\",2 )",
          "if(A1)",
          "if(A1\n)",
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
          "'Missing:$AA25:B31'",
      },
      REF_STYLE_A1);
}

// Texts whose listing differs from them still compile back to their code.
TEST_F(RoundTripTest, ListingsCompileToTheSameCode) {
  struct Case {
    const char *text;
    const char *listed;
  } cases[] = {
      {"+A1", "A1"},
      {"Missing:$AA25:B31", "'Missing:$AA25:B31'"},  // a script's name with a colon
      {"a:b:c", "'a:b:c'"},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> code = compiled(c.text);
    EXPECT_EQ(round_trip(c.text, REF_STYLE_A1), c.listed);
    EXPECT_EQ(compiled(c.listed), code) << c.text;
  }
}

// Texts the lister could not write back are refused: an operator called
// like a function, a name with a colon (it would list with the script's
// colon), and the text of a deleted reference.
TEST_F(RoundTripTest, TextsWithoutAListingAreRefused) {
  for (const char *text : {"mm()", "in(1)", "2+pt(3)", "a:'b:c'", "'it''s:x':y", "#REF"}) {
    EXPECT_EQ(round_trip(text, REF_STYLE_A1), "<compile error 4>") << text;
  }
}

// ---------------------------------------------------------------------------
// Random formulas from a small grammar: the listing of each must compile
// back to the very same code. Runs for about a second; VORLA_FUZZ_SECONDS
// sets a longer run.

// Numbers whose digits the lister writes back as typed (small integers and
// short decimals): the digits of other numbers are the number reader's.
const char *const NUMBERS[] = {"0", "1", "2", "7", "42", "0.5", "1.25", "3.75", "100"};
const char *const TEXTS[] = {"\"\"", "\"abc\"", "\"a\"\"b\"", "\"x y\""};
const char *const REFERENCES[] = {
    "A1",
    "$B$2",
    "C$3",
    "$D4",
    "A1..B2",
    "$A$1..C$3",
    "B2..B2",
    "Sheet2!A1",
    "Sheet1!B3",
    "'My Sheet'!B2",
    "'It''s'!C3",
    "S2A1",
    "$S3A1",
    "Sheet2!A1..Sheet3!B2",
    "Sheet2!A1..B2",
    "Nosheet!A1",
    "S9A1",
    "Nosheet!A1..B2",
    "Sheet2!A1..Nosheet!B2",
    "Nosheet!A1..Sheet2!B2",
    "Other:Nosheet!A1",
    "'My Doc':Nosheet!A1",
    "$S9A1..B2",
    "$S9A1..$S2B2",
    "Total",
    "Rate",
    "Other:A1",
    "Other:Rate",
    "'My Doc':B2",
    "Other:Data!A1",
    "[/data/closed.vpd]:A1",
    "Missing:A1",
    "Missing:$AA25:B31",
    "Lib:counter",
    "'Lib:odd name'",
    "Lib:'it''s'",
};
// Word operators stand between blanks, as anyone writes them.
const char *const BINARY[] = {"+",    "-", "*", "/",  "^", "&",  " and ",
                              " or ", "=", ">", ">=", "<", "<=", "<>"};
const char *const PREFIX[] = {"-", "+", "not "};
const char *const POSTFIX[] = {"%", "pt", "mm", " in", "inch", " mil"};
const char *const LAYOUT[] = {" ", "  ", "\n", "\n  ", "\n\n", " {note} ", "{c}", "\n {a}"};

// A function: its name and the counts of arguments it may be given.
struct Function {
  const char *name;
  int min_args;
  int max_args;
  bool empty_allowed;  // takes more than one argument: empty ones are kept
};

const Function FUNCTIONS[] = {
    {"pi", 0, 0, false},     {"abs", 1, 1, false},
    {"round", 2, 2, true},   {"mid", 2, 3, true},
    {"date", 3, 3, true},    {"sum", 1, 4, true},
    {"max", 1, 3, true},     {"choose", 2, 4, true},
    {"if", 2, 3, true},      {"'My Lib':calc", 1, 1, false},
    {"Lib:ext", 2, 2, true},
};

template <typename T, size_t N>
const T &pick(std::mt19937 &random, const T (&table)[N]) {
  return table[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

class FormulaGenerator {
 public:
  explicit FormulaGenerator(unsigned seed) : random_(seed) {}

  std::string formula(int depth) { return layout() + expression(depth) + layout(); }

 private:
  bool chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(random_) < percent; }

  // Mostly nothing, sometimes blanks, line breaks or a comment.
  std::string layout() { return chance(25) ? pick(random_, LAYOUT) : ""; }

  std::string expression(int depth) {
    if (depth <= 0 || chance(35)) return term(depth);
    if (chance(15)) return layout() + pick(random_, PREFIX) + expression(depth - 1);
    return expression(depth - 1) + layout() + pick(random_, BINARY) + layout() +
           expression(depth - 1);
  }

  std::string term(int depth) {
    std::string t;
    int kind = std::uniform_int_distribution<int>(0, 9)(random_);
    if (depth <= 0 && kind >= 6) kind %= 4;
    switch (kind) {
      case 0:
      case 1:
        t = pick(random_, NUMBERS);
        break;
      case 2:
        t = pick(random_, TEXTS);
        break;
      case 3:
      case 4:
      case 5:
        t = pick(random_, REFERENCES);
        break;
      case 6:
      case 7:
        t = "(" + layout() + expression(depth - 1) + layout() + ")";
        break;
      default:
        t = call(depth - 1);
        break;
    }
    if (chance(10)) t += pick(random_, POSTFIX);
    return layout() + t;
  }

  std::string call(int depth) {
    const Function &f = pick(random_, FUNCTIONS);
    int n = std::uniform_int_distribution<int>(f.min_args, f.max_args)(random_);
    std::string text = f.name + layout() + "(";
    for (int i = 0; i < n; i++) {
      if (i > 0) text += ",";
      bool empty = f.empty_allowed && i + 1 < n && chance(15);
      text += empty ? layout() : expression(depth) + layout();
    }
    return text + ")";
  }

  std::mt19937 random_;
};

double fuzz_seconds() {
  const char *text = std::getenv("VORLA_FUZZ_SECONDS");
  double seconds = text != nullptr ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 1.0;
}

TEST_F(RoundTripTest, RandomFormulasListAsTextOfTheSameCode) {
  auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(fuzz_seconds());
  int compiled_count = 0;
  for (unsigned seed = 0; std::chrono::steady_clock::now() < stop; seed++) {
    FormulaGenerator generator(seed);
    std::string text = generator.formula(static_cast<int>(seed % 5));
    std::vector<uint8_t> code = compiled(text);
    if (code.empty() || *formula_token.start != '\0') continue;
    compiled_count++;
    std::string listed = listing(code);
    std::vector<uint8_t> again = compiled(listed);
    ASSERT_FALSE(again.empty()) << "seed " << seed << ": [" << text << "] lists as [" << listed
                                << "], which does not compile: error " << compile_error;
    ASSERT_EQ(again, code) << "seed " << seed << ": [" << text << "] lists as [" << listed
                           << "], which compiles to other code, listed [" << listing(again) << "]";
  }
  EXPECT_GT(compiled_count, 0);
}

}  // namespace
