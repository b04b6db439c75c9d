// Script editors as the model keeps them: the list of open editors, each
// with its script, document, text box and settings, asked about by the
// worksheet model. The windows that show them answer through the editor's
// ScriptEditorUi. Opening and closing an editor are the window side's
// (sheetwin/script_editor.h): the model opens one through the window-open
// hooks (docfile/window_open_hooks.h) and closes one through its ui.
#ifndef VORLA_SCRIPT_SCRIPT_WINDOW_H
#define VORLA_SCRIPT_SCRIPT_WINDOW_H

#include <cstdint>

#include "foundation/pstring.h"

struct ControlRecord;  // objects/control.h: the text box
struct PageSetup;      // sheet/page_setup.h
struct PrintConfig;    // sheet/print_config.h
struct ScriptObject;
struct WindowRecord;
struct WorksheetDocument;

// Bits of ScriptWindow::modified.
enum : uint16_t {
  SCRIPTWIN_MODIFIED = 0x0001,    // changed since saved
  SCRIPTWIN_UNCOMPILED = 0x0100,  // text changed since the last compile
};

// Bits of the settings word.
enum : uint16_t {
  SCRIPTWIN_KEEP_RECT = 0x0001,    // keep the stored window rectangle as is
  SCRIPTWIN_NO_SETTINGS = 0x0004,  // store no settings in the script
};

// What an editor window keeps in its script between openings (the script
// file's settings block), and the text box it is read into.
struct ScriptEditorSettings {
  int32_t rect_twips[4];  // top, left, bottom, right, from the screen origin
  int16_t window_code;
  uint16_t settings;  // SCRIPTWIN_KEEP_RECT, SCRIPTWIN_NO_SETTINGS
  int32_t scroll[2];  // the page setup's scroll values
  int16_t zoom;
  int16_t page_setup_count;
  PageSetup *page_setups;  // owned list
  PrintConfig *printer;    // owned, or null when the block has none
  ControlRecord *text_box;
};

// An editor's text as the model reads it: the window's, not to be kept
// past the next change.
struct ScriptEditorText {
  const char *chars;  // `length` bytes, not NUL-terminated
  int32_t length;
  int32_t sel_start, sel_end;
};

struct ScriptWindow;

// What the model asks of an editor's window; the window side gives it
// when it makes one, and finds the window from the editor
// (ScriptWindow::window).
struct ScriptEditorUi {
  // Whether the text box's text changed since last asked; the mark is
  // cleared.
  bool (*take_text_changed)(ControlRecord *box);
  // Whether the window's title (the first, or either of its two titles)
  // equals `name`, case ignored.
  bool (*title_is)(const ScriptWindow *editor, const LenString *name, int which);
  // Shows `title` as the window's title, with `path` (null: the window's
  // own).
  void (*show_title)(const ScriptWindow *editor, const LenString *title, const LenString *path);
  // Closes the window, storing the editor's text into its script first.
  bool (*close)(ScriptWindow *editor);
  // Brings the window to the front and selects it, as activating it does:
  // true when it is selected afterwards.
  bool (*bring_to_front)(ScriptWindow *editor);
  // The number of lines of the text box's text.
  int32_t (*line_count)(const ControlRecord *box);
  // The window's outer rectangle in twips: left, top, then the outer
  // width and height; `flags` gets the window's flags.
  void (*rect_twips)(const ScriptWindow *editor, int32_t rect[4], uint16_t *flags);
  // The text box's text and selection.
  ScriptEditorText (*text)(const ControlRecord *box);
  // Replaces the window's text from `start` to `end` by `count` bytes of
  // `chars`, puts the caret after them (shown while the window draws) and
  // sets the scroll bars; a window that draws nothing (closed, or drawing
  // off) only keeps the text, laid out when it is shown.
  // 0 when the text could not take them (it is then unchanged).
  int (*replace_text)(const ScriptWindow *editor, int32_t start, int32_t end, const char *chars,
                      int32_t count);
  // Puts the caret at `at` and scrolls it into view.
  void (*place_caret)(const ScriptWindow *editor, int32_t at);
};

