// Values stored inline by their owners (no object header): stores one
// through a fresh archive over the test medium and reads bytes back into
// one, so that tests see the exact bytes of a stored form.
#ifndef VORLA_VT_TESTS_INLINE_STORE_H
#define VORLA_VT_TESTS_INLINE_STORE_H

#include "vt/tests/vt_fixture.h"

namespace vt_test {

// The bytes `write` (archive) puts out; its status goes to `status`.
template <typename Write>
Bytes store_inline(Medium &medium, Write write, int *status = nullptr) {
  uint8_t *cursor = medium.begin_write(4096);
  VtStream stream(cursor);
  {
    VtArchive archive(&stream, true);
    write(archive);
    if (status != nullptr) *status = archive.GetStatus();
  }
  return medium.end_write(stream.GetCursor());
}

// Runs `read` (archive) over `bytes`; answers the archive's status.
template <typename Read>
int load_inline(Medium &medium, const Bytes &bytes, Read read) {
  uint8_t *cursor = medium.begin_read(bytes, 8192);
  VtStream stream(cursor);
  VtArchive archive(&stream, false);
  read(archive);
  return archive.GetStatus();
}

}  // namespace vt_test

#endif
