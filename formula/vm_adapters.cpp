// The adapters of the argument layer: real and text functions applied to
// values, date and time fields loaded from a value, list items named by a
// value, and the result of a function this build does not provide.
#include <cstring>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/control_hooks.h"
#include "foundation/date_entry.h"
#include "foundation/datetime.h"
#include "foundation/time_of_day.h"

namespace {

// Serials strictly between these are dates the fields can hold.
constexpr double kSerialBelowFirst = DATE_SERIAL_MIN - 1;
constexpr double kSerialAboveLast = DATE_SERIAL_MAX + 1;

// The shared routine of the date and time loaders.
int load_fields(ValueRecord *v, bool time) {
  int ok = 0;
  // An empty value becomes the current moment and then goes through the number case.
  if (v->tag == VAL_EMPTY) {
    double now;
    now_as_serial(&now);
    val_set_real(v, now);
  }
  if (v->tag == VAL_NUMBER) {
    double serial = v->number;
    if (serial > kSerialBelowFirst && serial < kSerialAboveLast) {
      if (time) {
        serial_to_time_fields(&serial);
      } else {
        serial_to_date_fields(&serial);
      }
      ok = 1;
    }
  } else if (v->tag == VAL_HEAP_TEXT || v->tag == VAL_OWNED_TEXT) {
    if (val_fetch_strings(v, 1)) {
      const LenString *text = vm_text_args[0];
      ok = time ? time_of_day_parse(text) : parse_date_text(text);
      // The text is parsed before its release. After a failed parse the number stored here is
      // replaced by the error below.
      vm_release_value(v);
      val_set_real(v, time ? time_fields_to_fraction() : date_fields_to_serial());
    }
  }
  if (!ok) {
    // Released first, because val_set_error zeroes the record and would lose an owned text.
    vm_release_value(v);
    val_set_error(v, VALERR_INVALID);
  }
  return ok;
}

}  // namespace

int vm_apply_real1(ValueRecord *v, RealFunction1 f) {
  if (!val_fetch_numbers(v, 1)) return 0;
  double result;
  f(&vm_num_args[0], &result);
  return val_set_real(v, result);
}

int vm_apply_real2(ValueRecord *first, RealFunction2 f) {
  if (!val_fetch_numbers(first, 2)) return 0;
  double result;
  f(&vm_num_args[0], &vm_num_args[1], &result);
  // The result replaces the first value; removing the second is left to the caller.
  return val_set_real(first, result);
}

int vm_apply_text_function(ValueRecord *v, TextFunction f) {
  if (!val_fetch_strings(v, 1)) return 0;
  // A separate buffer lets the argument be released before the result is stored, and its zero
  // length makes the result empty when `f` writes nothing.
  LenString result[PSTR_MAX_LEN + 1];
  result[0] = 0;
  f(vm_text_args[0], result);
  vm_release_value(v);
  return val_set_string(v, result);
}

int val_load_date_fields(ValueRecord *v) { return load_fields(v, false); }

int val_load_time_fields(ValueRecord *v) { return load_fields(v, true); }

int val_list_item_index(const ControlRecord *control, ValueRecord *v) {
  // Cleared first so that a list item that is not found leaves index 0 in the slot.
  vm_int16_args[0] = 0;
  if (v->tag == VAL_NUMBER || v->tag == VAL_EMPTY) return val_fetch_int16s(v, 1);
  if (v->tag != VAL_HEAP_TEXT && v->tag != VAL_OWNED_TEXT) return 0;
  const LenString *text = val_text(v);
  const int position = text != nullptr ? control_hooks.item_position(control, text) : 0;
  if (position == 0) return 0;
  vm_int16_args[0] = static_cast<int16_t>(position);
  return 1;
}

ValueRecord *vm_unsupported_function(ValueRecord *top, int function_index, const uint8_t **cursor) {
  int count = 0;
  OpcodeDescriptor descriptor;
  if (function_index < OPCODE_COUNT && opcode_descriptor(function_index, &descriptor)) {
    if (descriptor.flags & OPFLAG_COUNT_BYTE) {
      // The count byte is consumed so that the run continues at the next opcode.
      count = **cursor;
      (*cursor)++;
    } else {
      count = descriptor.min_args;
    }
  }
  if (count == 0) {
    ValueRecord *slot = vstack_push(top);
    if (slot != nullptr) val_set_error(slot, VALERR_NOT_PROVIDED);
    return slot;
  }
  // Three arguments at indices 5 to 7 are released and the error lands at 5, the returned top; the
  // branch above pushes an entry because vm_pop_values needs at least one.
  ValueRecord *first = vm_pop_values(top, static_cast<uint32_t>(count), 1);
  val_set_error(first, VALERR_NOT_PROVIDED);
  return first;
}
