/*
 * Converts the header and entry records to and from bytes and picks the bucket of a name. Reader
 * and writer both go through these functions, so a change to the field order or the hash makes
 * existing bundles unreadable.
 */
#include "extern/bundle_format.h"

#include "foundation/byteorder.h"
#include "foundation/chartables.h"

const uint8_t BUNDLE_SIGNATURE[16] = {'V', 'R', 'L', 'A', 'K', 'Q', 'B', 'R',
                                      '0', '1', '0', '0', 0,   0,   0,   0};

void bundle_header_put(uint8_t *bytes, const BundleHeader &h) {
  const uint32_t words[8] = {h.flags,        h.entry_count,   h.bucket_count, h.names_size,
                             h.names_offset, h.bucket_offset, h.entry_offset, h.main_entry};
  for (int i = 0; i < 8; i++) le_put_u32(bytes + 4 * i, words[i]);
}

BundleHeader bundle_header_get(const uint8_t *b) {
  return BundleHeader{le_get_u32(b),      le_get_u32(b + 4),  le_get_u32(b + 8),
                      le_get_u32(b + 12), le_get_u32(b + 16), le_get_u32(b + 20),
                      le_get_u32(b + 24), le_get_u32(b + 28)};
}

void bundle_entry_put(uint8_t *bytes, const BundleEntryRecord &e) {
  le_put_u32(bytes, e.name_offset);
  le_put_u32(bytes + 4, e.data_offset);
  le_put_u32(bytes + 8, e.data_size);
  le_put_u16(bytes + 12, e.type);
  le_put_u16(bytes + 14, e.attribute);
}

BundleEntryRecord bundle_entry_get(const uint8_t *b) {
  return BundleEntryRecord{le_get_u32(b), le_get_u32(b + 4), le_get_u32(b + 8), le_get_u16(b + 12),
                           le_get_u16(b + 14)};
}

uint16_t bundle_hash(const LenString *name) {
  uint16_t h = 0;
  // The text is taken from its last character to its first, rotating left by one bit before each
  // XOR. For "AB": 0x42, then 0x84 ^ 0x41 = 0xC5, which is bucket 197 of 256. An empty name hashes
  // to 0.
  for (int i = name[0]; i >= 1; i--) {
    h = static_cast<uint16_t>((h << 1) | (h >> 15));
    h ^= UpperCaseTable[name[i]];
  }
  return h;
}

uint32_t bundle_bucket_of(const LenString *name, uint32_t buckets) {
  return buckets < 2 ? 0 : bundle_hash(name) % buckets;
}

uint32_t bundle_bucket_count(uint32_t entries) {
  // 31 entries get 1 bucket, 32 get 256 and 1024 get 1001; header_valid accepts no other count.
  if (entries < 32) return 1;
  return entries < 1024 ? 256 : 1001;
}
