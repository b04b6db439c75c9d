/*
 * Runs the open statement: open_command reads the sub-command byte, run_subcommand picks a
 * handler, and that handler takes its own arguments from the same moving cursor. Arguments must
 * therefore be read in stored order, since a skipped or extra read shifts everything after it. The
 * handlers gather their choices in one OpenRequest, which most file openings hand to
 * open_document, while new worksheets and scripts are created directly. Handlers return 1 or 0,
 * and open_command uses that result to keep the new current window or bring back the earlier one.
 * The open dialog opens nothing itself: it builds command text and gives it to the script runner.
 */
#include "docfile/open_command.h"

#include <unistd.h>

#include <cstring>

#include "data/messages.h"
#include "docfile/detect_file_type.h"
#include "docfile/import_services.h"
#include "docfile/native_reader.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/window_open_hooks.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/doc_commands.h"
#include "script/doctype.h"
#include "script/event_window_hooks.h"
#include "script/namedset.h"
#include "script/run_script.h"
#include "script/script_window.h"
#include "sheet/current_window.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/picture_command.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/text_import.h"
#include "sheet/user_hooks.h"
#include "sheet/window_kind.h"

namespace {

// Lies outside the type numbers 0 to 16. It stands both for no type given and for a type that
// could not be read, so callers that accept the first must tell the two apart.
constexpr int ANY_TYPE = SHEETWIN_DEFAULT_TYPE;
constexpr int SCRIPT_KIND = WINDOW_KIND_SCRIPT_EDITOR;
constexpr int MAX_SHEETS = 32767;
// Used only for the default names of negative type codes; other new documents are numbered without
// a limit.
constexpr int NAME_NUMBER_LIMIT = 999;
constexpr int COMMAND_TEXT_MAX = 253;
// The highest type number, itself included: read_type tries the 17 ids 0 to 16.
constexpr int TYPE_VALUE_MAX = 16;
constexpr int ANSWER_CANCEL = 2;
constexpr int BUNDLE_LOAD_WHOLE = 14;  // the bundle's whole directory is read
constexpr int ERR_UNKNOWN_OPTION = ERR_UNKNOWN_COMMAND;

// Options a sub-command accepts, by kind.
enum : unsigned {
  // Each mask is the bit numbered by its option kind, so read_options can test a kind byte
  // directly: kind 4 gives 1 << 4 = 16. A new kind must stay below the width of unsigned.
  TAKES_RECT = 1u << OPEN_OPT_RECT,
  TAKES_TEXT = 1u << OPEN_OPT_TEXT,
  TAKES_LETTERS = 1u << OPEN_OPT_LETTERS,
  TAKES_INTEGER = 1u << OPEN_OPT_INTEGER,
  TAKES_LIST = 1u << OPEN_OPT_LIST,
};

// What an option list gave besides the rectangle and masks.
struct OpenOptions {
  // Tells a count of 0 that was given, which is an error, from no count at all, which means a
  // default.
  bool has_count;  // a sheet count or names were given
  int32_t sheet_count;
  // Owned by this struct, together with its name_count entries; free_options releases them.
  LenString **sheet_names;
  int name_count;
  int32_t numbers[2];  // the text import's, 0 when not given
};

// Also runs on a zeroed struct, because read_option calls it before storing the first list. The
// count goes back to 0 so that it never describes released names.
void free_options(OpenOptions *o) {
  free_pointer_array(reinterpret_cast<void ***>(&o->sheet_names), o->name_count);
  o->name_count = 0;
}

// Raises a given number to 1 or more, which leaves 0 free to mean that the text import got no
// number.
int32_t at_least_one(int32_t v) { return v < 1 ? 1 : v; }

// The argument holds two corners while the request wants an origin and a size: corners (10, 20)
// and (110, 70) become origin 10, 20 with size 100 by 50. The request changes only if the whole
// argument was read.
bool read_rect(const uint8_t **cursor, OpenRequest *request) {
  ArgRect r{};
  if (!arg_as_rect(cursor, &r)) return false;
  request->rect = WindowRect{r.top_left.horizontal, r.top_left.vertical,
                             r.bottom_right.horizontal - r.top_left.horizontal,
                             r.bottom_right.vertical - r.top_left.vertical};
  request->rect_given = true;
  return true;
}

bool read_password(const uint8_t **cursor, OpenRequest *request) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return false;
  // The copy is bounded by OPEN_PASSWORD_MAX, not by the length of the string read. The request's
  // copy lives until open_command wipes it at the end.
  pstr_copy_n(request->password, text, OPEN_PASSWORD_MAX);
  std::memset(text, 0, sizeof text);  // a password stays nowhere else
  return true;
}

