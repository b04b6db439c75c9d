// The open statement run from script text: new documents and their names,
// sheet counts and names, new windows, opening files, the link mode,
// refused options and bundles; the dialog's command text.
#include "docfile/open_command.h"

#include <gtest/gtest.h>

#include <string>

#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "docfile/window_open_hooks.h"
#include "formula/arg_encode.h"
#include "foundation/hooks.h"
#include "script/dispatch_impl.h"
#include "script/doctype.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "sheet/cell_store.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"
#include "testsupport/recording_editor.h"

namespace {

class OpenCommandTest : public OpenFilesTest {
 protected:
  void SetUp() override {
    OpenFilesTest::SetUp();
    saved_executors_ = pending_executors;
  }
  void TearDown() override {
    pending_executors = saved_executors_;
    OpenFilesTest::TearDown();
  }
  static std::string current_name() { return from_pstr(doc_name(current_document)); }
  std::string native(const std::string &name) { return write_native(name); }
  static std::string quoted(const std::string &s) {
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }
  static int run(const std::string &line) { return run_script_text(line.c_str()); }

  PendingExecutors saved_executors_{};
};

TEST_F(OpenCommandTest, NewDocumentsAreNamedInTurn) {
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\""), 1);
  EXPECT_EQ(current_name(), "Workbook");
  EXPECT_EQ(current_document->sheet_count, doc_default_sheet_count());
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\""), 1);
  EXPECT_EQ(current_name(), "Workbook2");
  ASSERT_EQ(run("OPEN NEW WORKSHEET \"\""), 1);
  EXPECT_EQ(current_name(), "Worksheet");
  EXPECT_EQ(current_document->sheet_count, 1);
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"Plan\" SHEETS 4"), 1);
  EXPECT_EQ(current_name(), "Plan");
  EXPECT_EQ(current_document->sheet_count, 4);
  EXPECT_EQ(documents_open(), 4);
}

TEST_F(OpenCommandTest, SheetNamesNameTheSheetsInOrder) {
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\" NAMED \"North\", \"South\", \"West\""), 1);
  WorksheetDocument *d = current_document;
  ASSERT_EQ(d->sheet_count, 3);
  const char *names[] = {"North", "South", "West"};
  for (int i = 0; i < 3; i++) EXPECT_EQ(from_pstr(d->sheet_index[i].name), names[i]);
}

TEST_F(OpenCommandTest, RefusesBadSheetCountsAndTypes) {
  EXPECT_EQ(run("OPEN NEW WORKBOOK \"\" SHEETS 0"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SHEET_COUNT);
  pending_error = PendingError{};
  EXPECT_EQ(run("OPEN NEW WORKBOOK \"\" SHEETS 40000"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_SHEET_COUNT);
  pending_error = PendingError{};
  EXPECT_EQ(run("OPEN NEW WORKBOOK \"\" SHEETS 32768"), 0);  // one past the most
  EXPECT_EQ(pending_error.pending_code, ERR_SHEET_COUNT);
  pending_error = PendingError{};
  EXPECT_EQ(run("OPEN NEW DOCUMENT \"\" TYPE 7 SHEETS 2"), 0);  // a script type
  EXPECT_EQ(pending_error.pending_code, ERR_SHEETS_NEED_WORKSHEET);
  EXPECT_EQ(documents_open(), 0);
}

TEST_F(OpenCommandTest, NewWindowRenumbersTheFirst) {
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\""), 1);
  WindowRecord *first = current_sheet_window;
  ASSERT_EQ(run("OPEN WINDOW"), 1);
  EXPECT_EQ(sheetwin_tail(first)->number, 1);
  EXPECT_EQ(sheetwin_tail(current_sheet_window)->number, 2);
  EXPECT_EQ(documents_open(), 1);
}

