/*
 * Counts the '?' markers of a statement text and checks that character input values hold their
 * NUL. The counting walks a list of text pieces with one scanner state, so a quote or comment may
 * open in one piece and close in another. The value check runs only in ANSI mode, reads either a
 * descriptor area or a value list, and stops at the first value that fails.
 */
#include "sqlclient/esql/esql_markers.h"

#include <cstring>

#include "sqlclient/esql/esql_bind_link.h"
#include "sqlclient/esql/esql_chars.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/esql_types.h"

namespace {

enum { ERR_NO_TERMINATOR = -766 };
constexpr unsigned char kNullIndicator = 0xFF;

// The scanner's state between characters, kept across the pieces.
struct MarkerScan {
  // At most one quote character is open at a time; the other kind is then ordinary text.
  char quote = 0;   // the quote character that opened, or none
  char closer = 0;  // '}' or '\n' inside a comment, else none
};

// Counts one piece; `scan` carries open quotes and comments on.
int count_piece(const char *p, MarkerScan *scan) {
  int count = 0;
  while (*p != '\0') {
    const int bytes = esql_char_bytes(p);
    const char c = *p;
    // Only one-byte characters are compared, so a byte inside a longer character cannot pass for a
    // quote or a marker.
    if (bytes == 1) {
      // Inside a comment only its closer matters; quotes and markers there are passed over.
      if (scan->closer != 0) {
        if (c == scan->closer) scan->closer = 0;
      } else if (c == '{') {  // wherever it stands, quoted too
        scan->closer = '}';
      } else if (c == '-' && p[1] == '-') {
        scan->closer = '\n';
        // Steps over the first '-', and the advance at the end of the loop takes the second.
        ++p;
      } else if (c == '\'' || c == '"') {
        // A doubled quote closes and reopens at once, so the text after it is still quoted.
        if (scan->quote == 0)
          scan->quote = c;
        else if (scan->quote == c)
          scan->quote = 0;
      } else if (c == '?' && scan->quote == 0) {
        ++count;
      }
    }
    p += bytes;
  }
  return count;
}

bool is_checked(int type) {
  return type == HOST_CHAR || type == HOST_STRING || type == HOST_VARCHAR;
}

bool has_terminator(const char *data, int length) {
  // The search stops at the declared length: "abc" passes with length 4 but fails with length 3. A
  // null pointer or a length of 0 fails too.
  return data != nullptr && length > 0 && std::memchr(data, '\0', size_t(length)) != nullptr;
}

bool variable_fails(const SqlVariable *v) {
  if (!is_checked(v->type) || v->ind_data == nullptr) return false;
  // A NULL variable has no text to check, so it passes.
  if (static_cast<unsigned char>(v->ind_data[0]) == kNullIndicator) return false;
  return !has_terminator(v->data, v->length);
}

bool value_fails(const SqlValue *value) {
  if (!is_checked(value->type)) return false;
  return !has_terminator(value->text, value->text_length);
}

}  // namespace

int esql_count_markers(const char *const *pieces) {
  MarkerScan scan;
  int count = 0;
  // The same scan goes to each piece; a '?' in the second piece is not counted while a quote from
  // the first is open.
  for (; pieces != nullptr && *pieces != nullptr; ++pieces) count += count_piece(*pieces, &scan);
  return count;
}

int esql_check_char_values(const SqlDescriptorArea *area, const SqlValue *values, int count) {
  if (!esql_bind_settings().ansi) return 0;
  for (int i = 0; i < count; ++i) {
    const bool fails = area != nullptr ? variable_fails(&area->vars[i])
                                       : values != nullptr && value_fails(&values[i]);
    if (fails) {
      esql_set_error(ERR_NO_TERMINATOR);
      return ERR_NO_TERMINATOR;
    }
  }
  return 0;
}
