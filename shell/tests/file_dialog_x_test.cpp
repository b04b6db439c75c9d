// The file selection dialog on a real X server with mwm: each run is
// answered with XTest typing into the selection text and clicks on its
// buttons, with real files in a temporary directory. Message boxes are
// recorded and answered from a queue.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/keysym.h>
#include <Xm/FileSB.h>
#include <Xm/List.h>
#include <Xm/RowColumn.h>
#include <Xm/Text.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/save_document.h"
#include "formula/cmdfile.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/value.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"
#include "shell/event_loop.h"
#include "shell/file_dialog.h"
#include "shell/file_dialog_impl.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/native_busy.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/window_commands.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"
#include "testsupport/x_steps.h"

namespace fs = std::filesystem;

namespace {

// Runs the modal file dialog against a live X server while a list of steps plays the user. A step
// pairs a condition with an action: the condition is polled while the dialog runs, and the action
// fires once it holds. The steps are therefore handed to drive before the call that opens the
// dialog, which blocks until OK, a cancel or the timeout ends it. Results are read afterwards from
// the return value, the fixture's path buffer and shown_boxes; widget contents are captured by the
// steps, while the dialog is up.
constexpr int kRunTimeoutMs = 20000;
constexpr unsigned long kPollMs = 10;

// Boxes the dialog shows: their texts and types; each answers the next
// queued answer, else 1.
struct ShownBox {
  std::string text;
  int type;
};
std::vector<ShownBox> shown_boxes;
std::deque<int> box_answers;

// Stands in for the real message box through box_ops and answers at once, so the dialog goes on
// without anyone pressing a button. The second argument is ignored.
int record_box(const char *text, const char *, int type) {
  shown_boxes.push_back({text, type});
  if (box_answers.empty()) return 1;
  const int answer = box_answers.front();
  box_answers.pop_front();
  return answer;
}

using Step = XStep;

// Takes the steps by value, so a test can clear and refill its vector for a second run. If they
// get stuck, the timeout callback cancels the dialog; the blocked open call then returns and
// TearDown reports the timeout.
void drive(std::vector<Step> steps) {
  x_steps_run(std::move(steps), kPollMs, kRunTimeoutMs,
              [] { file_dialog_cancel(nullptr, nullptr, nullptr); });
}

Widget child(unsigned char which) { return XmFileSelectionBoxGetChild(file_dialog.dialog, which); }

// The widget hands out an allocated copy, which is freed once the string holds the text; XtFree
// accepts null.
std::string text_of(Widget w) {
  char *text = XmTextGetString(w);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  return result;
}

// A managed and realized dialog may still be invisible while its shell is being mapped. XTest
// input goes to what is on the screen, so the shell's window must be viewable, which also means
// that its ancestors are mapped.
bool dialog_up() {
  Widget dialog = file_dialog.dialog;
  if (dialog == nullptr || !XtIsManaged(dialog) || !XtIsRealized(dialog)) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(XtDisplay(dialog), XtWindow(XtParent(dialog)), &attributes) &&
         attributes.map_state == IsViewable;
}

// The names the file list shows, without their directory.
std::vector<std::string> listed_files() {
  // The item array belongs to the list widget and is not freed; the text made from each item is.
  XmStringTable items = nullptr;
  int count = 0;
  XtVaGetValues(child(XmDIALOG_LIST), XmNitems, &items, XmNitemCount, &count, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < count; i++) {
    char *text = nullptr;
    XmStringGetLtoR(items[i], const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
    if (text != nullptr) names.push_back(fs::path(text).filename().string());
    XtFree(text);
  }
  return names;
}

// A click in the middle of a button; the dialog's buttons are gadgets,
// placed within their parent's window.
void click_widget(Widget w) {
  Dimension width = 0, height = 0;
  Position x = 0, y = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, XmNx, &x, XmNy, &y, nullptr);
  // XtWindowOfObject gives a gadget's containing window, so the gadget's own offset counts: x 20
  // and width 80 click at 60. A widget has its own window, where the same button is clicked at 40.
  if (XtIsWidget(w)) x = y = 0;
  xtest_click(XtDisplayOfObject(w), XtWindowOfObject(w), x + width / 2, y + height / 2);
}

// The selection text, with the keyboard focus.
Widget focused_selection_text() {
  Widget text = child(XmDIALOG_TEXT);
  XmProcessTraversal(text, XmTRAVERSE_CURRENT);
  // Traversal moves the focus inside the shell; the server's input focus decides which window
  // XTest keys reach, so both are set.
  XSetInputFocus(XtDisplay(text), XtWindow(text), RevertToParent, CurrentTime);
  return text;
}

// Types `path` into the emptied selection text once the dialog is up,
// then presses OK once the text holds it.
void type_and_ok(
    std::vector<Step> &steps, const std::string &path,
    std::function<bool()> before = [] { return true; }) {
  // The steps copy what they need, since they run after this function has returned. Typed keys
  // arrive as events of their own, so OK has to wait until the text equals the path; pressing it
  // sooner would submit a partial name.
  steps.push_back({[before] { return dialog_up() && before(); },
                   [path] {
                     Widget text = focused_selection_text();
                     XmTextSetString(text, const_cast<char *>(""));
                     ASSERT_TRUE(xtest_type(XtDisplay(text), path.c_str()));
                   }});
  steps.push_back({[path] { return text_of(child(XmDIALOG_TEXT)) == path; },
                   [] { click_widget(child(XmDIALOG_OK_BUTTON)); }});
}

// Presses Cancel once ready holds. Because ready is called with the dialog up, the tests also use
// it to capture widget contents; it can be called many times, so what it stores is overwritten
// until it returns true.
void then_cancel(std::vector<Step> &steps, std::function<bool()> ready) {
  steps.push_back({[ready] { return dialog_up() && ready(); },
                   [] { click_widget(child(XmDIALOG_CANCEL_BUTTON)); }});
}

// Activates file-type entry `index`, as choosing it from the menu does.
void choose_type(int index) {
  XtCallCallbacks(file_dialog.type_entries[index], XmNactivateCallback, nullptr);
}

std::string text_of_message(int number, const char *argument = "") {
  char text[1024];
  format_text(text, sizeof text, msgfile_cstr(number), argument);
  return text;
}

// The first element is the length and the characters follow it, so the text "a.txt" is a 5 and
// then its five characters.
std::string pstr(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

struct Types {
  LenString descriptions[2][16];
  LenString patterns[2][16];
  const LenString *description_list[2];
  const LenString *pattern_list[2];
  // The lists point into this object's own buffers, so a copy of a Types would still refer to the
  // original.
  Types() {
    c_to_pstr("Text", descriptions[0]);
    c_to_pstr("Comma separated", descriptions[1]);
    c_to_pstr(".txt", patterns[0]);
    c_to_pstr("*.csv", patterns[1]);  // a leading "*" is allowed
    for (int i = 0; i < 2; i++) {
      description_list[i] = descriptions[i];
      pattern_list[i] = patterns[i];
    }
  }
};

class FileDialogX : public ::testing::Test {
 protected:
  // The skips come before root is set, and TearDown returns early when root is empty, as it is
  // after a skip. The old directory is saved before the final enter, which makes the dialog start
  // in the temporary directory.
  void SetUp() override {
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    if (!xtest_ready(XtDisplay(menu_bar_widget))) GTEST_SKIP() << "no XTest";
    box_ops.message_box = record_box;
    shown_boxes.clear();
    box_answers.clear();
    char pattern[] = "/tmp/filedlgXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    home = root / "home";
    fs::create_directory(home);
    for (const char *name : {"a.txt", "b.csv", "c.dat"}) touch(root / name);
    saved_cwd = fs::current_path();
    const char *old_home = std::getenv("HOME");
    saved_home = old_home != nullptr ? old_home : "";
    setenv("HOME", home.c_str(), 1);
    saved_home_dir = startup_globals.home_dir;
    startup_globals.home_dir = nullptr;  // HOME is read from the environment
    enter(root);
  }
  void TearDown() override {
    if (root.empty()) return;
    EXPECT_FALSE(x_steps_timed_out()) << "the dialog had to be cancelled by the timeout";
    x_steps_stop();
    // The busy bit must be clear again after a run, however it ended.
    EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_FILE_BOX, 0);
    box_ops = native_box_ops;
    // Leaves the temporary directory before it is removed, so the process does not stay in a
    // deleted one.
    enter(saved_cwd);
    setenv("HOME", saved_home.c_str(), 1);
    startup_globals.home_dir = saved_home_dir;
    fs::remove_all(root);
    test_menu_bar_put_away();
  }
  static void touch(const fs::path &p) { std::ofstream(p) << "x"; }
  // The process's and the program's current directory.
  static void enter(const fs::path &dir) {
    fs::current_path(dir);
    void *copy = nullptr;
    // start_dir is a heap block, so it gets a copy with its terminator (size + 1), made before the
    // old block is freed.
    ASSERT_TRUE(mem_dup_block(dir.c_str(), &copy, dir.string().size() + 1));
    mem_free_and_null(&startup_globals.start_dir);
    startup_globals.start_dir = static_cast<char *>(copy);
  }
  // The mode goes in and an answer comes back through the same variable; the copy m leaves the
  // caller's value alone, and mode_out receives the answer even after a cancel.
  int open(int mode, int *mode_out = nullptr) {
    int m = mode;
    const int result =
        file_dialog_open(path, types.description_list, types.pattern_list, 2, &m, title());
    if (mode_out != nullptr) *mode_out = m;
    return result;
  }
  // path carries the proposed name in and the chosen one out, and type is both the preselected and
  // the chosen type index.
  int save(const std::string &proposed, int *type) {
    c_to_pstr(proposed.c_str(), path);
    return file_dialog_run(path, types.description_list, types.pattern_list, 2, type, title());
  }
  const LenString *title() {
    c_to_pstr("Choose", title_text);
    return title_text;
  }
  bool box_shown(int number, const std::string &argument = "") {
    const std::string expected = text_of_message(number, argument.c_str());
    for (const ShownBox &b : shown_boxes)
      if (b.text == expected) return true;
    return false;
  }

  fs::path root, home, saved_cwd;
  std::string saved_home;
  char *saved_home_dir = nullptr;
  Types types;
  // Starts empty and is not cleared between runs, so a second open in the same test is given the
  // path the first one left.
  LenString path[PSTR_MAX_LEN + 2] = {0};
  LenString title_text[16];
};

TEST_F(FileDialogX, ChoosingAFileTypeFiltersTheListing) {
  std::vector<std::string> first, second;
  std::vector<std::string> menu_labels;
  uint16_t busy = 0;
  std::vector<Step> steps;
  steps.push_back({dialog_up, [&] {
                     first = listed_files();
                     busy = native_dialog_busy;
                     for (int i = 0; i < file_dialog.pattern_count; i++)
                       menu_labels.push_back(label_of(file_dialog.type_entries[i]));
                     choose_type(1);
                   }});
  // The listing may change some time after the type is chosen, so the step polls until b.csv alone
  // is shown.
  then_cancel(steps, [&] {
    second = listed_files();
    return second == std::vector<std::string>{"b.csv"};
  });
  drive(steps);
  EXPECT_EQ(open(0), 0);
  EXPECT_EQ(first, std::vector<std::string>{"a.txt"});
  EXPECT_EQ(second, std::vector<std::string>{"b.csv"});
  // The label shows one star whether or not the pattern was given with it: ".txt" reads (*.txt)
  // and "*.csv" reads (*.csv).
  EXPECT_EQ(menu_labels, (std::vector<std::string>{"Text (*.txt)", "Comma separated (*.csv)"}));
  EXPECT_TRUE(busy & NATIVE_BUSY_FILE_BOX);
}

TEST_F(FileDialogX, AWrongExtensionIsRefusedUnlessAllFilesAreOffered) {
  const std::string wrong = (root / "c.dat").string(), right = (root / "a.txt").string();
  std::vector<Step> steps;
  type_and_ok(steps, wrong);
  // The second name waits for the refusal box; otherwise it could be typed before the first OK was
  // handled.
  type_and_ok(steps, right, [] { return !shown_boxes.empty(); });
  drive(steps);
  ASSERT_EQ(open(0), 1);
  EXPECT_TRUE(box_shown(408));
  EXPECT_EQ(pstr(path), right);

  // The all-files entry (mode 1) lets any extension through; it is the
  // last entry of the menu.
  shown_boxes.clear();
  std::string last_entry;
  steps.clear();
  steps.push_back({dialog_up, [&] { last_entry = label_of(file_dialog.type_entries[2]); }});
  type_and_ok(steps, wrong);
  drive(steps);
  ASSERT_EQ(open(1), 1);
  EXPECT_TRUE(shown_boxes.empty());
  EXPECT_EQ(pstr(path), wrong);
  EXPECT_EQ(last_entry, std::string(msg_cstr(1708)) + " (*)");
}

TEST_F(FileDialogX, SavingOverAFileAsksAndTheSecondButtonKeepsTheDialog) {
  const std::string existing = (root / "a.txt").string();
  // Two presses of OK meet two questions: the first answer sends the user back to the dialog, the
  // second lets the existing name be accepted.
  box_answers = {BOX_ANSWER_CANCEL, BOX_ANSWER_FIRST};
  std::vector<Step> steps;
  type_and_ok(steps, existing);
  type_and_ok(steps, existing, [] { return shown_boxes.size() == 1; });
  drive(steps);
  int type = 0;
  ASSERT_EQ(save((root / "new.txt").string(), &type), 1);
  ASSERT_EQ(shown_boxes.size(), 2u);
  for (const ShownBox &b : shown_boxes) {
    EXPECT_EQ(b.type, MSGBOX_OK_CANCEL_SAFE);
    EXPECT_EQ(b.text, text_of_message(404, existing.c_str()));
  }
  EXPECT_EQ(pstr(path), existing);
  EXPECT_EQ(type, 0);
}

TEST_F(FileDialogX, RefusedAnswersShowTheirMessageAndKeepTheDialog) {
  const std::string missing = (root / "missing.txt").string();
  const std::string quoted = (root / "say\"hi\".txt").string();
  const struct {
    std::string typed;
    std::string message;
  } cases[] = {
      {missing, text_of_message(405, missing.c_str())},
      {"/dev/null", text_of_message(406, "/dev/null")},
      {quoted,
       [&] {
         char text[512];
         format_text(text, sizeof text, msg_cstr(137), quoted.c_str());
         return std::string(text);
       }()},
  };
  std::vector<Step> steps;
  // shown is captured by value, so a step waits for the number of boxes before it: 0, 1 and 2 for
  // the three names and 3 for the cancel.
  size_t shown = 0;
  for (const auto &c : cases) {
    type_and_ok(steps, c.typed, [shown] { return shown_boxes.size() == shown; });
    shown++;
  }
  then_cancel(steps, [shown] { return shown_boxes.size() == shown; });
  drive(steps);
  // Mode 1 offers all files, so a wrong extension, such as the lack of one in /dev/null, cannot be
  // the ground for a refusal.
  EXPECT_EQ(open(1), 0);
  ASSERT_EQ(shown_boxes.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); i++) {
    EXPECT_EQ(shown_boxes[i].text, cases[i].message) << cases[i].typed;
    EXPECT_EQ(shown_boxes[i].type, MSGBOX_ERROR);
  }
}

