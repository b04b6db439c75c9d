// The wrapped-EPS text: header lines, the EPS as "&" lines with its line
// feeds escaped, closing lines. Sized exactly from its parts, whatever the
// lengths of the paths, the selection text and the message lines.
#include <cstring>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/save_selection.h"

namespace {

// The header lines; the three formatted ones take the file path, the
// document path and the selection text.
constexpr int kFirstLine = MSG_WRAP_FIRST;
constexpr int kHeaderLines = 10;
constexpr int kFileLine = MSG_WRAP_FIRST + 2;
constexpr int kDocumentLine = MSG_WRAP_FIRST + 5;
constexpr int kSelectionLine = MSG_WRAP_FIRST + 7;

struct Piece {
  char *text;  // owned
  size_t length;
};

// Core message `n` formatted with `arg` into a new block of exactly its
// length (and a NUL); false when memory runs out.
bool format_line(int n, FormatArg arg, Piece *out) {
  char format[PSTR_MAX_LEN + 1];
  msg_copy_cstr(n, format);
  size_t size = std::strlen(format) + 64;
  for (;;) {
    out->text = static_cast<char *>(mem_alloc_raw(size));
    if (out->text == nullptr) return false;
    out->length = static_cast<size_t>(format_text(out->text, size, format, arg));
    if (out->length + 1 < size) return true;
    mem_free_and_null(&out->text);  // cut off: measure again with room
    size *= 2;
  }
}

// Core message `n` as it stands.
Piece plain_line(int n) {
  const LenString *text = msg_lookup(n);
  return Piece{reinterpret_cast<char *>(const_cast<LenString *>(text + 1)), text[0]};
}

char *append(char *at, const Piece &piece) {
  std::memcpy(at, piece.text, piece.length);
  return at + piece.length;
}

}  // namespace

char *eps_wrap_text(const char *eps, int32_t eps_length, const LenString *file_path,
                    const LenString *document_path, const char *selection_text) {
  if (eps_length < 0) eps_length = 0;
  Piece header[kHeaderLines] = {};
  Piece formatted[3] = {};
  const bool ok = format_line(kFileLine, fmt_arg(file_path), &formatted[0]) &&
                  format_line(kDocumentLine, fmt_arg(document_path), &formatted[1]) &&
                  format_line(kSelectionLine, fmt_arg(selection_text), &formatted[2]);
  char *block = nullptr;
  if (ok) {
    size_t size = 0;
    for (int i = 0; i < kHeaderLines; i++) {
      const int n = kFirstLine + i;
      header[i] = n == kFileLine        ? formatted[0]
                  : n == kDocumentLine  ? formatted[1]
                  : n == kSelectionLine ? formatted[2]
                                        : plain_line(n);
      size += header[i].length + 1;
    }
    size_t line_feeds = 0;
    for (int32_t i = 0; i < eps_length; i++) line_feeds += eps[i] == '\n';
    const Piece body_end = plain_line(MSG_WRAP_BODY_END);
    const Piece last = plain_line(MSG_WRAP_LAST);
    // "&", the EPS with three more bytes per line feed, a line feed that
    // ends an EPS without one, the closing lines and the NUL.
    size += 1 + size_t(eps_length) + 3 * line_feeds + 1 + body_end.length + 1 + last.length + 2;
    block = static_cast<char *>(mem_alloc_raw(size));
    if (block != nullptr) {
      char *at = block;
      for (const Piece &line : header) {
        at = append(at, line);
        *at++ = '\n';
      }
      *at++ = '&';
      for (int32_t i = 0; i < eps_length; i++) {
        if (eps[i] != '\n') {
          *at++ = eps[i];
          continue;
        }
        std::memcpy(at, "\\n\n&", 4);
        at += 4;
      }
      // The closing line takes the place of the last "&"; an EPS whose
      // last line has no line feed keeps that line whole.
      if (eps_length == 0 || eps[eps_length - 1] == '\n')
        at--;
      else
        *at++ = '\n';
      at = append(at, body_end);
      *at++ = '\n';
      at = append(at, last);
      *at++ = '\n';
      *at = '\0';
    }
  }
  for (Piece &piece : formatted) mem_free_and_null(&piece.text);
  return block;
}