// An open script editor: the tail of its window (WindowRecord::tail), and
// one entry of the list of open editors the model keeps.
struct ScriptWindow {
  ScriptObject *script;         // one use held
  ControlRecord *text_box;      // fills the window
  WorksheetDocument *document;  // the document the window belongs to, or null
  uint16_t modified;            // SCRIPTWIN_MODIFIED, SCRIPTWIN_UNCOMPILED
  ScriptEditorSettings settings;
  int32_t last_line_length;  // of the last recorded line
  int32_t last_text_length;  // of the last recorded text
  uint16_t script_state;     // 0, 0x100 or 0x101, set when opened
  int32_t text_rects[2][4];  // copies of the text box's outer rectangle, pixels
  // The bytes of the source the text box shows when the whole source did
  // not fit (0: it all fits). Such a box is read-only, and its text is
  // never stored back into the script, whose source stays whole.
  int32_t text_cut;
  int16_t named_setup;       // the page-setup list's named-setup word
  int16_t setups_modified;   // and its modified word
  WindowRecord *window;      // the window that shows the editor (the UI's)
  const ScriptEditorUi *ui;  // what that window answers
  ScriptWindow *next;        // the next open editor
};

// Which titles scriptwin_find_by_title compares.
enum { SCRIPTWIN_FIRST_TITLE = 1, SCRIPTWIN_EITHER_TITLE = 3 };

// Modes of script_compile_window.
enum {
  SCRIPT_COMPILE_STORE_ONLY = 0x1,  // store the window's text, compile nothing
  SCRIPT_COMPILE_DEBUG = 0x2,       // with debugging information
  SCRIPT_COMPILE_FIXED_SEPARATORS = 0x4,
};

// Enters an editor shown in `window` into the list of open editors, and
// takes it out again; a taken-out editor is no longer found.
void scriptwin_attach(ScriptWindow *editor, WindowRecord *window, const ScriptEditorUi *ui);
void scriptwin_detach(ScriptWindow *editor);
// The editor `window` shows, or null when it shows none.
ScriptWindow *scriptwin_tail(const WindowRecord *window);

// The document whose script the editor window shows, or null.
WorksheetDocument *scriptwin_document(WindowRecord *window);
// Whether the window's text changed; with `set` 0 the mark is cleared.
int scriptwin_modified(WindowRecord *window, int set);
// Whether an editor of the document holds text its script lacks: the
// first editor of it whose scriptwin_modified (with `set`) says so.
bool scriptwin_document_modified(const WorksheetDocument *document, int set);

// The script-editor window whose title (the first, or either of its two
// titles) equals `name`, case ignored; null when none.
WindowRecord *scriptwin_find_by_title(const LenString *name, int which);
// The script an editor window edits.
ScriptObject *scriptwin_script(WindowRecord *window);
// The editor of `script`, and the window that shows it; null for none.
ScriptWindow *scriptwin_editor_of(const ScriptObject *script);
WindowRecord *scriptwin_of_script(const ScriptObject *script);

// Stores the editor's text into its script. 0 when it cannot be stored.
int scriptwin_flush(WindowRecord *window);
// Binds the script to the file `path` and retitles its window. 0 when
// refused.
int script_save_window(const LenString *path, ScriptObject *script);
// Names the script after its owner (a document's object, the document, or
// a control of the window named `window_name`, null: none) and shows the
// name as the title of the editor showing the script.
void scriptwin_update_title(ScriptObject *script, const LenString *window_name);

// Reads the script's settings block into an editor settings record and a
// new text box (with an empty text: the caller puts the source in) that
// replaces the record's. Nothing for a script without a block. 0 for a
// block that cannot be read: it is dropped, and the record is cleared but
// for its text box.
int scriptwin_settings_read(ScriptEditorSettings *settings, ScriptObject *script);
// Frees the record's page setups and printer settings (not its text box).
void scriptwin_settings_free(ScriptEditorSettings *settings);

// The script's settings block re-encoded for format `version`: a new
// block the caller owns in *out (null for an empty one) and its length.
// 0/1.
int scriptwin_settings_convert(const ScriptObject *script, int version, uint8_t **out,
                               int32_t *out_length);

// Compiles the script (with debugging information while the debugger is
// armed and holds nothing) and runs it from its start at once; the second
// form runs the script of an editor window. 0/1.
int script_compile_and_run(ScriptObject *script);
int scriptwin_compile_and_run(WindowRecord *window);

// Brings a script up to date from its window or, without one, from its
// source: compiles it when it has no code or is marked for recompiling,
// keeping the record's address (holders keep their pointers), then links
// it. Error 423 while the script runs. 0/1; on failure the old code stays.
int script_compile_window(ScriptObject *script, int mode);

#endif