TEST_F(FileDialogX, AFilterOutsideTheFileTypesKeepsTheSelectedType) {
  std::vector<std::string> listed;
  std::vector<Step> steps;
  steps.push_back({dialog_up, [&] {
                     const std::string filter = (root / "*.dat").string();
                     XmTextSetString(child(XmDIALOG_FILTER_TEXT),
                                     const_cast<char *>(filter.c_str()));
                     click_widget(child(XmDIALOG_APPLY_BUTTON));
                   }});
  // Waits for the refusal box; listed is refreshed on each poll and so holds the files shown once
  // the box has come up.
  then_cancel(steps, [&] {
    listed = listed_files();
    return !shown_boxes.empty();
  });
  drive(steps);
  EXPECT_EQ(open(0), 0);
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, text_of_message(408));
  EXPECT_EQ(listed, std::vector<std::string>{"a.txt"});
  EXPECT_STREQ(file_dialog.filter_ext, ".txt");
}

TEST_F(FileDialogX, TheWindowManagersCloseCancels) {
  std::vector<Step> steps;
  steps.push_back({dialog_up, [] {
                     Widget shell = XtParent(file_dialog.dialog);
                     x_send_wm_delete(XtDisplay(shell), XtWindow(shell));
                   }});
  drive(steps);
  EXPECT_EQ(open(0), 0);
  // The widget outlives the run: closing unmanages it, and file_dialog.dialog can still be asked
  // here.
  EXPECT_FALSE(XtIsManaged(file_dialog.dialog));
}

