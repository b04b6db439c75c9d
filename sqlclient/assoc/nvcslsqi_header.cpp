// Session-layer headers: six big-endian bytes, decoded incrementally.
#include "sqlclient/assoc/nvcslsqi.h"

void sl_header_encode(const SlHeader *h, uint8_t *out) {
  out[0] = static_cast<uint8_t>(h->length >> 8);
  out[1] = static_cast<uint8_t>(h->length);
  out[2] = h->type;
  out[3] = h->flags;
  out[4] = static_cast<uint8_t>(h->size >> 8);
  out[5] = static_cast<uint8_t>(h->size);
}

int sl_header_decode(SlHeader *h, const uint8_t **data, uint32_t *n) {
  while (h->seen<SL_HEADER_SIZE && * n> 0) {
    h->bytes[h->seen++] = **data;
    ++*data;
    --*n;
  }
  if (h->seen < SL_HEADER_SIZE) return 1;
  h->length = static_cast<uint16_t>(h->bytes[0] << 8 | h->bytes[1]);
  h->type = h->bytes[2];
  h->flags = h->bytes[3];
  h->size = static_cast<uint16_t>(h->bytes[4] << 8 | h->bytes[5]);
  return 0;
}

int sl_header_from_reply(SlHeader *h, const uint8_t *data, uint32_t n, int connect_type,
                         uint32_t *drop) {
  if (n < 2) return -1;
  int code = data[0] << 8 | data[1];
  bool accepted;
  if (connect_type == 1) {
    accepted = code == 15 && n >= 4 && data[3] == 15;
  } else if (connect_type == 2 || connect_type == 4) {
    accepted = code == 15;
  } else {
    return -1;
  }
  if (accepted)
    *drop = connect_type == 1 ? 4 : connect_type == 2 ? 2 : n;
  else
    *drop = code == 15 ? 2 : 0;
  h->length = static_cast<uint16_t>(n - *drop + SL_HEADER_SIZE);
  h->type = accepted ? SL_OLD_ACCEPTED : SL_OLD_REFUSED;
  h->flags = 0;
  h->size = 0;
  h->seen = SL_HEADER_SIZE;
  return 0;
}
