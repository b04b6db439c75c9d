#include "foundation/errors.h"

#include <cstring>

#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"

PendingError pending_error;

// Posting

void report_error_text(const LenString *text, int n) {
  if (pending_error.pending_code == 0) {
    pending_error.damage_record = pending_error.damage_offset = -1;
    std::memcpy(pending_error.text, text, text[0] + 1u);
    if (text[0] < PSTR_MAX_LEN) pending_error.text[text[0] + 1] = 0;
    pending_error.pending_code = static_cast<int16_t>(n);
    pending_error.last_code = static_cast<int16_t>(n);
  }
  pending_error.error_count++;
}

void report_error(int n) {
  LenString text[PSTR_MAX_LEN + 2];
  report_error_text(msg_copy_pstr(n, text), n);
}

int report_damaged_input(int n, int32_t record, int32_t offset) {
  const bool taken = pending_error.pending_code == 0;
  report_error(n);
  if (taken) {
    pending_error.damage_record = record;
    pending_error.damage_offset = offset;
  }
  return 0;
}

void report_error_cstr(const char *text, int n) {
  LenString copy[PSTR_MAX_LEN + 1] = {0};
  if (text) c_to_pstr(text, copy);
  report_error_text(copy, n);
}

void report_error_named(const LenString *name, int n) {
  if (!name || name[0] == 0) {
    report_error(n);
    return;
  }
  char format[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 1];
  // Two texts of up to 255 characters each: the result is cut at 255.
  format_pstr(text, msg_copy_cstr(MSG_NAMED_ERROR, format), msg_lookup(n), name);
  report_error_text(text, n);
}

void report_error_number(int first, int second, int n) {
  int16_t value = static_cast<int16_t>(second < 0 ? second : first);
  char format[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 1];
  format_pstr(text, msg_copy_cstr(n, format), value);
  report_error_text(text, n);
}

void mem_report_out_of_memory() { report_error(ERR_OUT_OF_MEMORY); }

// Showing

// In this order:
// 1. A pending interrupt holds everything back.
// 2. An error not shown since it was posted goes to the running script's
//    error handler, else to a message box.
// 3. With no script running a shown error is done with.
void report_flush_error() {
  PendingError &slot = pending_error;
  // 1.
  if (foundation_hooks.interrupt_pending()) return;
  // 2.
  if (slot.pending_code != 0 && slot.error_count != slot.shown_count) {
    if (foundation_hooks.script_takes_error()) {
      slot.shown_count = slot.error_count;
      foundation_hooks.fire_script_error();
    } else if (!foundation_hooks.window_being_defined()) {
      // Marked shown before the box runs its nested event loop, whose idle
      // ticks flush again.
      slot.shown_count = slot.error_count;
      char text[PSTR_MAX_LEN + 1];
      foundation_hooks.message_box(pstr_to_c_buf(slot.text, text), nullptr, MSGBOX_OK);
    }
  }
  // 3.
  if (!foundation_hooks.script_running() && slot.error_count == slot.shown_count)
    slot.pending_code = 0;
}
