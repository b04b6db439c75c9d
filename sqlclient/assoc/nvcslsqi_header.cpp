// Session-layer headers: six big-endian bytes, decoded incrementally.
#include <cstring>

#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"

// Writes exactly SL_HEADER_SIZE bytes, so out must have room for them.
void sl_header_encode(const SlHeader *h, uint8_t *out) {
  out[0] = static_cast<uint8_t>(h->length >> 8);
  out[1] = static_cast<uint8_t>(h->length);
  out[2] = h->type;
  out[3] = h->flags;
  out[4] = static_cast<uint8_t>(h->size >> 8);
  out[5] = static_cast<uint8_t>(h->size);
}

// Returns 1 while bytes are missing and 0 once the header is complete. h->seen keeps the progress
// between calls, so a new header needs a zeroed h, and the same h must come back until it is done.
// Bytes after the header stay in data and n.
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

// Builds a header for a reply that came without one, with drop telling how many leading bytes are
// not body. For connect_type 1, ten bytes starting 00 0F 00 0F give drop 4 and length 6 + 6 = 12.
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

int sl_first_header(const uint8_t *data, uint32_t n, SlHeader *h, uint32_t *skip) {
  *h = {};
  *skip = 0;
  const uint8_t *p = data;
  uint32_t left = n;
  // Too short to judge; first_header reads on when it gets this error with two bytes or fewer.
  if (n <= 2) return SL_EFIRST;
  if (sl_header_decode(h, &p, &left) != 0) return 1;
  // Text read as a header shows up as a huge length: "sq" gives 0x7371, which is 29553.
  if (h->length > SL_PACKET_MAX) {
    // No binary header: a plain text request, or "sq" and the header in
    // eight base-64 characters.
    static const char kService[] = "dazizar ";
    if (n >= sizeof kService - 1 && std::memcmp(data, kService, sizeof kService - 1) == 0) {
      *h = {static_cast<uint16_t>(n + SL_HEADER_SIZE > 0xFFFF ? 0xFFFF : n + SL_HEADER_SIZE),
            SL_CONNECT,
            0,
            0,
            SL_HEADER_SIZE,
            {}};
    } else {
      if (n < SL_TEXT_PREFIX) return 1;
      if (data[0] != 's' || data[1] != 'q') return SL_EFIRST;
      uint8_t bytes[SL_HEADER_SIZE];
      // Eight base-64 characters carry 48 bits, exactly the six header bytes.
      cli_base64_decode(reinterpret_cast<const char *>(data + 2), 8, bytes);
      *h = {};
      p = bytes;
      left = SL_HEADER_SIZE;
      sl_header_decode(h, &p, &left);
      *skip = SL_TEXT_PREFIX;
    }
  } else {
    *skip = SL_HEADER_SIZE;
  }
  if (h->type != SL_CONNECT || h->length <= SL_HEADER_SIZE || h->length > SL_PACKET_MAX)
    return SL_EFIRST;
  return 0;
}

// Returns how many bytes it wrote: a full header from PF_VERSION on, otherwise the old 4, 2 or 0
// byte prefix. A 20-byte packet gets length 26.
int sl_reply_prefix(const SlReply *r, uint8_t *out) {
  if (r->version >= PF_VERSION) {
    SlHeader h = {};
    h.length = static_cast<uint16_t>(r->packet_len + SL_HEADER_SIZE);
    if (r->index != 0)
      h.type = r->refused ? SL_SUB_REFUSED_TYPE : SL_SUB_ACCEPTED;
    else
      h.type = r->refused ? SL_REFUSED_TYPE : SL_ACCEPTED;
    h.flags = static_cast<uint8_t>((r->index != 0 ? r->index : r->version) & 0x7F);
    if (r->headers) h.flags |= 0x80;
    h.size = static_cast<uint16_t>(r->buffer_size);
    sl_header_encode(&h, out);
    return SL_HEADER_SIZE;
  }
  if (r->refused || r->kind == 0) return 0;
  const uint8_t prefix[4] = {0x00, 0x0F, 0x00, 0x0F};
  int n = r->kind == 1 ? 4 : 2;
  std::memcpy(out, prefix, static_cast<size_t>(n));
  return n;
}