TEST_F(OpenCommandTest, WithoutWindowsNothingOpensAndNoDocumentStays) {
  // No worksheet window is current: another window has nothing to copy.
  sheetwin_make_current(nullptr);
  EXPECT_EQ(run("OPEN WINDOW"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NO_DOCUMENT);
  // A program without windows makes no half-opened document.
  const WindowOpenHooks saved = window_open_hooks;
  window_open_hooks = window_open_quiet_hooks;
  pending_error = PendingError{};
  EXPECT_EQ(run("OPEN NEW WORKBOOK \"\""), 0);
  window_open_hooks = saved;
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_AVAILABLE);
  EXPECT_EQ(documents_open(), 0);
}

TEST_F(OpenCommandTest, OpensFilesInTheirWays) {
  const std::string a = native("a.vpd");
  ASSERT_EQ(run("OPEN " + quoted(a)), 1);
  EXPECT_EQ(current_name(), "a.vpd");
  ASSERT_EQ(run("OPEN ALL " + quoted(native("b.vpd"))), 1);
  ASSERT_EQ(run("OPEN RECOVER " + quoted(native("c.vpd"))), 1);
  EXPECT_EQ(documents_open(), 3);
  EXPECT_EQ(run("OPEN " + quoted(dir_ + "/none.vpd")), 0);
  pending_error = PendingError{};
  const std::string text = quoted(write_file("t.txt", "1,2\n"));
  EXPECT_EQ(run("OPEN TEXT " + text + " COMMAS LINES 3 TO 4"), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_FEW_LINES);
  EXPECT_EQ(current_name(), "c.vpd");
  pending_error = PendingError{};
  ASSERT_EQ(run("OPEN TEXT " + text + " COMMAS LINES 2 TO 1"), 1);
  EXPECT_EQ(current_name(), "t.txt");
  // Lines 1 to 2 upside down: the one line lands a row below the first.
  double value = 0;
  cell_number_value(current_document, SHEET_CURRENT, 1, 1, &value);
  EXPECT_EQ(value, 2);
}

// The recorder writes the open of a .csv file with its kind: the replay
// reads the fields apart at their commas, as the open did.
TEST_F(OpenCommandTest, ARecordedCsvOpenReplaysAsCsv) {
  WindowRecord *editor = recording_editor_open();
  ASSERT_NE(editor, nullptr);
  const std::string path = write_file("r.csv", "\"a \"\"b\"\"\",\"1,5\",2\n3,4,5\n");
  const int opened = run("OPEN " + quoted(path));
  // The import's own statement takes the place of the line that ran.
  const std::string recorded = recording_editor_text(editor);
  recording_editor_close(editor);
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(recorded, "OPEN TEXT " + quoted(path) + " COMMAS\r");
  // The replay, as in a later session: the file is not open.
  while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET)) worksheet_window_forget(w);
  doc_free(current_document, 1);
  current_document = nullptr;
  ASSERT_EQ(run(recorded), 1) << pending_error.pending_code;
  EXPECT_EQ(documents_open(), 1);
  cell_lookup(current_document, SHEET_CURRENT, 0, 0);
  CellImage cell = cell_lookup_state.image;
  EXPECT_EQ(from_pstr(cell_image_text(&cell)), "a \"b\"");
  cell_lookup(current_document, SHEET_CURRENT, 0, 1);
  cell = cell_lookup_state.image;
  EXPECT_EQ(from_pstr(cell_image_text(&cell)), "1,5");
  double value = 0;
  cell_number_value(current_document, SHEET_CURRENT, 1, 2, &value);
  EXPECT_EQ(value, 5);
}

TEST_F(OpenCommandTest, SetsTheLinkModeAndMarksTheChange) {
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\""), 1);
  current_document->modified = 0;
  ASSERT_EQ(run("OPEN LINKS ASK"), 1);
  EXPECT_EQ(doc_link_mode(current_document), LINKS_ASK);
  EXPECT_EQ(current_document->modified, 1);
  current_document->modified = 0;
  ASSERT_EQ(run("OPEN LINKS ASK"), 1);
  EXPECT_EQ(current_document->modified, 0);
}

