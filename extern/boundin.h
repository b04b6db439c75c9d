// Add-in libraries ("boundins"): shared objects loaded at run time that add
// worksheet and script functions and listen to the workbook. Each gets the
// program's service and callback vectors when it loads and fills its eight
// notification slots. They stay loaded until unloaded by name or the end of
// the program.
#ifndef VORLA_EXTERN_BOUNDIN_H
#define VORLA_EXTERN_BOUNDIN_H

#include <cstdint>

#include "extern/addin_abi.h"
#include "foundation/pstring.h"

struct ValueRecord;

struct BoundinFunction {
  LenString *name;
  int32_t flags;           // low byte: argument count; ADDIN_VARIABLE_COUNT, ADDIN_RAW_TEXT
  AddinFunction function;  // null when the symbol was not found
};

struct BoundinDescription {
  LenString *category;  // or null
  LenString *name;      // name or signature
  LenString *description;
  int32_t flags;
};

struct BoundinLibrary {
  void *handle;
  LenString *name;  // base name; unique without regard to case
  AddinNotifySlots slots;
  int32_t described_count;
  BoundinDescription *descriptions;
  void (*exit_function)();
  int32_t function_count;
  BoundinFunction *functions;
  int16_t old_style;  // loaded through a table: values are compact
};

// The loaded libraries, in load order.
struct BoundinList {
  BoundinLibrary *libraries;
  int32_t count;
  bool trace;  // TRACE_BOUNDIN: loading and unloading traced on stderr
  // The vectors every library receives, installed by the shell at
  // start-up (a program without windows has none and loads no library).
  const AddinServices *services;
  const AddinCallbacks *callbacks;
};
extern BoundinList boundin_list;

// The flag word the library "dp" is given.
extern int16_t dp_flag_word;

// dlopen of `path`, else (a relative path) of $VORLA3/lib/LINUX/path when
// that exists; the handle or null.
void *boundin_dlopen(const char *path);
// Loads the library at `path` unless one of its base name is loaded: 1;
// 0 with the error posted (4900, 4901) or none (refused by BDMain).
int load_boundins(const char *path);
// Unloads the library of that name (case ignored), calling its exit
// function; nothing when none.
void unload_boundin(const char *name);
// The library of that name (case ignored), or null.
BoundinLibrary *find_boundin(const LenString *name);
// The function of the library (an empty name: its first), case ignored,
// or null. `old_style` gets the library's flag.
const BoundinFunction *find_boundin_function(const LenString *library, const LenString *function,
                                             int16_t *old_style);
// The library's descriptions as rows of category, name, description and
// flags; error 4903 when no library has exactly that name, 21 when memory
// runs out.
void boundin_describe(ValueRecord *v, const LenString *library);
// Calls every library's exit function (at the end of the program).
void shutdown_boundins();

// Real-time servers, served by the library "rt" while it is loaded.
int realtime_add_server(const LenString *text);
void realtime_remove_server(const LenString *name);
// Calls "RtExFn": 1, or 0 (the result error 61) without the library.
int realtime_call(const LenString *library, const LenString *function, int count, ValueRecord *args,
                  ValueRecord *result);
int realtime_server_count();
const LenString *realtime_server_name(int index);

#endif
