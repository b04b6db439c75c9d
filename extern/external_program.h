// External programs: executables carrying the external-program marker,
// started as children that read requests on descriptor 3 and write
// replies on descriptor 4. A program announces its functions when it
// starts and then answers one call at a time.
#ifndef VORLA_EXTERN_EXTERNAL_PROGRAM_H
#define VORLA_EXTERN_EXTERNAL_PROGRAM_H

#include <sys/types.h>

#include <cstdint>

#include "foundation/pstring.h"

struct ValueRecord;

// The bytes whose single occurrence, followed by a NUL, marks an external
// program's file.
extern const char EXTERNAL_MARKER[];

// A function the program announced.
struct ExternalFunction {
  LenString name[256];  // in the program's character set
  int32_t type;         // low byte: argument count; 0x2000: texts unconverted
};

struct ExternalProcess {
  LenString *path;  // the file's full path
  LenString *name;  // base name and extension; unique without regard to case
  ExternalFunction *functions;
  int32_t function_count;
  int reply_descriptor;    // replies are read here
  int request_descriptor;  // requests are written here
  pid_t pid;
  ExternalProcess *next;
};

// The running programs, in the order loaded.
ExternalProcess *ext_programs();
// The program of that name (base name and extension, case ignored), or null.
ExternalProcess *ext_find_program(const LenString *name);
// The offset of the marker's single occurrence in the file, or -1 when it
// occurs never or more than once (or the file cannot be read).
long find_marker_offset(int descriptor, const char *marker);
// Starts the program file `name` (found through the file search) unless
// one of its name runs: 1; 0 with the error posted (the stream layer's for
// a file that cannot be opened, 61 for one without exactly one marker),
// or nothing posted when no such file is found.
int ext_load_program(const LenString *name);
// The function of that name (case ignored), or null.
const ExternalFunction *ext_program_function(const ExternalProcess *p, const LenString *name);
// Calls `f` with the arguments: 0 and the result, or an error number (the
// program dropped when its pipes failed: 3 writing an argument, 61 else).
int ext_program_call(ExternalProcess *p, const ExternalFunction *f, const ValueRecord *args,
                     int count, ValueRecord *result);
// Tells the program to quit, waits for its one reply and drops it: 1 when
// the reply came whole.
int ext_quit_process(ExternalProcess *p);
// Unlinks the program, closes its pipes and frees it; null drops them all.
void ext_drop_process(ExternalProcess *p);

#endif
