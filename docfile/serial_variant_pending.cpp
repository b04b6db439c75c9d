// TEMPORARY stand-in until the variant and linked codes land in
// docfile/serial_variant*.cpp: every such code fails the call. Delete this
// file when they are merged.
#include "docfile/serializer_impl.h"

int rec_variant_write(RecCall *, uint8_t, uint8_t *) { return 0; }
int rec_variant_read(RecCall *, uint8_t, uint8_t *) { return 0; }
