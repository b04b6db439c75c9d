// The built-in code-set table (123 pairs of lower-case name and number),
// used in place of the registry once a read of the registry file failed.
#ifndef VORLA_LOCALE_CODESET_BUILTIN_H
#define VORLA_LOCALE_CODESET_BUILTIN_H

#include <cstdint>

struct BuiltinCodeset {
  const char *name;
  uint16_t number;
};

// The rows in search order; `count` receives their number.
const BuiltinCodeset *gl_builtin_codesets(int *count);

#endif
