// Saving documents: version texts, saves and copies on real files, the
// exports, closing windows, and the SAVE statement run from script text.
#include "docfile/save_document.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "docfile/docio.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "script/dispatch_impl.h"
#include "script/run_script.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheetwin/sheet_close.h"
#include "sheetwin/tests/script_window_fixture.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// needs the file to exist must compare against text that is not empty.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The first byte holds the length and the text starts at the second, with no terminator relied on;
// a null pointer gives the empty string, so this can be used in failure messages when no error
// text was set.
std::string pstr_text(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Names that would break a script text pasted together from pieces.
const std::vector<std::string> kHostileNames = {
    "it's \"quoted\".txt", "semi;colon SAVE CLOSE QUIETLY.txt",
    "brace {comment}.txt", "line\rbreak.txt",
    "back\\slash%s%d.txt",
};

// Adds a scratch directory for each test to the scripting window fixture, whose document, window
// and enter() the tests use. Statements go through run() as script text, and the results are then
// read from the document's fields and from the files on disk.
class SaveDocumentTest : public ScriptWindowTest {
 protected:
  void SetUp() override {
    ScriptWindowTest::SetUp();
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vlsaveXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // The base fixture is torn down first, while the directory that the document's file may lie in
    // still exists.
    ScriptWindowTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  // Binds the document to a new file `name` in the scratch directory.
  void attach(const std::string &name) {
    LenString buf[PSTR_MAX_LEN + 2];
    // A fatal assertion in a helper only returns from the helper, so callers wrap attach() in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(
        doc_attach_file(to_pstr(path(name), buf), doc_, ATTACH_CREATE_REPORT, ATTACH_MODE_PLAIN),
        1);
  }

  // Runs a line of script text with the fixed separators.
  int run(const std::string &line) { return run_script_text_ex(line.c_str(), 1); }

  // The version signature at the head of a native file.
  std::string head(const std::string &name) const { return read_file(path(name)).substr(0, 12); }

  // The files of the scratch directory.
  std::vector<std::string> files() const {
    // The directory is listed in no fixed order, so the tests compare this only with an empty list
    // or a single name. Subdirectories would be listed too.
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::string dir_;
};

TEST_F(SaveDocumentTest, VersionTextsNameTheVersionsByTextOrNumber) {
  // The text is taken by its numeric value, so "0.3e1" gives 3 and "1E1" gives 10. Text that is
  // not wholly a number, or names no known version, gives 0 and error 1125. With the script flag
  // set, 2 and 3 are refused as well, with the separate error 1130.
  struct Case {
    const char *text;
    int script;
    int version;
    int error;
  } cases[] = {
      {"2", 0, 2, 0},    {"2.0", 0, 2, 0},    {"3", 0, 3, 0},     {"0.3e1", 0, 3, 0},
      {"10", 0, 10, 0},  {"1E1", 0, 10, 0},   {"11", 0, 0, 1125}, {"2x", 0, 0, 1125},
      {"", 0, 0, 1125},  {"ten", 0, 0, 1125}, {"10", 1, 10, 0},   {"10.00", 1, 10, 0},
      {"3", 1, 0, 1130}, {"2", 1, 0, 1130},
  };
  for (const Case &c : cases) {
    // Cleared for each case because a success is expected to leave code 0: "10" with the script
    // flag comes right after "ten", which leaves 1125 behind.
    pending_error = PendingError{};
    LenString buf[PSTR_MAX_LEN + 2];
    EXPECT_EQ(save_version_from_text(to_pstr(c.text, buf), c.script), c.version) << c.text;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.text;
  }
}

TEST_F(SaveDocumentTest, TheDefaultVersionIsTheOwnWhenTenOrMoreElseTen) {
  for (int own : {0, 1, 2, 3, 10}) {
    doc_->file_version = static_cast<uint16_t>(own);
    EXPECT_EQ(save_default_version(doc_), 10) << own;
  }
}

TEST_F(SaveDocumentTest, ADocumentReadAsVersionTwoIsSavedAsVersionTen) {
  ASSERT_NO_FATAL_FAILURE(attach("old.vls"));
  ASSERT_EQ(enter("A1", "7"), 1);
  // Setting the field stands in for having read a version 2 file; the save then has to pick
  // version 10 by itself.
  doc_->file_version = NATIVE_V2;
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  // The digits in the signature are not the version number: in these tests 0110 heads a version 2
  // file, 0200 version 3 and 0300 version 10.
  EXPECT_EQ(head("old.vls"), "VRLAVLSS0300");
  EXPECT_EQ(doc_->file_backed, 1);
}

TEST_F(SaveDocumentTest, AWindowSaveCopyWithTheNumberOfTheVersionTwoTextWritesVersionTwo) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  ASSERT_EQ(enter("A1", "1"), 1);
  const std::string copy = path("copy.vls");
  ASSERT_EQ(run("SAVE WINDOW COPY \"2.00\" AS \"" + copy + "\""), 1)
      << pstr_text(pending_error.text);
  EXPECT_EQ(head("copy.vls"), "VRLAVLSS0110");
  // The document stays bound to its own file; writing a copy must not move it to the copy's path.
  EXPECT_EQ(pstr_text(doc_->stream.full_path), path("book.vls"));
}

TEST_F(SaveDocumentTest, ACopyLeavesTheNameTheModifiedFlagAndTheRevertFile) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  // Taken after the save and before A2 is entered, so the comparison at the end would show if the
  // copy had also written the new cell into the document's own file.
  const std::string saved = read_file(path("book.vls"));
  ASSERT_EQ(enter("A2", "2"), 1);
  doc_->modified = 1;
  // Set to a version other than the copy's, so that a version 3 copy that changed the document's
  // own version would be noticed.
  doc_->file_version = NATIVE_V10;
  const std::string name = pstr_text(doc_name(doc_));

  ASSERT_EQ(run("SAVE COPY \"3\" AS \"" + path("copy.vls") + "\""), 1)
      << pstr_text(pending_error.text);
  EXPECT_EQ(head("copy.vls"), "VRLAVLSS0200");
  EXPECT_EQ(pstr_text(doc_name(doc_)), name);
  EXPECT_EQ(pstr_text(doc_->stream.full_path), path("book.vls"));
  EXPECT_EQ(doc_->modified, 1);
  EXPECT_EQ(doc_->file_backed, 1);
  EXPECT_EQ(doc_->file_version, NATIVE_V10);
  EXPECT_EQ(read_file(path("book.vls")), saved);
}