// One option of `kind` into the request or `o`; `text_import` reads kinds
// 4 and 5 as the import numbers, else as the sheet count and names.
bool read_option(const uint8_t **cursor, int kind, bool text_import, OpenOptions *o,
                 OpenRequest *request) {
  int32_t n = 0;
  switch (kind) {
    case OPEN_OPT_RECT:
      return read_rect(cursor, request);
    case OPEN_OPT_TEXT:
      return read_password(cursor, request);
    case OPEN_OPT_LETTERS:
      return arg_as_option_letters(cursor, &request->set_mask, &request->clear_mask) != 0;
    case OPEN_OPT_INTEGER:
      if (!arg_as_integer(cursor, &n)) return false;
      if (!text_import) {
        // Only the flag and the number are kept here; the range is checked by new_worksheet, once
        // it also knows the type.
        o->has_count = true;
        o->sheet_count = n;
        return true;
      }
      // The text import stores two integers under this one kind. Both must be consumed, or the
      // second would be taken for the next option's kind byte.
      o->numbers[0] = at_least_one(n);
      if (!arg_as_integer(cursor, &n)) return false;
      o->numbers[1] = at_least_one(n);
      return true;
    default:  // OPEN_OPT_LIST
      if (text_import) {
        if (!arg_as_integer(cursor, &n)) return false;
        o->numbers[0] = at_least_one(n);
        return true;
      }
      // A repeated list replaces the earlier one, whose names would otherwise be lost when the
      // pointer is overwritten.
      free_options(o);
      if (!arg_collect_strings(cursor, &o->sheet_names, &o->name_count)) return false;
      o->has_count = true;
      // The names also fix the number of sheets: three names make a workbook of three sheets.
      o->sheet_count = o->name_count;
      return true;
  }
}

// Reads the option list. A rectangle ends the list of sub-command 0.
bool read_options(const uint8_t **cursor, unsigned takes, bool rect_ends, bool text_import,
                  OpenOptions *o, OpenRequest *request) {
  // Options may come in any order and may repeat; the loop leaves at the end byte, at an error, or
  // after a rectangle if `rect_ends` is set. On failure `o` may already hold names, so a caller
  // that accepts lists must free it.
  for (;;) {
    const int kind = arg_raw_byte(cursor);
    if (kind == OPEN_OPT_END) return true;
    // The upper bound is tested first, so a stray byte such as 200 is never used as a shift count.
    if (kind > OPEN_OPT_LIST || !(takes & (1u << kind))) {
      report_error(ERR_UNKNOWN_OPTION);
      return false;
    }
    if (!read_option(cursor, kind, text_import, o, request)) return false;
    if (kind == OPEN_OPT_RECT && rect_ends) return true;
  }
}

// Compares base names without regard to case, so names differing only in case count as taken.
// Documents without a base name are passed over.
bool document_named(const LenString *name) {
  for (const WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
    if (d->stream.base_name != nullptr && pstr_compare_nocase(d->stream.base_name, name) == 0) {
      return true;
    }
  }
  return false;
}

bool script_named(const LenString *name) {
  return scriptwin_find_by_title(name, SCRIPTWIN_EITHER_TITLE) != nullptr;
}

// A type value: a number 0 to 16 or a type's name. -32768 (error 12) when
// it names none; an empty text is the any-type code.
int read_type(const uint8_t **cursor, bool empty_is_any) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_value(cursor, &value, text)) return ANY_TYPE;
  int code = ANY_TYPE;
  // Numbers in range are taken as they are, without asking whether a type has that id. Anything
  // else, a number such as 17 included, is compared by its text with the type names.
  if (value.tag == VAL_NUMBER && value.number >= 0 && value.number <= TYPE_VALUE_MAX) {
    code = static_cast<int>(value.number);
  } else if (text[0] == 0 && empty_is_any && value.tag != VAL_NUMBER) {
    val_clear(&value);
    return ANY_TYPE;
  } else {
    // The condition on `code` ends the search at the first match, so the lowest id wins when names
    // repeat. Ids with an empty name are skipped, or an empty text would match them.
    for (int id = 0; id <= TYPE_VALUE_MAX && code == ANY_TYPE; id++) {
      const LenString *name = namedset_lookup(id, nullptr, nullptr, nullptr, nullptr);
      if (name[0] != 0 && pstr_compare_nocase(name, text) == 0) code = id;
    }
  }
  val_clear(&value);
  if (code == ANY_TYPE) report_error(ERR_WRONG_ARGUMENT_KIND);
  return code;
}

