/*
 * Gathers the rows of all function modules into one array indexed by opcode, so that finding a
 * handler is a range check and an array read. The first lookup fills the array; lists installed
 * earlier wait until then, and later ones are folded in at once.
 */
#include "formula/function_table.h"

#include <cassert>

#include "formula/bytecode.h"

namespace {

// Every function module's rows. A module joins by defining its list and
// adding it here.
const FunctionList *const module_lists[] = {
    &fn_base_function_list,  &fn_lookup_text_function_list, &fn_finance_function_list,
    &fn_stats_function_list, &document_function_list,
};

// The lists the layers above install (function_table_install).
constexpr int INSTALLED_MAX = 24;
const FunctionList *installed[INSTALLED_MAX];
int installed_count = 0;

// Static storage starts as all null, and null keeps meaning that no row claims the opcode.
FunctionHandler handlers[OPCODE_COUNT];
bool built = false;

// Must run once per list: a second pass would find the list's own handlers and trip the assert on
// claimed opcodes.
void fold(const FunctionList *list) {
  for (size_t i = 0; i < list->count; i++) {
    const FunctionEntry &entry = list->entries[i];
    assert(entry.opcode < OPCODE_COUNT && entry.handler != nullptr);
    assert(handlers[entry.opcode] == nullptr && "two modules claim one opcode");
    handlers[entry.opcode] = entry.handler;
  }
}

void build_table() {
  for (const FunctionList *list : module_lists) fold(list);
  for (int i = 0; i < installed_count; i++) fold(installed[i]);
  built = true;
}

}  // namespace

void function_table_install(const FunctionList *list) {
  // Lists are compared by address, not by their rows.
  for (int i = 0; i < installed_count; i++) {
    if (installed[i] == list) return;
  }
  assert(installed_count < INSTALLED_MAX);
  if (installed_count >= INSTALLED_MAX) return;
  installed[installed_count++] = list;
  // Before the table is built the list only waits, since build_table will fold it.
  if (built) fold(list);
}

FunctionHandler function_table_handler(int opcode) {
  if (!built) build_table();
  if (opcode < 0 || opcode >= OPCODE_COUNT) return nullptr;
  return handlers[opcode];
}