TEST_F(FileDialogX, ATildeNameOpensInTheHomeDirectory) {
  touch(home / "notes.txt");
  std::vector<Step> steps;
  type_and_ok(steps, "~/notes.txt");
  drive(steps);
  ASSERT_EQ(open(0), 1);
  EXPECT_EQ(pstr(path), (home / "notes.txt").string());
  // The accepted file's directory is the current one now.
  EXPECT_EQ(fs::current_path(), home);
  EXPECT_STREQ(startup_globals.start_dir, home.c_str());
}

TEST_F(FileDialogX, PathsOf255CharactersPassAnd256AreRefused) {
  // Directories of 100 characters keep every name within the system's
  // limit.
  fs::path deep = root / std::string(100, 'd');
  fs::create_directory(deep);
  // One character is for the slash. With the 18 characters of the temporary root, deep has 18 + 1
  // + 100 = 119 and room is 255 - 119 - 1 = 135, so the path comes to 119 + 1 + 135 = 255.
  const size_t room = 255 - deep.string().size() - 1;
  const std::string fits = (deep / std::string(room, 'f')).string();
  const std::string too_long = (deep / std::string(room + 1, 'f')).string();
  ASSERT_EQ(fits.size(), 255u);
  ASSERT_EQ(too_long.size(), 256u);
  std::vector<Step> steps;
  type_and_ok(steps, too_long);
  type_and_ok(steps, fits, [] { return !shown_boxes.empty(); });
  drive(steps);
  // Without file types there is no extension to check, and this call accepts a name that does not
  // exist yet.
  ASSERT_EQ(file_dialog_run(path, nullptr, nullptr, 0, nullptr, title()), 1);
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, text_of_message(407));
  EXPECT_EQ(shown_boxes[0].type, MSGBOX_ERROR);
  EXPECT_EQ(pstr(path), fits);
}

