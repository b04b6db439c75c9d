// Choosing a menu item: its script text, or its menu's template filled
// with its label, runs as a line of script; in help mode the text names a
// help topic instead.
#include <cstring>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/event_window_hooks.h"
#include "script/menu_bar.h"
#include "script/menu_bar_impl.h"
#include "script/menu_hooks.h"
#include "script/run_script.h"
#include "sheet/window_kind.h"

namespace {

constexpr size_t TEXT_SIZE = PSTR_MAX_LEN + 1;  // at most 255 characters and a NUL
constexpr char LABEL_MARK = '*', LEAVE_HELP = '+', QUOTE = '"';

// What a choice does.
struct Choice {
  char text[TEXT_SIZE];
  bool fixed;      // the text is written with the fixed separators
  bool help_mode;  // the text names a help topic
  WindowRecord *help_window;
};

bool alternate(const MenuItem *item) {
  return (item->flags & MENU_ITEM_ALTERNATE) != 0 || (item->flags & MENU_ITEM_CHECKED) != 0;
}

// Items the program generated (fonts, windows, names, scripts): their
// labels are data, never script text.
bool generated(const Menu *menu, const MenuItem *item) {
  return item->command == MENU_CMD_WINDOW ||
         (menu->kind != MENU_KIND_PLAIN && menu->kind != MENU_KIND_WINDOWS);
}

bool append(char *out, size_t *n, const char *text, size_t length) {
  if (*n + length >= TEXT_SIZE) return false;
  std::memcpy(out + *n, text, length);
  *n += length;
  out[*n] = '\0';
  return true;
}

// A generated label where a template's '*' stands: inside a quoted part
// its quotes are doubled, elsewhere it becomes a string literal.
bool append_data(char *out, size_t *n, const char *label, bool in_quotes) {
  if (!in_quotes) {
    char literal[TEXT_SIZE];
    return script_quote_cstr(label, literal, sizeof literal) &&
           append(out, n, literal, std::strlen(literal));
  }
  for (const char *c = label; *c != '\0'; c++) {
    if (*c == QUOTE && !append(out, n, c, 1)) return false;
    if (!append(out, n, c, 1)) return false;
  }
  return true;
}

// The template with each '*' replaced by the label; false when the
// result would not fit (then nothing runs).
bool fill_template(const LenString *tmpl, const char *label, bool as_data, char *out) {
  size_t n = 0;
  out[0] = '\0';
  bool in_quotes = false;
  for (int i = 1; i <= tmpl[0]; i++) {
    const char c = static_cast<char>(tmpl[i]);
    bool ok = true;
    if (c == LABEL_MARK)
      ok = as_data ? append_data(out, &n, label, in_quotes)
                   : append(out, &n, label, std::strlen(label));
    else
      ok = append(out, &n, &c, 1);
    if (!ok) return false;
    if (c == QUOTE) in_quotes = !in_quotes;
  }
  return true;
}

// The item's own text: its (alternate) script, else its label.
void own_text(const MenuItem *item, const char *label, char *out) {
  const LenString *script = item->script;
  if (alternate(item) && item->alt_script != nullptr) script = item->alt_script;
  if (script != nullptr)
    pstr_to_c_buf(script, out);
  else
    std::strcpy(out, label);
}

// The script that brings a listed window to the front.
bool window_entry_text(const char *label, char *out) {
  char literal[TEXT_SIZE];
  if (!script_quote_cstr(label, literal, sizeof literal)) return false;
  format_text(out, TEXT_SIZE, msg_cstr(MSG_SELECT_WINDOW_SCRIPT), literal);
  return true;
}

// Step 2: the text of the choice; false when nothing is to run.
bool choice_text(const Menu *menu, const MenuItem *item, Choice *choice) {
  LenString stripped[PSTR_MAX_LEN + 2];
  label_strip_tildes(item->label, stripped);
  char label[TEXT_SIZE];
  pstr_to_c_buf(stripped, label);
  if (item->command == MENU_CMD_WINDOW) return window_entry_text(label, choice->text);
  const LenString *tmpl =
      alternate(item) && menu->alt_template != nullptr ? menu->alt_template : menu->script_template;
  if (item->script != nullptr || menu->script_template == nullptr) {
    if (generated(menu, item)) return false;
    own_text(item, label, choice->text);
    choice->fixed = (item->flags & MENU_FIXED_SEPARATORS) != 0;
    // A text marked to leave help mode runs there too (the Help menu's).
    if (choice->text[0] == LEAVE_HELP) {
      std::memmove(choice->text, choice->text + 1, std::strlen(choice->text));
      choice->help_mode = false;
      choice->help_window = nullptr;
    }
    return true;
  }
  if (tmpl[0] > 0 && tmpl[1] == LEAVE_HELP && choice->help_mode) {
    choice->help_mode = false;
    choice->help_window = menu_hooks.choice_window();
  }
  choice->fixed = (menu->flags & MENU_FIXED_SEPARATORS) != 0;
  return fill_template(tmpl, label, generated(menu, item), choice->text);
}

void show_topic(WindowRecord *window, const char *text) {
  LenString topic[PSTR_MAX_LEN + 2];
  menu_hooks.show_help_topic(window, c_to_pstr_buf(text, topic));
}

}  // namespace

void menu_item_run(Menu *menu, MenuItem *item) {
  Choice choice{};
  WindowRecord *window = menu_hooks.choice_window();
  choice.help_mode = window != nullptr && menu_hooks.is_help_window(window);
  choice.help_window = choice.help_mode ? nullptr : event_window_hooks.find(WINDOW_KIND_HELP);
  if (choice_text(menu, item, &choice)) {
    if (item->command == MENU_CMD_WINDOW) {
      run_script_text(choice.text);
    } else if (choice.help_mode && choice.text[0] != LEAVE_HELP) {
      show_topic(window, choice.text);
    } else {
      if (choice.help_window != nullptr) show_topic(choice.help_window, choice.text);
      run_script_text_ex(choice.text, choice.fixed ? 1 : 0);
    }
  }
  menu_hooks.update_sheet_windows();
}