// Kind 0 is what new_worksheet treats as a worksheet, so the any-type code, which is not looked
// up, counts as one too.
int type_kind(int type_code) {
  int kind = 0;
  if (type_code != ANY_TYPE) namedset_lookup(type_code, &kind, nullptr, nullptr, nullptr);
  return kind;
}

const LenString *type_name(int type_code) {
  return namedset_lookup(type_code, nullptr, nullptr, nullptr, nullptr);
}

// Null tells the window hooks that no rectangle was given; otherwise the pointer is into the
// request and lasts only as long as it does.
const WindowRect *given_rect(const OpenRequest *request) {
  return request->rect_given ? &request->rect : nullptr;
}

// A script-editor window, for a new script (`path` null) or a file.
int open_script_window(OpenRequest *request, const LenString *name, const LenString *path,
                       int type_code) {
  script_open_flags(request, 0);
  ScriptObject *slot = nullptr;
  return open_script_editor(request, name, path, &slot, type_code);
}

// A new script takes the name given, numbered from 2 while an editor has
// it (Untitled, Untitled2), as new documents are; without one, message
// 1083, then 1084 numbered.
int new_script(OpenRequest *request, const LenString *given, int type_code) {
  // A buffer of its own, because numbering rewrites the name on each round while `given` must stay
  // as it was.
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, given, PSTR_MAX_LEN);
  if (name[0] == 0) {
    pstr_copy_n(name, msg_lookup(MSG_NEW_SCRIPT_NAME), PSTR_MAX_LEN);
    for (int n = 2; script_named(name); n++)
      format_pstr(name, msg_cstr(MSG_NEW_SCRIPT_NUMBERED), n);
  } else {
    // Each numbered name is made from this unchanged base, giving Untitled2 and then Untitled3,
    // not Untitled23. The base goes in as an argument and not as the format, so a percent sign in
    // it needs no doubling.
    char base[PSTR_MAX_LEN + 2];
    pstr_to_c_buf(given, base);
    for (int n = 2; n < 10000 && script_named(name); n++) format_pstr(name, "%s%d", base, n);
  }
  return open_script_window(request, name, nullptr, type_code);
}

// A new document given the plain name of an open one takes the name
// with the first free number after it (Untitled, Untitled2...), as the
// default names do.
bool distinct_name(const LenString *given, LenString *name) {
  // Room for the worst case: a name made wholly of percent signs doubles in length, and "%d" with
  // its terminator adds three bytes.
  char numbered[2 * PSTR_MAX_LEN + 4];
  size_t n = 0;
  for (int i = 1; i <= given[0]; i++) {
    // The name becomes part of a format string, so its own percent signs are doubled: 50% turns
    // into 50%%%d, which with 2 formats as 50%2.
    if (given[i] == '%') numbered[n++] = '%';
    numbered[n++] = static_cast<char>(given[i]);
  }
  std::memcpy(numbered + n, "%d", 3);
  return new_document_name(given, numbered, 0, name) != 0;
}

// The default name of a new worksheet.
int default_sheet_name(int sub, int type_code, LenString *name) {
  // For these codes the number goes between two texts from the type's entry. With third "Plan" and
  // second ".x" the first name is Plan.x and the next Plan2.x.
  if (type_code < 0 && type_code != ANY_TYPE) {
    LenString second[PSTR_MAX_LEN + 2], third[PSTR_MAX_LEN + 2];
    namedset_lookup(type_code, nullptr, second, third, nullptr);
    LenString first[PSTR_MAX_LEN + 2];
    pstr_copy_n(first, third, PSTR_MAX_LEN);
    pstr_append(first, second);
    char numbered[2 * PSTR_MAX_LEN + 4];
    char a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    // The doubled percent sign survives this formatting as "%d", which new_document_name fills in
    // later.
    format_text(numbered, sizeof numbered, "%s%%d%s", pstr_to_c(third, a), pstr_to_c(second, b));
    return new_document_name(first, numbered, NAME_NUMBER_LIMIT, name);
  }
  const bool single = sub == OPEN_SUB_NEW_SHEET;
  return new_document_name(msg_lookup(single ? MSG_NEW_SHEET_NAME : MSG_NEW_WORKBOOK_NAME),
                           msg_cstr(single ? MSG_NEW_SHEET_NUMBERED : MSG_NEW_WORKBOOK_NUMBERED), 0,
                           name);
}

