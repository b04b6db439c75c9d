// Base functions on dates and times, and the two depreciation functions.
// Date and time fields pass through the one set of date_fields: each
// function reads them at once after loading them.
#include <cstring>

#include "data/opcodes.h"
#include "formula/arg_fetch.h"
#include "formula/fn_base.h"
#include "formula/fn_base_impl.h"
#include "formula/value_stack.h"
#include "foundation/date_entry.h"
#include "foundation/datetime.h"
#include "foundation/time_of_day.h"

namespace {

constexpr int ERR_INVALID_DATE = 18;
constexpr int ERR_INVALID_TIME = 19;

// Stores a name-table entry (a list not loaded gives the empty text).
void set_name(ValueRecord *v, const LenString *name) { fn_set_text(v, name); }

// datevalue and timevalue: a number stays; a text is read as a date or a time.
ValueRecord *parse_date_or_time(ValueRecord *v, bool time) {
  if (v->tag == VAL_NUMBER) {
    v->flags = 0;
    return v;
  }
  if (!fn_is_text(v)) {
    double x;
    if (fn_fetch_real(v, &x)) val_set_real(v, x);
    return v;
  }
  if (!val_fetch_strings(v, 1)) return v;
  LenString text[PSTR_MAX_LEN + 2];
  std::memcpy(text, vm_text_args[0], vm_text_args[0][0] + 1u);
  int ok = time ? time_of_day_parse(text) : parse_date_text(text);
  vm_release_value(v);
  if (!ok) {
    val_set_error(v, time ? ERR_INVALID_TIME : ERR_INVALID_DATE);
  } else if (time) {
    val_set_real(v, time_fields_to_fraction());
  } else {
    val_set_real(v, date_fields_to_serial());
  }
  return v;
}

}  // namespace

ValueRecord *fn_now(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return v;
  double now;
  now_as_serial(&now);
  val_set_real(v, now);
  return v;
}

// monthname: months above 12 wrap; 0 or less is error 12.
ValueRecord *fn_month_name(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_int16s(top, 1)) return top;
  int n = vm_int16_args[0];
  if (n <= 0) {
    fn_set_error(top, VALERR_INVALID);
    return top;
  }
  set_name(top, date_month_names[(n - 1) % 12 + 1]);
  return top;
}

// weekdayname and dayname: day 1 is the first weekday of the table, day 0 the
// seventh.
ValueRecord *fn_weekday_name(ValueRecord *top, const uint8_t **, int) {
  if (!val_fetch_ints(top, 1)) return top;
  int32_t day = vm_int_args[0];
  if (day < DATE_SERIAL_MIN || day > DATE_SERIAL_MAX) {
    fn_set_error(top, VALERR_INVALID);
    return top;
  }
  int index = ((day - 1) % 7 + 7) % 7;
  set_name(top, date_weekday_names[index]);
  return top;
}

ValueRecord *fn_date_value(ValueRecord *top, const uint8_t **, int) {
  return parse_date_or_time(top, false);
}

ValueRecord *fn_time_value(ValueRecord *top, const uint8_t **, int) {
  return parse_date_or_time(top, true);
}

// day, month and year, and datemonthname (the month name) of a date.
ValueRecord *fn_date_field(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_load_date_fields(top)) return top;
  switch (opcode) {
    case OP_DAY:
      val_set_real(top, date_fields.day);
      break;
    case OP_MONTH:
      val_set_real(top, date_fields.month);
      break;
    case OP_DATEMONTHNAME:
      set_name(top, date_month_names[date_fields.month]);
      break;
    default:
      val_set_real(top, date_fields.year);
      break;
  }
  top->flags = 0;
  return top;
}

// hour, minute and second: hour, minute, second of a time.
ValueRecord *fn_time_field(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_load_time_fields(top)) return top;
  int field = opcode == OP_HOUR     ? date_fields.hour
              : opcode == OP_MINUTE ? date_fields.minute
                                    : date_fields.second;
  val_set_real(top, field);
  top->flags = 0;
  return top;
}

