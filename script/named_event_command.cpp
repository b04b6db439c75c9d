// The named-event statement: defining and deleting events, attaching a
// script, and arming their triggers.
#include <cmath>
#include <cstdint>

#include "data/messages.h"
#include "foundation/date_entry.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "script/args.h"
#include "script/named_event_hooks.h"
#include "script/named_events.h"
#include "script/script_object.h"
#include "script/script_use.h"

namespace {

// Sub-commands of the statement.
enum { EVENT_DEFINE = 0, EVENT_DELETE = 1, EVENT_STOP = 2, EVENT_TRIGGER = 3, EVENT_ATTACH = 4 };
// Trigger bytes.
enum {
  // Runs the handlers at once, without a timer from the event loop.
  TRIGGER_POST = 0,
  // A period in seconds that runs out one time; TRIGGER_EVERY reads the same argument but renews
  // the timer after each firing.
  TRIGGER_ONCE = 1,
  TRIGGER_EVERY = 2,
  TRIGGER_MOMENT = 3,
  TRIGGER_SOURCE = 4,
};

constexpr int64_t SECONDS_PER_DAY = 86400;

int fail(int n) {
  report_error(n);
  return 0;
}

// Names the attached script after its event.
void name_attached_script(ScriptObject *script, const LenString *event_name) {
  char text[PSTR_MAX_LEN * 2];
  char c_name[PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(MSG_EVENT_SCRIPT_NAME),
              pstr_to_c_buf(event_name, c_name));
  LenString name[PSTR_MAX_LEN + 2];
  pstr_assign(&script->file.base_name, c_to_pstr(text, name));
}

// Serves both defining an event and attaching to an existing one. On success the event's slot
// holds the script, and the offset of -1 marks it as attached by the statement: named_event_remove
// releases such scripts, and firing starts them at offset 0.
int attach_script(NamedEvent *event, const uint8_t **cursor) {
  ScriptObject *script = nullptr;
  // Noted before the script argument is read, so that only an error posted during this call is
  // dropped below; one that was already pending stays.
  const int16_t before = pending_error.pending_code;
  if (arg_run_script(cursor, &script) && script != nullptr) {
    name_attached_script(script, event->name);
    if (named_event_add_handler(event, script, -1)) return 1;
    // No slot took the script, so it is still this function's to release.
    script_release(&script);
  }
  // The event's own error in place of what the compiler posted.
  if (before == 0) pending_error.pending_code = 0;
  report_error(ERR_EVENT_NO_SCRIPT);
  // Takes back the event just defined. An event that still has a handler with an offset of 0 or
  // more stays in the list.
  named_event_remove(event);
  return 0;
}

// A count of seconds from an argument: a bad argument unless it lies in
// 0..2^31-1 (the periods the event loop is handed).
int read_seconds(const uint8_t **cursor, int32_t *out) {
  double n;
  // Written as a negated range test so that a NaN is refused too. The fraction is cut off
  // afterwards: 2.9 gives 2 seconds, and 0 is allowed.
  if (!arg_as_real(cursor, &n) || !(n >= 0 && n <= INT32_MAX)) return 0;
  *out = static_cast<int32_t>(n);
  return 1;
}

// Registers a timeout of `seconds`: the event becomes an armed timer.
int arm_timer(NamedEvent *event, int32_t seconds, int repeat) {
  event->active = 1;
  event->repeat = static_cast<int16_t>(repeat);
  // Kept because a repeating event is armed again with this value after each firing.
  event->value = seconds;
  event->source = NAMED_SOURCE_TIMER;
  if (!named_event_hooks.arm_timer(event, seconds)) return fail(ERR_EVENT_NOT_REGISTERED);
  // Set only once the hook has accepted the timer, as armed makes further period and moment
  // triggers fail.
  event->armed = 1;
  return 1;
}

int trigger_period(NamedEvent *event, const uint8_t **cursor, int repeat) {
  int32_t seconds;
  // The argument is checked before the armed state, so a bad period is reported as such even for
  // an armed event.
  if (!read_seconds(cursor, &seconds)) return fail(ERR_EVENT_BAD_ARGUMENT);
  if (event->armed) return fail(ERR_EVENT_ARMED);
  return arm_timer(event, seconds, repeat);
}

// The delay in whole seconds until `moment`, a serial number: a time of
// day (0 < moment < 1; tomorrow when earlier than now's) or a date and
// time after `now`. 0 with 1457 for a moment past, 1458 for one beyond
// 2^31-1 seconds. Whole days and the rest count apart so that far dates
// keep their time of day.
int moment_delay(double moment, double now, int32_t *out) {
  double span;
  if (moment > 0 && moment < 1) {
    // With now = 45000.75 the time of day is 0.75. A moment of 0.5 has gone by today, so the span
    // is 1 - 0.75 + 0.5 = 0.75 days, or 64800 seconds; 0.875 is still ahead and gives 0.125 days,
    // or 10800 seconds. A moment equal to the time of day gives 0.
    const double time_of_day = now - std::floor(now);
    span = moment < time_of_day ? 1 - time_of_day + moment : moment - time_of_day;
  } else if (moment > now) {
    span = moment - now;
  } else {
    // Also reached by a moment equal to now and by a NaN, which fails both comparisons.
    return fail(ERR_EVENT_MOMENT_PAST);
  }
  // A rough limit of about 24856 days that keeps the conversion to whole days in range, for an
  // infinite span too. The exact limit is tested on the seconds below.
  if (!(span < static_cast<double>(INT32_MAX) / SECONDS_PER_DAY + 1))
    return fail(ERR_EVENT_BAD_ARGUMENT);
  const auto days = static_cast<int64_t>(span);
  // A span of 1.75 days gives 1 * 86400 + 0.75 * 86400 = 151200 seconds; a fraction of a second is
  // cut off.
  const int64_t seconds =
      days * SECONDS_PER_DAY + static_cast<int64_t>((span - static_cast<double>(days)) * 86400.0);
  if (seconds > INT32_MAX) return fail(ERR_EVENT_BAD_ARGUMENT);
  *out = static_cast<int32_t>(seconds);
  return 1;
}

int trigger_moment(NamedEvent *event, const uint8_t **cursor) {
  double moment;
  if (!arg_as_real(cursor, &moment)) return fail(ERR_EVENT_BAD_ARGUMENT);
  if (event->armed) return fail(ERR_EVENT_ARMED);
  double now;
  now_as_serial(&now);
  int32_t seconds;
  // moment_delay has already reported its error, so nothing is added here.
  if (!moment_delay(moment, now, &seconds)) return 0;
  return arm_timer(event, seconds, 0);
}

int watch_descriptor(NamedEvent *event, double number, const uint8_t **cursor) {
  // Rounded to the nearest whole number, where periods are cut off: 2.6 means descriptor 3.
  const double descriptor = std::round(number);
  if (!(descriptor >= 0 && descriptor <= INT32_MAX)) return fail(ERR_EVENT_BAD_ARGUMENT);
  event->active = 1;
  event->repeat = 1;
  // An armed event keeps the registration it has: it only becomes active and repeating, and the
  // condition argument is not read.
  if (event->armed) return 1;
  int32_t condition;
  if (!arg_as_integer(cursor, &condition)) return fail(ERR_EVENT_BAD_ARGUMENT);
  // A condition outside 0..2 is reported as a failed registration, not as a bad argument.
  if (condition < 0 || condition > 2) return fail(ERR_EVENT_NOT_REGISTERED);
  event->source = NAMED_SOURCE_DESCRIPTOR;
  event->value = static_cast<int32_t>(descriptor);
  if (!named_event_hooks.watch_descriptor(event, event->value, condition))
    return fail(ERR_EVENT_NOT_REGISTERED);
  event->armed = 1;
  return 1;
}

// Unlike watch_descriptor, this reads its argument before looking at armed, so a missing signal
// number fails even for an armed event. The number itself is checked only when a new registration
// is to be made.
int watch_signal(NamedEvent *event, const uint8_t **cursor) {
  int32_t signal;
  if (!arg_as_integer(cursor, &signal)) return fail(ERR_EVENT_BAD_ARGUMENT);
  event->active = 1;
  event->repeat = 1;
  if (event->armed) return 1;
  if (signal != 1 && signal != 2) return fail(ERR_EVENT_NOT_REGISTERED);
  event->source = NAMED_SOURCE_SIGNAL;
  event->value = signal;
  if (!named_event_hooks.watch_signal(event, signal)) return fail(ERR_EVENT_NOT_REGISTERED);
  event->armed = 1;
  return 1;
}

// The keywords come from the message table and are matched without regard to case.
bool is_source_word(const LenString *text, int n) {
  LenString word[PSTR_MAX_LEN + 2];
  return pstr_compare_nocase(text, msg_copy_pstr(n, word)) == 0;
}

// An input source: a descriptor and its condition, or the signal keyword
// and the signal's number.
int trigger_source(NamedEvent *event, const uint8_t **cursor) {
  ValueRecord value{};
  LenString text[PSTR_MAX_LEN + 2];
  text[0] = 0;
  if (!arg_as_value(cursor, &value, text)) return fail(ERR_EVENT_BAD_ARGUMENT);
  // Tag and number are copied out because val_clear ends the value's use; the text is compared
  // from the local buffer.
  const int tag = value.tag;
  const double number = value.number;
  val_clear(&value);
  if (tag == VAL_NUMBER) return watch_descriptor(event, number, cursor);
  if (tag != VAL_HEAP_TEXT && tag != VAL_OWNED_TEXT) return fail(ERR_EVENT_BAD_ARGUMENT);
  if (is_source_word(text, MSG_EVENT_SOURCE_SIGNAL)) return watch_signal(event, cursor);
  if (is_source_word(text, MSG_EVENT_SOURCE_UNSUPPORTED)) return fail(ERR_EVENT_SOURCE_UNSUPPORTED);
  return fail(ERR_EVENT_BAD_ARGUMENT);
}

// Reads the trigger byte and leaves the remaining arguments to the chosen function.
int trigger(NamedEvent *event, const uint8_t **cursor) {
  switch (arg_raw_byte(cursor)) {
    case TRIGGER_POST:
      // The handlers run before this returns and may delete the event, so it is not touched
      // afterwards. An event that is already armed is left as it is, with success as the result.
      return event_post_now(event->name);
    case TRIGGER_ONCE:
      return trigger_period(event, cursor, 0);
    case TRIGGER_EVERY:
      return trigger_period(event, cursor, 1);
    case TRIGGER_MOMENT:
      return trigger_moment(event, cursor);
    case TRIGGER_SOURCE:
      return trigger_source(event, cursor);
    default:
      return fail(ERR_EVENT_BAD_ARGUMENT);
  }
}

}  // namespace

