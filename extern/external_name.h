// The forms of external names and of the function names formulas pass.
#ifndef VORLA_EXTERN_EXTERNAL_NAME_H
#define VORLA_EXTERN_EXTERNAL_NAME_H

#include "foundation/pstring.h"

enum ExternalNameKind { EXTERNAL_PROGRAM = 0, EXTERNAL_LIBRARY = 1, EXTERNAL_SERVER = 2 };
enum { EXTERNAL_LIBRARY_PREFIX = 8, EXTERNAL_SERVER_PREFIX = 7 };

// "boundin%..." a library by path, "server%..." a real-time server (case
// ignored), anything else a program.
ExternalNameKind external_name_kind(const LenString *name);
// The name of a formula's function text: after its first byte when that
// is 0, else after its first three bytes.
void external_function_name(const LenString *function, LenString out[PSTR_MAX_LEN + 2]);

#endif