// The link mode travels with the file: a saved document that asks about
// its links asks again when it is opened (a batch run opens none).
TEST_F(OpenCommandTest, TheLinkModeIsKeptInTheFile) {
  native("b.vpd");
  const std::string a = write_native("a.vpd", {{"b.vpd", dir_ + "/b.vpd"}}, LINKS_ASK);
  ASSERT_EQ(run("OPEN " + quoted(a)), 1);
  EXPECT_EQ(doc_link_mode(current_document), LINKS_ASK);
  EXPECT_EQ(documents_open(), 1);
  ASSERT_EQ(run("OPEN ALL " + quoted(native("c.vpd"))), 1);
}

TEST_F(OpenCommandTest, RevertReadsTheFileAgain) {
  ASSERT_EQ(run("OPEN " + quoted(native("a.vpd"))), 1);
  WorksheetDocument *before = current_document;
  before->modified = 1;
  // Without a box the question answers no: the changes stay.
  testing::internal::CaptureStderr();
  EXPECT_EQ(run("OPEN REVERT"), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(current_document, before);
  EXPECT_EQ(before->modified, 1);
  before->modified = 0;
  ASSERT_EQ(run("OPEN REVERT"), 1);
  EXPECT_EQ(current_name(), "a.vpd");
  EXPECT_EQ(documents_open(), 1);
  EXPECT_EQ(current_document->modified, 0);
  ASSERT_EQ(run("OPEN NEW WORKBOOK \"\""), 1);
  EXPECT_EQ(run("OPEN REVERT"), 0);  // never read from a file
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_FROM_FILE);
}

// A .csv's stream is closed once it is read: revert reads the file again
// all the same, with what it holds now.
TEST_F(OpenCommandTest, RevertReadsAnImportedCsvAgain) {
  const std::string path = write_file("v.csv", "1,2\n");
  ASSERT_EQ(run("OPEN " + quoted(path)), 1) << pending_error.pending_code;
  write_file("v.csv", "7,2\n");
  current_document->modified = 0;  // an import counts as a change: no question
  ASSERT_EQ(run("OPEN REVERT"), 1) << pending_error.pending_code;
  EXPECT_EQ(current_name(), "v.csv");
  EXPECT_EQ(documents_open(), 1);
  double value = 0;
  cell_number_value(current_document, SHEET_CURRENT, 0, 0, &value);
  EXPECT_EQ(value, 7);
}

TEST_F(OpenCommandTest, RevertClosesEveryWindowOfTheDocumentAndOpensOne) {
  ASSERT_EQ(run("OPEN " + quoted(native("a.vpd"))), 1);
  ASSERT_EQ(run("OPEN WINDOW"), 1);
  ASSERT_EQ(sheetwin_count_for(current_document), 2);
  ASSERT_EQ(run("OPEN REVERT"), 1);
  EXPECT_EQ(documents_open(), 1);
  EXPECT_EQ(sheetwin_count_for(current_document), 1);
  ASSERT_NE(current_document->views, nullptr);
  EXPECT_EQ(current_document->views->next, nullptr);
  EXPECT_EQ(sheetwin_tail(current_sheet_window)->number, 0);
}

// The rectangle an open statement gives belongs to that statement: the
// text-import question, asked while it runs, may run an open statement
// of its own.
TEST_F(OpenCommandTest, AQuestionsOwnOpenLeavesTheRectangleGiven) {
  const std::string text = quoted(write_file("q.txt", "1\n"));
  open_question_runner = [](const char *, QuestionAnswer *answer) {
    run_script_text("OPEN LINKS ASK");
    c_to_pstr_buf("1,1,0", answer->text);
    return 1;
  };
  const int opened = run("OPEN FILE " + text + " AS \"\" AT (100, 200) (400, 600)");
  open_question_runner = open_question_script;
  ASSERT_EQ(opened, 1) << pending_error.pending_code;
  const WindowRect rect = sheetwin_tail(current_sheet_window)->rect;
  EXPECT_EQ(rect.left, 100);
  EXPECT_EQ(rect.top, 200);
  EXPECT_EQ(rect.width, 300);
  EXPECT_EQ(rect.height, 400);
}