TEST_F(SaveDocumentTest, ATextExportCoversA1ToTheLastUsedCell) {
  ASSERT_EQ(enter("B2", "5"), 1);
  ASSERT_EQ(enter("D3", "x"), 1);
  ASSERT_EQ(run("SAVE AS TEXT \"" + path("out.txt") + "\""), 1) << pstr_text(pending_error.text);
  // Cells are parted by tabs and rows end in a carriage return, with nothing written after a row's
  // last used cell. Row 1 is empty and gives only "\r", B2 needs one tab before the 5, and D3
  // needs three before the x.
  EXPECT_EQ(read_file(path("out.txt")), "\r\t5\r\t\t\tx\r");
  EXPECT_EQ(pstr_text(doc_name(doc_)), "Book");  // an export keeps the name
}

TEST_F(SaveDocumentTest, SaveAsExcelWritesACompoundDocument) {
  ASSERT_EQ(enter("A1", "5"), 1);
  // An older file under the target name makes the save replace it; were it left in place, the
  // signature check below would read "an o".
  write_file(path("book.xls"), "an old file");
  EXPECT_EQ(run("SAVE AS EXCEL \"" + path("book.xls") + "\""), 1);
  EXPECT_EQ(read_file(path("book.xls")).substr(0, 4), "\xD0\xCF\x11\xE0");
  // The directory holds nothing but the target, so no temporary file was left beside it.
  EXPECT_EQ(files(), std::vector<std::string>{"book.xls"});
}

