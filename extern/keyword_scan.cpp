/*
 * Walks a keyword file by moving one pointer through its text. A caller skips blanks, upper-cases
 * the rest once, then alternates between matching a keyword, scanning its quoted value and
 * skipping blanks again. The text must be writable and NUL-terminated, since upper-casing works in
 * place and the NUL is what stops the scans.
 */
#include "extern/keyword_scan.h"

#include <cstring>

#include "foundation/chartables.h"

namespace {

// With the count byte and the closing NUL, a full value takes 256 bytes.
constexpr int kValueMax = 254;

bool is_blank(char c) {
  return c == '\t' || c == ' ' || c == '\r' || c == '\n' || c == '"' || c == '#';
}

// Moves to the first `stop` byte, comments and line ends counted; null at
// the end of the text.
char *advance_to(char *position, int32_t *lines, char stop) {
  while (*position != stop) {
    if (*position == '\0') return nullptr;
    position = count_line_end(position, lines);
    if (*position == '\0') return nullptr;
    if (*position != stop) position++;
  }
  return position;
}

}  // namespace

char *skip_to_line_end(char *position) {
  while (*position != '\0' && *position != '\r' && *position != '\n') position++;
  // Looking one byte ahead is within the text, as a CR is followed at least by the NUL.
  if (position[0] == '\r' && position[1] == '\n') position++;
  return position;
}

char *count_line_end(char *position, int32_t *lines) {
  if (*position == '#') position = skip_to_line_end(position);
  if (*position == '\r' || *position == '\n') ++*lines;
  return position;
}

char *scan_config_blanks(char *position, int32_t *lines) {
  while (*position != '\0' && is_blank(*position)) {
    position = count_line_end(position, lines);
    if (*position == '\0') break;
    position++;
  }
  return position;
}

// `n` is what remains of the keyword, so a text that ends early leaves it above 0 and fails. An
// empty keyword matches anywhere.
int match_config_keyword(const char *text, const char *keyword) {
  int n = int(int16_t(std::strlen(keyword)));
  while (n > 0 && *text != '\0') {
    // Each side skips its own run of spaces: "A B" matches "A   B", but not "AB".
    if (*text == ' ' && *keyword == ' ') {
      while (*text == ' ') text++;
      while (*keyword == ' ') keyword++, n--;
    } else if (*text != *keyword) {
      break;
    } else {
      text++, keyword++, n--;
    }
  }
  return n == 0 ? 1 : 0;
}

void upcase_outside_quotes(char *position) {
  for (; *position != '\0'; position++) {
    if (*position == '"') {
      char *close = std::strchr(position + 1, '"');
      // An unclosed quote ends the work, with the rest left unchanged.
      if (close == nullptr) return;
      position = close;
    } else if (*position == '\t') {
      *position = ' ';
    } else {
      *position = char(UpperCaseTable[static_cast<unsigned char>(*position)]);
    }
  }
}

char *scan_quoted_value(char *position, int32_t *lines, LenString *value) {
  position = advance_to(position, lines, '=');
  if (position == nullptr) return nullptr;
  position = advance_to(position + 1, lines, '"');
  if (position == nullptr) return nullptr;
  int n = 0;
  for (position++; *position != '"'; position++) {
    // The closing quote is tested first, so exactly 254 characters pass and a 255th fails.
    if (*position == '\0' || *position == '\r' || *position == '\n' || n == kValueMax)
      return nullptr;
    value[1 + n++] = static_cast<unsigned char>(*position);
  }
  value[0] = static_cast<unsigned char>(n);
  value[1 + n] = 0;
  return position[1] == '\0' ? position : position + 1;
}
