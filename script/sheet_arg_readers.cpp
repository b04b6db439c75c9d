/*
 * Fills the model's argument reader table with the script's decoders, placed in the order of the
 * struct's fields, and adapts arg_each_value to callbacks that take a context.
 */
#include "script/sheet_arg_readers.h"

#include "script/args.h"

namespace {

int each_value(const uint8_t **cursor, ArgEachFn each, void *context) {
  return arg_each_value(cursor, [each, context](const ValueRecord &value, const LenString *text) {
    return each(context, value, text) != 0;
  });
}

}  // namespace

const SheetArgReaders script_sheet_arg_readers = {
    arg_raw_byte,     arg_as_int16,  arg_as_integer,
    arg_as_real,      arg_as_string, arg_as_current_sheet_range,
    arg_as_range_ref, each_value,
};
