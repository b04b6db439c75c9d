// Texts between the wire and the SQLite files: the files hold UTF-8, the
// wire the code set of the database locale the client connected with, as
// a server keeps its database locale. A character the other set lacks
// becomes "?".
#include <cstring>

#include "locale/conversion.h"
#include "locale/gl_errors.h"
#include "sqlclient/tests/standin/standin_engine_impl.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// SQLite's texts.
constexpr const char *kFileLocale = "en_US.utf8";
// A client that names no locale speaks the default one.
constexpr const char *kDefaultLocale = "en_US.819";

// The bytes of the character at `at`: a UTF-8 lead byte says how many;
// any other byte stands alone.
int utf8_char_length(const char *at, int left) {
  const auto lead = static_cast<unsigned char>(*at);
  int n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (n > left) return 1;
  for (int i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(at[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

// Runs `cv` over the text, piece by piece through a buffer. Where it
// stops at a character it cannot take, "?" stands for that character:
// a whole UTF-8 character from the files, a byte from the wire.
std::string convert(CodesetConversion *cv, const char *text, size_t size, bool from_utf8) {
  if (cv == nullptr) return std::string(text, size);
  std::string out;
  const char *in = text;
  int left = static_cast<int>(size);
  char buffer[512];
  while (left > 0) {
    char *at = buffer;
    int space = static_cast<int>(sizeof buffer);
    int substituted = 0;
    const int status = gl_convert_run(cv, &in, &left, &at, &space, &substituted);
    out.append(buffer, static_cast<size_t>(at - buffer));
    if (status == 0 || left <= 0 || cv->error == GL_ERR_TOO_SMALL) continue;
    const int skip = from_utf8 ? utf8_char_length(in, left) : 1;
    in += skip;
    left -= skip;
    out += '?';
  }
  return out;
}

}  // namespace

int eng_open_charset(StandinEngine *e, const std::string &locale) {
  const char *wire = locale.empty() ? kDefaultLocale : locale.c_str();
  return sqlval_open_conversion_pair(wire, kFileLocale, &e->to_file, &e->to_wire) == 0 ? 0 : -1;
}

void eng_close_charset(StandinEngine *e) {
  for (CodesetConversion **cv : {&e->to_file, &e->to_wire}) {
    if (*cv != nullptr) gl_close_conversion(*cv);
    *cv = nullptr;
  }
}

std::string eng_from_wire(const StandinEngine *e, const std::string &text) {
  return convert(e->to_file, text.data(), text.size(), false);
}

std::string eng_to_wire(const StandinEngine *e, const char *text, size_t size) {
  return convert(e->to_wire, text, size, true);
}
