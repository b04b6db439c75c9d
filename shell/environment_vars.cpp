/*
 * Formats a checked name and its value into one bounded buffer, splits it where the name ends and
 * hands both halves to setenv. The checks come before that call, so a refused entry changes
 * nothing.
 */
#include "shell/environment_vars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/value.h"

namespace {

const char *chars(const LenString *text) { return reinterpret_cast<const char *>(text + 1); }

bool name_acceptable(const LenString *name) {
  if (name == nullptr || name[0] == 0) return false;
  return std::memchr(chars(name), '=', name[0]) == nullptr &&
         std::memchr(chars(name), '\0', name[0]) == nullptr;
}

}  // namespace

bool env_set_from_value(const LenString *name, const ValueRecord *value, const LenString *text) {
  if (!name_acceptable(name)) return false;
  char entry[ENV_ENTRY_MAX + 1];
  int length;
  if (value != nullptr && value->tag == VAL_NUMBER) {
    length = std::snprintf(entry, sizeof entry, "%.*s=%f", name[0], chars(name), value->number);
  } else {
    int text_length = text != nullptr ? text[0] : 0;
    // Text is cut at an embedded NUL; null text gives an empty value.
    length = std::snprintf(entry, sizeof entry, "%.*s=%.*s", name[0], chars(name), text_length,
                           text != nullptr ? chars(text) : "");
  }
  // snprintf returns the length it needed, so 512 or more means the entry was cut.
  if (length < 0 || length > ENV_ENTRY_MAX) return false;
  // The name ends at the first "=": setenv copies both parts, so nothing
  // has to be kept for the environment.
  entry[name[0]] = '\0';
  return setenv(entry, entry + name[0] + 1, 1) == 0;
}
