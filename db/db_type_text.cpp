// The text of a column's type declaration, as a CREATE TABLE would write
// it: the name, then the type's length, precision and scale or its
// datetime or interval qualifier.
#include <cstring>

#include "db/db_backend.h"
#include "db/db_functions.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"

namespace {

enum : uint16_t { MSG_FIELD_TO = 3065, MSG_FIELD_NAMES = 3066 };
// Fields 0 (year) to 12 (fraction): the messages after the last hold other
// texts.
constexpr int16_t LAST_FIELD = 12;
enum : int16_t { TYPE_DATETIME = 100, TYPE_DAY_INTERVAL = 101, TYPE_MONTH_INTERVAL = 102 };

struct TextOut {
  char *cursor;
  size_t room;
  bool fits = true;
};

void put(TextOut *out, const char *text) {
  if (out->fits) out->fits = db_append_text(&out->cursor, &out->room, text) != 0;
}

void put_number(TextOut *out, const char *format, long n) {
  char text[32];
  format_text(text, sizeof text, format, n);
  put(out, text);
}

void put_field(TextOut *out, int16_t field) {
  char name[PSTR_MAX_LEN + 1];
  msg_copy_cstr(MSG_FIELD_NAMES + field, name);
  put(out, name);
}

// " YEAR TO DAY", with the leading precision for intervals.
void put_qualifier(TextOut *out, int16_t first, int16_t last, int leading, bool interval) {
  put(out, " ");
  put_field(out, first);
  if (interval) {
    put(out, "(");
    put_number(out, "%d", leading);
    put(out, ")");
  }
  put(out, " ");
  char to[PSTR_MAX_LEN + 1];
  msg_copy_cstr(MSG_FIELD_TO, to);
  put(out, to);
  put(out, " ");
  put_field(out, last);
}

// Whether VARCHAR takes a second size: the dialect's answer to code 3.
bool varchar_has_minimum() {
  int16_t answer = -1;
  int32_t kind = 0;
  return db_get_db_info(3, &answer, sizeof answer, &kind) >= 0 && answer != -1 && answer != 2;
}

}  // namespace

bool db_type_fields_valid(int32_t sql_type, int32_t first_field, int32_t last_field) {
  if (sql_type < TYPE_DATETIME || sql_type > TYPE_MONTH_INTERVAL) return true;
  return first_field >= 0 && first_field <= LAST_FIELD && last_field >= 0 &&
         last_field <= LAST_FIELD;
}

int db_type_text(const char *name, int16_t sql_type, int32_t length, int32_t precision,
                 int16_t scale, int16_t leading_precision, int16_t first_field, int16_t last_field,
                 char *buf, size_t size) {
  if (size == 0 || !db_type_fields_valid(sql_type, first_field, last_field)) return -1;
  TextOut out{buf, size};
  buf[0] = '\0';
  put(&out, name == nullptr ? "" : name);
  switch (sql_type) {
    case 2:
    case 3:
      put(&out, "(");
      put_number(&out, "%ld", precision);
      put(&out, ",");
      put_number(&out, "%d", scale);
      put(&out, ")");
      break;
    case 12:
      put(&out, "(");
      put_number(&out, "%ld", length);
      if (varchar_has_minimum()) {
        put(&out, ",");
        put_number(&out, "%d", last_field);
      }
      put(&out, ")");
      break;
    case 1:
    case -2:
    case -3:
      put(&out, "(");
      put_number(&out, "%ld", length);
      put(&out, ")");
      break;
    case TYPE_DATETIME:
      put_qualifier(&out, first_field, last_field, leading_precision, false);
      if (last_field == 12) {
        put(&out, "(");
        put_number(&out, "%d", scale);
        put(&out, ")");
      }
      break;
    case TYPE_DAY_INTERVAL:
    case TYPE_MONTH_INTERVAL:
      put_qualifier(&out, first_field, last_field, leading_precision, true);
      break;
    default:
      break;
  }
  return out.fits ? 0 : -1;
}
