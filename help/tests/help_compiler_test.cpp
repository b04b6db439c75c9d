// The help compiler: the lexer's tokens and collected text, the parser's
// errors, the text builder's runs, the topic tree, the index and the
// commands, as the compiled file shows them; and the help statement's
// compile sub-command.
#include "help/help_compiler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/collate_order.h"
#include "foundation/errors.h"
#include "foundation/product_record.h"
#include "foundation/script_quote.h"
#include "help/help_compiler_impl.h"
#include "help/tests/help_test_files.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"

namespace {

// The pending text is length-prefixed: byte 0 holds the length and the characters start at byte 1,
// so the string is built from that count and not from a terminator.
std::string error_text() {
  return std::string(reinterpret_cast<const char *>(pending_error.text + 1), pending_error.text[0]);
}

// Binary mode keeps newlines and high bytes exactly as given, and truncation removes what an
// earlier case left in the same file.
void write_text(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Compiles sources held in strings through one temporary source and one output path, and reads the
// result into `file_`. The global `pending_error` is reset on both sides of a test, so no message
// leaks from one test into the next.
class HelpCompilerTest : public BuiltCommandsTest {
 protected:
  void SetUp() override { pending_error = PendingError{}; }
  void TearDown() override {
    // This also runs after tests that read no file and after tests that freed `file_` themselves,
    // so help_file_free has to accept a zeroed and an already freed HelpFile.
    help_file_free(&file_);
    std::remove(source_.c_str());
    std::remove(output_.c_str());
    pending_error = PendingError{};
  }

  // Compiles `text`: help_compile's result.
  int compile(const std::string &text) {
    write_text(source_, text);
    // Cleared just before the compiler runs, so a code found afterwards comes from this
    // compilation.
    pending_error = PendingError{};
    return help_compile(source_.c_str(), output_.c_str());
  }
  // Compiles a source of topics and reads the file.
  void compile_and_read(const std::string &topics) {
    ASSERT_EQ(compile("Beginhelp\n" + topics + "\nEndhelp\n"), 0) << error_text();
    ASSERT_EQ(read_help_file(&file_, help_test_pstr(output_)), 1);
  }
  // Opens a stream of its own for one body. The caller owns the returned text and gives it back
  // with help_topic_text_free. The checks are EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  HelpTopicText body(int32_t topic) {
    StreamRecord stream{};
    EXPECT_EQ(stream_init(&stream, help_test_pstr(output_), 0, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open(&stream), IO_OK);
    HelpTopicText text{};
    EXPECT_EQ(help_file_load_body(&file_, &stream, topic, &text), 1);
    stream_dispose(&stream);
    return text;
  }
  std::string keyword(int k) { return help_file_keyword_name(&file_, &file_.keywords[k]); }
  // Matches the spelling exactly, case included. A missing name is recorded as a failure and gives
  // 0, so the caller still gets an index to go on with.
  int keyword_index(const std::string &name) {
    for (int k = 0; k < file_.keyword_count; k++) {
      if (keyword(k) == name) return k;
    }
    ADD_FAILURE() << name;
    return 0;
  }
  // `n` is a place in the sorted table of command names, not a topic number; the topic it leads to
  // is in `names[n].topic`.
  std::string topic_name(int n) {
    const LenString *name = help_file_topic_name(&file_, &file_.names[n]);
    return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
  }

  const std::string source_ = help_test_temp_path("source");
  const std::string output_ = help_test_temp_path("output");
  HelpFile file_{};
};

// The lexer over a source: each token, its number value and the text it
// collected.
struct Lexed {
  uint8_t token;
  int16_t number;
  std::string text;
};

// Drives the lexer without the parser, for exactly `count` tokens. When the text buffer or the
// source cannot be set up the result is empty, which callers have to check before indexing; the
// closing and freeing calls run in that case too.
std::vector<Lexed> lex(const std::string &path, const std::string &source, int count) {
  write_text(path, source);
  LenString name[PSTR_MAX_LEN + 2];
  auto *c = new HelpCompiler{};
  c->source_path = c_to_pstr(path.c_str(), name);
  help_lexer_reset(c);
  help_build_token_sets(c);
  std::vector<Lexed> tokens;
  if (help_new_text(c) && help_lexer_open(c)) {
    // Advancing past the end is allowed: "x endHELP more" gives HT_ENDHELP a second time, and
    // "BEGINhelp" gives HT_END_OF_INPUT twice.
    for (int i = 0; i < count; i++) {
      help_advance(c);
      tokens.push_back({c->lex.token, c->lex.number,
                        std::string(reinterpret_cast<char *>(c->text.bytes), c->text.length)});
      // Emptied after each token, so that the next entry holds just the text collected since;
      // otherwise the texts would pile up from token to token.
      c->text.length = 0;
    }
  }
  help_lexer_close(c);
  help_free_text(&c->text, &c->runs);
  delete c;
  return tokens;
}

TEST_F(HelpCompilerTest, TheLexerRecognisesKeywordsAndCollectsText) {
  struct Case {
    const char *source;
    std::vector<uint8_t> tokens;
    // Compared for text tokens as well: "12 apples" is plain text, yet its number is expected to
    // be 2.
    int16_t number;          // of the first token
    const char *first_text;  // collected with the first token
  };
  // Beginhelp and Endhelp are matched in either case, but NOTE: counts only in capitals and at the
  // start, so "note: a" and "x NOTE: a" stay text. Two dashes become byte 0x94, three 0x95; two
  // underscores become a hyphen, three byte 0xA0. Runs of blanks shrink to one, or to two after a
  // full stop. The literal ending in \xA0 is split because the following b would otherwise be read
  // as another hex digit.
  const Case cases[] = {
      {"x endHELP more", {HT_TEXT, HT_ENDHELP, HT_ENDHELP}, 0, "x "},
      {"BEGINhelp", {HT_BEGINHELP, HT_END_OF_INPUT, HT_END_OF_INPUT}, 0, ""},
      {"NOTE: a", {HT_NOTE, HT_TEXT}, 0, ""},
      {"note: a", {HT_TEXT}, 0, "note: a "},
      {"x NOTE: a", {HT_TEXT}, 0, "x NOTE: a "},
      {"12. Item", {HT_NUMBER, HT_TEXT}, 12, ""},
      {"1. Item", {HT_NUMBER_FIRST, HT_TEXT}, 1, ""},
      {"3C. More", {HT_NUMBER_CONT, HT_TEXT}, 3, ""},
      {"12 apples", {HT_TEXT}, 2, "12 apples "},
      {"abc BB``def", {HT_TEXT, HT_BB, HT_TEXT}, 0, "abc "},
      {"A -- B --- C", {HT_TEXT}, 0, "A \x94 B \x95 C "},
      {"a__b a___b",
       {HT_TEXT},
       0,
       "a-b a\xA0"
       "b "},
      {"First.  Second", {HT_TEXT}, 0, "First.  Second "},
      {"First.     Second", {HT_TEXT}, 0, "First.  Second "},
      {"a    b", {HT_TEXT}, 0, "a b "},
      {"a, b; [c] d: e", {HT_TEXT}, 0, "a, b; [c] d: e "},
      {"one\n\n  two", {HT_TEXT}, 0, "one  two "},
      {"Example: x", {HT_EXAMPLE, HT_TEXT}, 0, ""},
      {"Examples:", {HT_EXAMPLES}, 0, ""},
      {"x Example:", {HT_TEXT}, 0, "x Example: "},
      {"***a\n**b", {HT_BULLET_FIRST, HT_TEXT, HT_BULLET, HT_TEXT}, 0, ""},
      {"``ROW``COL``EX::{}",
       {HT_ROW, HT_COL, HT_EX, HT_TABLE_END, HT_BRACE_OPEN, HT_BRACE_CLOSE},
       0,
       ""},
      {"``2EQ``2NN``2WN``2NW``3EQ``4EQ``FOR",
       {HT_2EQ, HT_2NN, HT_2WN, HT_2NW, HT_3EQ, HT_4EQ, HT_FOR},
       0,
       ""},
      {"SET COMMAND TO x", {HT_TEXT}, 0, "SET COMMAND TO x "},
  };
  for (const Case &test : cases) {
    // The expected list sets how many tokens are fetched, so "NOTE: a" is checked for its first
    // two tokens and not for what follows them.
    const std::vector<Lexed> tokens =
        lex(source_, test.source, static_cast<int>(test.tokens.size()));
    // Has to stop the test on a mismatch: the code below indexes both lists together and reads
    // `tokens[0]`.
    ASSERT_EQ(tokens.size(), test.tokens.size()) << test.source;
    for (size_t i = 0; i < tokens.size(); i++) {
      EXPECT_EQ(tokens[i].token, test.tokens[i]) << test.source << " token " << i;
    }
    EXPECT_EQ(tokens[0].number, test.number) << test.source;
    EXPECT_EQ(tokens[0].text, test.first_text) << test.source;
  }
}

TEST_F(HelpCompilerTest, ErrorsStopTheCompilationWithTheirMessage) {
  struct Case {
    const char *source;
    int code;
    // Pieces that must all occur in the message, parted by '|'. An empty string asks for nothing,
    // since it is found in any text.
    const char *in_text;
  };
  const Case cases[] = {
      {"``HC T\n``ST x\nEndhelp", ERR_HELP_EXPECTED, "\"Beginhelp\"|``HC"},
      {"Beginhelp\n``HC A\n``HC B\n``ST x\nEndhelp", ERR_HELP_EMPTY_TOPIC, "line 3"},
      {"Beginhelp\n``H2 Title BB````EB\n``ST x\nEndhelp", ERR_HELP_EXPECTED, "help text"},
      {"Beginhelp\n``HC A\n1. a\n2. b\n4. c\nEndhelp", ERR_HELP_NUMBERING, "line 5"},
      {"Beginhelp\n``HC A\n1. a\n``ST note\n2. b\nEndhelp", ERR_HELP_NOT_ALLOWED, "#."},
      {"Beginhelp\n``HC A\nNOTE: text BB`` x``EB\nEndhelp", ERR_HELP_NOT_ALLOWED, "BB``"},
      {"Beginhelp\n``HC A\n``ST BI``x``EB y\nEndhelp", ERR_HELP_UNBALANCED, "line 4"},
      {"Beginhelp\n``HC A\n``IL\nEndhelp", ERR_HELP_EMPTY_TOPIC, ""},
      {"Beginhelp\n``HC A\n``WT hidden\nEndhelp", ERR_HELP_EMPTY_TOPIC, ""},
      {"Beginhelp\n``HC A\n``ST x\n``RD other\nEndhelp", ERR_HELP_BAD_DEFINITION, "line 5"},
      {"Beginhelp\n``HC A\n``ST x\n``RD SET RELATED TOPICS TO [x: Nope]\nEndhelp",
       ERR_HELP_NO_SUCH_TOPIC, ""},
      {"Beginhelp\n``HC A\n``ST x\n``RD SET RELATED TOPICS TO [x: A; B; C; D; E; F; G]\nEndhelp",
       ERR_HELP_EXPECTED, "\"]\""},
      {"Beginhelp\n``HC A\n``ST x\nEndhelp trailing ignored", 0, ""},
      {"Beginhelp\n``HC A\n1. a\n``ST note\n``HC B\n``ST x\nEndhelp", 0, ""},
      {"Beginhelp\n``HC A\n1. a\n``ST note\n2C. b\n3. c\nEndhelp", 0, ""},
      {"Beginhelp\n``HC A\n``ST x", ERR_HELP_EXPECTED, "Endhelp"},
  };
  for (const Case &test : cases) {
    const int result = compile(test.source);
    // help_compile gives 0 for success and 1 for failure, the reverse of the file readers used
    // here, which give 1 for success.
    EXPECT_EQ(result, test.code == 0 ? 0 : 1) << test.source;
    EXPECT_EQ(pending_error.pending_code, test.code) << test.source << ": " << error_text();
    const std::string text = error_text();
    std::string wanted = test.in_text;
    // Checks the piece before each bar and erases it with the bar. For "Beginhelp"|``HC one pass
    // checks the quoted name and leaves ``HC, which the check after the loop takes.
    for (size_t bar; (bar = wanted.find('|')) != std::string::npos; wanted.erase(0, bar + 1)) {
      EXPECT_NE(text.find(wanted.substr(0, bar)), std::string::npos) << text;
    }
    EXPECT_NE(text.find(wanted), std::string::npos) << test.source << ": " << text;
  }
}

TEST_F(HelpCompilerTest, ALongListOfAllowedTokensEndsWithTheNameThatCrossed150) {
  EXPECT_EQ(compile("Beginhelp\n``HC A\n``ST x\n::\nEndhelp"), 1);
  ASSERT_EQ(pending_error.pending_code, ERR_HELP_NOT_ALLOWED);
  const std::string text = error_text();
  // The 9 skips the word "expected" and its blank. When the word is missing, find gives npos and
  // the sum wraps round, which is why the next check compares with npos + 9 and not with npos.
  const size_t list = text.find("expected ") + 9;
  ASSERT_NE(list, std::string::npos + 9);
  const std::string names = text.substr(list);
  // Together these pin where the list stops: it is longer than 150 characters, its last separator
  // stands at 150 or before, and it ends in a quote. The name that crosses the limit is therefore
  // written whole and no further name follows.
  EXPECT_GT(names.size(), 150u) << names;
  EXPECT_LE(names.rfind(", \""), 150u) << names;
  EXPECT_EQ(names.back(), '"');
}

TEST_F(HelpCompilerTest, AMissingSourceGives300) {
  pending_error = PendingError{};
  EXPECT_EQ(help_compile((source_ + ".none").c_str(), output_.c_str()), 1);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_OPEN);
}

TEST_F(HelpCompilerTest, TheSpaceAfterASpanBelongsToNoRunBeforePunctuation) {
  compile_and_read("``HC A\n``ST Some BB``bold``EB, text\n``ST More BB``bold``EB text");
  HelpTopicText text = body(0);
  const std::string bytes(reinterpret_cast<char *>(text.text), text.length);
  const size_t first = bytes.find("Some bold , text");
  const size_t second = bytes.find("More bold text");
  ASSERT_NE(first, std::string::npos) << bytes;
  ASSERT_NE(second, std::string::npos) << bytes;
  int bold_runs = 0;
  for (int32_t r = 0; r < text.run_count; r++) {
    const HelpRun &run = text.runs[r];
    // The lookups of run `r + 1` below rely on plain text following each bold span, which gives
    // that text a run of its own.
    if (run.style != HELP_STYLE_BOLD) continue;
    const size_t start = static_cast<size_t>(run.start);
    if (bold_runs++ == 0) {
      EXPECT_EQ(start, first + 5);
      EXPECT_EQ(run.length, 4);  // "bold": the space after it is in no run
      // Counted from the start of "Some", bold covers offsets 5 to 8, the blank at 9 lies in no
      // run and the next run starts at 10. In the second paragraph the bold run covers 5 to 9, so
      // the next one starts at the same distance without a gap.
      EXPECT_EQ(text.runs[r + 1].start, run.start + 5);
    } else {
      EXPECT_EQ(start, second + 5);
      EXPECT_EQ(run.length, 5);  // "bold " keeps the space
      EXPECT_EQ(text.runs[r + 1].start, run.start + 5);
    }
  }
  EXPECT_EQ(bold_runs, 2);
  help_topic_text_free(&text);
}

TEST_F(HelpCompilerTest, RunsOfTheBody) {
  // Topic C only has to compile: it opens seven bold and italic spans inside one another and
  // closes them in reverse order.
  compile_and_read(
      "``HC A\n``ST one\n``ST two\n"
      "``HC B\n``ST BX``K;link``EX rest\n"
      "``HC C\n``ST BB``a BI``b BB``c BI``d BB``e BI``f BB``g``EB``EI``EB``EI``EB``EI``EB end");
  HelpTopicText one = body(0);
  EXPECT_EQ(one.run_count, 1);  // consecutive styled paragraphs share their run
  // A body opens with a paragraph of its own, a blank and a zero byte, and closes with
  // HELP_TEXT_END.
  EXPECT_EQ(one.text[0], ' ');
  EXPECT_EQ(one.text[1], 0);
  EXPECT_EQ(one.text[one.length - 1], HELP_TEXT_END);
  HelpTopicText two = body(1);
  ASSERT_GE(two.run_count, 2);
  EXPECT_EQ(two.runs[0].colour[0], 0);  // the leading paragraph's own black run
  EXPECT_EQ(two.runs[0].length, 2);
  EXPECT_EQ(two.runs[1].colour[0], 255);
  // The link's run starts right after the two bytes of the leading paragraph, and the keyword's
  // reference below has the same offset, so following the keyword leads to the link itself.
  EXPECT_EQ(two.runs[1].start, 2);
  help_topic_text_free(&one);
  help_topic_text_free(&two);
  ASSERT_EQ(file_.keyword_count, 1);
  // The position is an offset into the topic's body, in the same count as a run's start.
  EXPECT_EQ(help_file_entry_refs(&file_, &file_.keywords[0])->position, 2);
}

TEST_F(HelpCompilerTest, TheTreeGetsPlaceholdersAndNumbersInSourceOrder) {
  compile_and_read(
      "``HC A\n``ST a\n``H2 B\n``ST b\n``H1 C\n``ST c\n"
      "``RD SET RELATED TOPICS TO [to C: A; C]\n"
      "``RD SET RELATED TOPICS TO [to B: A; B]\n"
      "``HC A\n``ST second A");
  // Four topics were written, and placeholders are not among them. B is level 4 directly under the
  // level 1 topic A, so the levels between have to be filled in the tree.
  ASSERT_EQ(file_.topic_count, 4);
  EXPECT_EQ(file_.topics[0].level, 1);
  EXPECT_EQ(file_.topics[1].level, 4);
  EXPECT_EQ(file_.topics[2].level, 3);
  ASSERT_EQ(file_.topics[2].related_count, 2);
  StreamRecord stream{};
  ASSERT_EQ(stream_init(&stream, help_test_pstr(output_), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open(&stream), IO_OK);
  HelpRelatedList related{};
  // Related lists are fetched through a stream, one topic at a time, and the caller frees them. In
  // "to C: A; C" the part before the colon is the shown name and the rest a path down the tree,
  // whose last name is the target.
  ASSERT_EQ(help_file_load_related(&file_, &stream, 2, &related), 1);
  EXPECT_EQ(related.entries[0].topic, 2);  // C, through the placeholders
  EXPECT_EQ(related.entries[1].topic, 1);  // the first A of two
  EXPECT_EQ(std::string(reinterpret_cast<char *>(related.names[0] + 1), related.names[0][0]),
            "to C");
  help_related_list_free(&related);
  stream_dispose(&stream);
}

TEST_F(HelpCompilerTest, KeywordsMergeAndTakeDefaultReferences) {
  compile_and_read(
      "``HC A\n``ST BX``Fonts;a``EX\n"
      "``HC B\n``ST BX``fonts;b``EX and BX``Fonts,Outline;c``EX\n"
      "``HC C\n``ST BX``Zeta,Sub;z``EX and BX``beta:Alpha;w``EX");
  // Fonts and fonts merge, and the colon in beta:Alpha parts two keywords, which makes Fonts,
  // Zeta, beta and Alpha. Outline and Sub are sub-keywords and are not counted here.
  ASSERT_EQ(file_.keyword_count, 4);
  // In the index's collation order.
  for (int k = 1; k < 4; k++) {
    LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    // Strictly less, so two neighbours that collate as equal would fail too. Each name needs its
    // own buffer because both are used in one call.
    EXPECT_LT(
        collate_compare(c_to_pstr(keyword(k - 1).c_str(), a), c_to_pstr(keyword(k).c_str(), b)), 0);
  }
  // The lookup is exact, so finding "Fonts" also shows that the merged entry keeps the spelling
  // met first.
  const HelpKeywordEntry &fonts = file_.keywords[keyword_index("Fonts")];
  // One reference from topic A and one from topic B, in source order. The reference under Outline
  // belongs to the sub-keyword and does not add a third.
  ASSERT_EQ(fonts.ref_count, 2);
  EXPECT_EQ(help_file_entry_refs(&file_, &fonts)[0].topic, 0);
  EXPECT_EQ(help_file_entry_refs(&file_, &fonts)[1].topic, 1);
  ASSERT_EQ(fonts.sub_count, 1);
  EXPECT_EQ(std::string(help_file_keyword_name(&file_, help_file_entry_subs(&file_, &fonts))),
            "Outline");
  const HelpKeywordEntry &zeta = file_.keywords[keyword_index("Zeta")];
  ASSERT_EQ(zeta.ref_count, 1);  // its sub-keyword's reference
  EXPECT_EQ(help_file_entry_refs(&file_, &zeta)->topic, 2);
  EXPECT_EQ(help_file_entry_refs(&file_, &zeta)->position,
            help_file_entry_refs(&file_, help_file_entry_subs(&file_, &zeta))->position);
}

TEST_F(HelpCompilerTest, CommandsLoseTheirBlanksAndSortWithTiesInSourceOrder) {
  compile_and_read(
      "``HC One\n``ST x\n``RD SET COMMAND TO b\n"
      "``HC Two\n``ST x\n``RD SET COMMAND TO A\n"
      "``HC Three\n``ST x\n``RD SET COMMAND TO a\n"
      "``HC Four\n``ST x\n``RD SET COMMAND TO  Print Setup\n");
  // A and a tie because the order ignores case, so topic 1 comes before topic 2 as in the source.
  // The command b, from topic 0, sorts after both. Print Setup loses its leading blank as well as
  // the inner one.
  ASSERT_EQ(file_.name_count, 4);
  EXPECT_EQ(topic_name(0), "A");
  EXPECT_EQ(file_.names[0].topic, 1);
  EXPECT_EQ(topic_name(1), "a");
  EXPECT_EQ(file_.names[1].topic, 2);
  EXPECT_EQ(topic_name(2), "b");
  EXPECT_EQ(topic_name(3), "PrintSetup");
}

TEST_F(HelpCompilerTest, LimitsOfTheFormatStopTheCompilation) {
  std::string long_name(256, 'n');
  std::string long_text;
  // 4000 times 9 bytes is 36,000, past the 32,767 a topic's text may hold.
  for (int i = 0; i < 4000; i++) long_text += "words go ";
  std::string related;
  for (int i = 0; i < 256; i++) related += "``RD SET RELATED TOPICS TO [r: A]\n";
  std::string topics;
  // Six nodes a pair: the level-6 topic takes four placeholders.
  for (int i = 0; i < 32767 / 6 + 1; i++) topics += "``HC t\n``ST x\n``H4 u\n``ST x\n";
  const std::string cases[] = {
      "Beginhelp\n" + topics + "Endhelp",
      "Beginhelp\n``HC A\n``ST x\n``RD SET COMMAND TO " + long_name + "\nEndhelp",
      "Beginhelp\n``HC A\n``ST " + long_text + "\nEndhelp",
      "Beginhelp\n``HC A\n``ST x\n" + related + "Endhelp",
  };
  // In the same order as `cases`; an entry added to one needs its partner in the other and a
  // higher loop bound.
  const int messages[] = {MSG_HELP_TOO_MANY_TOPICS, MSG_HELP_NAME_TOO_LONG, MSG_HELP_TEXT_TOO_LONG,
                          MSG_HELP_TOO_MANY_RELATED};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(compile(cases[i]), 1) << i;
    EXPECT_EQ(pending_error.pending_code, messages[i]) << i;
    // A search from the end limited to position 0 can match only at the start, so this asks that
    // the message begin with the source line.
    EXPECT_EQ(error_text().rfind("Help source line", 0), 0u) << error_text();
  }
}

// A name of 255 characters and 255 related topics are the most a topic
// holds: both compile, whole.
TEST_F(HelpCompilerTest, LimitsOfTheFormatHoldAtTheirLast) {
  const std::string name(255, 'n');
  std::string related;
  for (int i = 0; i < 255; i++) related += "``RD SET RELATED TOPICS TO [r: A]\n";
  compile_and_read("``HC A\n``ST x\n``RD SET COMMAND TO " + name + "\n" + related);
  EXPECT_EQ(pending_error.pending_code, 0) << error_text();
  ASSERT_EQ(file_.name_count, 1);
  EXPECT_EQ(topic_name(0), name);
  EXPECT_EQ(file_.topics[0].related_count, 255);
}

TEST_F(HelpCompilerTest, TheHelpFileOfTheDataFolderHasEveryConstruct) {
  ASSERT_EQ(read_help_file(&file_, help_test_pstr(VORLA_BUILD_DATA_DIR "/help/vorlapro.hlp")), 1);
  EXPECT_EQ(file_.topic_count, 7);
  ASSERT_EQ(file_.name_count, 4);
  EXPECT_EQ(topic_name(0), "Contents");
  EXPECT_EQ(topic_name(1), "EnteringData");
  EXPECT_EQ(topic_name(2), "PrintSetup");
  EXPECT_EQ(topic_name(3), "Worksheets");
  EXPECT_GE(file_.keyword_count, 3);
  EXPECT_GE(file_.subkeyword_count, 2);
  EXPECT_EQ(file_.topics[2].related_count, 2);
  // The bodies are joined, so a construct may stand in whichever topic the source puts it.
  std::string all;
  StreamRecord stream{};
  ASSERT_EQ(stream_init(&stream, help_test_pstr(VORLA_BUILD_DATA_DIR "/help/vorlapro.hlp"), 0,
                        STREAM_MODE_READ),
            IO_OK);
  ASSERT_EQ(stream_open(&stream), IO_OK);
  for (int32_t t = 0; t < file_.topic_count; t++) {
    HelpTopicText text{};
    ASSERT_EQ(help_file_load_body(&file_, &stream, t, &text), 1);
    all.append(reinterpret_cast<char *>(text.text), text.length);
    help_topic_text_free(&text);
  }
  stream_dispose(&stream);
  for (const char *marker : {"BUL\xB7\t", "NUM1. ", "NUM2. ", "NUM3. ", "2EQ", "2NW", "2WN", "2NN",
                             "3EQ", "4EQ", "FOR", "COM"}) {
    // The escape byte is joined at run time: written in one literal, \x1B followed by BUL would
    // take the B as a further hex digit.
    EXPECT_NE(all.find(std::string("\x1B") + marker), std::string::npos) << marker;
  }
  for (const char *text :
       {"Note: Keep", "Important: Save", "Example:", "Examples:", "\x94", "\x95", "\xA0"}) {
    EXPECT_NE(all.find(text), std::string::npos) << text;
  }
  EXPECT_EQ(all.find("kept from the reader"), std::string::npos);
}

TEST_F(HelpCompilerTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_EQ(compile("Beginhelp\n``HC A\n``ST x\nEndhelp\n"), 0);
  const std::vector<uint8_t> old = help_test_slurp(output_);
  std::string topics;
  for (int i = 0; i < 200; i++) topics += "``HC Topic\n``ST Some text of the topic\n";
  // Written before the limit is set, because this source is itself longer than 4,096 bytes: 200
  // topics of 39 bytes make 7,800.
  write_text(source_, "Beginhelp\n" + topics + "Endhelp\n");
  // Files may not grow past 4 KB while the compiler writes.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 4096;
  // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error, which is what the compiler has to handle.
  void (*disposition)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  pending_error = PendingError{};
  const int result = help_compile(source_.c_str(), output_.c_str());
  // Both settings hold for the whole process, so they go back before any check that could print or
  // leave the test.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, disposition);
  EXPECT_EQ(result, 1);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(help_test_slurp(output_), old);
}

// Mutations of the help source of data/ (bytes changed, lines dropped,
// the text cut) compile or stop with a message; a file the compiler
// writes always reads back. The sanitizers watch every byte.
TEST_F(HelpCompilerTest, MutatedSourcesCompileOrStopWithAMessage) {
  std::ifstream in(VORLA_SOURCE_DIR "/help/tests/constructs.hsrc", std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(original.size(), 100u);
  const char keywords[][6] = {"``", "BB``", "``EB", "::", "{", "}", "***", "1.", ";", ":"};
  // The fixed seed gives the same mutations on each run, so a failing round can be repeated by its
  // number.
  std::mt19937 random(50);
  for (int round = 0; round < 120; round++) {
    std::string text = original;
    // The remainder by 4 sets both the kind of change and how often it is made: one byte replaced,
    // two insertions, three erasures or four cuts.
    for (int k = 0; k < 1 + round % 4; k++) {
      const size_t at = random() % text.size();
      switch (round % 4) {
        case 0:
          text[at] = static_cast<char>(random());
          break;
        case 1:
          text.insert(at, keywords[random() % std::size(keywords)]);
          break;
        case 2:
          // Erases up to the end of the line and leaves the newline. On a last line without one,
          // find gives npos and erase stops at the end of the text.
          text.erase(at, text.find('\n', at) - at);
          break;
        default:
          text.resize(at);
      }
    }
    // Without this a compilation that reported success but wrote nothing would read back an
    // earlier round's file and pass.
    std::remove(output_.c_str());
    const int result = compile(text);
    if (result == 1 || pending_error.pending_code != 0) {
      // A refusal must come with a message: result 1 with no pending code fails here.
      EXPECT_NE(pending_error.pending_code, 0) << round;
      continue;
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(read_help_file(&file_, help_test_pstr(output_)), 1) << round;
    // `file_` is filled again in the next good round, so its contents are given back first.
    help_file_free(&file_);
  }
}

// Goes through the script statement instead of calling the compiler, so results turn round: the
// statement gives 1 for success and 0 for failure.
class HelpCompileCommandTest : public HelpCompilerTest {
 protected:
  int run(const std::string &statement) {
    pending_error = PendingError{};
    return run_script_text_ex(statement.c_str(), 1);
  }
  // Turns a path into a script literal, so that its characters cannot end the string early. The
  // check fails when the quoted text does not fit the buffer.
  static std::string quote(const std::string &text) {
    char literal[PSTR_MAX_LEN + 1];
    EXPECT_EQ(script_quote_cstr(text.c_str(), literal, sizeof literal), 1);
    return literal;
  }
  std::string statement() { return "HELP COMPILE " + quote(source_) + " TO " + quote(output_); }
};

TEST_F(HelpCompileCommandTest, CompilesAGoodSourceAndFailsOnABadOne) {
  write_text(source_, "Beginhelp\n``HC A\n``ST x\nEndhelp\n");
  EXPECT_EQ(run(statement()), 1) << error_text();
  EXPECT_EQ(read_help_file(&file_, help_test_pstr(output_)), 1);
  const std::vector<uint8_t> good = help_test_slurp(output_);
  write_text(source_, "Beginhelp\n``HC A\nEndhelp\n");
  EXPECT_EQ(run(statement()), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_HELP_EMPTY_TOPIC);
  EXPECT_EQ(help_test_slurp(output_), good);  // the old file stays
}

TEST_F(HelpCompileCommandTest, FailsWhenNoFileIsWritten) {
  write_text(source_, "Beginhelp\n``HC A\n``ST x\nEndhelp\n");
  pending_error = PendingError{};
  // The folder does not exist, so the source compiles but its output has nowhere to go.
  const std::string nowhere = output_ + ".dir/none/out.hlp";
  EXPECT_EQ(run("HELP COMPILE " + quote(source_) + " TO " + quote(nowhere)), 0);
  EXPECT_NE(pending_error.pending_code, 0);
}

TEST_F(HelpCompileCommandTest, IsRefusedInRuntimeMode) {
  write_text(source_, "Beginhelp\n``HC A\n``ST x\nEndhelp\n");
  const uint16_t saved = product_record.mode_word;
  // A restricted mode, and the clear word a loaded runtime descriptor leaves.
  for (uint16_t mode : {0x0100, 0x0000}) {
    product_record.mode_word = mode;
    pending_error = PendingError{};
    const int result = run(statement());
    // Put back before the checks, since `product_record` is global and a restricted mode would
    // carry over into later tests.
    product_record.mode_word = saved;
    EXPECT_EQ(result, 0) << mode;
    EXPECT_EQ(pending_error.pending_code, ERR_HELP_COMPILE_MODE) << mode;
  }
}

}  // namespace
namespace {

// A topic text of 32,767 bytes (its end byte counted) and 32,767 nodes (the
// root and 32,766 topics) are the most the format holds: both compile, and
// one more byte or topic stops the compilation at its line.
TEST_F(HelpCompilerTest, TextAndNodeCountsHoldAtTheirLastAndStopOnePast) {
  // 595 paragraphs of 55 bytes, the topic's 3 and a last paragraph of
  // `last` + 5 bytes.
  auto long_topic = [](int last) {
    // Each paragraph is 50 letters and 5 bytes more, so 595 of them take 32,725. With the topic's
    // 3 bytes and a last paragraph of 34 + 5 the sum is 32,767.
    std::string text = "``HC A\n";
    for (int i = 0; i < 595; i++) text += "``ST " + std::string(50, 'w') + "\n";
    return text + "``ST " + std::string(last, 'w') + "\n";
  };
  // Six nodes a pair (the level-6 topic takes four placeholders), and
  // `more` topics of their own.
  auto nodes = [](int pairs, int more) {
    std::string text;
    for (int i = 0; i < pairs; i++) text += "``HC t\n``ST x\n``H4 u\n``ST x\n";
    for (int i = 0; i < more; i++) text += "``HC v\n``ST x\n";
    return text;
  };
  compile_and_read(long_topic(34));
  HelpTopicText text = body(0);
  EXPECT_EQ(text.length, 32767);
  help_topic_text_free(&text);
  // The next compile_and_read fills `file_` again, so the first file has to be given back here.
  help_file_free(&file_);
  compile_and_read(nodes(5460, 6));
  // 5,460 pairs give 32,760 nodes; six single topics and the root bring them to 32,767. The file's
  // topic count leaves out the root and the placeholders, so it is 10,926.
  EXPECT_EQ(file_.topic_count, 2 * 5460 + 6);
  struct Case {
    std::string source;
    int message;
  };
  // One step past each limit: a last paragraph of 35 letters makes 32,768 bytes, and a seventh
  // single topic makes 32,768 nodes.
  const Case cases[] = {{long_topic(35), MSG_HELP_TEXT_TOO_LONG},
                        {nodes(5460, 7), MSG_HELP_TOO_MANY_TOPICS}};
  for (const Case &c : cases) {
    EXPECT_EQ(compile("Beginhelp\n" + c.source + "Endhelp\n"), 1);
    EXPECT_EQ(pending_error.pending_code, c.message);
    EXPECT_EQ(error_text().rfind("Help source line", 0), 0u) << error_text();
  }
}

}  // namespace
