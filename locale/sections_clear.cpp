// Clearing and sharing the category parts of LocaleInfo and TimeInfo, and
// the calendar names table.
#include <cstring>

#include "locale/sections.h"

namespace {

// Resets and shares the category parts of LocaleInfo and TimeInfo by plain assignment, with no
// allocation and no freeing, and holds the calendar table that the time reader matches against.
// The numeric, messages and time readers call their clear function first, so a read that fails
// midway leaves null texts rather than stale pointers.
constexpr GlWchar gregorian_wide[] = {'g', 'r', 'e', 'g', 'o', 'r', 'i', 'a', 'n', '\n', 0};
constexpr GlWchar hebrew_wide[] = {'h', 'e', 'b', 'r', 'e', 'w', '\n', 0};
constexpr GlWchar islamic_wide[] = {'i', 's', 'l', 'a', 'm', 'i', 'c', '\n', 0};
constexpr GlWchar arabic_wide[] = {'a', 'r', 'a', 'b', 'i', 'c', '\n', 0};

// Names keep their newline because read_calendar compares the whole line from gl_fgets with
// strcmp.
const GlCalendarName calendar_names[] = {
    {"gregorian\n", gregorian_wide, 1},
    {"hebrew\n", hebrew_wide, 2},
    {"islamic\n", islamic_wide, 3},
    {"arabic\n", arabic_wide, 4},
    {nullptr, nullptr, 0},
};

const GlText no_text = {nullptr, nullptr};

}  // namespace

const GlCalendarName *gl_calendar_names() { return calendar_names; }

const GlCalendarName *gl_calendar_name(int32_t number) {
  // The loop stops at the null name before comparing numbers, so 0 gives null, not the end row.
  for (const GlCalendarName *row = calendar_names; row->name; row++) {
    if (row->number == number) return row;
  }
  return nullptr;
}

void gl_clear_numeric(LocaleInfo *info) {
  info->decimal_point = info->thousands_sep = no_text;
  info->num_positive_sign = info->num_negative_sign = no_text;
  info->grouping = GlGrouping{};
}

// gl_read_monetary_section does not call this itself, so its caller must clear the record first.
void gl_clear_monetary(LocaleInfo *info) {
  info->int_curr_symbol = info->currency_symbol = no_text;
  info->mon_decimal_point = info->mon_thousands_sep = no_text;
  info->positive_sign = info->negative_sign = no_text;
  info->mon_grouping = GlGrouping{};
  for (int32_t &number : info->monetary_numbers) number = GL_UNSPECIFIED;
}

void gl_clear_messages(LocaleInfo *info) {
  info->yes_expr = info->no_expr = info->yes_str = info->no_str = no_text;
}

// read_text_list relies on this: for a count of 0 or less it never writes the array pointer, which
// must already be null.
void gl_clear_time(TimeInfo *time) { *time = TimeInfo{}; }

// Texts that `dest` already held are overwritten, not freed.
void gl_copy_numeric(LocaleInfo *dest, const LocaleInfo *source) {
  dest->decimal_point = source->decimal_point;
  dest->thousands_sep = source->thousands_sep;
  // The sizes lie inside GlGrouping, so unlike the texts this copy is independent of `source`.
  dest->grouping = source->grouping;
  dest->num_positive_sign = source->num_positive_sign;
  dest->num_negative_sign = source->num_negative_sign;
}

void gl_copy_monetary(LocaleInfo *dest, const LocaleInfo *source) {
  dest->int_curr_symbol = source->int_curr_symbol;
  dest->currency_symbol = source->currency_symbol;
  dest->mon_decimal_point = source->mon_decimal_point;
  dest->mon_thousands_sep = source->mon_thousands_sep;
  dest->mon_grouping = source->mon_grouping;
  dest->positive_sign = source->positive_sign;
  dest->negative_sign = source->negative_sign;
  memcpy(dest->monetary_numbers, source->monetary_numbers, sizeof dest->monetary_numbers);
}

void gl_copy_messages(LocaleInfo *dest, const LocaleInfo *source) {
  dest->yes_expr = source->yes_expr;
  dest->no_expr = source->no_expr;
  dest->yes_str = source->yes_str;
  dest->no_str = source->no_str;
}