TEST_F(FileDialogX, ATypedDirectoryChangesTheListingInsteadOfClosing) {
  fs::create_directory(root / "sub");
  touch(root / "sub" / "inner.txt");
  std::vector<std::string> listed;
  std::string shown_dir;
  std::vector<Step> steps;
  type_and_ok(steps, (root / "sub").string());
  // OK on a directory leaves the dialog up, so the run has to be ended by a cancel once the new
  // listing is in.
  then_cancel(steps, [&] {
    listed = listed_files();
    shown_dir = file_dialog.dir;
    return listed == std::vector<std::string>{"inner.txt"};
  });
  drive(steps);
  EXPECT_EQ(open(0), 0);
  EXPECT_EQ(listed, std::vector<std::string>{"inner.txt"});
  EXPECT_EQ(shown_dir, (root / "sub").string());
  EXPECT_TRUE(shown_boxes.empty());
}

TEST_F(FileDialogX, SavingWithAnotherTypeChangesTheExtension) {
  std::string after;
  std::vector<Step> steps;
  steps.push_back({dialog_up, [] { choose_type(0); }});
  steps.push_back({[&] {
                     after = text_of(child(XmDIALOG_TEXT));
                     return after == (root / "report.txt").string();
                   },
                   [] { click_widget(child(XmDIALOG_OK_BUTTON)); }});
  drive(steps);
  // Type 1 matches the proposed .csv name; choosing type 0 rewrites the extension in the text, and
  // the index comes back through the same variable.
  int type = 1;
  ASSERT_EQ(save((root / "report.csv").string(), &type), 1) << after;
  EXPECT_EQ(pstr(path), (root / "report.txt").string());
  EXPECT_EQ(type, 0);
}

