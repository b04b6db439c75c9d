// Scenario tests: the program as a user meets it.
//
// Each scenario starts the built vorlapro as a child, with HOME in a
// temporary directory (also its working directory), VORLA3 at the built
// data files, LANG=C and the sanitizer options of the test, on the
// private Xvfb with mwm managing it (DISPLAY is given to the child only).
// It drives the program only as a user does, through XTest key presses
// and pointer clicks on its windows, and checks what a user sees: where
// its windows stand, what cells and bars show (pixels of one cell compared
// with another cell into which the expected text was typed: the program
// draws equal contents alike), and what the saved file holds (read back
// by the program itself, run in batch).
//
// How a scenario is written:
//   TEST_F(Scenario, SumFollowsItsInput) {
//     const Window sheet = start_new_document();   // waits for its window
//     ASSERT_NE(sheet, None);
//     enter_column(sheet, {0, 1}, {"1", "=b1*2", "2"});  // B1:B3, Down after each
//     EXPECT_TRUE(cells_alike(sheet, {1, 1}, {2, 1}));  // B2 shows 2 like B3
//     quit_discarding();                           // File > Quit, Don't Save
//     expect_clean_exit();
//   }
// Every wait (await and the helpers built on it) waits for something a
// user could see (a window mapped or titled, pixels drawn, a file written,
// the process gone) and gives up after its timeout; nothing sleeps (a
// watch for what must not happen, a window coming over its question, is
// bounded the same way). The program runs with -noBlink, so that no caret
// blinks in a picture. The
// server queues input in order, so keys typed once a window has the focus
// need no wait between them. A scenario ends by quitting through the File
// menu and checks the exit status and that standard error holds no
// sanitizer report.
#ifndef VORLA_SCENARIOS_SCENARIO_H
#define VORLA_SCENARIOS_SCENARIO_H

#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/tests/program_child.h"
#include "testsupport/x_pixels.h"
#include "testsupport/x_session.h"

// The longest wait for a window or the program's end (the program under
// the sanitizers on a busy machine), and for a picture to be drawn: a busy
// machine delays a repaint after a menu choice as much as a new window.
constexpr int kWaitMs = 20000;
constexpr int kDrawMs = kWaitMs;
// Where printouts go: the scenario directory's file of this name.
constexpr const char *kPrintout = "printed.ps";

// The titles of the menu bar, in their order.
enum MenuTitle {
  MENU_FILE,
  MENU_EDIT,
  MENU_INSERT,
  MENU_FORMAT,
  MENU_DATA,
  MENU_VIEW,
  MENU_TOOLS,
  MENU_CHART,
  MENU_MACRO,
  MENU_WINDOW,
  MENU_HELP,
};
// The bar of script editors (File, Edit, Script, Window, Help): its Script
// menu stands where the worksheet bar's Insert does.
constexpr MenuTitle MENU_SCRIPT = MENU_INSERT;

// The menu bars the program shows: the one of the document window that
// has the focus.
enum MenuBar { BAR_WORKSHEET, BAR_SCRIPT_EDITOR };

// A cell of the sheet's first rows and columns as shown from A1.
struct Cell {
  int row, column;  // from 0
};

// Where the parts of a worksheet window stand, in pixels of the window,
// as the program lays them out for its default font (the same at any
// window size).
struct SheetLayout {
  int edit_line_x, edit_line_y;  // the first character of the edit line
  int reference_box[4];          // x, y, width, height
  int first_cell_x, first_cell_y;
  int column_width, row_height;  // of the default columns and rows, with a grid line
  int tab_y;                     // the middle of the sheet tabs
  int second_tab_x;              // the middle of the second sheet's tab
};
extern const SheetLayout kSheet;

