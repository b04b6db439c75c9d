// The scripts' file dialogs: the open and save dialogs run with a
// script's title, file types and names, and the answer kept for the
// chosen-file and file-type functions.
#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/value.h"
#include "script/args.h"
#include "shell/file_dialog.h"
#include "shell/file_dialog_impl.h"
#include "shell/window_commands.h"

namespace {

// Items of the dialogs' option lists, after the title; 0 ends the list.
// Compiled into scripts: do not renumber.
//   opening: 2 the file types' names, 3 the default name, 4 the filters;
//   saving:  5 the file types' names, then 2 a default name for each type
//            (the first proposed, the types' filters their extensions),
//            3 the filters, or 4 one proposed name.
enum : int { ITEM_END = 0, ITEM_2 = 2, ITEM_3 = 3, ITEM_4 = 4, ITEM_5 = 5 };
enum : int {
  MSG_OPEN_DEFAULT_TITLE = 1701,
  MSG_OPEN_DEFAULT_NAME = 1702,
  MSG_SAVE_DEFAULT_TITLE = 1703,
};
// What a save dialog's second list holds: default names, filters, or (no
// list) one proposed name.
enum NamesUse : int { NAMES_PROPOSED = 1, NAMES_ARE_FILTERS = 0, NAME_ALONE = -1 };

// The last script dialog's answer, and the file-type code the before-save
// event shows.
struct ScriptFileAnswer {
  LenString path[PSTR_MAX_LEN + 2];  // empty: none was chosen
  int32_t type;
};
ScriptFileAnswer answer;

// A dialog's texts as the script gave them.
struct DialogArgs {
  LenString title[PSTR_MAX_LEN + 2];
  LenString name[PSTR_MAX_LEN + 2];
  LenString **types = nullptr, **names = nullptr;
  int type_count = 0, name_count = 0;
  int names_use = NAME_ALONE;
  ~DialogArgs() {
    free_pointer_array(reinterpret_cast<void ***>(&types), type_count);
    free_pointer_array(reinterpret_cast<void ***>(&names), name_count);
  }
};

bool read_list(const uint8_t **cursor, LenString ***list, int *count) {
  free_pointer_array(reinterpret_cast<void ***>(list), *count);
  *count = 0;
  return arg_collect_strings(cursor, list, count) != 0;
}

// The title, then the items; an empty title gives `default_title`.
bool read_title(const uint8_t **cursor, int default_title, DialogArgs *a) {
  if (!arg_as_string(cursor, a->title)) return false;
  if (a->title[0] == 0) pstr_copy_n(a->title, msg_lookup(default_title), PSTR_MAX_LEN);
  return true;
}

bool read_open_item(const uint8_t **cursor, int item, DialogArgs *a) {
  switch (item) {
    case ITEM_2:
      return read_list(cursor, &a->types, &a->type_count);
    case ITEM_3:
      return arg_as_string(cursor, a->name) != 0;
    case ITEM_4:
      return read_list(cursor, &a->names, &a->name_count);
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      return false;
  }
}

bool read_save_item(const uint8_t **cursor, int item, DialogArgs *a) {
  switch (item) {
    case ITEM_5:
      return read_list(cursor, &a->types, &a->type_count);
    case ITEM_2:
    case ITEM_3:
      a->names_use = item == ITEM_2 ? NAMES_PROPOSED : NAMES_ARE_FILTERS;
      return read_list(cursor, &a->names, &a->name_count);
    case ITEM_4:
      a->names_use = NAME_ALONE;
      return arg_as_string(cursor, a->name) != 0;
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      return false;
  }
}

bool read_items(const uint8_t **cursor, bool (*read_item)(const uint8_t **, int, DialogArgs *),
                DialogArgs *a) {
  for (int item; (item = arg_raw_byte(cursor)) != ITEM_END;)
    if (!read_item(cursor, item, a)) return false;
  return true;
}

// The file types: one list alone serves as both names and patterns; two
// of different lengths give error 424. The count, or -1.
int pair_lists(const DialogArgs &a, const LenString *const **names,
               const LenString *const **patterns) {
  if (a.type_count != 0 && a.name_count != 0 && a.type_count != a.name_count) {
    report_error(ERR_FILE_LISTS_DIFFER);
    return -1;
  }
  *names = a.type_count != 0 ? a.types : a.names;
  *patterns = a.name_count != 0 ? a.names : a.types;
  return a.type_count != 0 ? a.type_count : a.name_count;
}

// Default names give way to their extensions as the types' filters; the
// first is proposed in `path`.
void propose_names(DialogArgs *a, LenString *path) {
  if (a->name_count == 0) return;
  pstr_copy_n(path, a->names[0], PSTR_MAX_LEN);
  for (int i = 0; i < a->name_count; i++) {
    LenString *name = a->names[i];
    LenString ext[PSTR_MAX_LEN + 2] = {0};
    path_split(name, nullptr, nullptr, ext);
    pstr_copy_n(name, ext, PSTR_MAX_LEN);  // never longer than the name
  }
}

void keep_answer(int accepted, const LenString *path, int chosen_type) {
  answer.path[0] = 0;
  if (accepted) pstr_copy_n(answer.path, path, PSTR_MAX_LEN);
  answer.type = accepted && chosen_type >= 0 ? chosen_type + 1 : 0;
}

}  // namespace

int file_open_dialog_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  DialogArgs a;
  pstr_copy_n(a.name, msg_lookup(MSG_OPEN_DEFAULT_NAME), PSTR_MAX_LEN);
  if (!read_title(&cursor, MSG_OPEN_DEFAULT_TITLE, &a) || !read_items(&cursor, read_open_item, &a))
    return 0;
  const LenString *const *names, *const *patterns;
  const int count = pair_lists(a, &names, &patterns);
  if (count < 0) return 0;
  answer.type = 0;
  LenString path[PSTR_MAX_LEN + 2];
  pstr_copy_n(path, a.name, PSTR_MAX_LEN);
  int mode = 0;
  const int accepted = file_dialog_open(path, names, patterns, count, &mode, a.title);
  keep_answer(accepted, path, count > 0 ? file_dialog.selected_type : -1);
  return 1;
}

int file_save_dialog_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  DialogArgs a;
  a.name[0] = 0;
  if (!read_title(&cursor, MSG_SAVE_DEFAULT_TITLE, &a) || !read_items(&cursor, read_save_item, &a))
    return 0;
  LenString path[PSTR_MAX_LEN + 2];
  path[0] = 0;
  if (a.names_use == NAME_ALONE) pstr_copy_n(path, a.name, PSTR_MAX_LEN);
  if (a.names_use == NAMES_PROPOSED) propose_names(&a, path);
  const LenString *const *names, *const *patterns;
  const int count = pair_lists(a, &names, &patterns);
  if (count < 0) return 0;
  answer.type = 0;
  int type = 0;
  const int accepted = file_dialog_run(path, names, patterns, count, &type, a.title);
  keep_answer(accepted, path, count > 0 ? type : -1);
  return 1;
}

const LenString *dialog_file_result() { return answer.path; }

int32_t dialog_file_type() { return answer.type; }

void dialog_file_set_type(int32_t code) { answer.type = code; }

void file_dialog_result(int which, ValueRecord *result) {
  val_clear(result);
  if (which == FILE_RESULT_PATH)
    val_set_string(result, answer.path);
  else
    result->number = answer.type;
}

ValueRecord *file_dialog_result_function(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  file_dialog_result(opcode - OP_PAGE239_BASE, v);
  return v;
}
