/*
 * Reads a value and then a range through a table of readers and stores the value in the range.
 * Once the value has been read, it is released on failure as well as on success.
 */
#include "script/put_command.h"

#include "script/args.h"
#include "sheet/put_command.h"
#include "sheet/reference.h"

namespace {

const PutArgReaders kStatementReaders = {arg_as_value, arg_as_range};

}  // namespace

int exec_put_command(const unsigned char *args) {
  return exec_put_command_with(args, &kStatementReaders);
}

int exec_put_command_with(const unsigned char *args, const PutArgReaders *readers) {
  const unsigned char *cursor = args;
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2] = {};
  // Lowered again before the result is tested, so a failed read leaves the depth balanced.
  arg_eval_depth++;
  const int read = readers->as_value(&cursor, &value, text);
  arg_eval_depth--;
  if (!read) return 0;
  RangeRef range{};
  if (!readers->as_range(&cursor, &range)) {
    val_clear(&value);
    return 0;
  }
  range_normalize_sheets(&range, nullptr);
  const int result = put_value_in_range(&value, &range, 1, text);
  // The put has freed the elements of an array the value owned.
  if (value.tag != VAL_ARRAY) val_clear(&value);
  return result;
}
