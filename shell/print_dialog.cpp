// The print dialog of an interactive print: the printer, the number of
// copies, the pages, a PostScript file to print to instead of the
// printer (when a name is given), the paper and the orientation. OK applies the settings to the
// page setup and prints the pages through the print dialog script.
#include "shell/print_dialog.h"

#include <algorithm>
#include <cstdio>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/print_hooks.h"
#include "shell/message_box_motif.h"
#include "shell/print_dialog_fields.h"

namespace {

enum Row { PRINTER, COPIES, FIRST, LAST, FILE_NAME, PAPER, ORIENTATION, ROWS };

constexpr int kLastPage = 0x7fff;
constexpr int kMostCopies = 999;

struct PrintAnswers {
  int copies, first, last;
};

// The refusal of the answers, or 0 when they can be printed.
int check(const FormField *fields, PrintAnswers *a) {
  if (!print_fields_number(fields[COPIES].text, 1, kMostCopies, 1, &a->copies))
    return MSG_REFUSE_COPIES;
  if (!print_fields_number(fields[FIRST].text, 1, kLastPage, 1, &a->first) ||
      !print_fields_number(fields[LAST].text, 1, kLastPage, kLastPage, &a->last) ||
      a->first > a->last)
    return MSG_REFUSE_PAGES;
  return 0;
}

int print_answers(const PageSetup *setup, const FormField *fields, const PrintAnswers &a) {
  if (!print_fields_apply(setup, fields[PRINTER], fields[PAPER], fields[ORIENTATION])) return 0;
  char statement[256];
  std::snprintf(statement, sizeof statement, "PAGE SETUP COPIES %d", a.copies);
  if (a.copies != std::max<int>(setup->copies, 1) && !print_fields_run(statement)) return 0;
  format_text(statement, sizeof statement, msg_cstr(333), a.first, a.last);
  if (fields[FILE_NAME].text[0] == '\0') return print_fields_run(statement) ? 1 : 0;
  char head[sizeof statement + 8];
  std::snprintf(head, sizeof head, "%s AS ", statement);
  return print_fields_run_quoted(head, fields[FILE_NAME].text) ? 1 : 0;
}

}  // namespace

int print_dialog_run(WorksheetDocument *document, int first, int last) {
  const PageSetup *setup = document->page_setups;
  if (setup == nullptr) return 0;
  FormField fields[ROWS] = {
      print_field(MSG_FIELD_PRINTER, FORM_CHOICE),     print_field(MSG_FIELD_COPIES, FORM_TEXT),
      print_field(MSG_FIELD_FIRST_PAGE, FORM_TEXT),    print_field(MSG_FIELD_LAST_PAGE, FORM_TEXT),
      print_field(MSG_FIELD_TO_FILE, FORM_TEXT),       print_field(MSG_FIELD_PAPER, FORM_CHOICE),
      print_field(MSG_FIELD_ORIENTATION, FORM_CHOICE),
  };
  NameChoices printers, papers;
  const char *orientations[2];
  print_fields_printers(setup, &printers, &fields[PRINTER]);
  print_fields_papers(setup, &papers, &fields[PAPER]);
  print_fields_orientation(setup, orientations, &fields[ORIENTATION]);
  std::snprintf(fields[COPIES].text, FORM_TEXT_MAX, "%d", setup->copies > 1 ? setup->copies : 1);
  std::snprintf(fields[FIRST].text, FORM_TEXT_MAX, "%d", first > 1 ? first : 1);
  if (last > 0 && last < kLastPage) std::snprintf(fields[LAST].text, FORM_TEXT_MAX, "%d", last);
  FormDialog form{"print", msgfile_cstr(MSG_PRINT_DIALOG_TITLE), fields, ROWS, COPIES};
  for (;;) {
    if (!form_dialog_run(&form)) return 0;
    PrintAnswers answers{};
    const int refusal = check(fields, &answers);
    if (refusal == 0) return print_answers(setup, fields, answers);
    message_box(msgfile_cstr(refusal), msgfile_cstr(MSG_PRINT_DIALOG_TITLE), 1);
  }
}

void print_dialogs_install() {
  print_hooks.print_dialog = print_dialog_run;
  print_hooks.page_setup_dialog = page_setup_dialog_run;
}