bool rename_sheets(WorksheetDocument *d, const OpenOptions &o) {
  // Names go to sheets by position, the first to sheet 0. Sheets already renamed stay so when a
  // later name is refused, which does no harm because the caller then frees the whole document.
  for (int i = 0; i < o.name_count; i++) {
    if (!sheet_rename(d, i, o.sheet_names[i], 1)) {
      report_error(ERR_SHEET_NAME_REFUSED);
      return false;
    }
  }
  return true;
}

// Sub-commands 0, 15 and 21: a new worksheet (or, for a script type, a
// new script).
int new_worksheet(int sub, const uint8_t **cursor, OpenRequest *request) {
  // The name comes first, then the type for sub-command 15, then the options. All are read before
  // anything is created, so a bad argument leaves no half-made document behind.
  LenString given[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, given)) return 0;
  int type_code = ANY_TYPE;
  if (sub == OPEN_SUB_NEW_OF_TYPE && (type_code = read_type(cursor, false)) == ANY_TYPE) return 0;
  const int kind = type_kind(type_code);
  OpenOptions o{};
  const unsigned takes = TAKES_RECT | TAKES_LETTERS | TAKES_INTEGER | TAKES_LIST;
  if (!read_options(cursor, takes, sub == OPEN_SUB_NEW_SHEET, false, &o, request)) {
    free_options(&o);
    return 0;
  }
  int result = 0;
  // The checks run in this order so that a count or sheet names given with a script or other type
  // is reported as such, whatever the count is.
  if (o.has_count && kind != 0) {
    report_error(ERR_SHEETS_NEED_WORKSHEET);
  } else if (o.has_count && (o.sheet_count < 1 || o.sheet_count > MAX_SHEETS)) {
    report_error(ERR_SHEET_COUNT);
  } else if (kind == SCRIPT_KIND) {
    result = new_script(request, given, type_code);
  } else if (kind != 0) {
    report_error_named(type_name(type_code), ERR_NEW_WRONG_TYPE);
  } else {
    // Without a count, sub-commands 0 and 15 make one sheet and 21 makes the default number.
    int count = o.has_count ? o.sheet_count : 1;
    if (sub == OPEN_SUB_NEW_WORKBOOK && !o.has_count) count = doc_default_sheet_count();
    LenString name[PSTR_MAX_LEN + 2];
    LenString dir[PSTR_MAX_LEN + 2] = {0};
    // A given name is split only to find out whether it has a directory; an empty one gets a
    // default name.
    bool named = given[0] != 0 ? path_split(given, dir, nullptr, nullptr) != 0
                               : default_sheet_name(sub, type_code, name) != 0;
    if (given[0] != 0) {
      pstr_copy_n(name, given, PSTR_MAX_LEN);
      if (!named) report_error(ERR_BAD_DOCUMENT_NAME);
      // Only a plain name is numbered to avoid open documents. One with a directory names a
      // particular file and is kept exactly, and that directory also selects ATTACH_CREATE_REPORT
      // below.
      if (named && dir[0] == 0) named = distinct_name(given, name);
    }
    WorksheetDocument *d = nullptr;
    const int attach = dir[0] != 0 ? ATTACH_CREATE_REPORT : 0;
    if (named && doc_create_for_file(name, 1, &d, attach, 0, count)) {
      // From here the document exists but has no window. Each failure must free it, or it would
      // stay open unseen.
      if (!rename_sheets(d, o)) {
        doc_free(d, 1);
      } else if (window_open_hooks.open_view(d, given_rect(request),
                                             request->set_mask & request->clear_mask & 0xFFFF,
                                             type_code) == nullptr) {
        doc_free(d, 1);
      } else {
        result = 1;
      }
    }
  }
  free_options(&o);
  return result;
}

