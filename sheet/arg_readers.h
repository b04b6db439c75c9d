// The statement argument decoders the model's commands read with. The
// decoders belong to the script layer (script/args.h says what each reads
// and which errors it posts); it passes them down as this table, so that
// a command of the model reads its arguments without calling up.
#ifndef VORLA_SHEET_ARG_READERS_H
#define VORLA_SHEET_ARG_READERS_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"
#include "sheet/anchored_range.h"
#include "sheet/document.h"

// Called with each item of a list argument and the caller's context; 0
// stops the walk.
using ArgEachFn = int (*)(void *context, const ValueRecord &value, const LenString *text);

// Every decoder leaves *cursor just after what it consumed and returns
// non-zero when it read its argument.
struct SheetArgReaders {
  uint8_t (*raw_byte)(const uint8_t **cursor);
  int (*as_int16)(const uint8_t **cursor, int16_t *out);
  int (*as_integer)(const uint8_t **cursor, int32_t *out);
  int (*as_real)(const uint8_t **cursor, double *out);
  // A text into `out` (room for 256 bytes).
  int (*as_string)(const uint8_t **cursor, LenString *out);
  int (*as_current_sheet_range)(const uint8_t **cursor, SheetBounds *out);
  int (*as_range_ref)(const uint8_t **cursor, AnchoredRange *out);
  // Walks a list argument, calling `each` with every item until it
  // answers 0; 0 when an item could not be read or `each` stopped.
  int (*each_value)(const uint8_t **cursor, ArgEachFn each, void *context);
};

#endif
