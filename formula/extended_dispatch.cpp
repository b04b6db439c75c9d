/*
 * Reads a signed 16-bit id from the byte code, adds OP_PAGE239_BASE to make it an opcode, and
 * hands the stack to the handler the function table holds for that opcode. The id is tested first,
 * so the table is asked only about ids of the page that have a function. A refused id and an
 * opcode without a handler both end in vm_unsupported_function.
 */
#include "formula/extended_dispatch.h"

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/standins.h"
#include "foundation/byteorder.h"

namespace {

// Ids inside the page that were never given a function.
constexpr int kVacantIds[] = {63, 129, 173, 174};

}  // namespace

bool extended_id_available(int id) {
  if (id < EXTENDED_ID_FIRST || id > EXTENDED_ID_LAST) return false;
  for (int vacant : kVacantIds) {
    if (id == vacant) return false;
  }
  return true;
}

ValueRecord *dispatch_extended_function(ValueRecord *top, const uint8_t **cursor) {
  const int id = static_cast<int16_t>(le_get_u16(*cursor));
  *cursor += 2;
  if (!extended_id_available(id)) {
    // Outside the page no descriptor counts arguments: none are popped.
    const bool in_page = id >= EXTENDED_ID_FIRST && id <= EXTENDED_ID_LAST;
    ValueRecord *result =
        vm_unsupported_function(top, in_page ? OP_PAGE239_BASE + id : OPCODE_COUNT, cursor);
    // The returned top may be null, so the mark is set only on an entry that exists. An id that
    // passes the test but has no handler returns further down without this mark.
    if (result != nullptr) val_set_not_built(result);
    return result;
  }
  const int opcode = OP_PAGE239_BASE + id;
  FunctionHandler handler = function_table_handler(opcode);
  if (handler == nullptr) return vm_unsupported_function(top, opcode, cursor);
  return handler(top, cursor, opcode);
}