// Sub-command 2: another window on the current worksheet window's
// document, with that window's flags and type.
int new_window(const uint8_t **cursor, OpenRequest *request) {
  const int flag = arg_raw_byte(cursor);
  // A zero byte means no rectangle follows. Any other value announces one, whatever the value.
  if (flag != 0 && !read_rect(cursor, request)) return 0;
  return window_open_hooks.open_another(current_view, given_rect(request)) != nullptr;
}

// Sub-commands 3, 9 and 18: open a file; 18 in recovery mode.
int open_file(int sub, const uint8_t **cursor, OpenRequest *request) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  // The request borrows this local buffer, so its path must not be used after this function
  // returns. open_command afterwards touches only the password.
  request->path = name;
  request->flags = sub == OPEN_SUB_ALL_LINKED ? OPEN_ALL_LINKED : 0;
  // The mode is a global that the reader sees, not part of the request. It is cleared as soon as
  // open_document returns, whatever the result, so that later opens are ordinary ones.
  native_recovery_mode = sub == OPEN_SUB_RECOVER ? 1 : 0;
  const int result = open_document(request);
  native_recovery_mode = 0;
  return result;
}

// Sub-command 14: open as a file type; a script file gets its editor.
int open_as_type(const uint8_t **cursor, OpenRequest *request) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  const int type_code = read_type(cursor, true);
  // read_type gives the any-type code both for an empty text and for a failure; only the posted
  // error separates them.
  if (type_code == ANY_TYPE && pending_error.pending_code != 0) return 0;
  OpenOptions o{};
  if (!read_options(cursor, TAKES_RECT | TAKES_TEXT | TAKES_LETTERS, false, false, &o, request)) {
    return 0;
  }
  const int kind = type_kind(type_code);
  // An explicit script type goes straight to the editor. With any other accepted type, the file's
  // detected format decides after open_document has run.
  if (kind == SCRIPT_KIND) return open_script_window(request, name, name, type_code);
  if (kind != 0 && type_code != ANY_TYPE) {
    report_error_named(type_name(type_code), ERR_OPEN_WRONG_TYPE);
    return 0;
  }
  request->path = name;
  request->type_code = type_code;
  request->script_mode = 0;
  int result = open_document(request);
  if (detected_format == FORMAT_SCRIPT) {
    pending_error.pending_code = 0;  // the editor answers for the file
    result = open_script_window(request, name, name, type_code);
  }
  return result;
}

// Sub-command 16's import kind byte and its list.
TextImportOptions *read_import_kind(const uint8_t **cursor) {
  const int byte = arg_raw_byte(cursor);
  // Bytes 1 to 5 become kinds 2 to 6, while 0 and anything above 5 become kind 1. Byte 5 gives
  // kind 6; byte 6 gives kind 1.
  const int kind = byte >= 1 && byte <= 5 ? byte + 1 : 1;  // byte 1 is import kind 2 ...
  TextImportOptions *options = import_options_new(kind);
  if (options == nullptr) return nullptr;
  int count = 0;
  bool ok = true;
  // Only the two list kinds have data after the kind byte. For the others the cursor already
  // stands at the option list.
  if (kind == IMPORT_KIND_LIST_TEXTS) {
    ok = arg_collect_strings(cursor, &options->texts, &count) != 0;
  } else if (kind == IMPORT_KIND_LIST_INTEGERS) {
    ok = arg_collect_ints(cursor, &options->integers, &count) != 0;
  }
  options->list_count = static_cast<int16_t>(count);
  if (!ok) {
    report_error(ERR_UNKNOWN_OPTION);
    import_options_free(&options);
  }
  return options;
}

// Sub-command 16: import a text file with options.
int open_text(const uint8_t **cursor, OpenRequest *request) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  TextImportOptions *options = read_import_kind(cursor);
  if (options == nullptr) return 0;
  // No free_options is needed here: with `text_import` set, the integer and list options fill only
  // `numbers` and never allocate names.
  OpenOptions o{};
  int result = 0;
  if (read_options(cursor, TAKES_RECT | TAKES_LETTERS | TAKES_INTEGER | TAKES_LIST, false, true, &o,
                   request)) {
    options->first_number = o.numbers[0];
    options->second_number = o.numbers[1];
    request->path = name;
    request->import_kind = options->kind;
    // The options are lent to open_document and remain owned here; they are freed below whether or
    // not the option list could be read.
    request->options = options;
    result = open_document(request);
  }
  import_options_free(&options);
  return result;
}

