/*
 * Answers a query for one international setting by its number. The value record carries the number
 * in and the answer out: the number is fetched as a 16-bit integer, the record is cleared, and a
 * number, a text or an error value is put in its place. Single characters and picture strings go
 * through the same text helper.
 */
#include "sheet/intl_setting.h"

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "foundation/value.h"

namespace {

enum { ERR_NO_SUCH_SETTING = 16 };

// Settings numbers 8 to 16 are the pictures of number-format kinds 5 to 13.
constexpr int kFirstPictureSetting = 8;
constexpr int kLastPictureSetting = 16;
constexpr int kFirstPictureKind = 5;

// A null text is stored as the empty string, so callers can pass a lookup result unchecked.
void set_text(ValueRecord *value, const LenString *text) {
  static const LenString kEmpty[1] = {0};
  val_set_string(value, text != nullptr ? text : kEmpty);
}

void set_char(ValueRecord *value, unsigned char c) {
  // A zero character gets length 0, which makes the text empty rather than one NUL long.
  LenString text[2] = {static_cast<LenString>(c != 0 ? 1 : 0), c};
  set_text(value, text);
}

// The blank-separated word `index` of core message n, into `out`.
void message_word(int n, int index, LenString *out) {
  // A run of blanks separates words just as one blank does. In "ab  cd" with index 1, word reaches
  // 1 at the c, so "cd" is copied; an index past the last word leaves the result empty.
  const LenString *text = msg_lookup(n);
  out[0] = 0;
  int word = -1;
  bool in_word = false;
  for (int i = 1; i <= text[0]; i++) {
    if (text[i] == ' ') {
      in_word = false;
      continue;
    }
    if (!in_word) {
      in_word = true;
      word++;
    }
    if (word == index) out[++out[0]] = text[i];
  }
}

}  // namespace

int intl_setting_value(ValueRecord *value) {
  if (!val_fetch_int16s(value, 1)) return 0;
  const int n = vm_int16_args[0];
  val_clear(value);  // an owned text read as the number goes now
  LenString word[PSTR_MAX_LEN + 1];
  switch (n) {
    case 0:
      value->tag = VAL_NUMBER;
      value->number = charset_id;
      break;
    case 1:
      set_char(value, intl.statement_separator);
      break;
    case 2:
      set_char(value, intl.list_separator);
      break;
    case 3:
      set_char(value, intl.decimal_char);
      break;
    case 4:
      set_char(value, intl.thousands_char);
      break;
    case 5:
      set_text(value, intl_currency_prefix());
      break;
    case 6:
      set_text(value, intl_currency_suffix());
      break;
    case 7:
      message_word(MSG_DATE_ORDER_WORDS, intl.date_order, word);
      set_text(value, word);
      break;
    default:
      if (n >= kFirstPictureSetting && n <= kLastPictureSetting) {
        // Setting 8 asks for kind 5 and setting 16 for kind 13 (16 - 8 + 5).
        set_text(value, intl_picture_for_kind(n - kFirstPictureSetting + kFirstPictureKind));
      } else {
        // An unknown number is answered with an error value and still returns 1; 0 means the
        // argument could not be fetched.
        val_set_error(value, ERR_NO_SUCH_SETTING);
      }
      break;
  }
  return 1;
}
