/*
 * Settles which external-name entry a call with a given argument count uses, by filling in the
 * count in place or by registering a second descriptor that differs only in its count.
 */
#include "sheet/external_count.h"

#include <cstdint>
#include <cstring>

#include "sheet/document.h"
#include "sheet/links.h"

int doc_external_settle_count(WorksheetDocument *document, int index, int count) {
  if (document == nullptr || index < 0 || index >= document->external_count) return index;
  uint8_t *data = document->externals[index].data;
  if (data == nullptr) return index;
  // data: module index, then the descriptor (length, kind, the flags word
  // whose low byte is the count, name).
  LenString *descriptor = data + 1;
  // The top bit of the kind byte is ignored; a length of 3 is the least that holds the kind and
  // the two-byte flags word.
  if ((descriptor[1] & 0x7F) != EXTERNAL_PROCEDURE || descriptor[0] < 3) return index;
  if (descriptor[2] == count) return index;
  if (descriptor[2] == EXTERNAL_FLAGS_UNKNOWN) {
    descriptor[2] = static_cast<uint8_t>(count);
    return index;
  }
  if (data[0] >= document->module_count || document->modules[data[0]].name == nullptr) {
    return index;
  }
  // The new count goes into a copy, since calls already compiled against this entry still rely on
  // its count.
  LenString copy[PSTR_MAX_LEN + 1];
  std::memcpy(copy, descriptor, 1u + descriptor[0]);
  copy[2] = static_cast<LenString>(count);
  if (!doc_register_external_function(document, document->modules[data[0]].name, copy)) {
    return -1;
  }
  // Registration leaves the index of the entry it found or added here, so it is read straight
  // after the call.
  return doc_current_external;
}
