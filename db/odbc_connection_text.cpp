// The connection's texts: date and time escapes, outer joins, numbered
// texts, driver information, and the kept connection string.
#include <cstring>

#include "data/messages.h"
#include "db/db_datetime.h"
#include "db/odbc_connection.h"
#include "db/odbc_cursor.h"
#include "db/odbc_table.h"
#include "foundation/datetime.h"
#include "foundation/format_text.h"
#include "foundation/pstring.h"

namespace {

enum {
  KIND_NOT_OFFERED = 3,
  KIND_BAD_ARGUMENT = 4,
  KIND_TOO_SMALL = 5,
  KIND_NO_MEMORY = 6,
  KIND_NO_CHARACTER = 11,
};

// A date, time or timestamp reaches LiteralText as a double serial; the datetime record reaches it
// as a whole DbDateTime with its own field range.
enum { TYPE_DATE = 7, TYPE_DATETIME_RECORD = 13, TYPE_TIMESTAMP = 15, TYPE_TIME = 21 };

// The escape that opens a field range, or null when none fits.
const char *escape_opening(int first, int last) {
  if (first == DB_FIELD_YEAR && last == DB_FIELD_DAY) return "{ d '";
  if (first == DB_FIELD_HOUR && last == DB_FIELD_SECOND) return "{ t '";
  if (first == DB_FIELD_YEAR && last == DB_FIELD_FRACTION) return "{ ts '";
  return nullptr;
}

// The escape of a datetime record; false for a range no escape has.
bool datetime_escape(const DbDateTime &value, char *out, size_t size) {
  const char *opening = escape_opening(value.first_field, value.last_field);
  if (opening == nullptr) return false;
  // Field codes advance by two, so field / 2 indexes both this array and the separators. The
  // hour's code halves to 3, which picks value.hour and the blank before it.
  const long fields[] = {value.year, value.month,  value.day,
                         value.hour, value.minute, value.second};
  const char *separators[] = {"", "-", "-", " ", ":", ":"};
  size_t used = format_text(out, size, "%s", opening);
  for (int field = value.first_field; field <= value.last_field; field += 2) {
    const char *separator = field == value.first_field ? ""
                            : field == 12              ? "."
                                                       : separators[field / 2];
    if (field == DB_FIELD_FRACTION) {
      char digits[8];
      // The fraction is padded to five digits before it is cut, which keeps leading zeros: 450
      // becomes "00450", and three digits of it are "004". The digit count is held to 0 through 5
      // so that the cut stays inside the text.
      format_text(digits, sizeof digits, "%05ld", static_cast<long>(value.fraction));
      int shown = value.fraction_digits < 0   ? 0
                  : value.fraction_digits > 5 ? 5
                                              : value.fraction_digits;
      digits[shown] = '\0';
      used += format_text(out + used, size - used, "%s%s", separator, digits);
    } else {
      used += format_text(out + used, size - used, "%s%ld", separator, fields[field / 2]);
    }
  }
  format_text(out + used, size - used, "' }");
  return true;
}

// Where the attribute at `at` ends: its ';' or its end, a braced value's
// ';' (a doubled "}}" standing for one brace) taken as part of it.
const char *value_end(const char *value) {
  // In "{a;b}}c};UID=x" the first semicolon and the doubled brace belong to the value, and the end
  // is the second semicolon. Without a closing brace the value runs to the end of the text.
  if (*value == '{') {
    for (value++; *value != '\0'; value++) {
      if (*value != '}') continue;
      if (value[1] != '}') break;
      value++;
    }
  }
  const char *semicolon = std::strchr(value, ';');
  return semicolon != nullptr ? semicolon : value + std::strlen(value);
}

// The length of the password keyword at `at`, 0 when none is there.
size_t password_key(const char *at, const char *keyword) {
  const char *keys[] = {keyword, "PWD=", "PASSWORD="};
  for (const char *key : keys) {
    // A null or empty keyword gets length 0 and is passed over, since comparing no characters
    // would match everywhere.
    auto n = static_cast<int>(key == nullptr ? 0 : std::strlen(key));
    if (n > 0 && str_compare_nocase_n(at, key, n) == 0) return static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

// Writes a value as it must stand in a connection string: in braces when it starts with a blank or
// holds a special character, with each closing brace doubled. The value a;b} becomes {a;b}}}. Text
// that does not fit is cut, and the result counts the characters written, not those needed.
size_t odbc_attribute_value(const char *value, char *out, size_t size) {
  const bool braced = value[0] == ' ' || std::strpbrk(value, ";{}[]()=,?*!@") != nullptr;
  size_t used = 0;
  auto put = [&](char c) {
    if (used + 1 < size) out[used++] = c;
  };
  if (braced) put('{');
  for (const char *at = value; *at != '\0'; at++) {
    put(*at);
    if (*at == '}') put('}');
  }
  if (braced) put('}');
  if (size > 0) out[used] = '\0';
  return used;
}

// Returns a new copy that the caller must free, or null for a null text or failed allocation. With
// "DSN=a;PWD=xyz;UID=b" the copy reads "DSN=a;PWD=***;UID=b".
char *odbc_mask_password(const char *text, const char *keyword) {
  if (text == nullptr) return nullptr;
  // Masking never lengthens a value by more than the mask.
  size_t size = std::strlen(text) * 2 + 4;
  auto *kept = static_cast<char *>(mem_alloc_zero(size));
  if (kept == nullptr) return nullptr;
  // A leading semicolon is dropped from the keyword because the loop itself checks that an
  // attribute starts here.
  const char *keyless = keyword != nullptr && keyword[0] == ';' ? keyword + 1 : keyword;
  size_t used = 0;
  for (const char *at = text; *at != '\0';) {
    // Keys count only at the start of the text or right after a semicolon, so a longer keyword
    // that merely ends in "PWD=" is left alone.
    size_t key = (at == text || at[-1] == ';') ? password_key(at, keyless) : 0;
    if (key == 0) {
      kept[used++] = *at++;
      continue;
    }
    std::memcpy(kept + used, at, key);
    used += key;
    std::memcpy(kept + used, "***", 3);
    used += 3;
    // Resumes at the semicolon itself, which is copied next and lets the following attribute be
    // recognised.
    at = value_end(at + key);
  }
  return kept;
}

// Dates are written directly; the other types go through a DbDateTime and datetime_escape, which
// refuses ranges without an escape. Numbers are not padded, as in "{ d '2024-3-5' }".
int16_t OdbcConnection::LiteralText(const void *value, int16_t type, int16_t first_field,
                                    int16_t last_field, char *buf, size_t size) {
  char text[64];
  DbDateTime record{};
  double serial = 0;
  if (type == TYPE_DATE) {
    // The value comes as an untyped pointer, and copying its bytes puts no alignment demand on it.
    std::memcpy(&serial, value, sizeof serial);
    int32_t year = 0, month = 0, day = 0;
    serial_to_date(&serial, &year, &month, &day);
    format_text(text, sizeof text, "{ d '%d-%d-%d' }", year, month, day);
  } else if (type == TYPE_TIME || type == TYPE_TIMESTAMP || type == TYPE_DATETIME_RECORD) {
    if (type == TYPE_DATETIME_RECORD) {
      std::memcpy(&record, value, sizeof record);
    } else {
      std::memcpy(&serial, value, sizeof serial);
      db_serial_to_datetime(serial, &record);
      // A time has one possible range, so the caller's is overridden. For a timestamp, a first
      // field of -1 keeps the range set by the conversion.
      if (type == TYPE_TIME) first_field = DB_FIELD_HOUR, last_field = DB_FIELD_SECOND;
      if (first_field != -1) record.first_field = first_field, record.last_field = last_field;
    }
    if (!datetime_escape(record, text, sizeof text)) {
      SetOdbcStatus(KIND_BAD_ARGUMENT);
      return -1;
    }
  } else {
    SetOdbcStatus(KIND_BAD_ARGUMENT);
    return -1;
  }
  if (size == 0) return 0;
  size_t length = std::strlen(text);
  // A text that is too long is cut and reported only through the status; the result is still 0.
  // The 16 characters of "{ d '2024-3-5' }" need 17 bytes, and a buffer of 10 gets the first 9 and
  // a terminator.
  std::memcpy(buf, text, length < size ? length + 1 : size - 1);
  if (length >= size) {
    buf[size - 1] = '\0';
    SetOdbcStatus(KIND_TOO_SMALL);
  }
  return 0;
}

int16_t OdbcConnection::OuterJoinText(const char *left, const char *right, const char *condition,
                                      char **from_text, char **where_text) {
  // Both outputs are cleared before anything can fail, so the caller never sees a stale pointer.
  // Either may be null when that text is not wanted.
  if (from_text != nullptr) *from_text = nullptr;
  if (where_text != nullptr) *where_text = nullptr;
  if (left == nullptr || right == nullptr || condition == nullptr) return -1;
  bool made = true;
  if (from_text != nullptr) {
    // The fixed parts of the format take 5 + 17 + 4 + 2 = 28 characters, and the terminator makes
    // 29. Changing the format means changing this number.
    size_t size = std::strlen(left) + std::strlen(right) + std::strlen(condition) + 29;
    *from_text = static_cast<char *>(mem_alloc_zero(size));
    if (*from_text == nullptr)
      made = false;
    else
      format_text(*from_text, size, "{ oj %s LEFT OUTER JOIN %s ON %s }", left, right, condition);
  }
  // The condition already stands in the ON clause, so the WHERE text is an empty string, allocated
  // so that the caller can free both alike.
  if (made && where_text != nullptr) {
    *where_text = static_cast<char *>(mem_alloc_zero(1));
    made = *where_text != nullptr;
  }
  if (made) return 0;
  if (from_text != nullptr) mem_free_and_null(from_text);
  if (where_text != nullptr) mem_free_and_null(where_text);
  SetOdbcStatus(KIND_NO_MEMORY);
  return -1;
}

// Returns 0 for the whole text, 1 when it was cut to fit, and -1 when there is no number or no
// buffer.
int16_t OdbcConnection::NumberedText(uint8_t n, char *buf, size_t size) {
  if (n == 0 || buf == nullptr || size == 0) {
    SetOdbcStatus(KIND_NO_CHARACTER);
    return -1;
  }
  char pattern[256];
  const char *hooked = MessageText(MSG_NUMBERED_TEXT);
  format_text(pattern, sizeof pattern, "%s", hooked == nullptr ? "" : hooked);
  char text[512];
  // The message is itself the format and gets n as its single int argument, so it must hold no
  // other conversion.
  size_t length = format_text(text, sizeof text, pattern, static_cast<int>(n));
  if (size < length + 1) {
    std::memcpy(buf, text, size - 1);
    buf[size - 1] = '\0';
    SetOdbcStatus(KIND_TOO_SMALL);
    return 1;
  }
  std::memcpy(buf, text, length + 1);
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}

namespace {

// The kind of answer an information type gives: 1 text, 2 16-bit, 3
// 32-bit, 0 by the length the driver returned.
int info_kind(uint16_t type) {
  static const uint8_t small[] = {0, 1, 9, 12, 15, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35, 46};
  static const uint8_t text[] = {2,  6,  7,  10, 11, 13, 14, 17, 18, 19, 20, 21, 25,
                                 27, 29, 36, 37, 38, 39, 40, 41, 42, 45, 47, 73};
  // For these types GetInfo goes by the returned length: 2 bytes mean a 16-bit answer, 4 a 32-bit
  // one, and other lengths text. A type up to 73 that is in neither table, such as 8, counts as
  // 32-bit.
  if (type == 16 || type > 73) return 0;
  for (uint8_t t : small)
    if (t == type) return 2;
  for (uint8_t t : text)
    if (t == type) return 1;
  return 3;
}

}  // namespace

int16_t OdbcConnection::GetInfo(uint16_t info_type, void *out, size_t size, int32_t *kind) {
  SQLSMALLINT length = 0;
  // The driver takes the buffer size as a signed 16-bit number, so larger sizes are held to 32767.
  auto room = static_cast<SQLSMALLINT>(size > 32767 ? 32767 : size);
  SQLRETURN result = odbc_functions.SQLGetInfo(hdbc_, info_type, out, room, &length);
  // On failure *kind keeps the caller's value. The driver's own result is returned, so a success
  // with information is not 0 although the answer is filled in.
  if (odbc_succeeded(result)) {
    int answer = info_kind(info_type);
    *kind = answer != 0 ? answer : length == 2 ? 2 : length == 4 ? 3 : 1;
  }
  SetOdbcStatus(ODBC_STATUS_DIAGNOSTICS);
  return result;
}

int16_t OdbcConnection::SmallAnswer(int16_t value, void *out, size_t size, int32_t *kind) {
  if (size < 2) {
    SetOdbcStatus(KIND_TOO_SMALL);
    return -1;
  }
  std::memcpy(out, &value, sizeof value);
  *kind = 2;
  SetOdbcStatus(ODBC_STATUS_SUCCESS);
  return 0;
}

// The identifier quote: a double quote for the DBMS named by message
// 4862, else the driver's own answer.
int16_t OdbcConnection::QuoteText(void *out, size_t size, int32_t *kind) {
  if (size <= 1) {
    SetOdbcStatus(KIND_TOO_SMALL);
    return -1;
  }
  char name[256] = {};
  int32_t name_kind = 0;
  char fragment[64];
  const char *hooked = MessageText(MSG_QUOTING_DBMS);
  format_text(fragment, sizeof fragment, "%s", hooked == nullptr ? "" : hooked);
  auto n = static_cast<int>(std::strlen(fragment));
  // An empty message skips the search, which would otherwise match every DBMS name.
  if (n > 0 && GetInfo(SQL_DBMS_NAME, name, sizeof name, &name_kind) == 0) {
    for (const char *at = name; *at != '\0'; at++) {
      // The fragment may stand anywhere in the name, in any case.
      if (str_compare_nocase_n(at, fragment, n) != 0) continue;
      // Copies the quote and its terminator, the two bytes the size test above makes sure of.
      std::memcpy(out, "\"", 2);
      *kind = 1;
      SetOdbcStatus(ODBC_STATUS_SUCCESS);
      return 0;
    }
  }
  return GetInfo(SQL_IDENTIFIER_QUOTE_CHAR, out, size, kind);
}

int16_t OdbcConnection::GetDbInfo(int16_t code, void *out, size_t size, int32_t *kind) {
  switch (code) {
    case 0:
      return SmallAnswer(0, out, size, kind);
    case 2: {
      // The limits are tried on a scratch cursor so that no cursor in use is changed. Bit 1 tells
      // that a row limit was accepted and bit 8 a timeout, so 9 means both; without a cursor the
      // answer is 0.
      int16_t bits = 0;
      DbCursor *scratch = NewCursor();
      if (scratch != nullptr && scratch->SetLimits(1, 0) == 0) bits |= 1;
      if (scratch != nullptr && scratch->SetLimits(0, 1) == 0) bits |= 8;
      db_destroy(scratch);
      return SmallAnswer(bits, out, size, kind);
    }
    case 3:
      return SmallAnswer(-1, out, size, kind);
    case 4:
      return SmallAnswer(3, out, size, kind);
    case 5:
      return SmallAnswer(log_flags_, out, size, kind);
    case 7:
      return QuoteText(out, size, kind);
    default:
      SetOdbcStatus(KIND_NOT_OFFERED);
      return -1;
  }
}
