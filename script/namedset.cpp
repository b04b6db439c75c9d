#include "script/namedset.h"

#include <cstring>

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

}  // namespace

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
  if (parent) *parent = id;
  copy_out(suffix, empty_text);
  copy_out(base, empty_text);
  copy_out(type_name, empty_text);
  return empty_text;
}
