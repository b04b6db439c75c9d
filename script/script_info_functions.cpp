// The functions through which scripts look at the script system: the
// symbols of a script, the loaded script files, menu bars, named events,
// and the evaluation of a text as a formula.
#include "script/script_info_functions.h"

#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/stmt_compile.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "script/debugger.h"
#include "script/menu_bar.h"
#include "script/named_events.h"
#include "script/script_call.h"
#include "script/script_file.h"
#include "script/script_object.h"

namespace {

enum : int {
  FN_SCRIPT_GLOBALS = 36,
  FN_SCRIPT_PROCEDURES = 37,
  FN_EVALUATE = 41,
  FN_ACTIVE_MENU_BAR = 47,
  FN_MENU_BARS = 48,
  FN_SCRIPT_FILES = 117,
  FN_EVENT_NAMES = 119,
  FN_POST_EVENT = 195,
};
// The debugger's mark of a stop being shown, cleared while a text is
// evaluated so that the evaluation runs as ordinary code.
constexpr uint16_t DEBUG_SHOWING_STOP = 0x1000;
// Error 3 as these functions use it: an argument of the wrong kind.
constexpr int ERR_ARGUMENT = 3;

// Makes `v` (cleared) an array of `rows` by `columns`, one dimension when
// `columns` is 0. 0 with `v` error 21 when it cannot.
bool make_array(ValueRecord *v, int rows, int columns) {
  const uint16_t extents[2] = {static_cast<uint16_t>(rows), static_cast<uint16_t>(columns)};
  if (rows >= 0 && rows <= ARRAY_MAX_EXTENT && val_make_array(v, columns > 0 ? 2 : 1, extents)) {
    return true;
  }
  val_set_error(v, ERR_OUT_OF_MEMORY);
  return false;
}

bool set_text(ValueRecord *v, int row, int column, const LenString *text) {
  const uint16_t subs[2] = {static_cast<uint16_t>(row), static_cast<uint16_t>(column)};
  if (val_array_set_string(v, subs, text)) return true;
  val_clear(v);
  val_set_error(v, ERR_OUT_OF_MEMORY);
  return false;
}

void menu_bar_names(ValueRecord *v) {
  int count = 0;
  for (const MenuBar *b = menu_bar_list(); b != nullptr; b = b->next) count++;
  if (!make_array(v, count, 0)) return;
  int i = 0;
  for (const MenuBar *b = menu_bar_list(); b != nullptr && set_text(v, i, 0, b->name);
       b = b->next) {
    i++;
  }
}

bool listed_file(const ScriptObject *s) {
  const LenString *name = script_name(s);
  return name[0] > 0 && (s->flags & SCRIPT_LOAD_EDITOR) && !(s->flags & SCRIPT_LOAD_DEBUG_SOURCE);
}

// Name, path and (while the debugger is armed) whether each loaded script
// file is debuggable.
void script_files(ValueRecord *v) {
  int count = 0;
  for (const ScriptObject *s = script_list; s != nullptr; s = s->next) count += listed_file(s);
  const bool armed = (debugger_state & DEBUG_ARMED) != 0;
  if (!make_array(v, count, armed ? 3 : 2)) return;
  int row = 0;
  static const LenString kEmpty[1] = {0};
  for (const ScriptObject *s = script_list; s != nullptr; s = s->next) {
    if (!listed_file(s)) continue;
    const LenString *path = s->file.full_path != nullptr ? s->file.full_path : kEmpty;
    if (!set_text(v, row, 0, script_name(s)) || !set_text(v, row, 1, path)) return;
    if (armed) {
      const uint16_t subs[2] = {static_cast<uint16_t>(row), 2};
      const double debuggable = (s->header_flags & SCRIPT_HDR_DEBUGGABLE) != 0;
      val_array_set_number(v, subs, &debuggable);
    }
    row++;
  }
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  int count = 0;
  switch (opcode - OP_PAGE239_BASE) {
    case FN_ACTIVE_MENU_BAR: {
      static const LenString kEmpty[1] = {0};
      val_set_string(v, menu_active_bar != nullptr ? menu_active_bar->name : kEmpty);
      break;
    }
    case FN_MENU_BARS:
      menu_bar_names(v);
      break;
    case FN_EVENT_NAMES: {
      const LenString **names = named_event_names(&count);
      vm_names_array(v, names, count);
      break;
    }
    default:
      script_files(v);
      break;
  }
  return v;
}

// Ids 36 and 37: the count byte says whether a script name is on the
// stack; without one the running script answers, unless it gave up its
// file record when loaded.
ValueRecord *script_symbols(ValueRecord *top, const uint8_t **cursor, int opcode) {
  const int argc = *(*cursor)++;
  const int procedures = opcode - OP_PAGE239_BASE == FN_SCRIPT_PROCEDURES;
  ValueRecord *v = top;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (argc == 0) {
    v = vstack_push(top);
    if (v == nullptr) return nullptr;
    if (vm_script == nullptr || (vm_script->flags & SCRIPT_LOAD_DISPOSE_FILE)) {
      val_set_error(v, ERR_NO_SUCH_SCRIPT);
      return v;
    }
  } else {
    if (!val_fetch_strings(v, 1)) return v;
    pstr_copy_n(name, vm_text_args[0], PSTR_MAX_LEN);
    vm_release_value(v);
    val_clear(v);
  }
  script_list_symbols(v, name, procedures);
  return v;
}

// Id 195: the named event fires at once; the result is 0.
ValueRecord *post_event(ValueRecord *top, const uint8_t **, int) {
  if (top->tag != VAL_HEAP_TEXT && top->tag != VAL_OWNED_TEXT) {
    vm_release_value(top);
    val_set_error(top, ERR_ARGUMENT);
    return top;
  }
  if (!val_fetch_strings(top, 1)) return top;
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, vm_text_args[0], PSTR_MAX_LEN);
  vm_release_value(top);
  val_clear(top);
  const uint32_t slot = vstack_index(top);
  event_post_now(name);
  return vstack_at(slot);
}

