// What the formula functions list of the loaded externals, of a runtime
// bundle's entries and of a bound-in library's functions.
#ifndef VORLA_EXTERN_EXTERNAL_LISTS_H
#define VORLA_EXTERN_EXTERNAL_LISTS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;

// Kinds of loaded externals, combined as bits.
enum ExternalKindBits {
  EXTERNAL_PROGRAMS = 1,
  EXTERNAL_BOUNDINS = 2,
  EXTERNAL_SERVERS = 4,
};

// Two parallel new lists of `*count` texts (each text and each list freed
// with mem_free_and_null): the names of the loaded externals of `kinds`
// and their second texts, programs first, then libraries, then servers.
// 1, or 0 when memory runs out (nothing is left allocated).
int list_externals(int kinds, LenString ***names, LenString ***texts, int32_t *count);
// The entries of the bundle file `path` (opened for the call when it is not
// open): new parallel lists of names and entry types. 0, or the error value
// to give: 4208 when it cannot be opened, 4205 when it cannot be listed.
int list_bundle_entries(const char *path, LenString ***names, int32_t **types, int32_t *count);
// The function descriptions of the bound-in library `name` into `out` (an
// array of category, name, description and flags). 0, or the error value
// to give.
int boundin_describe(const char *name, ValueRecord *out);

#endif
