// Integer and character values into integer, floating and character host
// variables; the other value kinds come with the value conversions.
#include "sqlclient/esql/esql_convert.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"

namespace {

constexpr int kFirstUserType = 200;
constexpr int kBadType = -486;
constexpr int kTooSmall = -1235;
constexpr int kOutOfRange = -1214;

// A source value: an integer or a text.
struct Source {
  bool is_text;
  int32_t integer;
  const char *text;
  int length;
};

bool read_source(const void *source, int type, int length, Source *out) {
  const int host = esql_host_type_of_sql(type);
  if (host == HOST_SHORT) {
    int16_t value;
    std::memcpy(&value, source, sizeof value);
    *out = {false, value, nullptr, 0};
    return true;
  }
  if (host == HOST_LONG) {
    int32_t value;
    std::memcpy(&value, source, sizeof value);
    *out = {false, value, nullptr, 0};
    return true;
  }
  if (!esql_is_char_type(host) || host == HOST_TEXTBUF) return false;
  const char *text = static_cast<const char *>(source);
  const int used =
      host == HOST_FIXCHAR
          ? length
          : static_cast<int>(strnlen(text, length > 0 ? static_cast<size_t>(length) : SIZE_MAX));
  *out = {true, 0, text, used};
  return true;
}

int store_integer(int32_t value, void *dest, int host) {
  if (host == HOST_SHORT) {
    if (value < SHRT_MIN + 1 || value > SHRT_MAX) return kOutOfRange;
    const auto narrow = static_cast<int16_t>(value);
    std::memcpy(dest, &narrow, sizeof narrow);
  } else if (host == HOST_LONG) {
    std::memcpy(dest, &value, sizeof value);
  } else if (host == HOST_FLOAT) {
    const auto real = static_cast<float>(value);
    std::memcpy(dest, &real, sizeof real);
  } else {
    const auto real = static_cast<double>(value);
    std::memcpy(dest, &real, sizeof real);
  }
  return 0;
}

// A text into a character variable: blank-padded in its room, then
// terminated as the type wants.
int store_text(const Source &s, char *dest, int host, int length) {
  int room = host == HOST_FIXCHAR ? length : length - 1;
  int status = 0;
  if (host != HOST_FIXCHAR && length == 1) {
    room = 0;
    status = kTooSmall;
  }
  if (room < 0) return kTooSmall;
  const int copied = s.length < room ? s.length : room;
  std::memcpy(dest, s.text, static_cast<size_t>(copied));
  std::memset(dest + copied, ' ', static_cast<size_t>(room - copied));
  int kept = room;
  if (host == HOST_STRING)
    while (kept > 0 && dest[kept - 1] == ' ') --kept;
  if (host == HOST_VARCHAR) kept = copied;
  if (host != HOST_FIXCHAR) dest[kept] = '\0';
  return status;
}

bool is_number_host(int host) {
  return host == HOST_SHORT || host == HOST_LONG || host == HOST_FLOAT || host == HOST_DOUBLE;
}

bool is_text_host(int host) {
  return host == HOST_CHAR || host == HOST_FIXCHAR || host == HOST_STRING || host == HOST_VARCHAR;
}

int fail(int code) {
  esql_set_error(code);
  return code;
}

}  // namespace

int esql_convert(const void *source, int source_type, int source_length, void *dest, int dest_type,
                 int dest_length) {
  if (source_type >= kFirstUserType || source_type == -1 || dest_type >= kFirstUserType ||
      dest_type == -1 || source == nullptr || dest == nullptr)
    return fail(kBadType);
  const int host = esql_host_type_of_sql(dest_type);
  Source s;
  if (!read_source(source, source_type, source_length, &s)) return fail(kBadType);
  int status;
  if (!s.is_text && is_number_host(host))
    status = store_integer(s.integer, dest, host);
  else if (s.is_text && is_text_host(host))
    status = store_text(s, static_cast<char *>(dest), host, dest_length);
  else
    return fail(kBadType);
  return status != 0 ? fail(status) : 0;
}
