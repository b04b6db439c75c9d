/*
 * Tells an external's kind from its name's prefix and extracts the plain function name from a
 * formula's descriptor.
 */
#include "extern/external_name.h"

#include <cstring>

namespace {

bool has_prefix(const LenString *name, const char *prefix, int n) {
  // The length is tested first, so a short name is not compared beyond its end.
  return name[0] >= n &&
         str_compare_nocase_n(reinterpret_cast<const char *>(name + 1), prefix, n) == 0;
}

}  // namespace

ExternalNameKind external_name_kind(const LenString *name) {
  if (has_prefix(name, "boundin%", EXTERNAL_LIBRARY_PREFIX)) return EXTERNAL_LIBRARY;
  if (has_prefix(name, "server%", EXTERNAL_SERVER_PREFIX)) return EXTERNAL_SERVER;
  return EXTERNAL_PROGRAM;
}

void external_function_name(const LenString *function, LenString out[PSTR_MAX_LEN + 2]) {
  const int skip = function[0] > 0 && function[1] == 0 ? 1 : 3;
  // With three bytes skipped, a length of 8 leaves 5 characters; 3 or less leaves an empty name.
  const int n = function[0] > skip ? function[0] - skip : 0;
  out[0] = static_cast<uint8_t>(n);
  std::memcpy(out + 1, function + 1 + skip, size_t(n));
  out[n + 1] = 0;
}
