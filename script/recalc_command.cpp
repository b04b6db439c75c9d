#include "script/recalc_command.h"

#include "formula/recalc_command.h"
#include "script/args.h"
#include "sheet/document.h"

namespace {

// The sub-command's arguments into `order`; false when one did not decode.
bool read_arguments(const uint8_t **cursor, RecalcOrder *order) {
  switch (order->sub) {
    case RECALC_CMD_AUTOMATIC:
    case RECALC_CMD_ORDER:
    case RECALC_CMD_FOREGROUND:
    case RECALC_CMD_LINK_COPIES:
      order->setting = **cursor;
      return true;
    case RECALC_CMD_RANGE:
    case RECALC_CMD_WALK:
      return arg_as_range(cursor, &order->range) != 0;
    case RECALC_CMD_PASSES:
    case RECALC_CMD_POLL:
      return arg_as_int16(cursor, &order->number) != 0;
    case RECALC_CMD_ITERATION:
      return arg_as_current_sheet_range(cursor, &order->test) &&
             arg_as_real(cursor, &order->change) && arg_as_int16(cursor, &order->number);
    default:
      return true;
  }
}

}  // namespace

int recalc_command(const uint8_t *block) {
  RecalcOrder order{};
  order.sub = block[0];
  const uint8_t *cursor = block + 1;
  // Reading runs the arguments' expressions: not without a document to
  // apply them to, which recalc_apply reports.
  if (order.sub == RECALC_CMD_FOREGROUND || current_document != nullptr)
    order.read = read_arguments(&cursor, &order);
  return recalc_apply(&order);
}
