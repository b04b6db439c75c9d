// One line of text asked in a form, for the layers that may not reach the
// dialogs themselves (through user_hooks.ask_text).
#include <cstdio>

#include "shell/form_dialog.h"

bool form_ask_text(const char *title, const char *label, char *text, size_t size) {
  if (text == nullptr || size == 0) return false;
  FormField field{};
  field.label = label;
  field.kind = FORM_TEXT;
  std::snprintf(field.text, sizeof field.text, "%s", text);
  FormDialog form{"chart_text", title, &field, 1, 0};
  if (!form_dialog_run(&form)) return false;
  std::snprintf(text, size, "%s", field.text);
  return true;
}