TEST_F(SaveDocumentTest, CsvAndDifSavesWriteTheSheet) {
  ASSERT_EQ(enter("A1", "5"), 1);
  ASSERT_EQ(run("SAVE AS CSV \"" + path("a.csv") + "\""), 1);
  EXPECT_EQ(read_file(path("a.csv")), "5\n");
  ASSERT_EQ(run("SAVE AS DIF \"" + path("a.dif") + "\""), 1);
  EXPECT_NE(read_file(path("a.dif")).find("BOT\n0,5\nV\n-1,0\nEOD\n"), std::string::npos);
  ASSERT_EQ(run("SAVE AS WKS \"" + path("a.wks") + "\""), 1);
  // The length is given because the expected bytes begin with zeros; without it the string would
  // end at the first one and be empty.
  EXPECT_EQ(read_file(path("a.wks")).substr(0, 6), std::string("\0\0\x02\0\x04\x04", 6));
  ASSERT_EQ(run("SAVE AS SYLK \"" + path("a.slk") + "\""), 1);
  EXPECT_EQ(read_file(path("a.slk")).substr(0, 11), "ID;PVrla;N\n");
  EXPECT_NE(read_file(path("a.slk")).find("\nC;K5\n"), std::string::npos);
}

TEST_F(SaveDocumentTest, AnExportIntoAMissingDirectoryFailsWithTheStreamError) {
  ASSERT_EQ(enter("A1", "5"), 1);
  EXPECT_EQ(run("SAVE AS TEXT \"" + path("none/out.txt") + "\""), 0);
  EXPECT_NE(pending_error.pending_code, 0);
  // The missing directory is not made either, as it would be listed here.
  EXPECT_TRUE(files().empty());
}

// A Save As whose file cannot be made (its folder is a file, or the
// folder takes no new file) fails with the stream's error and leaves the
// document bound to its own file, which the next Save writes.
TEST_F(SaveDocumentTest, ASaveAsWhoseFileCannotBeMadeKeepsTheDocumentsFile) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  const std::string name = pstr_text(doc_name(doc_));
  for (const std::string &target : {path("book.vls/new.vls"), std::string("/proc/new.vls")}) {
    EXPECT_EQ(run("SAVE AS \"" + target + "\""), 0) << target;
    EXPECT_NE(pending_error.pending_code, 0) << target;
    // Without this the second target's check could pass on the code left by the first.
    pending_error.pending_code = 0;
    EXPECT_EQ(pstr_text(doc_->stream.full_path), path("book.vls")) << target;
    EXPECT_EQ(pstr_text(doc_name(doc_)), name) << target;
  }
  const std::string before = read_file(path("book.vls"));
  ASSERT_EQ(enter("A2", "2"), 1);
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  EXPECT_NE(read_file(path("book.vls")), before);
  EXPECT_EQ(files(), std::vector<std::string>{"book.vls"});
}

// Holds the process's file size limit at `bytes` (a longer write fails
// with EFBIG rather than a signal) until it goes.
class FileSizeLimit {
 public:
  // The signal is ignored before the limit drops, since its default action ends the process, and
  // the destructor undoes the two in reverse order. Only the soft limit is lowered, so it can be
  // raised again without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &kept_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = kept_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &kept_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit kept_;
  sighandler_t previous_;
};