// The proposed name is edited with the keys of any text field: End and
// Home move the caret to the ends of the text (not to the last and first
// file listed), BackSpace and Delete take out a character each.
TEST_F(FileDialogX, TheSelectionTextEditsWithHomeEndBackSpaceAndDelete) {
  std::string edited;
  std::vector<Step> steps;
  steps.push_back({[] { return dialog_up() && !listed_files().empty(); },
                   [&] {
                     Display *display = XtDisplay(focused_selection_text());
                     ASSERT_TRUE(xtest_key(display, XK_End));
                     // Four BackSpaces take off ".csv", and "2.csv" makes it report2.csv. After
                     // Home, size + 1 Deletes remove the directory and its slash, 19 for an 18
                     // character root, and "my" then gives myreport2.csv.
                     for (int i = 0; i < 4; i++) ASSERT_TRUE(xtest_key(display, XK_BackSpace));
                     ASSERT_TRUE(xtest_type(display, "2.csv"));
                     ASSERT_TRUE(xtest_key(display, XK_Home));
                     // The directory and its slash, leaving the name.
                     for (size_t i = 0; i <= root.string().size(); i++)
                       ASSERT_TRUE(xtest_key(display, XK_Delete));
                     ASSERT_TRUE(xtest_type(display, "my"));
                   }});
  steps.push_back({[&] {
                     edited = text_of(child(XmDIALOG_TEXT));
                     return edited == "myreport2.csv";
                   },
                   [] { click_widget(child(XmDIALOG_OK_BUTTON)); }});
  drive(steps);
  int type = 1;
  ASSERT_EQ(save((root / "report.csv").string(), &type), 1) << edited;
  // A name typed without a directory is joined to the directory the dialog is in.
  EXPECT_EQ(pstr(path), (root / "myreport2.csv").string());
}

