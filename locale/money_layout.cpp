/*
 * Turns three small numbers into a zero-ended list of layout items by searching a constant table.
 * money_layout refuses arguments out of range, folds sign position and separation into one key,
 * and hands back one half of the matching row. The lists are static, so callers read them and free
 * nothing.
 */
#include "locale/money_layout.h"

namespace {

struct LayoutRow {
  int32_t key;  // sign position x 10 + space separates
  // No row names more than five items; the places left over are zero, which is MONEY_END, so each
  // list ends itself.
  uint8_t precedes[MONEY_LAYOUT_ITEMS];
  uint8_t follows[MONEY_LAYOUT_ITEMS];
};

constexpr uint8_t O = MONEY_OPEN, C = MONEY_CURRENCY, V = MONEY_VALUE, S = MONEY_SIGN,
                  _ = MONEY_SPACE, X = MONEY_CLOSE;

const LayoutRow layouts[] = {
    {0, {O, C, V, X}, {O, V, C, X}},
    {2, {O, C, V, X}, {O, V, C, X}},
    {1, {O, C, _, V, X}, {O, V, _, C, X}},
    {10, {S, C, V}, {S, V, C}},
    {11, {S, C, _, V}, {S, V, _, C}},
    {12, {S, _, C, V}, {S, V, C}},
    {20, {C, V, S}, {V, C, S}},
    {21, {C, _, V, S}, {V, _, C, S}},
    {22, {C, V, S}, {V, C, _, S}},
    {30, {S, C, V}, {V, S, C}},
    {31, {S, C, _, V}, {V, _, S, C}},
    {32, {S, _, C, V}, {V, S, _, C}},
    {40, {C, S, V}, {V, C, S}},
    {41, {C, S, _, V}, {V, _, C, S}},
    {42, {C, _, S, V}, {V, C, _, S}},
};

const uint8_t no_layout[1] = {MONEY_END};

}  // namespace

const uint8_t *money_layout(int32_t precedes, int32_t sign_position, int32_t separated) {
  if (precedes != 0 && precedes != 1) return no_layout;
  if (sign_position < 0 || sign_position > 4 || separated < 0 || separated > 2) return no_layout;
  // Sign position 3 with separation 1 gives 31, and with precedes 0 the list is value, space,
  // sign, currency. The range test above keeps keys distinct: separation 10 under position 0 would
  // otherwise read as position 1.
  const int32_t key = sign_position * 10 + separated;
  for (const LayoutRow &row : layouts)
    if (row.key == key) return precedes ? row.precedes : row.follows;
  return no_layout;
}