// A Save As whose write fails once the file is had (cut short by the
// size limit: a full disk) fails with the stream's error; the document
// keeps its name, file and modified mark, and a file the save made is
// gone.
TEST_F(SaveDocumentTest, ASaveAsWhoseWriteFailsKeepsTheDocumentsFile) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  ASSERT_EQ(enter("A1", "1"), 1);
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  const std::string name = pstr_text(doc_name(doc_));
  // This text alone is longer than the 64 bytes allowed below, so the save cannot fit within the
  // limit.
  ASSERT_EQ(enter("A2", std::string(200, 'x')), 1);
  doc_->modified = 1;
  for (const std::string &target : {path("new.vls"), path("book.vls")}) {
    int result = 0;
    {
      // The limit holds for every regular file the process writes, including test output sent to a
      // file, so it covers only the statement and is lifted before the checks report anything.
      FileSizeLimit limit(64);
      result = run("SAVE AS \"" + target + "\"");
    }
    EXPECT_EQ(result, 0) << target;
    EXPECT_NE(pending_error.pending_code, 0) << target;
    pending_error.pending_code = 0;
    EXPECT_EQ(pstr_text(doc_->stream.full_path), path("book.vls")) << target;
    EXPECT_EQ(pstr_text(doc_name(doc_)), name) << target;
    EXPECT_EQ(doc_->modified, 1) << target;
    // The same list is right for both targets: new.vls must be removed after the failure, while
    // book.vls, which was there before, must stay.
    EXPECT_EQ(files(), std::vector<std::string>{"book.vls"}) << target;
  }
  // Read after the failed saves, so a difference below can only come from the last save.
  const std::string before = read_file(path("book.vls"));
  ASSERT_EQ(run("SAVE"), 1) << pstr_text(pending_error.text);
  EXPECT_NE(read_file(path("book.vls")), before);
}