std::string compound_text(XmString s) {
  char *text = nullptr;
  XmStringGetLtoR(s, const_cast<char *>(XmFONTLIST_DEFAULT_TAG), &text);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  return result;
}

// A worksheet's save dialog is titled and answered with its own title and
// proposes the document's name with the native extension.
TEST_F(FileDialogX, AWorksheetsSaveDialogProposesTheNativeFile) {
  LenString commands[PSTR_MAX_LEN + 2];
  ASSERT_EQ(load_commands_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", commands)), 1);
  auto *document = static_cast<WorksheetDocument *>(mem_alloc_zero(sizeof(WorksheetDocument)));
  ASSERT_NE(document, nullptr);
  LenString name[8];
  document->stream.full_path = c_to_pstr("Book1", name);
  WindowRecord window{};
  window.document = document;
  std::string title, ok, proposed;
  std::vector<Step> steps;
  then_cancel(steps, [&] {
    XmString heading = nullptr;
    XtVaGetValues(file_dialog.dialog, XmNdialogTitle, &heading, nullptr);
    title = compound_text(heading);
    // The title is handed out as a copy, unlike the list's items, so it is freed here.
    XmStringFree(heading);
    ok = label_of(child(XmDIALOG_OK_BUTTON));
    proposed = text_of(child(XmDIALOG_TEXT));
    return true;
  });
  drive(steps);
  EXPECT_EQ(save_worksheet_as_dialog(&window), 0);
  EXPECT_EQ(title, "Save As");
  EXPECT_EQ(ok, "Save As");
  EXPECT_EQ(proposed, (root / "Book1.vpd").string());
  mem_free_and_null(&document);
}

TEST_F(FileDialogX, ModeTwoRemembersTheTypeAndAnswersTheAction) {
  std::vector<Step> steps;
  steps.push_back({dialog_up, [] {
                     choose_type(1);
                     XtCallCallbacks(file_dialog.action_entries[1], XmNactivateCallback, nullptr);
                   }});
  type_and_ok(steps, (root / "b.csv").string());
  drive(steps);
  // No action has the index -1, so a 1 shows that the run stored its answer.
  int action = -1;
  ASSERT_EQ(open(2, &action), 1);
  EXPECT_EQ(action, 1);

  int preselected = -1;
  Widget history = nullptr;
  std::string ok_label;
  steps.clear();
  then_cancel(steps, [&] {
    // Read before the cancel, to show what the earlier run left selected; the menu history is the
    // entry the option menu displays.
    preselected = file_dialog.selected_type;
    XtVaGetValues(file_dialog.option_menu, XmNmenuHistory, &history, nullptr);
    ok_label = label_of(child(XmDIALOG_OK_BUTTON));
    return true;
  });
  drive(steps);
  EXPECT_EQ(open(2, &action), 0);
  EXPECT_EQ(preselected, 1);
  EXPECT_EQ(history, file_dialog.type_entries[1]);
  EXPECT_EQ(action, 0);  // a new run starts with the first action
  EXPECT_EQ(ok_label, msg_cstr(1740));
}

TEST_F(FileDialogX, AnUnreadableCurrentDirectoryFallsBackToHome) {
  const fs::path gone = root / "gone";
  fs::create_directory(gone);
  enter(gone);
  // Removing the directory while the process is in it leaves a current directory that can no
  // longer be read, which is what sends the dialog to HOME.
  fs::remove(gone);
  std::string shown_dir;
  std::vector<Step> steps;
  then_cancel(steps, [&] {
    shown_dir = file_dialog.dir;
    return true;
  });
  drive(steps);
  EXPECT_EQ(open(0), 0);
  ASSERT_FALSE(shown_boxes.empty());
  EXPECT_EQ(shown_boxes[0].text, msgfile_cstr(2015));
  EXPECT_EQ(shown_boxes[0].type, -1);
  EXPECT_EQ(shown_dir, home.string());
  EXPECT_EQ(fs::current_path(), home);
}

// The file dialogs of scripts: their statements compiled from the built
// commands file, their answers kept for the chosen-file functions.
class ScriptFileDialogX : public FileDialogX {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }
  void SetUp() override {
    FileDialogX::SetUp();
    // Errors of an earlier script must not be taken for this test's.
    pending_error = PendingError{};
  }
  // Runs the statement; whether the dialog came up (it is cancelled then,
  // unless `steps` answer it).
  bool run_statement(const std::string &statement, std::vector<Step> steps = {}) {
    shown = false;
    // The probe goes first, so shown turns true when the dialog comes up, whatever the caller's
    // steps do. A size of 1 after the insertion means the caller gave none, and a cancel is added
    // to let the statement return.
    steps.insert(steps.begin(), {dialog_up, [this] { shown = true; }});
    if (steps.size() == 1) then_cancel(steps, [] { return true; });
    drive(steps);
    run_script_text_ex(statement.c_str(), 1);
    // A statement that fails before showing the dialog leaves its steps waiting; they are stopped
    // here so that they cannot act on a later one.
    x_steps_stop();
    return shown;
  }
  static std::string chosen_path() { return pstr(dialog_file_result()); }
  bool shown = false;
};

