// The command dispatcher: the one seam between the bytecode machine and the
// rest of the program. A compiled statement's command block (a command
// number byte, then sub-command bytes and argument items) is routed on its
// first byte to the executor of the owning part of the program.
#ifndef VORLA_SCRIPT_DISPATCH_H
#define VORLA_SCRIPT_DISPATCH_H

#include <cstdint>

struct WindowRecord;

// Command numbers: the first byte of every command block. Stored in
// compiled scripts and documents: do not renumber.
enum CommandNumber : uint8_t {
  CMD_OPEN = 0,               // open documents, scripts, help files, bundles
  CMD_SAVE = 1,               // save a document; sub-command 8 file dialog
  CMD_DOCUMENT_SETTINGS = 2,  // settings of the front document
  CMD_PRINT = 3,              // print, page setup and preview
  CMD_QUIT = 4,               // quit the program
  CMD_UNDO_SHORT = 5,         // undo: command 10 with sub-command 5
  CMD_EDIT = 6,               // cut, copy, paste of text or cells
  CMD_CLEAR = 7,              // clear the selected text or cells
  CMD_SELECT = 8,             // the selection command
  CMD_SELECT_ITEMS = 9,       // select cells, sheets, objects from lists
  CMD_UNDO = 10,              // undo or redo by sub-command
  CMD_COPY_FILL = 11,         // copy a block, or fill the selection
  CMD_INSERT = 12,            // insert rows or columns at the selection
  CMD_DELETE = 13,            // delete rows or columns at the selection
  CMD_NAME = 14,              // define and remove names
  CMD_ATTRIBUTE = 15,         // attribute clauses (fonts, lines, formats...)
  CMD_RECALC = 16,            // the recalculation command
  CMD_DOC_RANGES = 17,        // stored ranges of the document
  CMD_SELECTION_CELLS = 18,   // operations on the selected cells
  CMD_QUERY_RANGE = 19,       // query ranges and operations over them
  CMD_ANALYSIS = 20,          // the analysis commands
  CMD_OBJECT = 21,            // drawing-object operations
  CMD_CHART_ATTR = 22,        // chart attributes
  CMD_PUT = 23,               // the put command
  CMD_CLEAR_INSERT = 24,      // clear by kind, insert and delete with a mode
  CMD_SHEET_SIZE = 25,        // row heights and column widths
  CMD_VIEW = 26,              // interface options and window view settings
  CMD_UPDATE = 27,            // redraw and update ranges and objects
  CMD_MENU = 28,              // script-defined menus
  CMD_WINDOW = 29,            // window operations
  CMD_CONTROL = 30,           // controls and dialog items
  CMD_WAIT = 31,              // the wait command
  CMD_HELP = 32,              // the help command
  CMD_SCRIPT = 33,            // script files and statements on scripts
  CMD_RUN_TEXT = 34,          // run a line of script text
  CMD_MESSAGE = 35,           // a message box
  CMD_GRAPHICS = 36,          // script drawing commands
  CMD_WINDOW_RECT = 37,       // the default rectangle of new windows
  CMD_INTERNATIONAL = 38,     // international settings
  CMD_NAME_REGISTRY = 39,     // entries of the name registry
  CMD_DEBUGGER = 40,          // the debugger statement
  CMD_RETIRED_41 = 41,        // always error 1928
  CMD_APPLY_TO_WINDOWS = 42,  // an operation on a selection of windows
  CMD_UNUSED_43 = 43,         // no such command (error 319)
  CMD_ALERT = 44,             // a message box from joined texts
  CMD_REFUSED_45 = 45,        // refused in this product (message 1921)
  CMD_REFUSED_46 = 46,        // refused (message 1926)
  CMD_REFUSED_47 = 47,        // refused (message 1927)
  CMD_ARRAY = 48,             // declare and size array variables
  CMD_NAMED_SET = 49,         // named tool sets and document types
  CMD_NAMED_EVENT = 50,       // named events, timers and input sources
  CMD_PAGE_SETUP = 51,        // named page setups
  CMD_DATABASE = 52,          // database sessions and queries
  CMD_REFUSED_53 = 53,        // refused (message 1924)
  CMD_REFUSED_54 = 54,        // refused (message 1925)
  CMD_UNUSED_55 = 55,         // no such command (error 319)
  CMD_REFUSED_56 = 56,        // refused (message 1925)
  CMD_BUNDLE = 57,            // runtime bundles
  CMD_REFUSED_58 = 58,        // refused (message 1921)
  CMD_CHANNEL = 59,           // named channels
  CMD_SHEET_TAB = 60,         // sheet tabs
  CMD_LAST = 60,
};

// An executor that acts on a window: the window (or null when run without
// one) and the command block after the command number.
typedef int (*WindowCommandFn)(WindowRecord *window, const uint8_t *block);

// Executes one command block and returns its 16-bit status: the
// executor's result, 0 when the command was refused, failed or did
// nothing, 1 for the commands that always succeed. Failures are posted to
// the pending error (report_error or report_unavailable_in_mode); the
// caller reports them. Re-entrant: each call keeps its own copy of the
// code position and restores it.
int16_t exec_command(const uint8_t *block);

// Runs a compiled statement's command block for the bytecode machine
// (through sheet/formula_hooks.h); its argument decoders read no further
// than `end`.
void script_run_statement(const uint8_t *command, const uint8_t *end);

// Runs `handler` on the window that window commands act on; with no such
// window posts error 67 and gives 0, unless `without_window` is set, when
// the handler runs with a null window.
int exec_on_active_window(WindowCommandFn handler, const uint8_t *block, int without_window);

// Command 15 without an off-screen drawing context: the attribute clause
// at `block` goes to the executor of the target window's kind, or, with no
// window, into the default attributes of new objects.
int exec_attribute_command(const uint8_t *block);

// The file dialogs that SAVE's and OPEN's dialog sub-commands show, given
// by the interactive program; without them (the batch tool) both are not
// available.
typedef int (*FileDialogCommandFn)(const uint8_t *block);
void exec_install_file_dialogs(FileDialogCommandFn open_dialog, FileDialogCommandFn save_dialog);
// The drawing-object statement's executor, installed by the object layer.
void exec_install_object_command(int (*executor)(const uint8_t *block));
// The chart attribute statement's executor, installed by the charts.
void exec_install_chart_command(int (*executor)(const uint8_t *block));
// The database statement's executor, installed by the database layer.
void exec_install_db_command(int (*executor)(const uint8_t *block));
// The channel statement's executor, installed by the channel layer.
void exec_install_channel_command(int (*executor)(const uint8_t *block));

// The runtime-bundle statement's executor, installed by the shell.
void exec_install_bundle_command(int (*executor)(const uint8_t *block));

#endif