TEST_F(SaveDocumentTest, ClosingTheSecondWindowAsksNothingAndFreesNothing) {
  WindowRecord *second = win_register(WINDOW_KIND_WORKSHEET, doc_);
  ASSERT_NE(second, nullptr);
  // The document is marked modified so that a question would be due if this were its last window.
  // Without a display the question's text goes to standard error, which must stay empty here.
  doc_->modified = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(sheetwin_close(second, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(is_window_of_type(second, WINDOW_TYPE_MAIN));
  EXPECT_TRUE(doc_is_open(doc_));
  EXPECT_TRUE(is_window_of_type(window_, WINDOW_TYPE_MAIN));
}

TEST_F(SaveDocumentTest, ClosingTheLastWindowOfAModifiedDocumentAsks) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  ASSERT_EQ(enter("A1", "1"), 1);
  doc_->modified = 1;
  testing::internal::CaptureStderr();
  // Without a box the save question answers cancel: the command is done,
  // nothing is written and the window stays open with its changes.
  EXPECT_EQ(sheetwin_close(window_, 0), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("book.vls"), std::string::npos);
  // attach() made the file but nothing has been saved to it, so a version 10 signature here would
  // mean that the close had written the document.
  EXPECT_NE(head("book.vls"), "VRLAVLSS0300");
  EXPECT_TRUE(is_window_of_type(window_, WINDOW_TYPE_MAIN));
  EXPECT_TRUE(doc_is_open(doc_));
  EXPECT_EQ(doc_->modified, 1);
}

TEST_F(SaveDocumentTest, TheStatementsRunTheirSubcommands) {
  ASSERT_NO_FATAL_FAILURE(attach("book.vls"));
  doc_->modified = 1;
  ASSERT_EQ(run("SAVE MODIFIED OFF"), 1);
  EXPECT_EQ(doc_->modified, 0);
  ASSERT_EQ(run("SAVE MODIFIED ON"), 1);
  EXPECT_EQ(doc_->modified, 1);

  ASSERT_EQ(run("SAVE RENAME \"" + path("renamed.vls") + "\""), 1) << pstr_text(pending_error.text);
  EXPECT_EQ(pstr_text(doc_name(doc_)), "renamed.vls");
  // After a rename the document has a new name but no saved file behind it, until the next
  // statement writes one.
  EXPECT_EQ(doc_->file_backed, 0);

  ASSERT_EQ(run("SAVE AS \"" + path("as.vls") + "\""), 1) << pstr_text(pending_error.text);
  EXPECT_EQ(pstr_text(doc_->stream.full_path), path("as.vls"));
  EXPECT_EQ(head("as.vls"), "VRLAVLSS0300");

  ASSERT_EQ(run("SAVE WINDOW RECTANGLE (0, 0) (100, 80) LETTERS \"x\""), 1)
      << pstr_text(pending_error.text);
  ASSERT_EQ(run("SAVE WINDOW AS \"" + path("w.vls") + "\" LETTERS \"x\""), 1)
      << pstr_text(pending_error.text);
  EXPECT_EQ(head("w.vls"), "VRLAVLSS0300");

  // The whole record is reset because the check below reads last_code, which must come from this
  // statement and not from an earlier one.
  pending_error = PendingError{};
  EXPECT_EQ(run("SAVE COPY \"4\" AS \"" + path("c.vls") + "\""), 0);
  EXPECT_EQ(pending_error.last_code, ERR_SAVE_VERSION_TEXT);

  ASSERT_EQ(run("SAVE AND CLOSE"), 1) << pstr_text(pending_error.text);
  EXPECT_FALSE(is_window_of_type(window_, WINDOW_TYPE_MAIN));
  // The window is gone, so the pointer is dropped, and doc_ is given a fresh document because the
  // base fixture's TearDown still runs after this.
  window_ = nullptr;
  ASSERT_EQ(new_test_document("Book", 1, &doc_), 1);
}

TEST_F(SaveDocumentTest, AnUnknownSubcommandIsError314) {
  // The first byte is the subcommand number, and 13 is one that save_document does not accept. The
  // block is passed to it directly, not through script text.
  const uint8_t block[] = {13, 0};
  EXPECT_EQ(save_document(window_, block), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SAVE_SUBCOMMAND);
}

TEST_F(SaveDocumentTest, DialogCommandsTakeHostileNamesOnlyAsLiterals) {
  ASSERT_EQ(enter("A1", "1"), 1);
  for (const std::string &name : kHostileNames) {
    char command[2 * PSTR_MAX_LEN];
    LenString buf[PSTR_MAX_LEN + 2];
    ASSERT_EQ(save_dialog_command(1056, to_pstr(path(name), buf), command, sizeof command), 1)
        << name;
    ASSERT_EQ(run(command), 1) << name << ": " << pstr_text(pending_error.text);
    // Finding the export under the exact name shows that the quoted name came through the script
    // unchanged; a name cut short or altered would have put the file elsewhere.
    EXPECT_EQ(read_file(path(name)), "1\r") << name;
    EXPECT_TRUE(is_window_of_type(window_, WINDOW_TYPE_MAIN)) << name;
  }
  char command[2 * PSTR_MAX_LEN];
  LenString buf[PSTR_MAX_LEN + 2];
  // A name that cannot be carried as a literal gives 0 and an empty command, so no half-built
  // statement is left in the buffer, which was not initialised before the call.
  EXPECT_EQ(save_dialog_command(1056, to_pstr(std::string(250, '"'), buf), command, sizeof command),
            0);
  EXPECT_STREQ(command, "");
}

TEST_F(SaveDocumentTest, TheCloseTextTakesHostileNamesOnlyAsLiterals) {
  for (const std::string &name : kHostileNames) {
    // Each name gets an extra window to close, so the document keeps window_ and stays open for
    // the next round.
    WindowRecord *extra = win_register(WINDOW_KIND_WORKSHEET, doc_);
    ASSERT_NE(extra, nullptr);
    LenString buf[PSTR_MAX_LEN + 2];
    EXPECT_EQ(save_run_close_text(to_pstr(name, buf)), 1) << name;
    EXPECT_FALSE(is_window_of_type(extra, WINDOW_TYPE_MAIN)) << name;
    // A name whose text ran as a statement could have closed this window too.
    EXPECT_TRUE(is_window_of_type(window_, WINDOW_TYPE_MAIN)) << name;
  }
}

}  // namespace
