#include "script/namedset.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"

namespace {

// The built-in file types: entry i has the display and type name of core
// message 750 + i and the suffix text of core message 770 + i; its id is a
// window kind, which is also its parent kind.
constexpr int BUILTIN_TYPES = 6;
constexpr int builtin_ids[BUILTIN_TYPES] = {0, 7, 0, 14, 4, 11};
constexpr int TYPE_NAME_MESSAGE = 750;
constexpr int TYPE_SUFFIX_MESSAGE = 770;

const LenString empty_text[1] = {0};

void copy_out(LenString *dst, const LenString *src) {
  if (dst) std::memcpy(dst, src, src[0] + 1u);
}

// Items registered by name (from documents and scripts), keys -1, -2 ...
struct RegisteredItem {
  RegisteredItem *next;
  int16_t key;
  int code;
  LenString *name;  // owned
};
RegisteredItem *registered_items = nullptr;

const RegisteredItem *find_registered(int id) {
  for (const RegisteredItem *item = registered_items; item != nullptr; item = item->next) {
    if (item->key == id) return item;
  }
  return nullptr;
}

}  // namespace

int16_t namedset_register(int code, const LenString *name) {
  int16_t smallest = 0;
  for (const RegisteredItem *item = registered_items; item != nullptr; item = item->next) {
    if (pstr_compare_nocase(item->name, name) == 0) {
      if (item->code == code) return item->key;
      report_error(ERR_NAMED_ITEM_CODE);
      return INT16_MIN;
    }
    if (item->key < smallest) smallest = item->key;
  }
  if (smallest == INT16_MIN + 1) {  // no key left below
    report_error(ERR_OUT_OF_MEMORY);
    return INT16_MIN;
  }
  auto *item = static_cast<RegisteredItem *>(mem_alloc_zero(sizeof(RegisteredItem)));
  if (item == nullptr) return INT16_MIN;
  item->name = pstr_dup(name);
  if (item->name == nullptr) {
    mem_free_and_null(&item);
    return INT16_MIN;
  }
  item->key = static_cast<int16_t>(smallest - 1);
  item->code = code;
  item->next = registered_items;
  registered_items = item;
  return item->key;
}

void namedset_free_registered() {
  while (registered_items != nullptr) {
    RegisteredItem *next = registered_items->next;
    mem_free_and_null(&registered_items->name);
    mem_free_and_null(&registered_items);
    registered_items = next;
  }
}

const LenString *namedset_lookup(int id, int *parent, LenString *suffix, LenString *base,
                                 LenString *type_name) {
  for (int i = 0; i < BUILTIN_TYPES; i++) {
    if (builtin_ids[i] != id) continue;
    const LenString *name = msg_lookup(TYPE_NAME_MESSAGE + i);
    if (parent) *parent = builtin_ids[i];
    copy_out(suffix, msg_lookup(TYPE_SUFFIX_MESSAGE + i));
    copy_out(base, name);
    copy_out(type_name, name);
    return name;
  }
  if (const RegisteredItem *item = find_registered(id)) {
    if (parent) *parent = item->code;
    copy_out(suffix, empty_text);
    copy_out(base, item->name);
    copy_out(type_name, item->name);
    return item->name;
  }
  if (parent) *parent = id;
  copy_out(suffix, empty_text);
  copy_out(base, empty_text);
  copy_out(type_name, empty_text);
  return empty_text;
}
