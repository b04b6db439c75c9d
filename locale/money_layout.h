// The layouts of money values: the order of parenthesis, currency symbol,
// value, sign and space for each sign position and separation.
#ifndef VORLA_LOCALE_MONEY_LAYOUT_H
#define VORLA_LOCALE_MONEY_LAYOUT_H

#include <cstdint>

enum MoneyItem {
  MONEY_END = 0,
  MONEY_OPEN = 1,
  MONEY_CURRENCY = 2,
  MONEY_VALUE = 3,
  MONEY_SIGN = 4,
  MONEY_SPACE = 5,
  MONEY_CLOSE = 6,
};

enum { MONEY_LAYOUT_ITEMS = 7 };  // six items and the end

// The items for (currency precedes, sign position, space separates), ended
// by MONEY_END; an empty list for a combination the table lacks.
const uint8_t *money_layout(int32_t precedes, int32_t sign_position, int32_t separated);

#endif
