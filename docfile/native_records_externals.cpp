// External functions (record 11): the entry's data block is its
// descriptor block (module number, length L, flags byte and L - 1 more
// bytes), stored byte for byte. An entry whose flags byte has bit 7 also
// carries a typed value, kept in the block behind the descriptor and
// stored behind it: a kind byte, then two 32-bit words (kind 0), one
// 16-bit value (kind 2) or a LenString (kind 8). The reader takes a value
// exactly when the record holds bytes after the descriptor block.
#include <cstring>

#include "docfile/native_records.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"

namespace {

constexpr uint8_t TYPED_VALUE_BIT = 0x80;
constexpr uint8_t KIND_MASK = 0x7f;
// Kinds of a typed value. Stored in documents: do not renumber.
enum : uint8_t { TYPED_WORDS = 0, TYPED_SHORT = 2, TYPED_TEXT = 8 };
// Module number, length byte.
constexpr uint32_t DESCRIPTOR_HEAD_BYTES = 2;
// A body of at most this many bytes holds no entry.
constexpr uint32_t EMPTY_BODY_MAX = 3;

bool realtime_kind(int kind) {
  return kind == EXTERNAL_REALTIME_CLASS1 || kind == EXTERNAL_REALTIME_CLASS2 ||
         kind == EXTERNAL_REALTIME_OTHER;
}

// The module check: a named module of the table, or for a real-time
// function (which has none) the module count itself.
bool module_sound(const WorksheetDocument *d, uint8_t module, uint8_t flags) {
  if (module < d->module_count) return d->modules[module].name != nullptr;
  return module == d->module_count && realtime_kind(flags & KIND_MASK);
}

// Bytes of the typed value at `value` (its kind byte first) when `n`
// bytes are there; 0 when they do not hold one value exactly.
uint32_t typed_value_bytes(const uint8_t *value, uint32_t n) {
  if (n == 0) return 0;
  uint32_t bytes = 0;
  switch (value[0]) {
    case TYPED_WORDS:
      bytes = 1 + 8;
      break;
    case TYPED_SHORT:
      bytes = 1 + 2;
      break;
    case TYPED_TEXT:
      bytes = n >= 2 ? 2u + value[1] : 0;
      break;
    default:
      return 0;
  }
  return bytes == n ? bytes : 0;
}

}  // namespace

int read_external_entry(WorksheetDocument *d, int index, BodyIn *in) {
  if (index >= d->external_count || d->externals[index].data != nullptr) return 0;
  const uint32_t body = in->left;
  if (body <= EMPTY_BODY_MAX) return body_skip_rest(in);
  uint8_t *block = nullptr;
  if (!body_get_block(in, body, &block)) return 0;
  // The module and length checks, on every load: a block that fails them
  // is dropped and the entry stays empty.
  const uint32_t descriptor = DESCRIPTOR_HEAD_BYTES + block[1];
  const uint8_t flags = block[2];
  bool keep = block[1] >= 1 && descriptor <= body && module_sound(d, block[0], flags);
  if (keep && descriptor < body) {
    keep = typed_value_bytes(block + descriptor, body - descriptor) != 0;
    block[2] = static_cast<uint8_t>(flags | TYPED_VALUE_BIT);
  } else if (keep) {
    block[2] = static_cast<uint8_t>(flags & ~TYPED_VALUE_BIT);
  }
  if (!keep) {
    mem_free_and_null(&block);
    return 1;
  }
  d->externals[index].data = block;
  return 1;
}

int write_external_entry(BodyOut *out, WorksheetDocument *d, int index) {
  const uint8_t *block = d->externals[index].data;
  if (block == nullptr) return 1;
  uint32_t length = DESCRIPTOR_HEAD_BYTES + block[1];
  if (block[2] & TYPED_VALUE_BIT) {
    const uint8_t *value = block + length;
    length += value[0] == TYPED_TEXT ? 2u + value[1] : value[0] == TYPED_SHORT ? 3u : 9u;
  }
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_EXTERNAL, length, index);
  return body_put_bytes(out, block, length);
}