// The keyword message of the dialog's command text.
int dialog_keyword(int kind, int choice) {
  // The offsets run in different directions. Kind 3 takes MSG_OPEN_KEYWORD + 3 whatever the
  // filter, whereas kind 0 with choice 2 takes MSG_OPEN_KEYWORD - 2. Reordering the messages
  // therefore changes which command the dialog runs.
  if (kind >= 1 && kind <= 5) return MSG_OPEN_KEYWORD + kind;
  if (kind == 6) return MSG_OPEN_TEXT_KEYWORD + choice;
  return MSG_OPEN_KEYWORD - choice;
}

// Sub-command 4: the open dialog, then the command text it builds.
int open_dialog(const uint8_t **cursor) {
  const int kind = arg_raw_byte(cursor);
  // Kinds 1 to 5 have titles of their own, from the text file's on; the
  // others share the text file's, the plain one.
  const int title_offset = kind >= 1 && kind <= 5 ? kind - 1 : 0;
  const LenString *title = msg_lookup(MSG_OPEN_OTHER_TITLE + title_offset);
  static const int main_filters[][2] = {{MSG_FILTER_DOCUMENTS, MSG_PATTERN_DOCUMENTS},
                                        {MSG_FILTER_ALL, MSG_PATTERN_ALL}};
  static const int other_filters[][2] = {{MSG_FILTER_TEXT, MSG_PATTERN_TEXT},
                                         {MSG_FILTER_ANY, MSG_PATTERN_ANY}};
  const auto &filters = kind == 0 ? main_filters : other_filters;
  const LenString *names[2], *patterns[2];
  for (int i = 0; i < 2; i++) {
    names[i] = msg_lookup(filters[i][0]);
    patterns[i] = msg_lookup(filters[i][1]);
  }
  // This script message and the one after the dialog form a pair: the second runs even if the user
  // cancels or the command fails.
  if (kind == 0) run_script_message(MSG_BEFORE_OPEN_DIALOG);
  // The starting choice, which the dialog may change. Its final value helps select the keyword, so
  // the two must agree on the numbering.
  int choice = kind == 0 ? 2 : (kind == 6 ? -2 : 1);
  LenString path[PSTR_MAX_LEN + 2] = {0};
  int result = 0;
  if (user_hooks.choose_file_to_open(path, names, patterns, 2, &choice, title)) {
    char text[COMMAND_TEXT_MAX + 2];
    // The command runs only if its text was built whole; when the path is too long, nothing
    // reaches the script runner.
    result =
        open_dialog_command_text(kind, choice, path, text, sizeof text) && run_script_text(text);
  }
  if (kind == 0) run_script_message(MSG_AFTER_OPEN_DIALOG);
  return result;
}

// Whether the document came from its file: its stream is open, or it was
// wholly saved there; an imported file's stream is closed once read, but
// its whole path still names the file, which can be read again.
bool read_from_file(const WorksheetDocument *d) {
  if ((d->stream.flags & STREAM_FLAG_OPEN) || d->file_backed) return true;
  char path[PSTR_MAX_LEN + 2];
  pstr_to_c_buf(d->stream.full_path, path);
  return path[0] == '/' && access(path, R_OK) == 0;
}

// Sub-command 5: read the current worksheet window's document again.
int revert(OpenRequest *request) {
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_ACTIVE);
  if (window == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  if (script_window_kind(window) != WINDOW_KIND_WORKSHEET) {
    report_error(ERR_NOT_IN_WORKSHEET);
    return 0;
  }
  WorksheetDocument *d = script_window_document(window);
  if (d == nullptr || d->stream.full_path == nullptr || !read_from_file(d)) {
    report_error(ERR_NOT_FROM_FILE);
    return 0;
  }
  LenString path[PSTR_MAX_LEN + 2];
  // The path is copied because the original belongs to the document, which is freed before the
  // file is opened again.
  pstr_copy_n(path, d->stream.full_path, PSTR_MAX_LEN);
  if (d->modified) {
    char text[PSTR_MAX_LEN * 2];
    char c_path[PSTR_MAX_LEN + 2];
    format_text(text, sizeof text, msg_cstr(MSG_REVERT_MODIFIED), pstr_to_c(path, c_path));
    // Asked before anything is closed, so declining leaves the document and its windows untouched.
    if (user_hooks.ask(text, MSGBOX_YES_NO) == ANSWER_CANCEL) return 0;
  }
  const SheetView *shown = sheet_view_of_window(d, window);
  // Read while the view still exists, so that the reopened document can get the type its active
  // window had.
  const int type_code = shown != nullptr ? window_open_hooks.type_code(shown, ANY_TYPE) : ANY_TYPE;
  // Every window on the document goes before the document itself, as each view refers to it.
  for (SheetView *v = d->views; v != nullptr;) {
    SheetView *next = v->next;  // dropping the window frees its view
    window_open_hooks.drop_view(v);
    v = next;
  }
  doc_free(d, 1);
  request->path = path;
  request->type_code = type_code;
  return open_document(request);
}

