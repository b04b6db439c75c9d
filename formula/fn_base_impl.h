// Handlers of the base functions, shared between the files of the module
// (fn_base.cpp holds the rows that name them).
#ifndef VORLA_FORMULA_FN_BASE_IMPL_H
#define VORLA_FORMULA_FN_BASE_IMPL_H

#include <cstdint>

#include "foundation/value.h"

// fn_datetime.cpp
ValueRecord *fn_now(ValueRecord *top, const uint8_t **cursor, int opcode);
// The name table is indexed from 1, so month 13 becomes (13 - 1) % 12 + 1 = 1.
ValueRecord *fn_month_name(ValueRecord *top, const uint8_t **cursor, int opcode);
// Adding 7 before the second remainder keeps serials below 1 inside the table: day 0 gives index
// 6.
ValueRecord *fn_weekday_name(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_date_value(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_date_field(ValueRecord *top, const uint8_t **cursor, int opcode);
// The picture is the second argument; it is copied and popped before the date or time fields are
// loaded from the first.
ValueRecord *fn_date_text(ValueRecord *top, const uint8_t **cursor, int opcode);
// A year of 0 to 99 is widened before the date is checked, so the check sees the full year.
ValueRecord *fn_date(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_time_field(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_time_value(ValueRecord *top, const uint8_t **cursor, int opcode);
// The count is divided by the units in a day: 6 hours add 0.25. A negative count moves back, but a
// negative serial is refused.
ValueRecord *fn_add_time(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_time(ValueRecord *top, const uint8_t **cursor, int opcode);
// For cost 1000, salvage 100, life 5 and period 2, ddb takes 400 and then 600 * 2 / 5 = 240; syd
// gives 900 * 4 * 2 / 30 = 240.
ValueRecord *fn_ddb_syd(ValueRecord *top, const uint8_t **cursor, int opcode);

// fn_text.cpp
ValueRecord *fn_char(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_code_len(ValueRecord *top, const uint8_t **cursor, int opcode);
// Registered for lower, upper, proper and trim, so a change here reaches all four.
ValueRecord *fn_case(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_to_text(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_value(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_dollar(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_exact(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_format_value(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_left_right(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_fixed(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_collate(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_collation(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_collation_texts(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_repeat(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_find(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_search(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_mid(ValueRecord *top, const uint8_t **cursor, int opcode);
ValueRecord *fn_contains(ValueRecord *top, const uint8_t **cursor, int opcode);

#endif
