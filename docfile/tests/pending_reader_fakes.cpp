// TEST-ONLY FAKES until the container (fix/serial) and the native reader
// (fix/reader) land: the reader state and a reader that takes a body
// starting "OK" as a good file and anything else as a damaged one. After
// "OK" a good body may hold "M" and a link-mode byte, and links: "L", a
// length byte and the file name, a length byte and the full path.
// Deleted when those branches are merged.
#include <cstring>

#include "docfile/docio.h"
#include "docfile/native_reader.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/links.h"

int16_t native_recovery_mode;
LenString native_open_password[17];
int16_t native_reader_errors;
int16_t native_add_runtime_module;

namespace {
StreamRecord *fake_stream;

bool read_text(LenString *out) {
  if (stream_read(fake_stream, out, 1) != IO_OK) return false;
  return out[0] == 0 || stream_read(fake_stream, out + 1, out[0]) == IO_OK;
}

bool read_link() {
  LenString name[PSTR_MAX_LEN + 2], path[PSTR_MAX_LEN + 2];
  if (!read_text(name) || !read_text(path)) return false;
  WorksheetDocument *d = current_document;
  if (!doc_find_or_add_link(d, name)) return false;
  DocLink &link = d->links[doc_current_link];
  return path[0] == 0 || pstr_assign(&link.path, path);
}
}  // namespace

void docio_read_begin(StreamRecord *stream, DocReadState *saved, uint8_t *) {
  saved->stream = fake_stream;
  fake_stream = stream;
}
void docio_read_end(const DocReadState *saved) { fake_stream = saved->stream; }
void docio_set_protection(uint8_t) {}

int read_native_document(int) {
  char body[2] = {};
  stream_read(fake_stream, body, 2);
  if (std::memcmp(body, "OK", 2) != 0) return 0;
  char tag = 0;
  while (stream_read(fake_stream, &tag, 1) == IO_OK) {
    if (tag == 'M') {
      uint8_t mode = 0;
      if (stream_read(fake_stream, &mode, 1) != IO_OK) return 0;
      current_document->open_word = mode;
    } else if (tag != 'L' || !read_link()) {
      return 0;
    }
  }
  return 1;
}
