/*
 * Gives the scalar values their shared behaviour, built on each class's own raw data and text
 * calls: packing into bytes, loading back at a moving offset, and bounded text copies.
 */
#include "vt/base/value.h"

#include <cstring>

#include "vt/base/bytes.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"

VT_ABSTRACT(VtValue)

int VtValue::CopyBytesTo(VtBytes *bytes, int *offset) {
  const int n = GetDataSize();
  const int status = bytes->CopyOut(*offset, GetData(), n);
  if (status == VT_OK) *offset += n;
  return status;
}

int VtValue::ToBytes(VtBytes *bytes) { return bytes->Append(GetData(), GetDataSize()); }

int VtValue::SetFromString(const VtString *string) { return SetText(string->GetText()); }

int vt_put_text(const char *text, int n, char *buffer, int *size) {
  const int room = *size - 1;
  if (room < 0) return VT_OUT_OF_RANGE;
  // With `*size` 4 and `n` 5 the room is 3: three bytes and the NUL are written and VT_TEXT_CUT is
  // answered.
  const int copied = room < n ? room : n;
  std::memcpy(buffer, text, static_cast<size_t>(copied));
  buffer[copied] = '\0';
  *size = copied;
  return copied < n ? VT_TEXT_CUT : VT_OK;
}
