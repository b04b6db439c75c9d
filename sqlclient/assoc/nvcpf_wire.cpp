// Wire fields of the connection packets, each checked against the room.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcpf.h"

namespace {

// The room is found by subtraction, since p->pos + n could overflow for a huge n. Testing pos <=
// len first keeps the difference from going negative, and a negative n never fits.
bool fits(const PfPacket *p, int n) { return n >= 0 && p->pos <= p->len && n <= p->len - p->pos; }

}  // namespace

int pf_put_u16(PfPacket *p, uint32_t v) {
  if (!fits(p, 2)) return PF_EBAD;
  p->data[p->pos++] = static_cast<uint8_t>(v >> 8);
  p->data[p->pos++] = static_cast<uint8_t>(v);
  return 0;
}

int pf_put_u32(PfPacket *p, uint32_t v) {
  if (!fits(p, 4)) return PF_EBAD;
  // Highest byte first: 0x01020304 is written as 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8) p->data[p->pos++] = static_cast<uint8_t>(v >> shift);
  return 0;
}

int pf_put_bytes(PfPacket *p, const void *bytes, int n) {
  if (!fits(p, n)) return PF_EBAD;
  if (n > 0) std::memcpy(p->data + p->pos, bytes, static_cast<size_t>(n));
  p->pos += n;
  return 0;
}

int pf_put_string(PfPacket *p, const char *s) {
  // A null string is a bare length of 0, which pf_get_string reads back as null.
  if (s == nullptr) return pf_put_u16(p, 0);
  // The length counts the closing NUL, so "ab" goes out as 00 03 61 62 00 and an empty string,
  // with length 1, stays distinct from null. The limit keeps bit 0x8000 clear, because the reader
  // takes a length with that bit as no string.
  size_t n = std::strlen(s) + 1;
  if (n > 0x7FFF) return PF_EBAD;
  int code = pf_put_u16(p, static_cast<uint32_t>(n));
  return code != 0 ? code : pf_put_bytes(p, s, static_cast<int>(n));
}

int pf_put_tag(PfPacket *p, char tag) {
  const uint8_t bytes[2] = {0, static_cast<uint8_t>(tag)};
  return pf_put_bytes(p, bytes, 2);
}

int pf_get_u16(PfPacket *p, uint16_t *v) {
  if (!fits(p, 2)) return PF_EBAD;
  *v = static_cast<uint16_t>(p->data[p->pos] << 8 | p->data[p->pos + 1]);
  p->pos += 2;
  return 0;
}

int pf_get_u32(PfPacket *p, uint32_t *v) {
  if (!fits(p, 4)) return PF_EBAD;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | p->data[p->pos++];
  *v = value;
  return 0;
}

int pf_get_bytes(PfPacket *p, void *bytes, int n) {
  if (!fits(p, n)) return PF_EBAD;
  if (n > 0) std::memcpy(bytes, p->data + p->pos, static_cast<size_t>(n));
  p->pos += n;
  return 0;
}

int pf_get_string(PfPacket *p, char **s) {
  *s = nullptr;
  uint16_t n = 0;
  int code = pf_get_u16(p, &n);
  // Length 0 or one with the top bit set succeeds with *s null, and only the two length bytes are
  // consumed.
  if (code != 0 || n == 0 || (n & 0x8000) != 0) return code;
  if (!fits(p, n)) return PF_EBAD;
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(n));
  if (text == nullptr) return PF_ENOMEM;
  std::memcpy(text, p->data + p->pos, n);
  // Overwrites the last byte received, so the text ends inside its block even if the peer sent no
  // NUL. The caller owns the block.
  text[n - 1] = '\0';
  p->pos += n;
  *s = text;
  return 0;
}