// SAVE DIALOG OPENING lets the user choose a file to open: the chosen path
// and the type's index plus one are the answer.
TEST_F(ScriptFileDialogX, TheScriptsOpenDialogAnswersThePathAndType) {
  std::vector<Step> steps;
  std::string ok_label;
  steps.push_back({dialog_up, [&] {
                     ok_label = label_of(child(XmDIALOG_OK_BUTTON));
                     choose_type(1);
                   }});
  // Typing waits for the listing of the chosen type, b.csv alone, so the type is in effect before
  // OK.
  type_and_ok(steps, (root / "b.csv").string(),
              [] { return listed_files() == std::vector<std::string>{"b.csv"}; });
  ASSERT_TRUE(
      run_statement("SAVE DIALOG OPENING \"Pick\" TYPES \"Text\", \"Comma separated\" "
                    "FILTERS \"*.txt\", \"*.csv\"",
                    steps));
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(ok_label, "Pick");
  EXPECT_EQ(chosen_path(), (root / "b.csv").string());
  EXPECT_EQ(dialog_file_type(), 2);
}

// OPEN DIALOG SAVING proposes the first default name; after a cancel the
// answer is the empty path and type 0, as the functions give it.
TEST_F(ScriptFileDialogX, AfterACancelTheAnswerIsTheEmptyPathAndTypeZero) {
  // A value other than 0 is set beforehand, so that the 0 read later must come from the cancelled
  // run.
  dialog_file_set_type(7);
  std::string proposed;
  std::vector<Step> steps;
  then_cancel(steps, [&] {
    proposed = text_of(child(XmDIALOG_TEXT));
    return true;
  });
  ASSERT_TRUE(
      run_statement("OPEN DIALOG SAVING \"Keep\" TYPES \"Text\", \"Comma separated\" "
                    "NAMES \"report.txt\", \"report.csv\"",
                    steps));
  EXPECT_EQ(proposed, (root / "report.txt").string());
  EXPECT_EQ(chosen_path(), "");
  EXPECT_EQ(dialog_file_type(), 0);
  ValueRecord v{};
  file_dialog_result(FILE_RESULT_TYPE, &v);
  EXPECT_EQ(v.tag, VAL_NUMBER);
  EXPECT_EQ(v.number, 0);
  file_dialog_result(FILE_RESULT_PATH, &v);
  EXPECT_EQ(v.tag, VAL_HEAP_TEXT);
}

