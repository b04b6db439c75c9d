// The put command (command 23): reads a value and a range from the
// statement's arguments and puts the value there (sheet/put_command.h).
#ifndef VORLA_SCRIPT_PUT_COMMAND_H
#define VORLA_SCRIPT_PUT_COMMAND_H

#include "foundation/pstring.h"
#include "foundation/value.h"

struct RangeRef;

// The statement argument decoders the command reads with (script/args.h);
// a table so that the command can be driven by other readers.
struct PutArgReaders {
  // The value; a text also into `text` (room for 256 bytes).
  int (*as_value)(const unsigned char **cursor, ValueRecord *out, LenString *text);
  int (*as_range)(const unsigned char **cursor, RangeRef *out);
};

// Command 23: reads a value (with the decoders' evaluation depth raised by
// one) and a range, puts the sheets of the range in display order and puts
// the value there, an array repeating over the whole range. 1 or 0 with
// the error posted. The value read is cleared afterwards.
int exec_put_command(const unsigned char *args);
// The same with other argument readers.
int exec_put_command_with(const unsigned char *args, const PutArgReaders *readers);

#endif