// Sub-command 6: a text file into the active window's cells.
int insert_text(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  WindowRecord *window = event_window_hooks.find(SCRIPT_WINDOW_COMMAND_TARGET);
  if (window == nullptr || script_window_kind(window) == SCRIPT_KIND) {
    report_error(window == nullptr ? ERR_NO_DOCUMENT : ERR_NOT_AVAILABLE);
    return 0;
  }
  if (script_window_kind(window) != WINDOW_KIND_WORKSHEET) {
    report_error(ERR_NO_TEXT_FIELD);
    return 0;
  }
  if (current_document == nullptr) {
    report_error(ERR_NO_DOCUMENT_FOR_TEXT);
    return 0;
  }
  if (!import_lines_begin(name)) return 0;
  // A shared flag that the import may set; it is cleared first so that an earlier import cannot
  // cause the notice below.
  import_field_cut = 0;
  const int result = import_text_cells(import_line_converted, nullptr);
  // Closes what import_lines_begin opened, and must run whether or not the cells were filled.
  import_lines_end();
  if (result) {
    current_document->modified = 1;
    current_document->change_counter++;
    if (import_field_cut) user_hooks.notice(msg_cstr(MSG_FIELDS_CUT));
  }
  return result;
}

int set_link_mode(const uint8_t **cursor) {
  const int16_t mode = arg_raw_byte(cursor);
  WorksheetDocument *d = current_document;
  // Setting the mode it already has does not mark the document modified. With no current document
  // the statement does nothing and still succeeds.
  if (d != nullptr && doc_link_mode(d) != mode) {
    doc_link_mode(d) = mode;
    d->modified = 1;
  }
  return 1;
}

int refresh_from(const uint8_t **cursor, OpenRequest *request) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  // An empty name is a successful no-op, not an error.
  if (name[0] == 0) return 1;
  request->path = name;
  request->flags = OPEN_REFRESH_FROM_FILE;
  return open_document(request);
}

// Opens the runtime bundle of that file (its whole directory), or closes
// the open bundle of that base name; a failure names the file.
int bundle(int sub, const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name)) return 0;
  // The two hooks report success differently: opening gives a number of 0 or more, closing any
  // nonzero value.
  if (sub == OPEN_SUB_BUNDLE ? foundation_hooks.open_bundle(name, BUNDLE_LOAD_WHOLE) >= 0
                             : foundation_hooks.close_bundle_by_name(name) != 0)
    return 1;
  const int n = sub == OPEN_SUB_BUNDLE ? MSG_BUNDLE_NOT_OPENED : MSG_BUNDLE_NOT_CLOSED;
  char text[PSTR_MAX_LEN * 2];
  char c_name[PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(n), pstr_to_c(name, c_name));
  // The message number serves as the error number as well.
  report_error_cstr(text, n);
  return 0;
}

