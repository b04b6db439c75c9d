/*
 * Turns a page setup and the printer description into form fields, and the answers back into
 * script statements. The filling functions copy names into a NameChoices the caller owns and point
 * the field at it, so it must stay in place until the answers are applied. Afterwards
 * print_fields_number reads typed numbers, and print_fields_apply compares the choices with the
 * setup and runs statements for what differs.
 */
#include "shell/print_dialog_fields.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/script_quote.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"
#include "script/run_script.h"
#include "sheet/page_setup.h"

namespace {

// Null names and names past the 64th are dropped, and a name is cut to 63 bytes. The item points
// into this struct's own texts, so a copied NameChoices would still refer to the original.
void add_choice(NameChoices *choices, const LenString *name) {
  if (choices->count >= PRINT_CHOICES_MAX || name == nullptr) return;
  char *text = choices->texts[choices->count];
  const int n = name[0] < PRINT_CHOICE_TEXT - 1 ? name[0] : PRINT_CHOICE_TEXT - 1;
  std::memcpy(text, name + 1, static_cast<size_t>(n));
  text[n] = '\0';
  choices->items[choices->count] = text;
  choices->count++;
}

// The lengths are compared first because strncasecmp alone would accept a prefix: "A4" would match
// "A4 Extra".
bool same_name(const char *text, const LenString *name) {
  const size_t n = std::strlen(text);
  return name != nullptr && n == name[0] &&
         strncasecmp(text, reinterpret_cast<const char *>(name + 1), n) == 0;
}

// The item of that name (case ignored), or 0.
int item_named(const NameChoices &choices, const LenString *name) {
  if (name == nullptr) return 0;
  for (int i = 0; i < choices.count; i++)
    if (same_name(choices.items[i], name)) return i;
  return 0;
}

void fill_choice(const NameChoices &choices, int chosen, FormField *field) {
  field->choices = choices.items;
  field->choice_count = choices.count;
  field->chosen = chosen;
}

// An empty list has chosen 0 and count 0, so the answer is null and print_fields_apply leaves that
// setting alone.
const char *chosen_text(const FormField &field) {
  return field.chosen >= 0 && field.chosen < field.choice_count ? field.choices[field.chosen]
                                                                : nullptr;
}

}  // namespace

FormField print_field(int label, FormFieldKind kind) {
  FormField field{};
  field.label = msgfile_cstr(label);
  field.kind = kind;
  return field;
}

void print_fields_printers(const PageSetup *setup, NameChoices *choices, FormField *field) {
  choices->count = 0;
  for (int i = 0; i < printer_description.printer_count; i++)
    add_choice(choices, printer_description.printers[i].name);
  fill_choice(*choices, item_named(*choices, setup->printer_name), field);
}

void print_fields_papers(const PageSetup *setup, NameChoices *choices, FormField *field) {
  choices->count = 0;
  // The papers listed are those of the setup's printer.
  if (setup->printer_name != nullptr) printer_select_by_name(setup->printer_name);
  int count = 0;
  const LenString **papers = nullptr;
  if (printer_paper_names(&count, &papers))
    for (int i = 0; i < count; i++) add_choice(choices, papers[i]);
  // The names were copied into `choices`, so the list is no longer needed.
  mem_free_and_null(&papers);
  fill_choice(*choices, item_named(*choices, page_setup_paper_name(setup)), field);
}

void print_fields_orientation(const PageSetup *setup, const char *items[2], FormField *field) {
  items[0] = msgfile_cstr(MSG_CHOICE_PORTRAIT);
  items[1] = msgfile_cstr(MSG_CHOICE_LANDSCAPE);
  field->choices = items;
  field->choice_count = 2;
  field->chosen = setup->layout_option != 0 ? 1 : 0;
}

bool print_fields_run(const char *statement) { return run_script_text_ex(statement, 1) != 0; }

bool print_fields_run_quoted(const char *head, const char *text) {
  char literal[PSTR_MAX_LEN + 1], statement[2 * PSTR_MAX_LEN];
  if (!script_quote_cstr(text, literal, sizeof literal)) return false;
  std::snprintf(statement, sizeof statement, "%s%s", head, literal);
  return print_fields_run(statement);
}

// Stops at the first failure, with earlier statements already carried out. The paper is compared
// only after the printer statement has run, and a paper without a positive number is skipped
// without failing.
bool print_fields_apply(const PageSetup *setup, const FormField &printer, const FormField &paper,
                        const FormField &orientation) {
  // Only what changed is set, so that a print as it stands leaves the
  // document unchanged.
  LenString name[PSTR_MAX_LEN + 2];
  const char *printer_name = chosen_text(printer);
  if (printer_name != nullptr && !same_name(printer_name, setup->printer_name) &&
      !print_fields_run_quoted("PAGE SETUP PRINTER ", printer_name))
    return false;
  const char *paper_name = chosen_text(paper);
  if (paper_name != nullptr && !same_name(paper_name, page_setup_paper_name(setup)) &&
      printer_paper_number(c_to_pstr(paper_name, name)) > 0 &&
      !print_fields_run_quoted("PAGE SETUP PAPER ", paper_name))
    return false;
  // Any nonzero layout_option counts as landscape: 2 with landscape chosen is no change and runs
  // nothing.
  if ((orientation.chosen == 1) == (setup->layout_option != 0)) return true;
  return print_fields_run(orientation.chosen == 1 ? "PAGE SETUP LAYOUT 1" : "PAGE SETUP LAYOUT 0");
}

bool print_fields_number(const char *text, int low, int high, int fallback, int *out) {
  while (*text == ' ') text++;
  if (*text == '\0') {
    *out = fallback;
    return true;
  }
  char *end = nullptr;
  // strtol reports overflow only through errno and never clears it.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  while (end != nullptr && *end == ' ') end++;
  // Text without digits leaves `end` at its first character and fails here, as does "12a"; "12 "
  // gives 12. The range is tested before the narrowing to int.
  if (errno != 0 || end == nullptr || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}