// Bundles are opened and closed through the hooks; a refusal names the
// file.
std::string bundle_asked;
TEST_F(OpenCommandTest, BundlesOpenAndCloseThroughTheHooks) {
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.open_bundle = [](const LenString *path, int load) {
    bundle_asked = from_pstr(path) + "/" + std::to_string(load);
    return bundle_asked.rfind("tools.rtb", 0) == 0 ? 5 : -1;
  };
  foundation_hooks.close_bundle_by_name = [](const LenString *path) {
    bundle_asked = from_pstr(path);
    return bundle_asked == "tools.rtb" ? 1 : 0;
  };
  EXPECT_EQ(run("OPEN BUNDLE \"tools.rtb\""), 1);
  EXPECT_EQ(bundle_asked, "tools.rtb/14");
  EXPECT_EQ(run("OPEN CLOSE BUNDLE \"tools.rtb\""), 1);
  struct Case {
    const char *line;
    int message;
  };
  for (const Case &c : {Case{"OPEN BUNDLE \"other.rtb\"", MSG_BUNDLE_NOT_OPENED},
                        Case{"OPEN CLOSE BUNDLE \"other.rtb\"", MSG_BUNDLE_NOT_CLOSED}}) {
    pending_error = PendingError{};
    EXPECT_EQ(run(c.line), 0) << c.line;
    EXPECT_EQ(pending_error.pending_code, c.message);
    EXPECT_NE(std::string(reinterpret_cast<const char *>(pending_error.text + 1)).find("other.rtb"),
              std::string::npos);
  }
  foundation_hooks = saved;
}

TEST_F(OpenCommandTest, UnknownOptionKindsAreRefused) {
  // Sub-command 21, an empty name, then option kind 9.
  uint8_t block[16] = {21};
  const LenString empty[] = {0};
  size_t n = 1 + arg_encode_text(block + 1, empty);
  block[n++] = 9;
  block[n++] = 0;
  EXPECT_EQ(open_command(block, nullptr), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_UNKNOWN_COMMAND);
  EXPECT_EQ(documents_open(), 0);
}

TEST_F(OpenCommandTest, DialogCommandTextQuotesThePathAndRefusesTooLongTexts) {
  char out[300];
  LenString path[PSTR_MAX_LEN + 2];
  ASSERT_EQ(open_dialog_command_text(0, 0, to_pstr("/d/a \"b\".vpd", path), out, sizeof out), 1);
  EXPECT_STREQ(out, "OPEN \"/d/a \"\"b\"\".vpd\"");
  const std::string fits(246, 'x');  // OPEN, a blank and two quotes: 253
  ASSERT_EQ(open_dialog_command_text(0, 0, to_pstr(fits, path), out, sizeof out), 1);
  EXPECT_EQ(std::string(out).size(), 253u);
  pending_error = PendingError{};
  EXPECT_EQ(open_dialog_command_text(0, 0, to_pstr(fits + "y", path), out, sizeof out), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_FILE_NAME_TOO_LONG);
  EXPECT_STREQ(out, "");
  pending_error = PendingError{};
}

// The open dialog's title by the dialog's kind byte: documents and text
// files share the plain title; the others name their action.
TEST_F(OpenCommandTest, TheOpenDialogIsTitledByItsKind) {
  static std::string title;
  const UserHooks saved = user_hooks;
  user_hooks.choose_file_to_open = [](LenString *, const LenString *const *,
                                      const LenString *const *, int, int *,
                                      const LenString *shown) {
    title = from_pstr(shown);
    return 0;  // cancelled
  };
  const struct {
    uint8_t kind;
    const char *title;
  } cases[] = {{0, "Open"},   {1, "Open"}, {2, "Open all"}, {3, "Recover"},
               {4, "Insert"}, {6, "Open"}, {9, "Open"}};
  for (const auto &c : cases) {
    title = "(none)";
    const uint8_t block[] = {4, c.kind};
    EXPECT_EQ(open_command(block, nullptr), 0) << int(c.kind);
    EXPECT_EQ(title, c.title) << int(c.kind);
  }
  user_hooks = saved;
  EXPECT_EQ(documents_open(), 0);
}

