// The value attributes of a cell's tag: other spreadsheets keep a cell's
// exact number in sdval (the text shows it rounded) and its number format
// in sdnum ("language;language;format", "@" for text).
#include <charconv>
#include <cstring>

#include "formats/html/html_import.h"

namespace {

// The longest attribute value read; a longer one is cut.
constexpr int HTML_VALUE_MAX = 64;

// The value after the attribute's name and "=", in double quotes or up to a
// blank or ">" within the line, into `out`; the read position moves past it.
void read_value(HtmlImportContext *ctx, size_t name_length, char *out) {
  ctx->pos += name_length;
  const bool quoted = *ctx->pos == '"';
  if (quoted) ctx->pos++;
  int n = 0;
  for (; *ctx->pos != 0; ctx->pos++) {
    const char c = *ctx->pos;
    if (quoted ? c == '"' : (c == '>' || html_is_blank(static_cast<unsigned char>(c)))) break;
    if (n < HTML_VALUE_MAX) out[n++] = c;
  }
  out[n] = 0;
  if (quoted && *ctx->pos == '"') ctx->pos++;
}

}  // namespace

bool html_read_value_attribute(HtmlImportContext *ctx) {
  static const char kExact[] = "sdval=";
  static const char kFormat[] = "sdnum=";
  char value[HTML_VALUE_MAX + 1];
  if (std::strncmp(ctx->pos, kExact, sizeof kExact - 1) == 0) {
    read_value(ctx, sizeof kExact - 1, value);
    const char *end = value + std::strlen(value);
    double number = 0;
    const auto read = std::from_chars(value, end, number);
    ctx->tag_value.exact = read.ec == std::errc() && read.ptr == end;
    ctx->tag_value.number = number;
    return true;
  }
  if (std::strncmp(ctx->pos, kFormat, sizeof kFormat - 1) == 0) {
    read_value(ctx, sizeof kFormat - 1, value);
    const char *format = std::strrchr(value, ';');
    ctx->tag_value.text = format != nullptr && std::strcmp(format + 1, "@") == 0;
    return true;
  }
  return false;
}
