// The header of a locale object and the search for its section markers.
#include <cstdlib>
#include <cstring>

#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/os_services.h"
#include "locale/tokens.h"

namespace {

enum { HEADER_LINE_BYTES = 128, FIRST_COUNTED_LINE = 3 };

// Reads a header line and drops its last character (the newline); 0 at
// the end of the file.
int read_header_line(FILE *stream, char *line) {
  if (!gl_fgets(line, HEADER_LINE_BYTES, stream)) return 0;
  size_t length = strlen(line);
  if (length > 0) line[length - 1] = '\0';
  return 1;
}

int header_line_is(FILE *stream, const char *expected) {
  char line[HEADER_LINE_BYTES];
  return read_header_line(stream, line) && strcmp(line, expected) == 0;
}

// Line 3 counts the header lines, itself and the two before it included;
// the lines past the third are dropped. A count below 3 drops none.
int skip_counted_lines(FILE *stream) {
  char line[HEADER_LINE_BYTES];
  if (!read_header_line(stream, line)) return 0;
  const char *equals = strchr(line, '=');
  long count = equals ? strtol(equals + 1, nullptr, 10) : long{FIRST_COUNTED_LINE};
  for (long i = FIRST_COUNTED_LINE; i < count; i++) {
    if (!read_header_line(stream, line)) return 0;
  }
  return 1;
}

}  // namespace

int gl_read_lco_header(FILE *stream, char *codeset, int32_t *error) {
  if (!header_line_is(stream, "FILE_TYPE=locale_object")) {
    *error = GL_ERR_NOT_OBJECT;
    return 0;
  }
  if (!header_line_is(stream, "COMPILER_VERSION=11")) {
    *error = GL_ERR_VERSION;
    return 0;
  }
  if (!skip_counted_lines(stream)) {
    *error = GL_ERR_NOT_OBJECT;
    return 0;
  }
  gl_skip_blanks(stream);
  codeset[0] = '\0';
  if (!gl_fgets(codeset, GL_CODESET_NAME_BYTES + 1, stream)) {
    *error = GL_ERR_NOT_OBJECT;
    return 0;
  }
  size_t length = strlen(codeset);
  if (length > 0) codeset[length - 1] = '\0';
  return 1;
}

int gl_find_section_marker(FILE *stream, const char *marker, int32_t piece) {
  char line[HEADER_LINE_BYTES];
  if (piece > HEADER_LINE_BYTES) piece = HEADER_LINE_BYTES;
  size_t length = strlen(marker);
  while (gl_fgets(line, piece, stream)) {
    if (strncmp(line, marker, length) == 0 && strcmp(line + length, "\n") == 0) return 1;
  }
  return 0;
}
