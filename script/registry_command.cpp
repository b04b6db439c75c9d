/*
 * Runs the sound statement: the first byte picks a handler, which decodes its own arguments
 * through the shared cursor and then calls the name registry, the shell's service hooks or both.
 * Handlers return 1 or 0, and the play and number handlers pass the hook's own result straight
 * back.
 */
#include "script/registry_command.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/args.h"
#include "script/name_registry.h"
#include "sheet/registry_hooks.h"

namespace {

// The code a plain play passes to the sound service.
constexpr int kPlainCode = 120;

// Posts error `n` with its core message formatted with the texts given.
template <typename... Texts>
void report_formatted(int n, const Texts *...texts) {
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(n), texts...);
  report_error_text(text, n);
}

void report_missing(const LenString *key) {
  report_formatted(ERR_NOT_REGISTERED, msg_lookup(MSG_REGISTRY_ENTRY), key);
}

int play(const uint8_t **cursor, bool with_code) {
  LenString name[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 2];
  // Stays at the plain code unless the statement supplies its own.
  int16_t code = kPlainCode;
  if (!arg_as_string(cursor, name)) return 0;
  if (with_code && !(arg_as_int16(cursor, &code) && arg_as_string(cursor, text))) return 0;
  // A plain play passes null because its text buffer was never filled.
  return registry_service_hooks.play(name, code, with_code ? text : nullptr);
}

// A new object made by the sound service from `name`, registered under
// `key`; the second name is `name`.
int add(const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  LenString key[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, name) || !arg_as_string(cursor, key)) return 0;
  // Tested before anything is allocated, so a key already in use leaves its existing entry alone
  // and makes no object.
  if (name_registry_find(key) != nullptr) {
    report_formatted(ERR_ALREADY_REGISTERED, name);
    return 0;
  }
  auto *object = static_cast<RegistryNode *>(mem_alloc_zero_quiet(sizeof(RegistryNode)));
  if (object == nullptr) return 0;
  // The order matters: the object is made first, and || skips registration when that fails, so the
  // registry never receives an object the service could not make.
  if (!registry_service_hooks.make(object, name) || !name_registry_add(object, key, name)) {
    // Until registration succeeds the object still belongs to this function, so both failures
    // release it here; after success it must not be freed here.
    name_registry_free_list(object);
    report_formatted(ERR_REGISTRY_FAILED, name);
    return 0;
  }
  return 1;
}

int remove(const uint8_t **cursor) {
  LenString key[PSTR_MAX_LEN + 2];
  if (arg_as_string(cursor, key) && name_registry_remove(key)) return 1;
  report_missing(key);
  return 0;
}

int play_entry(const uint8_t **cursor) {
  LenString key[PSTR_MAX_LEN + 2];
  RegistryEntry *entry = arg_as_string(cursor, key) ? name_registry_find(key) : nullptr;
  if (entry == nullptr) {
    report_missing(key);
    return 0;
  }
  // The entry stays registered after playing, so the same key can be played again.
  return registry_service_hooks.play_object(registry_entry_object(entry));
}

int set_number(const uint8_t **cursor) {
  int32_t number = 0;
  if (!arg_as_integer(cursor, &number)) return 0;
  return registry_service_hooks.set_number(number);
}

}  // namespace

int registry_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  // Reading the sub-command moves the cursor on, so each handler starts at its first argument.
  switch (arg_raw_byte(&cursor)) {
    case REGISTRY_PLAY:
      return play(&cursor, false);
    case REGISTRY_PLAY_WITH:
      return play(&cursor, true);
    case REGISTRY_ADD:
      return add(&cursor);
    case REGISTRY_REMOVE:
      return remove(&cursor);
    case REGISTRY_PLAY_ENTRY:
      return play_entry(&cursor);
    case REGISTRY_SET_NUMBER:
      return set_number(&cursor);
    default:
      report_error(ERR_UNKNOWN_COMMAND);
      return 0;
  }
}