// A scroll bar's slider: where it starts and how long it is along the
// track between the arrows, in pixels.
struct Thumb {
  int start, length, track;
};

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The program's environment: HOME the scenario's directory, the built
  // data files and the test's display.
  ProgramEnv program_env() const;
  // A file of the scenario's directory (the program's working directory).
  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  void write_file(const std::string &name, const std::string &text) const;
  bool file_exists(const std::string &name) const;
  std::string read_file(const std::string &name) const;
  // Makes the worksheet file `name` in the scenario's directory: the
  // program, run in batch, opens a new document, runs each line of
  // `script` and saves it there; whether it ended cleanly.
  bool make_document(const std::string &name, const std::vector<std::string> &script);

  // Starts the program with `args` (after -noBlink, which keeps the
  // pictures still) and waits until its document window
  // titled `title` is viewable, drawn and has the keyboard focus and `bar`,
  // the bar that window shows, is built; that window, or None. `title` ""
  // waits for the menu bar only.
  Window start(const std::vector<std::string> &args, const std::string &title,
               MenuBar bar = BAR_WORKSHEET);
  // A new document, Book1, made at start-up by the OPEN statement.
  Window start_new_document(const std::vector<std::string> &script = {});
  // Starts the program with the empty script `name` open in an editor and
  // a new document Book1 in front, and chooses Macro > Record: Book1's
  // window, or None; `editor` gets the editor's.
  Window start_recording(const std::string &name, Window *editor);
  // Runs until `condition` holds, at most `timeout_ms`; false on the
  // timeout. The program's output is collected meanwhile.
  bool await(const std::function<bool()> &condition, int timeout_ms = kWaitMs);

  // The program's viewable top-level windows (managed by mwm).
  std::vector<Window> program_windows() const;
  std::string title_of(Window window) const;
  // The program's window titled `title` whose resource name is `name`
  // ("" any), or None.
  Window window_titled(const std::string &title, const std::string &name = "") const;
  Window await_window(const std::string &title, const std::string &name = "");
  // The program's window whose resource name is `name`, or None.
  Window window_named(const std::string &name) const;
  // Waits until the window of resource name `name` is up with the
  // keyboard focus and drawn; None after the timeout.
  Window await_dialog(const std::string &name);
  bool has_focus(Window window) const;
  // The menu bar: the application shell's window.
  Window menu_bar() const;
  // Notes the menus (override-redirect windows) that are up now; then
  // waits for one more to come up: that menu, or None.
  void note_menus();
  Window await_menu();
  // The top of the item drawn armed in `menu` (its frame's shadow runs
  // down the item's right edge), or -1 when none is: a menu posted from
  // the keyboard arms its first item once it has the keyboard.
  int armed_item_top(Window menu) const;

  void key(KeySym keysym, unsigned modifiers = 0);
  // Types `text`: printable characters and \n (Return).
  void type(const std::string &text);
  // Clicks `first` and types each entry followed by Down.
  void enter_column(Window sheet, Cell first, const std::vector<std::string> &entries);
  void click(Window window, int x, int y, int count = 1, unsigned modifiers = 0);
  void click_cell(Window sheet, Cell cell, int count = 1, unsigned modifiers = 0);
  // With `modifiers` (X modifier masks) held through the drag.
  void drag(Window window, const int from[2], const int to[2], unsigned modifiers = 0);
  static int cell_x(int column);
  static int cell_y(int row);

  // Clicks menu `menu` in the menu bar, then types `mnemonics`: the
  // mnemonic letters of the item, or of the submenus that lead to it and
  // then of the item; false when the menu did not come up.
  bool choose_menu_item(MenuTitle menu, const std::string &mnemonics);
  // Whether `bar` shows the menus of `kind`, the last one drawn.
  bool menus_built(Window bar, MenuBar kind) const;
  // Waits until the start-up script has put the last menu on `bar`
  // showing `kind`.
  void await_menus_built(Window bar, MenuBar kind);
  // Waits until `window` has the keyboard and the bar shows its menus,
  // those of `kind`: the program has made it the front window.
  bool await_front(Window window, MenuBar kind);
  // Clicks menu `menu` in the menu bar and opens the submenus whose
  // mnemonic letters `submenus` gives, in turn; the last menu posted, or
  // None when one did not come. `pulldown`, when given, gets the menu of
  // the bar.
  Window post_menu(MenuTitle menu, const std::string &submenus, Window *pulldown = nullptr);
  // File > Quit.
  bool quit_by_menu() { return choose_menu_item(MENU_FILE, "q"); }
  // The question "Save the changes to ...?" shown in its box, or None.
  Window await_save_question();
  // Clicks button `index` of that box (0 Save, 1 Don't Save, 2 Cancel).
  void answer(Window box, int index);
  // File > Quit, answering Don't Save to each question that comes (one a
  // changed document); whether one came.
  bool quit_discarding();

  // The picture of a cell (inside its grid lines) or of a part of a window.
  XPixels cell_picture(Window sheet, Cell cell) const;
  XPixels picture(Window window, int x, int y, int width, int height) const;
  // Waits until cells `a` and `b` show alike and not empty (false after
  // kDrawMs).
  bool cells_alike(Window sheet, Cell a, Cell b);
  // Waits until `region` ({x, y, width, height}) of the window shows
  // `expected` (`alike`) or anything else (!`alike`).
  bool await_picture(Window window, const int region[4], const std::vector<uint32_t> &expected,
                     bool alike);
  // Waits until `region` of the window shows ink and something else than
  // `before`, and stays so: the picture then (the last one seen after the
  // timeout).
  std::vector<uint32_t> await_other_picture(Window window, const int region[4],
                                            const std::vector<uint32_t> &before);
  // The scroll bars of a document window: vertical or horizontal.
  Window scroll_bar(Window sheet, bool vertical) const;
  Thumb thumb(Window bar) const;

  // Waits until the program ended; its exit status (-1 on the timeout).
  int finish();
  // The program ended by itself with status 0 and no sanitizer report.
  void expect_clean_exit();
  // Whether the program is still running.
  bool running();

  // Runs the program in batch on `statements`, one after the other;
  // whether it ended with status 0 and no sanitizer report (a failure
  // of the test otherwise).
  bool run_batch(const std::vector<std::string> &statements) const;
  // The first image of a GIF file of the scenario's directory as pixels,
  // read through netpbm's giftopnm; empty when it does not decode.
  XPixels gif_pixels(const std::string &name) const;
  // The values of the first sheet of a saved file as CSV lines: the
  // program, run in batch, opens the file and saves it as CSV (and ends
  // cleanly); {} when it wrote nothing.
  std::vector<std::vector<std::string>> saved_values(const std::string &name) const;

  Display *display_ = nullptr;
  ProgramChild child_;
  std::string dir_;
  // Variables added to the program's environment (an ODBC configuration).
  ProgramEnv extra_env_;
  bool finished_ = false;
  std::vector<Window> menus_seen_;

 private:
  // The server's delay for the next click (see kClickGapMs), and the
  // note that one was made.
  unsigned long click_delay() const;
  void note_click();
  void note_started();
  // When the server had handled the last click (or the program's window
  // came), if one was made.
  std::chrono::steady_clock::time_point last_click_{};
  bool clicked_ = false;
};

// Whether the picture holds black, the ink of texts, digits and lines.
bool has_ink(const XPixels &pixels);

// The fields of CSV text, line by line.
std::vector<std::vector<std::string>> csv_fields(const std::string &text);
// Field (row, column) of those lines, "" when there is none.
std::string field(const std::vector<std::vector<std::string>> &lines, int row, int column);

#endif
