// Saving documents: the SAVE statement's executor, closing windows with the
// question whether to save, saving under the current name or another one,
// copies in an older native version, exports to the foreign file types,
// renaming a document, and the save dialogs that build SAVE statements.
#ifndef VORLA_DOCFILE_SAVE_DOCUMENT_H
#define VORLA_DOCFILE_SAVE_DOCUMENT_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct DrawObject;
struct WindowRecord;
struct WindowSaveOptions;
struct WorksheetDocument;

// Modes of save_worksheet.
enum { SAVE_MODE_SAVE = 1, SAVE_MODE_COPY = 2 };

// Modes of doc_rename_file.
enum {
  RENAME_SAVE_AS = 1,
  RENAME_COPY = 2,     // the document's stream record is put aside
  RENAME_RESTORE = 3,  // back to the stream record put aside by a copy
  RENAME_ONLY = 4,
};

// File types of the save-as-type subcommand. Stored in scripts (the SAVE
// statement's type byte): do not renumber.
enum SaveFileType {
  SAVE_TYPE_NATIVE = 0,
  SAVE_TYPE_DIF = 1,
  SAVE_TYPE_LOTUS = 2,
  SAVE_TYPE_LOTUS_1 = 3,
  SAVE_TYPE_TEXT = 4,
  SAVE_TYPE_SYLK = 5,
  SAVE_TYPE_EXCEL = 6,
  SAVE_TYPE_NATIVE_COPY = 7,
  SAVE_TYPE_CSV = 8,
  SAVE_TYPE_HTML = 9,
};
// The script-event code of a foreign type is this plus its type.
constexpr int SAVE_EVENT_FOREIGN = 65000;

// Writes the window's document as foreign `type` with that type's writer,
// without the save command's events: 1, or 0 (a native type writes
// nothing).
int export_by_type(WindowRecord *window, const LenString *path, int type);

// Executes the SAVE statement (command 1) on `window` with `arguments`
// (the subcommand byte first): worksheet and script-editor windows by
// their subcommands, other windows only close (subcommands 0 and 1). 1 on
// success, 0 with the reason posted.
int save_document(WindowRecord *window, const uint8_t *arguments);
// The subcommands of worksheet windows and of script-editor windows.
int save_worksheet_command(WindowRecord *window, const uint8_t *arguments);
int save_script_command(WindowRecord *window, const uint8_t *arguments);

// Saves the window's document as native `version`: SAVE_MODE_SAVE under
// `path` when one is given (else under its own name, or through the
// save-as dialog when it has no file), SAVE_MODE_COPY under `path`. 1 on
// success; 0 when refused, cancelled by the before-save event or failed.
int save_worksheet(WindowRecord *window, int version, const LenString *path, int mode);
// The version a save should use without a version text: the document's
// own when 10 or more, else 10.
int save_default_version(const WorksheetDocument *document);
// The native version a version text names: messages 1134, 1135 and 1122
// compared as text, then as numbers (2, 3, 10). 0 with error 1125 (1130
// for a script, which accepts only 1122) when it names none.
int save_version_from_text(const LenString *text, int for_script);
// Whether the window's document may be written: errors 1070 (read-only
// password), 1261 (records skipped), 102 (file opened read-only) posted
// with the file name. 1 or 0.
int doc_check_writable(WindowRecord *window);

// Closes a script-editor window, asking first whether to save unless
// `without_question`. 1 when closed or the user cancelled, 0 when a save
// or an event refused.
int script_window_close(WindowRecord *window, int without_question);
// Answers of the question whether to save first.
enum { SAVE_ANSWER_SAVE = 1, SAVE_ANSWER_DISCARD = 3 };
// Asks message 1088 about `name`: the answer of button set MSGBOX_SAVE
// (SAVE_ANSWER_SAVE, SAVE_ANSWER_DISCARD, else cancel).
int save_ask_changes(const LenString *name);
// Saves a script-editor window's script, under `path` when given. 1 or 0.
int script_window_save(WindowRecord *window, const LenString *path);
// Whether the script of the script editor window may be saved: not a
// document's script while the document is read-only by its password or
// being read or written (message 1070), not a script file opened
// read-only (message 102). A refusal is posted as the pending error.
int script_save_allowed(WindowRecord *window);

// The save dialogs: the file dialog, then the SAVE statement built from
// the chosen row and path run as script text. 1 when saved, 0 when
// cancelled or failed.
int save_worksheet_as_dialog(WindowRecord *window);
int save_script_as_dialog(WindowRecord *window);

// Binds the document to the file `path` (mode RENAME_*), marks it
// modified, and carries the new name to its windows, external names,
// the links of other documents, its scripts and the add-ins. 1 or 0.
int doc_rename_file(const LenString *path, WorksheetDocument *document, int mode);
// Binds the document script to the document anew and retitles its window,
// then the scripts of the current sheet's drawing objects.
void doc_retitle_scripts(WorksheetDocument *document);
// Retitles the scripts of the objects of `list` (groups walked).
void objects_retitle_scripts(WorksheetDocument *document, DrawObject *list);

// The SAVE statement of a save dialog: message 1085 with the words of
// message `keywords` and `path` as a quoted literal, into `out` (`size`
// bytes). 0 (`out` empty) when the path cannot be quoted or the command
// would not fit whole.
int save_dialog_command(int keywords, const LenString *path, char *out, size_t size);
// Reads the window options of a save with options: (kind, value) pairs
// ended by kind 0; kind 1 a rectangle (two points), kind 3 option
// letters. 1, or 0 with error 12 for another kind.
int save_read_window_options(const uint8_t **cursor, WindowSaveOptions *out);

// Runs the close text (message 1068) after a save that closes: `name` is
// the document's full path or the script window's name, inserted only as
// a quoted literal. 1 when it ran without error.
int save_run_close_text(const LenString *name);

#endif
