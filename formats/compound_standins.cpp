// The compound-document reader and writer are not built yet: nothing is
// ever a compound document, and nothing can be written as one.
#include "formats/compound_document.h"

int ole2_write(FILE *, const uint8_t *, int32_t) { return 0; }

void *ole2_open(const char *, int, int) { return nullptr; }

uint8_t *ole2_read_stream(const char *, void *, int32_t *size) {
  *size = 0;
  return nullptr;
}

void stream_free(void *) {}