// Lists of file-type names and filters (or names) of different lengths
// give error 424 before any dialog shows.
TEST_F(ScriptFileDialogX, ListsOfDifferentLengthsGiveError424) {
  // The counts differ both ways: two types with one filter, one type with two names, and one type
  // with two filters.
  const char *statements[] = {
      "SAVE DIALOG OPENING \"\" TYPES \"Text\", \"CSV\" FILTERS \"*.txt\"",
      "OPEN DIALOG SAVING \"\" TYPES \"Text\" NAMES \"a.txt\", \"a.csv\"",
      "OPEN DIALOG SAVING \"\" TYPES \"Text\" FILTERS \"*.txt\", \"*.csv\"",
  };
  for (const char *statement : statements) {
    pending_error = PendingError{};
    EXPECT_FALSE(run_statement(statement)) << statement;
    EXPECT_EQ(pending_error.last_code, ERR_FILE_LISTS_DIFFER) << statement;
  }
}

TEST_F(FileDialogX, AnUnusableHomeEndsTheRunWithAMessage) {
  const fs::path gone = root / "gone";
  fs::create_directory(gone);
  enter(gone);
  fs::remove(gone);
  // The fallback directory is unusable as well. No steps are queued, because the run has to end by
  // itself after the second box, with no dialog to answer.
  setenv("HOME", (root / "nowhere").c_str(), 1);
  EXPECT_EQ(open(0), 0);
  ASSERT_EQ(shown_boxes.size(), 2u);
  EXPECT_EQ(shown_boxes[1].text, msgfile_cstr(2016));
  EXPECT_EQ(shown_boxes[1].type, MSGBOX_ERROR);
}

}  // namespace
