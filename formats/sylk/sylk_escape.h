// Bytes 128-255 in SYLK lines: the escape character and a short sequence
// of plain characters stand for each of them.
#ifndef VORLA_FORMATS_SYLK_SYLK_ESCAPE_H
#define VORLA_FORMATS_SYLK_SYLK_ESCAPE_H

#include <string>

// Replaces every escape sequence of the line that the table knows by its
// byte, in place; an unknown sequence stays as it is.
void sylk_unescape_line(char *line);
// Appends `count` bytes of `text` to `out`, each byte above 127 as the
// escape character and its sequence.
void sylk_append_escaped(std::string *out, const char *text, size_t count);

#endif
