// Escaping of the document's texts on their way into the page: the four
// characters that could end a text or an attribute become entities, so a
// cell holding markup stays text.
#include <cstring>

#include "formats/html/html_export.h"

namespace {

// The entity of `c`, or null when the character goes in as it is.
const char *html_entity(uint8_t c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return nullptr;
  }
}

// Escapes characters of `text` into `out` (256 bytes, a LenString) until
// the next one would not fit whole; the number of characters taken.
int html_escape_piece(const uint8_t *text, int length, LenString *out) {
  out[0] = 0;
  int taken = 0;
  for (; taken < length; taken++) {
    const char *entity = html_entity(text[taken]);
    const int n = entity != nullptr ? static_cast<int>(std::strlen(entity)) : 1;
    if (out[0] + n > PSTR_MAX_LEN) break;
    if (entity != nullptr)
      std::memcpy(out + 1 + out[0], entity, static_cast<size_t>(n));
    else
      out[1 + out[0]] = text[taken];
    out[0] = static_cast<LenString>(out[0] + n);
  }
  return taken;
}

}  // namespace

int html_put_escaped(StreamRecord *stream, const uint8_t *text, int length) {
  LenString piece[PSTR_MAX_LEN + 1];
  while (length > 0) {
    const int taken = html_escape_piece(text, length, piece);
    if (!html_put_text(stream, piece)) return 0;
    text += taken;
    length -= taken;
  }
  return 1;
}

void html_escape_pstr(const LenString *text, LenString *out) {
  html_escape_piece(text + 1, text[0], out);
  if (out[0] < PSTR_MAX_LEN) out[1 + out[0]] = 0;
}
