// Help > Search: asks for the word to look up in the program's help, in
// a form dialog of one field.
#include "shell/help_search_dialog.h"

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "help/help_program.h"
#include "shell/form_dialog.h"

namespace {

bool ask(LenString *out) {
  FormField field{};
  field.label = msgfile_cstr(MSG_FIELD_HELP_SEARCH);
  field.kind = FORM_TEXT;
  FormDialog form{"help_search", msgfile_cstr(MSG_HELP_SEARCH_TITLE), &field, 1, 0};
  if (!form_dialog_run(&form)) return false;
  c_to_pstr(field.text, out);
  return true;
}

}  // namespace

void help_search_dialog_install() { help_install_ask_text(ask); }