// Id 41: the text compiled as a formula and run with its value going to
// the argument's slot. The text is copied into a terminated buffer of its
// own, since the argument may lie in the string heap or in code.
ValueRecord *evaluate_text(ValueRecord *top, const uint8_t **, int) {
  const bool showing = (debugger_state & DEBUG_SHOWING_STOP) != 0;
  debugger_state &= static_cast<uint16_t>(~DEBUG_SHOWING_STOP);
  const uint32_t slot = vstack_index(top);
  if (val_fetch_strings(top, 1)) {
    char text[PSTR_MAX_LEN + 1];
    pstr_to_c(vm_text_args[0], text);
    vm_release_value(top);
    val_clear(top);
    ValueRecord compiled{};
    ScriptObject *expression = compile_string(text, &compiled);
    if (expression == nullptr) {
      *top = compiled;
    } else {
      if (!script_run_expression(expression, slot))
        val_set_error(vstack_at(slot), ERR_OUT_OF_MEMORY);
      compiled_expr_free(&expression);
    }
  }
  if (showing) debugger_state |= DEBUG_SHOWING_STOP;
  return vstack_at(slot);
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_SCRIPT_GLOBALS), script_symbols}, {row(FN_SCRIPT_PROCEDURES), script_symbols},
    {row(FN_EVALUATE), evaluate_text},        {row(FN_ACTIVE_MENU_BAR), without_arguments},
    {row(FN_MENU_BARS), without_arguments},   {row(FN_SCRIPT_FILES), without_arguments},
    {row(FN_EVENT_NAMES), without_arguments}, {row(FN_POST_EVENT), post_event},
};

}  // namespace

void vm_names_array(ValueRecord *v, const LenString **names, int count) {
  if (count >= 0 && make_array(v, count, 0)) {
    for (int i = 0; i < count && set_text(v, i, 0, names[i]); i++) {
    }
  } else if (count < 0) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
  }
  void *block = static_cast<void *>(names);
  mem_free_and_null(&block);
}

const FunctionList script_info_function_list = {rows, std::size(rows)};