int run_subcommand(int sub, const uint8_t **cursor, OpenRequest *request) {
  switch (sub) {
    case OPEN_SUB_NEW_SHEET:
    case OPEN_SUB_NEW_OF_TYPE:
    case OPEN_SUB_NEW_WORKBOOK:
      return new_worksheet(sub, cursor, request);
    case OPEN_SUB_NEW_SCRIPT:
    case OPEN_SUB_NEW_SCRIPT_OPTIONS: {
      LenString name[PSTR_MAX_LEN + 2];
      OpenOptions o{};
      if (!arg_as_string(cursor, name)) return 0;
      if (sub == OPEN_SUB_NEW_SCRIPT_OPTIONS &&
          !read_options(cursor, TAKES_RECT | TAKES_LETTERS, false, false, &o, request)) {
        return 0;
      }
      // The script kind is also passed as the type code, since these sub-commands carry no type
      // argument.
      return new_script(request, name, SCRIPT_KIND);
    }
    case OPEN_SUB_NEW_WINDOW:
      return new_window(cursor, request);
    case OPEN_SUB_FILE:
    case OPEN_SUB_ALL_LINKED:
    case OPEN_SUB_RECOVER:
      return open_file(sub, cursor, request);
    case OPEN_SUB_DIALOG:
      return open_dialog(cursor);
    case OPEN_SUB_REVERT:
      return revert(request);
    case OPEN_SUB_INSERT_TEXT:
      return insert_text(cursor);
    case OPEN_SUB_LINK_MODE:
      return set_link_mode(cursor);
    case OPEN_SUB_REFRESH:
      request->flags = OPEN_REFRESH_LINKS;
      return open_document(request);
    case OPEN_SUB_REFRESH_FROM:
      return refresh_from(cursor, request);
    case OPEN_SUB_AS_TYPE:
      return open_as_type(cursor, request);
    case OPEN_SUB_TEXT:
      return open_text(cursor, request);
    case OPEN_SUB_BUNDLE:
    case OPEN_SUB_CLOSE_BUNDLE:
      return bundle(sub, cursor);
    case OPEN_SUB_PICTURE:
    case OPEN_SUB_PICTURE_8:
      // The picture statement's own actions: the sub-command byte is its
      // action byte.
      return exec_picture_command(*cursor - 1);
    default:  // the dispatcher runs 13
      report_error(ERR_NOT_AVAILABLE);
      return 0;
  }
}

}  // namespace

int new_document_name(const LenString *first, const char *numbered, int limit, LenString *out) {
  pstr_copy_n(out, first, PSTR_MAX_LEN);
  // `out` is tested before each new number, so an unused `first` is returned unnumbered. With
  // limit 999 the last name tried is number 999. With limit 0 the loop still ends, because only
  // finitely many documents are open. `numbered` is used as a format, so a literal percent sign in
  // it must be doubled.
  for (int n = 2; document_named(out); n++) {
    if (limit != 0 && n > limit) {
      report_error_named(first, ERR_BAD_DOCUMENT_NAME);
      return 0;
    }
    format_pstr(out, numbered, n);
  }
  return 1;
}

int open_dialog_command_text(int kind, int choice, const LenString *path, char *out, int size) {
  char quoted[PSTR_MAX_LEN + 3];
  char c_path[PSTR_MAX_LEN + 2];
  const bool fits = script_quote_cstr(pstr_to_c(path, c_path), quoted, sizeof quoted) != 0;
  const char *after = kind != 0 ? msg_cstr(MSG_OPEN_AFTER_KEYWORD) : "";
  char keyword[PSTR_MAX_LEN + 2];
  msg_copy_cstr(dialog_keyword(kind, choice), keyword);
  const int length = format_text(out, static_cast<size_t>(size), "%s%s %s", keyword, after, quoted);
  // The length is tested against the room in `out` as well as the command limit. With the dialog's
  // 255-byte buffer, 253 characters pass and 254 fail both tests.
  if (!fits || length > COMMAND_TEXT_MAX || length >= size - 1) {
    out[0] = '\0';
    report_error(ERR_FILE_NAME_TOO_LONG);
    return 0;
  }
  return 1;
}

int open_command(const uint8_t *block, const uint8_t **) {
  user_hooks.set_cursor(CURSOR_BUSY);
  OpenRequest request;
  CurrentViewGuard saved_view;
  // Remembered only for the failure path; the sub-command may free this document, as revert does.
  WorksheetDocument *document = current_document;
  const uint8_t *cursor = block;
  const int sub = arg_raw_byte(&cursor);
  const int result = run_subcommand(sub, &cursor, &request);
  // Whatever it opened, the tool set starts again from its default tool.
  namedset_select(-3);
  if (result) {
    saved_view.keep();
    user_hooks.repaint_exposed();
  } else {
    saved_view.restore();
    // The old document is looked up among the open ones before it becomes current again. After a
    // revert whose reopening failed it is gone, and null replaces the stale pointer.
    current_document = doc_is_open(document) ? document : nullptr;
  }
  std::memset(request.password, 0, sizeof request.password);  // a password stays nowhere else
  user_hooks.set_cursor(CURSOR_NORMAL);
  return result;
}
