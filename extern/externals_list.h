// Naming the loaded externals: programs, add-in libraries and real-time
// servers.
#ifndef VORLA_EXTERN_EXTERNALS_LIST_H
#define VORLA_EXTERN_EXTERNALS_LIST_H

#include <cstdint>

#include "foundation/pstring.h"

enum {
  LIST_EXTERNAL_PROGRAMS = 1,   // name, and the program's path as its kind
  LIST_EXTERNAL_LIBRARIES = 2,  // name, kind "boundin%"
  LIST_EXTERNAL_SERVERS = 4,    // name, kind "server%"
};

// Two new arrays (the caller frees them, not the texts, which belong to
// the externals) of the names and kinds of what `which` selects, in that
// order. 1, or 0 when memory runs out; a count of 0 allocates nothing.
int list_externals(const LenString ***names, const LenString ***kinds, int32_t *count, int which);
// 1: external programs and libraries are supported.
int externals_available();

#endif
