#include "foundation/mode_refusal.h"

#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"

namespace {

// The highest product mode (low byte of the mode word) of the runtime
// editions.
constexpr int LAST_RUNTIME_MODE = 2;

}  // namespace

int mode_name_message(uint16_t mode_word) {
  const int high = mode_word >> 8;
  const int base = MSG_MODE_NAME_BASE + (high >= 1 && high <= 3 ? 5 * high : 0);
  return base + (mode_word & 0xff);
}

void report_unavailable_as(int message, uint16_t mode_word) {
  char format[PSTR_MAX_LEN + 2];
  LenString name[PSTR_MAX_LEN + 2];
  LenString text[PSTR_MAX_LEN + 1];
  msg_copy_cstr(message, format);
  msg_copy_pstr(mode_name_message(mode_word), name);
  format_pstr(text, format, name);
  report_error_text(text, message);
}

int report_unavailable_in_mode(int message) {
  const uint16_t mode = product_record.mode_word;
  if (mode == 0) return 1;
  report_unavailable_as(message, mode);
  return 0;
}

int report_unavailable_in_runtime(int message) {
  if (product_mode() > LAST_RUNTIME_MODE) return 1;
  // A loaded runtime descriptor clears the whole mode word, for which
  // report_unavailable_in_mode posts nothing: the refusal still names it.
  report_unavailable_as(message, product_record.mode_word);
  return 0;
}