// The block holds the name, the sub-command byte and then that sub-command's own arguments, all
// read through one cursor. Returns 1 on success and 0 once an error has been reported.
int named_event_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  LenString name[PSTR_MAX_LEN + 2];
  if (!arg_as_string(&cursor, name) || name[0] == 0) return fail(ERR_SYNTAX);
  const int sub = arg_raw_byte(&cursor);
  NamedEvent *event = named_event_find(name);
  // Only a definition may name an unknown event, and only an unknown one. The cases below can
  // therefore use event without a null test.
  if (event == nullptr && sub != EVENT_DEFINE) {
    named_event_report(ERR_EVENT_UNKNOWN, name);
    return 0;
  }
  if (event != nullptr && sub == EVENT_DEFINE) {
    named_event_report(ERR_EVENT_DEFINED, name);
    return 0;
  }
  switch (sub) {
    case EVENT_DEFINE:
      event = named_event_create(name);
      if (event == nullptr) return fail(ERR_EVENT_NOT_REGISTERED);
      return attach_script(event, &cursor);
    case EVENT_ATTACH:
      return attach_script(event, &cursor);
    case EVENT_DELETE:
      // Also valid from one of the event's own handlers: the memory is then kept until the firing
      // ends. The result is 1 even when a script's own handler keeps the event defined.
      named_event_remove(event);
      return 1;
    case EVENT_STOP:
      named_event_disarm(event);
      // Disarming alone would not do inside a handler: a firing renews the trigger while repeat is
      // set. With active at 0, a firing runs no handlers either.
      event->active = 0;
      event->repeat = 0;
      return 1;
    case EVENT_TRIGGER:
      return trigger(event, &cursor);
    default:
      return fail(ERR_EVENT_BAD_ARGUMENT);
  }
}
