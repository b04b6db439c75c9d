// The byte layout of a runtime bundle file, shared by its reader and its
// writer: the signature, the header's eight words, the bucket and entry
// records, and the hash that places a name in its bucket. Integers are
// little-endian whatever the machine.
#ifndef VORLA_EXTERN_BUNDLE_FORMAT_H
#define VORLA_EXTERN_BUNDLE_FORMAT_H

#include <cstdint>

#include "foundation/pstring.h"

// "VRLAKQBR0100" and four NUL bytes.
extern const uint8_t BUNDLE_SIGNATURE[16];

enum {
  BUNDLE_SIGNATURE_SIZE = 16,
  BUNDLE_HEADER_OFFSET = 16,
  BUNDLE_HEADER_SIZE = 32,
  BUNDLE_DATA_START = 48,
  BUNDLE_BUCKET_SIZE = 8,
  BUNDLE_ENTRY_SIZE = 16,
  BUNDLE_FINISHED = 10,  // header flags of a finished bundle
};

constexpr uint32_t BUNDLE_NO_MAIN = 0xFFFFFFFFu;

struct BundleHeader {
  uint32_t flags;
  uint32_t entry_count;
  uint32_t bucket_count;
  uint32_t names_size;
  uint32_t names_offset;
  uint32_t bucket_offset;
  uint32_t entry_offset;
  uint32_t main_entry;
};

// One record of the entry table, as stored.
struct BundleEntryRecord {
  uint32_t name_offset;  // from the start of the names section
  uint32_t data_offset;  // from the start of the file
  uint32_t data_size;
  uint16_t type;
  uint16_t attribute;
};

void bundle_header_put(uint8_t *bytes, const BundleHeader &header);
BundleHeader bundle_header_get(const uint8_t *bytes);
void bundle_entry_put(uint8_t *bytes, const BundleEntryRecord &entry);
BundleEntryRecord bundle_entry_get(const uint8_t *bytes);

// The 16-bit hash of a name, folded through UpperCaseTable so that names
// differing only in case share a bucket.
uint16_t bundle_hash(const LenString *name);
// The bucket of a name among `buckets` (0 when there are fewer than 2).
uint32_t bundle_bucket_of(const LenString *name, uint32_t buckets);
// The bucket count a finished bundle of `entries` entries gets.
uint32_t bundle_bucket_count(uint32_t entries);

#endif