// datetext and timetext: a date or a time written by a picture.
ValueRecord *fn_date_text(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (first->tag == VAL_ERROR) {
    vm_pop_values(top, 1, 1);
    return first;
  }
  if (!val_fetch_strings(top, 1)) {
    fn_take_error(first, top);
    vm_pop_values(top, 1, 1);
    return first;
  }
  LenString picture[PSTR_MAX_LEN + 2];
  std::memcpy(picture, vm_text_args[0], vm_text_args[0][0] + 1u);
  vm_pop_values(top, 1, 1);
  int ok = opcode == OP_DATETEXT ? val_load_date_fields(first) : val_load_time_fields(first);
  if (!ok) return first;
  LenString out[PSTR_MAX_LEN + 2];
  format_date_picture(out, picture);
  fn_set_text(first, out);
  return first;
}

// date: year, month, day; a year of 0 to 99 is widened.
ValueRecord *fn_date(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  if (!val_fetch_int16s(first, 3)) return first;
  int year = vm_int16_args[0], month = vm_int16_args[1], day = vm_int16_args[2];
  if (year >= 0 && year <= 99) year = widen_two_digit_year(year);
  if (!date_valid(year, month, day)) {
    val_set_error(first, ERR_INVALID_DATE);
    return first;
  }
  val_set_real(first, date_to_serial(day, month, year));
  return first;
}

// time: hour, minute, second as a fraction of a day.
ValueRecord *fn_time(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = fn_first_arg(top, 3);
  if (!val_fetch_int16s(first, 3)) return first;
  int hour = vm_int16_args[0], minute = vm_int16_args[1], second = vm_int16_args[2];
  if (!time_fields_valid(hour, minute, second, 0)) {
    val_set_error(first, ERR_INVALID_TIME);
    return first;
  }
  date_fields.hour = static_cast<int16_t>(hour);
  date_fields.minute = static_cast<int16_t>(minute);
  date_fields.second = static_cast<int16_t>(second);
  date_fields.hundredths = 0;
  val_set_real(first, time_fields_to_fraction());
  return first;
}

// addhours, addminutes and addseconds: a serial moved by hours, minutes or seconds.
ValueRecord *fn_add_time(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 2);
  if (!val_fetch_numbers(first, 2)) return first;
  double serial = vm_num_args[0], count = vm_num_args[1];
  if (serial < 0) {
    val_set_error(first, VALERR_INVALID);
    return first;
  }
  double per_day = opcode == OP_ADDHOURS ? 24.0 : opcode == OP_ADDMINUTES ? 1440.0 : 86400.0;
  val_set_real(first, serial + count / per_day);
  return first;
}

// ddb (declining balance at twice the straight rate) and syd
// (sum of the years' digits): cost, salvage, life, period.
ValueRecord *fn_ddb_syd(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *first = fn_first_arg(top, 4);
  if (!val_fetch_numbers(first, 4)) return first;
  double c = vm_num_args[0], s = vm_num_args[1], l = vm_num_args[2], p = vm_num_args[3];
  // The declining balance walks every period: a period beyond the bound
  // would keep the program busy for ever.
  if (!(c >= 0 && s <= c && l >= 0 && p > 0 && p <= l) ||
      (opcode == OP_DDB && p > FN_DDB_MAX_PERIODS)) {
    val_set_error(first, VALERR_INVALID);
    return first;
  }
  if (opcode == OP_SYD) {
    val_set_real(first, (c - s) * (l - p + 1) * 2 / (l * (l + 1)));
    return first;
  }
  double last_life = static_cast<double>(static_cast<int64_t>(l));
  int64_t periods = static_cast<int64_t>(p);
  double v = c, d = 0;
  for (int64_t k = 1; k <= periods; k++) {
    d = v * 2 / l;
    if (static_cast<double>(k) >= last_life || v - d < s) d = v - s;
    v -= d;
  }
  val_set_real(first, d);
  return first;
}
