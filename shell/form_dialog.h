// Form dialogs: a modal box of labelled fields, one a row, over OK and
// Cancel, which the dialogs of printing, page setup and the analysis
// commands are made of. The caller fills the fields, runs the form and
// reads the answers back from the same records.
#ifndef VORLA_SHELL_FORM_DIALOG_H
#define VORLA_SHELL_FORM_DIALOG_H

#include <cstddef>

enum FormFieldKind {
  FORM_TEXT,    // a text field
  FORM_CHOICE,  // a drop-down list of choices
  FORM_TOGGLE,  // a check box
};

enum { FORM_TEXT_MAX = 256, FORM_FIELDS_MAX = 16 };

struct FormField {
  const char *label;
  FormFieldKind kind;
  char text[FORM_TEXT_MAX];    // FORM_TEXT: shown, then what the user left there
  const char *const *choices;  // FORM_CHOICE: the items, not copied
  int choice_count;
  int chosen;  // FORM_CHOICE: the item shown, then the one chosen (from 0)
  bool on;     // FORM_TOGGLE: shown, then as left
};

struct FormDialog {
  const char *name;   // the widget name: the dialog's shell is name + "_popup"
  const char *title;  // the window title
  FormField *fields;  // at most FORM_FIELDS_MAX
  int count;
  int focus;  // the field that has the keyboard first; -1 the OK button
};

// Where a form lays its rows and buttons out, in pixels of the box; the
// same for every form, so that a row is found by its number.
struct FormLayout {
  int label_x, field_x, field_width;
  int first_row_y, row_step, row_height;
  int button_width;  // OK stands at field_x, Cancel beside it
};
inline constexpr FormLayout kFormLayout = {12, 250, 280, 12, 38, 30, 100};

// Shows the form modally until OK or Return (true: the fields hold the
// answers) or Cancel, Escape or the window manager's close (false, the
// fields as they were). False without the interface (batch).
bool form_dialog_run(FormDialog *form);

// A form of one text field: `label` showing `text` (a buffer of `size`
// bytes) under `title`. True with the answer in `text`; false on Cancel
// or without the interface, `text` as it was.
bool form_ask_text(const char *title, const char *label, char *text, size_t size);

#endif
