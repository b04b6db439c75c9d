// TEST-ONLY FAKE of doc_attach_file (sheet/doc_attach_file.h), until the
// opener's binding (fix/open) is merged: binds the name, opens or creates
// the file when asked, and keeps one binding aside for a copy. Deleted
// when fix/open is merged.
#include "foundation/errors.h"
#include "foundation/stream.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"

namespace {
StreamRecord aside;
bool has_aside = false;
}  // namespace

int16_t doc_attach_file(const LenString *name, WorksheetDocument *document, int flags, int mode) {
  if (mode == ATTACH_MODE_RESTORE) {
    if (!has_aside) return 0;
    stream_dispose(&document->stream);
    document->stream = aside;
    has_aside = false;
    return 1;
  }
  StreamRecord bound;
  if (stream_init(&bound, name, 0, STREAM_MODE_UPDATE) != IO_OK) {
    report_io_error();
    return 0;
  }
  if ((flags & (ATTACH_ANY_WINDOW | ATTACH_OPEN)) &&
      ((flags & ATTACH_OPEN) ? stream_open(&bound) : stream_create(&bound)) != IO_OK) {
    if (flags & ATTACH_REPORT) report_io_error();
    stream_dispose(&bound);
    return 0;
  }
  if (mode == ATTACH_MODE_SET_ASIDE) {
    if (has_aside) stream_dispose(&aside);
    aside = document->stream;
    has_aside = true;
  } else {
    stream_dispose(&document->stream);
  }
  document->stream = bound;
  return 1;
}
