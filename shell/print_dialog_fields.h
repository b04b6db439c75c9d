// What the print and page setup dialogs share: the printer and paper
// lists of the printer description as form choices, the orientation
// field, and the statements that apply the answers (the dialogs change
// nothing themselves: they run the PAGE SETUP and PRINT statements a
// script would, so that recording and undo see the same commands).
#ifndef VORLA_SHELL_PRINT_DIALOG_FIELDS_H
#define VORLA_SHELL_PRINT_DIALOG_FIELDS_H

#include "shell/form_dialog.h"

struct PageSetup;

enum { PRINT_CHOICES_MAX = 64, PRINT_CHOICE_TEXT = 64 };

// The items of a choice field, with their texts.
struct NameChoices {
  char texts[PRINT_CHOICES_MAX][PRINT_CHOICE_TEXT];
  const char *items[PRINT_CHOICES_MAX];
  int count;
};

// The printers of the printer description, the setup's chosen.
void print_fields_printers(const PageSetup *setup, NameChoices *choices, FormField *field);
// The papers of the setup's printer, the setup's chosen.
void print_fields_papers(const PageSetup *setup, NameChoices *choices, FormField *field);
// Portrait or landscape, as the setup has it.
void print_fields_orientation(const PageSetup *setup, const char *items[2], FormField *field);

// A form field of `kind` labelled with ui message `label`.
FormField print_field(int label, FormFieldKind kind);

// Runs one statement written with the fixed separators; false when it
// failed, its error left pending.
bool print_fields_run(const char *statement);
// Runs `head` followed by `text` as a quoted string literal.
bool print_fields_run_quoted(const char *head, const char *text);
// Applies the printer, paper and orientation chosen where they differ
// from the setup's (the paper only when the printer has it); false when a
// statement failed.
bool print_fields_apply(const PageSetup *setup, const FormField &printer, const FormField &paper,
                        const FormField &orientation);

// A whole number of `text` within [low, high], or `fallback` for an
// empty text; false when it is no such number.
bool print_fields_number(const char *text, int low, int high, int fallback, int *out);

#endif
