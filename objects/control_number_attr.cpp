// The number field's attribute sub-commands: its range, step, value and
// decimals.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "objects/control.h"
#include "objects/control_attr_impl.h"
#include "objects/control_ops.h"
#include "objects/number_field.h"
#include "script/args.h"

namespace {

// Indexes into the field's reals; FORMAT below is an index into its tail words.
enum { VALUE, MINIMUM, MAXIMUM, STEP };
enum { FORMAT };

// The minimum is applied first, then the maximum. The text is shown again even when the value was
// within the limits.
void clamp_and_show(ControlRecord *f, ControlDrawHook notifier) {
  if (f->reals[VALUE] < f->reals[MINIMUM]) f->reals[VALUE] = f->reals[MINIMUM];
  if (f->reals[VALUE] > f->reals[MAXIMUM]) f->reals[VALUE] = f->reals[MAXIMUM];
  numfield_show_value(f, notifier);
}

int set_range(const uint8_t **cursor, ControlRecord *f, ControlDrawHook notifier) {
  double low = 0, high = 0;
  if (!arg_as_real(cursor, &low) || !arg_as_real(cursor, &high)) return 0;
  // Written as a negation so that a limit that is not a number is refused as well. A refused range
  // returns 1, a range in force returns 2, and 0 means an argument could not be read.
  if (!(low <= high)) {
    attr_refuse(ERR_NUMBER_RANGE, low, high);
    return 1;
  }
  // The same limits again leave both value and text untouched.
  if (low == f->reals[MINIMUM] && high == f->reals[MAXIMUM]) return 2;
  f->reals[MINIMUM] = low;
  f->reals[MAXIMUM] = high;
  clamp_and_show(f, notifier);
  return 2;
}

int set_decimals(const uint8_t **cursor, ControlRecord *f, ControlDrawHook notifier) {
  int16_t n = 0;
  if (!arg_as_int16(cursor, &n)) return 0;
  if (n < -15 || n > 15) {
    attr_refuse(ERR_NUMBER_DECIMALS, static_cast<int32_t>(n));
    return 0;
  }
  // The sign goes into the top bit and the size into the low four bits: 3 gives 0x0003, -3 gives
  // 0x8003.
  uint16_t digits = n < 0 ? static_cast<uint16_t>(0x8000 | -n) : static_cast<uint16_t>(n);
  ControlRecord *box = numfield_text_box(f);
  // The text box's alignment code (1 left, 2 centre, 3 right) in bits 12-13.
  int code = box != nullptr ? box->text.rulers[box->text.cur_ruler].alignment : 3;
  auto align = static_cast<uint16_t>((code & 3) << 12);
  // The mask keeps bits 4 to 11 and bit 14 and drops the digits, alignment and sign about to be
  // replaced. With -2 and alignment 3, the new parts are 0x3000 and 0x8002, together 0xB002.
  auto kept = static_cast<uint16_t>(f->tail[FORMAT]) & 0x4FF0;
  f->tail[FORMAT] = static_cast<int16_t>(kept | align | digits);
  numfield_show_value(f, notifier);
  return 1;
}

}  // namespace

// *changed is cleared for every command, a failed one included. The text style is brought up to
// date before the command byte is read, so set_decimals finds the text box's alignment current.
int numfield_attr_command(const uint8_t **cursor, ControlRecord *field, int16_t *changed,
                          ControlDrawHook notifier) {
  if (changed != nullptr) *changed = 0;
  ctl_sync_text_style(field);
  int command = arg_raw_byte(cursor);
  double number = 0;
  switch (command) {
    case 60:
      return set_range(cursor, field, notifier);
    case 61:
      if (!arg_as_real(cursor, &number)) return 0;
      // A negative step (or none that compares) steps by 1; 0 stays.
      field->reals[STEP] = number >= 0 ? number : 1.0;
      return 1;
    case 62:
      if (!arg_as_real(cursor, &number)) return 0;
      // A value outside the limits is not refused but moved to the nearer limit.
      field->reals[VALUE] = number;
      clamp_and_show(field, notifier);
      return 1;
    case 63:
      return set_decimals(cursor, field, notifier);
    default:
      return 0;
  }
}
