// Printer description files: sections, the built-in description, parse
// errors with their line, and the description the product ships.
#include "print/printer_descriptions.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "extern/bundle.h"
#include "extern/tests/bundle_maker.h"
#include "foundation/startup_globals.h"
#include "print/printer_list.h"
#include "print/tests/printer_description_fixture.h"

namespace {

// A LenString begins with its length byte and the characters follow from s + 1, so the text is
// taken by count and needs no terminator. A null pointer becomes "(none)", which makes a missing
// name show up as a failed comparison instead of a crash.
std::string text_of(const LenString *s) {
  return s == nullptr ? "(none)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// The list ends at its first null pointer. A null list gives an empty vector, the same result as a
// list without names.
std::vector<std::string> names_of(LenString *const *list) {
  std::vector<std::string> names;
  for (; list != nullptr && *list != nullptr; list++) names.push_back(text_of(*list));
  return names;
}

class PrinterDescriptionsTest : public PrinterDescriptionTest {
 protected:
  // The index is not checked, so a test asserts printer_count or a successful parse before it
  // calls this.
  static const PrinterEntry &printer(int i) { return printer_description.printers[i]; }
};

TEST_F(PrinterDescriptionsTest, AnEmptyFileGivesTheBuiltInPrinter) {
  // Text without any section still parses, and the parse then supplies one printer with its class
  // and sets.
  ASSERT_EQ(parse(""), 1);
  ASSERT_EQ(printer_description.printer_count, 1);
  const PrinterEntry &file = printer(0);
  EXPECT_EQ(text_of(file.name), "File");
  const PrinterClass *c = file.printer_class;
  EXPECT_EQ(text_of(c->name), "dummyprclass");
  // The options value is a printer type plus a colour flag; PostScript is type 0, so only the
  // monochrome flag remains.
  EXPECT_EQ(c->options, 0 + PRINTER_CLASS_MONOCHROME);
  EXPECT_EQ(text_of(c->fonts->name), "Postscript");
  EXPECT_EQ(names_of(c->fonts->faces).size(), 13u);
  EXPECT_EQ(names_of(c->fonts->families),
            (std::vector<std::string>{"Courier", "Helvetica", "Symbol", "Times"}));
  const PaperSet *papers = c->papers;
  ASSERT_EQ(papers->count, 4);
  EXPECT_EQ(text_of(papers->entries[0].name), "US Letter");
  // Paper sizes are in 1/1440 inch: 12240 / 1440 = 8.5 and 15840 / 1440 = 11 inches.
  EXPECT_EQ(papers->entries[0].across, 12240);
  EXPECT_EQ(papers->entries[0].down, 15840);
  EXPECT_EQ(papers->entries[3].down, 14573);
  // Paper numbers count from 1, so 1 means entries[0], while the resolution index below counts
  // from 0.
  EXPECT_EQ(file.paper_number, 1);
  ASSERT_NE(c->resolutions, nullptr);
  EXPECT_EQ(c->resolutions->entries[0].across, 300);
  EXPECT_EQ(file.resolution_index, 0);
  // One printer uses the class and one class uses each set, so every in_use count here is 1.
  EXPECT_EQ(c->in_use, 1);
  EXPECT_EQ(c->fonts->in_use, 1);
  EXPECT_EQ(papers->in_use, 1);
}

// The built-in class takes the paper set defined last, which keeps its
// name; a font set spelled "postscript" serves it too.
TEST_F(PrinterDescriptionsTest, TheBuiltInClassUsesTheSetsTheFileDefined) {
  ASSERT_EQ(parse("paperset \"First\"\n paper \"A\" width 10 height 20\nend set\n"
                  "paperset \"Last\"\n paper \"B\"\n default paper \"C\" width 30\nend set\n"
                  "fontset \"postscript\" face \"F\" family \"G\" end set\n"),
            1);
  ASSERT_EQ(printer_description.printer_count, 1);
  const PrinterClass *c = printer(0).printer_class;
  LenString name[PSTR_MAX_LEN + 1];
  // Comparing pointers shows that the class refers to the defined set itself and not to a copy.
  // The name buffer can be used again on the next line because this lookup is finished by then.
  EXPECT_EQ(c->papers, paper_set_find(c_to_pstr("Last", name)));
  EXPECT_NE(paper_set_find(c_to_pstr("First", name)), nullptr);
  // "C" is the second paper of "Last", and paper numbers count from 1, hence 2.
  EXPECT_EQ(printer(0).paper_number, 2) << "the default paper";
  // Sizes not given stay 0.
  EXPECT_EQ(c->papers->entries[0].across, 0);
  EXPECT_EQ(c->papers->entries[1].down, 0);
  // The name keeps its small letters because only text outside quotes is turned to capitals before
  // the parse.
  EXPECT_EQ(text_of(c->fonts->name), "postscript");
  // The text defines no resolution set, so the built-in one is used.
  EXPECT_EQ(text_of(c->resolutions->name), "dummyres");
}

TEST_F(PrinterDescriptionsTest, SectionsDefinePrintersInFileOrder) {
  // Keywords are written in both cases on purpose, as they are upcased before parsing. The two
  // printers share the name "Desk" to show that a repeated name adds a second entry and does not
  // replace the first.
  ASSERT_EQ(parse("# a comment\nPRINT ARGUMENT \"-o\" print argument \"-x\"\n"
                  "copies prefix \"-#\"\nPRINTER PREFIX \"-P\"\n"
                  "fontset \"Faces\"\n face \"Times-Roman\" family \"Times\"\nend set\n"
                  "paperset \"P\" paper \"Letter\" width 12240 height 15840 end set\n"
                  "resolutionset \"R\"\n resolution \"Low\" horizontal 72 vertical 36\n"
                  " default resolution \"High\" horizontal 600 vertical 600\nend set\n"
                  "class \"Ink\"\n options inkjet color\n fontset \"Faces\" paperset \"P\"\n"
                  " resolutionset \"R\"\nend class\n"
                  "class \"Bare\" paperset \"P\" fontset \"Faces\" end class\n"
                  "printer \"Desk\" class \"Ink\"\nprinter \"Desk\" class \"Bare\"\n"),
            1);
  const PrinterDescription &d = printer_description;
  EXPECT_EQ(text_of(d.print_argument), "-x") << "a value given twice keeps the last";
  EXPECT_EQ(text_of(d.copies_prefix), "-#");
  EXPECT_EQ(text_of(d.printer_prefix), "-P");
  ASSERT_EQ(d.printer_count, 2);
  EXPECT_EQ(text_of(printer(0).name), "Desk");
  EXPECT_EQ(text_of(printer(0).printer_class->name), "Ink");
  // The ink jet type is 2, and the colour flag is added to it.
  EXPECT_EQ(printer(0).printer_class->options, 2 + PRINTER_CLASS_COLOUR);
  // "High" is marked as default and is second in its set, which is index 1 counted from 0.
  EXPECT_EQ(printer(0).resolution_index, 1);
  EXPECT_EQ(text_of(printer(1).printer_class->name), "Bare");
  // A class without resolutions prints at 300 x 300.
  int32_t across = 0, down = 0;
  printer_resolution_dots(&printer(1), printer(1).resolution_index, &across, &down);
  // Both values are folded into one number so that a single comparison checks the pair: 300 and
  // 300 give 3000300.
  EXPECT_EQ(across * 10000 + down, 300 * 10000 + 300);
  // Index 0 asks for "Low" although "High" is the default, so the index passed decides; 72 and 36
  // give 720036.
  printer_resolution_dots(&printer(0), 0, &across, &down);
  EXPECT_EQ(across * 10000 + down, 72 * 10000 + 36);
}

TEST_F(PrinterDescriptionsTest, ClassOptionsGiveTheTypeAndColour) {
  // The type codes are postscript 0, laserjet 1, inkjet 2 and dotmatrix 4, with 8 added for
  // monochrome or 16 for colour: "laserjet color" is 1 + 16 = 17. A type without a colour word, a
  // colour word without a type and an unknown word are all errors.
  struct Case {
    const char *options;
    int code;  // -1: a parse error
  } cases[] = {{"postscript monochrome", 8}, {"laserjet color", 17}, {"inkjet monochrome", 10},
               {"dotmatrix color", 20},      {"postscript", -1},     {"color", -1},
               {"laserjet  grey", -1}};
  for (const Case &c : cases) {
    // Parsing adds to the description already held, so each case starts by emptying it.
    printer_descriptions_clear();
    const std::string text =
        "fontset \"F\" face \"a\" family \"b\" end set\n"
        "paperset \"P\" paper \"p\" end set\n"
        "class \"C\"\n options " +
        std::string(c.options) +
        "\n fontset \"F\" paperset \"P\"\nend class\n"
        "printer \"X\" class \"C\"\n";
    ASSERT_EQ(parse(text), c.code >= 0 ? 1 : 0) << c.options;
    if (c.code >= 0) {
      EXPECT_EQ(printer(0).printer_class->options, c.code) << c.options;
    }
  }
}

TEST_F(PrinterDescriptionsTest, ParseErrorsAreReportedAtTheirLine) {
  const std::string sets =
      "fontset \"F\" face \"a\" family \"b\" end set\n"
      "paperset \"P\" paper \"p\" end set\n";
  struct Case {
    std::string text;
    int line;
  } cases[] = {
      {"\n\npaperset \"P\"\n width 10\n paper \"p\"\nend set\n", 4},
      {sets + "printer \"X\" class \"C\"\nclass \"C\" fontset \"F\" paperset \"P\" end class\n", 3},
      {sets + "class \"C\" fontset \"postscript\" paperset \"P\" end class\n", 3},
      {"fontset \"F\"\n face \"a\"\nend set\n", 3},
      {"paperset \"\" paper \"p\" end set\n", 1},
      {"\nfontset \"F\" face \"" + std::string(256, 'x') + "\" family \"b\" end set\n", 2},
      {"\nfontset \"F\" face \"" + std::string(255, 'x') + "\" family \"b\"\n unknown\n", 3},
      {"print argument\n \"unclosed\n", 3},
      {"\nlaserjet\n", 2},
      {"resolutionset \"R\" resolution \"r\" horizontal x end set\n", 1},
  };
  for (const Case &c : cases) {
    printer_descriptions_clear();
    int line = 0;
    EXPECT_EQ(parse(c.text, &line), 0) << c.text;
    EXPECT_EQ(line, c.line) << c.text;
    // A failed parse adds no printer, not even the built-in one.
    EXPECT_EQ(printer_description.printer_count, 0) << c.text;
  }
}

// A section the text ends inside is dropped; the parse goes on to add the
// built-in description.
TEST_F(PrinterDescriptionsTest, ASectionCutOffByTheEndIsDropped) {
  ASSERT_EQ(parse("paperset \"Cut\" paper \"p\" width 10"), 1);
  LenString name[PSTR_MAX_LEN + 1];
  EXPECT_EQ(paper_set_find(c_to_pstr("Cut", name)), nullptr);
  // Had "Cut" been kept, the built-in class would have taken it as the last paper set; the
  // built-in paper set shows that it was not.
  EXPECT_EQ(text_of(printer(0).printer_class->papers->name), "dummypaper");
}

// The loader says on standard error what went wrong, with the parse
// error's line.
TEST_F(PrinterDescriptionsTest, LoadFailuresAreReportedOnStandardError) {
  // mkdtemp writes the final name over the X's, so this has to be a writable array.
  char dir[] = "/tmp/vorla_printers_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char *saved = startup_globals.search_dir;
  startup_globals.search_dir = dir;
  testing::internal::CaptureStderr();
  // The new directory is still empty, so the loader finds no file.
  EXPECT_EQ(printer_descriptions_load(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't find file 'printers.def'.\n");
  const std::string path = std::string(dir) + "/printers.def";
  std::ofstream(path) << "# two lines\n\n  width 5\n";
  testing::internal::CaptureStderr();
  EXPECT_EQ(printer_descriptions_load(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Error occurred during parsing of: '" + path + "', line#: 3\n");
  // search_dir points into the local array, so it is put back before that array goes away.
  startup_globals.search_dir = saved;
  std::remove(path.c_str());
  rmdir(dir);
}

// Not on disk, the description comes from an open runtime bundle; its
// parse errors name the entry.
TEST_F(PrinterDescriptionsTest, TheDescriptionIsReadFromAnOpenBundle) {
  char dir[] = "/tmp/vorla_printers_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  char *saved = startup_globals.search_dir;
  startup_globals.search_dir = dir;
  const struct {
    const char *text;
    int loaded;
    // The exact text expected on standard error; a successful load prints nothing.
    const char *said;
    const char *papers;  // the built-in printer's paper set
  } cases[] = {
      {"paperset \"Bundled\" paper \"Card\" width 2880 height 4320 end set\n", 1, "", "Bundled"},
      {"# one\nwidth 5\n", 0, "Error occurred during parsing of: 'printers.def', line#: 2\n",
       nullptr},
  };
  for (const auto &c : cases) {
    const std::string bundle = std::string(dir) + "/run.bnd";
    bundle_test::make_bundle(bundle, dir, {{"printers.def", c.text}});
    const int fd = open_bundle(stream_test::P(bundle), BUNDLE_LOAD_ALL);
    ASSERT_GT(fd, 1);
    // Drops what the previous case loaded, so the result comes from this bundle alone.
    printer_descriptions_clear();
    testing::internal::CaptureStderr();
    EXPECT_EQ(printer_descriptions_load(), c.loaded) << c.text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    if (c.papers != nullptr) {
      ASSERT_EQ(printer_description.printer_count, 1);
      // The built-in class takes the last paper set defined, so this name proves that the bundled
      // text was parsed.
      EXPECT_EQ(text_of(printer(0).printer_class->papers->name), c.papers);
    }
    // Both cases use the same bundle path, so this one is closed and removed before the next is
    // made.
    close_bundle(fd);
    std::filesystem::remove(bundle);
  }
  startup_globals.search_dir = saved;
  std::filesystem::remove_all(dir);
}

TEST_F(PrinterDescriptionsTest, TheShippedDescriptionLoads) {
  char *saved = startup_globals.search_dir;
  // search_dir is a plain char pointer, hence the cast.
  startup_globals.search_dir = const_cast<char *>(VORLA_BUILD_DATA_DIR);
  ASSERT_EQ(printer_descriptions_load(), 1);
  startup_globals.search_dir = saved;
  const PrinterDescription &d = printer_description;
  ASSERT_EQ(d.printer_count, 2);
  const PrinterClass *grey = printer(0).printer_class;
  const PrinterClass *colour = printer(1).printer_class;
  // Both shipped classes are of the PostScript type, whose code is 0, so the options equal the
  // colour flag alone.
  EXPECT_EQ(grey->options, PRINTER_CLASS_MONOCHROME);
  EXPECT_EQ(colour->options, PRINTER_CLASS_COLOUR);
  EXPECT_EQ(names_of(grey->fonts->faces).size(), 35u);
  std::vector<std::string> papers;
  for (int i = 0; i < grey->papers->count; i++)
    papers.push_back(text_of(grey->papers->entries[i].name));
  // The order matters as well as the names, because a paper number is a position in this list:
  // paper number 1 below is "Letter".
  EXPECT_EQ(papers, (std::vector<std::string>{"Letter", "Legal", "A4", "A3", "B5"}));
  EXPECT_EQ(printer(0).paper_number, 1);
  ASSERT_EQ(grey->resolutions->count, 2);
  EXPECT_EQ(grey->resolutions->entries[1].across, 600);
  EXPECT_EQ(text_of(d.copies_prefix), "-n");
}

}  // namespace
