// What the parts of the file selection dialog share: the one dialog's
// widgets and the state of the run, the path parts it works with, and its
// callbacks.
#ifndef VORLA_SHELL_FILE_DIALOG_IMPL_H
#define VORLA_SHELL_FILE_DIALOG_IMPL_H

#include <Xm/Xm.h>

#include <cstdint>

#include "foundation/pstring.h"

// Room of the directory part; the other parts are file names.
enum { FILE_DIALOG_DIR_MAX = 1024, FILE_DIALOG_PART_MAX = 256 };
// Entries of the action menu: two in mode 2, four in mode -2.
enum { FILE_DIALOG_MAX_ACTIONS = 4 };

struct FileDialogState {
  // Widgets, made on first use and kept.
  Widget dialog;           // the file selection box "sb"; null until made
  Widget form;             // "pulldown_form" in its work area
  Widget ext_pulldown;     // one push-button gadget per file type
  Widget option_menu;      // "optionmenu"; null until a run has file types
  Widget action_pulldown;  // made with the first run that offers actions
  Widget action_menu;      // "actionmenu"
  Widget *type_entries;    // mem_ block of type_entry_count gadgets
  int type_entry_count;
  Widget action_entries[FILE_DIALOG_MAX_ACTIONS];
  int action_count;       // entries built for action_mode_built
  int action_mode_built;  // the mode the action entries were made for

  // The run.
  int16_t open_mode;  // 1 opening, 0 saving
  const LenString *const *descriptions;
  const LenString *const *patterns;
  int pattern_count;           // with the all-files entry when it is there
  int16_t selected_type = -1;  // -1: no file types
  int16_t all_files_entry;     // the last entry stands for all files
  int16_t action_mode;         // -2 four actions, 2 two, else none
  int16_t selected_action;
  int16_t remembered_type;  // mode 2's choice, kept from run to run
  int16_t done, accepted;

  // Path parts in the system character set.
  char dir[FILE_DIALOG_DIR_MAX];
  char sel_base[FILE_DIALOG_PART_MAX], sel_ext[FILE_DIALOG_PART_MAX];
  char filter_base[FILE_DIALOG_PART_MAX], filter_ext[FILE_DIALOG_PART_MAX];
};
extern FileDialogState file_dialog;

// Creation (file_dialog_build.cpp): each false when the toolkit refused.
// The dialog and its children with the program's look; the form and the
// file-type pulldown; the action entries of `action_mode`; the file-type
// entries of the run, with the option menu labelled for opening or saving
// and showing `preselected`.
bool file_dialog_make_dialog();
bool file_dialog_make_form();
bool file_dialog_make_actions();
bool file_dialog_make_type_entries(int preselected);
// Sets the OK button's label and the title to `text` (program characters).
void file_dialog_set_title(const char *text);
// Unmanages the menus, the form and the dialog.
void file_dialog_take_down();
// The description of file type `index` (the all-files entry's text for
// it), or null when the run has none.
const LenString *file_dialog_description(int index);
// The core message of action `index` in the current action mode.
int file_dialog_action_message(int index);
// A program-character text as a compound string in the display's set.
XmString file_dialog_display_string(const char *text);

// Path parts (file_dialog_paths.cpp).
// The extension a pattern stands for: "*.txt" and ".txt" give ".txt",
// "*" gives "" (all files). In program characters.
void file_dialog_pattern_ext(int index, LenString *ext);
// The selected file type's extension in the system character set, into
// `out` of FILE_DIALOG_PART_MAX bytes ("" without file types).
void file_dialog_selected_ext(char *out);
// Splits the system path `path` into `dir` (the whole path when
// `dir_too` is false: nothing), `base` and `ext`, as path_split does; a
// path without a directory leaves `dir` as it is.
void file_dialog_split(const char *path, bool dir_too, char *dir, char *base, char *ext);
// `dir` + "/" + `base` + `ext` ("/" + base + ext for the root) into `out`
// of `size`; false when it does not fit.
bool file_dialog_join(const char *base, const char *ext, char *out, size_t size);
// The file list searched again under dir + filter_base + filter_ext.
void file_dialog_search();
// The selection text: `text`, or the selection path when null.
void file_dialog_set_selection_text(const char *text);
// Deselects every file of the list.
void file_dialog_deselect();
// Replaces a leading "~" or "~user" by the home directory: "~" and "~/"
// by HOME (the password database's entry when it is unset), "~user" by
// that user's. An unknown user leaves the text as typed. The result goes
// to `out` of `size`; false when it does not fit.
bool file_dialog_expand_tilde(const char *text, char *out, size_t size);
// Shows ui message `number` formatted with `text` (may be null) in a box
// of `type`; the box's answer.
int file_dialog_message(int number, bool core, const char *text, int type);

// Callbacks: OK, Cancel and unmap, Apply (the filter), a file type or an
// action chosen (client data: the entry's index).
void file_dialog_ok(Widget w, XtPointer client, XtPointer call);
void file_dialog_cancel(Widget w, XtPointer client, XtPointer call);
void file_dialog_filter(Widget w, XtPointer client, XtPointer call);
void file_dialog_type_chosen(Widget w, XtPointer client, XtPointer call);
void file_dialog_action_chosen(Widget w, XtPointer client, XtPointer call);
// 1 when the system-character extension `ext` equals one of the run's
// patterns ignoring case; else shows message 408 and answers 0.
int file_dialog_ext_matches(const char *ext);

#endif
