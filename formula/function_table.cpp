#include "formula/function_table.h"

#include <cassert>

#include "formula/bytecode.h"
#include "script/debugger_functions.h"
#include "script/tool_result.h"
#include "sheetwin/script_editor_lines.h"
#include "shell/message_box_function.h"
#include "shell/system_info.h"
#include "shell/window_info.h"

namespace {

// Every function module's rows. A module joins by defining its list and
// adding it here.
const FunctionList *const module_lists[] = {
    &fn_base_function_list,     &fn_lookup_text_function_list, &fn_finance_function_list,
    &fn_stats_function_list,    &window_info_function_list,    &system_info_function_list,
    &message_box_function_list, &debugger_function_list,       &script_editor_lines_function_list,
    &tool_result_function_list, &document_function_list, &page_function_list,
    &view_range_function_list,
};

FunctionHandler handlers[OPCODE_COUNT];
bool built = false;

void build_table() {
  for (const FunctionList *list : module_lists) {
    for (size_t i = 0; i < list->count; i++) {
      const FunctionEntry &entry = list->entries[i];
      assert(entry.opcode < OPCODE_COUNT && entry.handler != nullptr);
      assert(handlers[entry.opcode] == nullptr && "two modules claim one opcode");
      handlers[entry.opcode] = entry.handler;
    }
  }
  built = true;
}

}  // namespace

FunctionHandler function_table_handler(int opcode) {
  if (!built) build_table();
  if (opcode < 0 || opcode >= OPCODE_COUNT) return nullptr;
  return handlers[opcode];
}
