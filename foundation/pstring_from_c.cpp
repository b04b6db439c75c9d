/*
 * Builds a length byte, the characters and a NUL; the base-name variant only picks where copying
 * starts.
 */
#include "foundation/pstring_from_c.h"

#include <cstring>

#include "foundation/memory.h"

LenString *pstr_dup_from_c(const char *text) {
  size_t length = std::strlen(text);
  if (length > PSTR_MAX_LEN) length = PSTR_MAX_LEN;
  auto *copy = static_cast<LenString *>(mem_alloc_zero(length + 2));
  if (copy == nullptr) return nullptr;
  copy[0] = static_cast<LenString>(length);
  std::memcpy(copy + 1, text, length);
  copy[length + 1] = 0;
  return copy;
}

LenString *pstr_dup_base_name(const char *path) {
  const char *slash = std::strrchr(path, '/');
  // A path ending in "/" gives an empty string, not null.
  return pstr_dup_from_c(slash != nullptr ? slash + 1 : path);
}
