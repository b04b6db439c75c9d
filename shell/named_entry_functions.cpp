// The functions through which scripts read the named pictures and the
// name registry: their names, a picture's path and natural size, an
// entry's second name.
#include "shell/named_entry_functions.h"

#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "graphics/pict_record.h"
#include "script/name_registry.h"
#include "script/script_info_functions.h"
#include "sheet/picture_names.h"

namespace {

enum : int {
  FN_PICTURE_NAMES = 57,
  FN_PICTURE_INFO = 59,
  FN_REGISTRY_NAMES = 60,
  FN_REGISTRY_ENTRY = 61,
};
// Error 3 as these functions use it: an argument of the wrong kind.
constexpr int ERR_ARGUMENT = 3;

ValueRecord *names(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  if (opcode - OP_PAGE239_BASE == FN_PICTURE_NAMES) {
    int count = 0;
    const LenString **list = picture_list_names(&count);
    vm_names_array(v, list, count);
  } else {
    int32_t count = 0;
    const LenString **list = name_registry_names(&count);
    vm_names_array(v, list, count);
  }
  return v;
}

// Ids 59 and 61: a name and a selector. The name itself answers when it
// is not registered.
ValueRecord *named_entry(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = top - 1;
  if (!val_fetch_int16s(top, 1) || !val_fetch_strings(first, 1)) {
    vm_pop_values(top, 2, 1);
    val_set_error(first, ERR_ARGUMENT);
    return first;
  }
  const int selector = vm_int16_args[0];
  vm_pop_values(top, 1, 1);
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, vm_text_args[0], PSTR_MAX_LEN);
  vm_release_value(first);
  val_clear(first);
  if (opcode - OP_PAGE239_BASE == FN_REGISTRY_ENTRY) {
    const RegistryEntry *entry = name_registry_find(name);
    if (entry == nullptr) {
      val_set_string(first, name);
    } else if (selector != 0) {
      val_set_error(first, ERR_BAD_ITEM_CODE);
    } else {
      val_set_string(first, registry_entry_second(entry));
    }
    return first;
  }
  const NamedPicture *entry = picture_find_entry(name);
  const PictRecord *picture = entry != nullptr ? entry->picture : nullptr;
  if (entry == nullptr) {
    val_set_string(first, name);
  } else if (selector == 0) {
    val_set_string(first, entry->path);
  } else if (selector == 1 || selector == 2) {
    first->number = picture == nullptr ? 0 : selector == 1 ? picture->width : picture->height;
  } else {
    val_set_error(first, ERR_BAD_ITEM_CODE);
  }
  return first;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_PICTURE_NAMES), names},
    {row(FN_PICTURE_INFO), named_entry},
    {row(FN_REGISTRY_NAMES), names},
    {row(FN_REGISTRY_ENTRY), named_entry},
};

}  // namespace

const FunctionList named_entry_function_list = {rows, std::size(rows)};