// Every open leaves the tool set on its default tool, whichever tool was
// chosen or locked before.
TEST_F(OpenCommandTest, AnOpenChoosesTheDefaultTool) {
  namedset_delete_all();
  ASSERT_EQ(namedset_init(), 1);
  for (const char *line : {"TOOLS NEW \"Draw\"", "TOOLS ADD \"Arrow\" AS \"Select\"",
                           "TOOLS DEFAULT", "TOOLS ADD \"Pen\" AS \"Line\""})
    ASSERT_EQ(run(line), 1) << line;
  ASSERT_EQ(run("OPEN NEW WORKSHEET \"\""), 1);
  const std::string path = native("tool.vpd");
  const struct {
    const char *choose;
    std::string open;
  } cases[] = {
      {"TOOLS SELECT \"Pen\"", "OPEN NEW WORKSHEET \"\""},
      {"TOOLS LOCK", "OPEN " + quoted(path)},
      {"TOOLS SELECT \"Pen\"", "OPEN \"" + dir_ + "/missing.vpd\""},
  };
  for (const auto &c : cases) {
    ASSERT_EQ(run("TOOLS SELECT \"Pen\""), 1);
    ASSERT_EQ(run(c.choose), 1) << c.choose;
    run(c.open);
    const LenString *tool = namedset_current_tool_name();
    ASSERT_NE(tool, nullptr) << c.open;
    EXPECT_EQ(from_pstr(tool), "Arrow") << c.open;
  }
  pending_error = PendingError{};
  namedset_delete_all();
}

// A script-defined type is saved by name with the window and made again
// when the document is read by a program that has never defined it.
TEST_F(OpenCommandTest, ASavedDocumentsTypeComesBackAfterARestart) {
  namedset_delete_all();  // only the built-in types
  ASSERT_EQ(namedset_init(), 1);
  ASSERT_EQ(run("OPEN NEW WORKSHEET \"\""), 1);
  ASSERT_EQ(run("TOOLS TYPE \"Orders\" PARENT 0 FILE \"orders.ord\""), 1);
  ASSERT_EQ(run("TOOLS WINDOW TYPE \"Orders\""), 1);
  WindowRecord *window = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->doc_type, -1);
  const std::string path = dir_ + "/typed.vpd";
  ASSERT_EQ(run("SAVE AS " + quoted(path)), 1);
  while (WindowRecord *w = first_window_of_kind(WINDOW_KIND_WORKSHEET)) worksheet_window_forget(w);
  // A restart: the table knows the built-in types only.
  namedset_delete_all();
  ASSERT_EQ(namedset_init(), 1);
  ASSERT_EQ(run("TOOLS TYPE \"Bills\" PARENT 0 FILE \"bills.bil\""), 1);  // takes id -1
  ASSERT_EQ(run("OPEN " + quoted(path)), 1);
  window = first_window_of_kind(WINDOW_KIND_WORKSHEET);
  ASSERT_NE(window, nullptr);
  LenString suffix[PSTR_MAX_LEN + 2];
  int parent = -1;
  EXPECT_EQ(from_pstr(namedset_lookup(window->doc_type, &parent, suffix, nullptr, nullptr)),
            "Orders");
  EXPECT_EQ(window->doc_type, -2);
  EXPECT_EQ(parent, 0);
  EXPECT_EQ(from_pstr(suffix), "");
  namedset_delete_all();
}

}  // namespace

namespace {

// The old picture sub-commands run the picture statement: its table action
// with an unknown code is refused as a wrong argument, no longer as a
// command not available.
TEST_F(OpenCommandTest, PictureSubCommandsRunThePictureStatement) {
  struct Case {
    uint8_t block[2];
    int error;
  } const cases[] = {{{OPEN_SUB_PICTURE_8, 9}, ERR_WRONG_ARGUMENT_KIND},
                     {{OPEN_SUB_DIALOG + 100, 0}, ERR_NOT_AVAILABLE}};
  for (const Case &c : cases) {
    pending_error = PendingError{};
    EXPECT_EQ(open_command(c.block, nullptr), 0);
    EXPECT_EQ(pending_error.pending_code, c.error) << int{c.block[0]};
  }
}

}  // namespace
