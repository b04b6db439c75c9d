// Packing buffers: records flattened into a byte block in host byte
// order, for another process of this program.
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Each stored text starts with its int32 length, copied by memcpy because a byte-packed offset
// need not be aligned.
constexpr int kLengthSize = 4;

bool aligned(const NvcPack *pack) { return (pack->flags & NVC_PACK_BYTES) == 0; }

}  // namespace

NvcPack *nvc_pack_new(int flags, int pool, char *base, int size) {
  if (base == nullptr || size < 0) return nullptr;
  // Alignment is worked out on offsets alone, so multiples of 4 are aligned addresses only when
  // the base is.
  if ((flags & NVC_PACK_BYTES) == 0 && reinterpret_cast<uintptr_t>(base) % 4 != 0) return nullptr;
  auto *pack = static_cast<NvcPack *>(mem_alloc_zero_quiet(sizeof(NvcPack)));
  if (pack == nullptr) return nullptr;
  *pack = {flags, pool, base, size, 0};
  return pack;
}

// Frees the descriptor only; the block at base stays with the caller.
void nvc_pack_free(NvcPack *pack) { mem_free_and_null(&pack); }

char *nvc_pack_reserve(NvcPack *pack, int n, int *offset) {
  *offset = -1;
  if (pack == nullptr || n <= 0) {
    errno = EINVAL;
    return nullptr;
  }
  // Comparing with the room left avoids the overflow that used + n could meet for a large n.
  if (n > pack->size - pack->used) {
    errno = ENOMEM;
    return nullptr;
  }
  *offset = pack->used;
  char *at = pack->base + pack->used;
  pack->used += n;
  if (aligned(pack)) {
    // In an aligned pack, 6 bytes at offset 0 bring used to 6, and a filler of 2 moves it to 8. In
    // a block of 7 the filler does not fit, so used stops at 7, the size.
    int filler = (4 - pack->used % 4) % 4;
    pack->used = filler > pack->size - pack->used ? pack->size : pack->used + filler;
  }
  return at;
}

int nvc_pack_put_string(NvcPack *pack, const char *text, int *offset, int *length) {
  // A null text stores length 0 and no bytes, while an empty one stores length 1 and its NUL, so
  // the two stay distinct. "ab" takes 4 + 3 bytes.
  int32_t n = text != nullptr ? cli_strlen(text) + 1 : 0;
  char *at = nvc_pack_reserve(pack, kLengthSize + n, offset);
  *length = n;
  if (at == nullptr) return -1;
  std::memcpy(at, &n, kLengthSize);
  if (n > 0) std::memcpy(at + kLengthSize, text, static_cast<size_t>(n));
  return 0;
}

char *nvc_pack_get_string(NvcPack *pack, int offset, int *length, int consume) {
  *length = 0;
  if (pack == nullptr || offset < 0 || offset > pack->size - kLengthSize) return nullptr;
  int32_t n = 0;
  std::memcpy(&n, pack->base + offset, kLengthSize);
  // A length that runs past the block, or a text without its NUL, is
  // not a stored text.
  bool valid = n > 0 && n <= pack->size - offset - kLengthSize &&
               pack->base[offset + kLengthSize + n - 1] == '\0';
  // Reading at any other offset leaves the cursor alone. At the cursor, a stored null still passes
  // its four length bytes.
  if (consume && offset == pack->used) {
    int ignored = 0;
    nvc_pack_reserve(pack, kLengthSize + (valid ? n : 0), &ignored);
  }
  if (!valid) return nullptr;
  *length = n;
  return cli_text_copy(pack->base + offset + kLengthSize);
}

int nvc_pack_put(NvcPack *pack, const void *bytes, int n) {
  int offset = 0;
  char *at = nvc_pack_reserve(pack, n, &offset);
  if (at == nullptr) return -1;
  std::memcpy(at, bytes, static_cast<size_t>(n));
  return 0;
}

// Reading advances through the same reserve call as writing, so the gets must repeat the sizes,
// order and packing flag of the puts, or the fillers no longer line up.
int nvc_pack_get(NvcPack *pack, void *bytes, int n) {
  int offset = 0;
  const char *at = nvc_pack_reserve(pack, n, &offset);
  if (at == nullptr) return -1;
  std::memcpy(bytes, at, static_cast<size_t>(n));
  return 0;
}

int nvc_pack_get_text(NvcPack *pack, char **text) {
  int before = pack->used;
  int length = 0;
  *text = nvc_pack_get_string(pack, pack->used, &length, 1);
  // The cursor's movement tells a stored null text, which moves it past the length, from the end
  // of the block, where it stays put.
  return pack->used > before ? 0 : -1;
}
