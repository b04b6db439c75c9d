// Packing buffers: aligned and byte-packed reservations, texts in and
// out, and blocks that do not hold what they claim.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// Aligned to 4 because a pack without NVC_PACK_BYTES refuses a base that is not.
struct Block {
  alignas(4) char bytes[64] = {};
};

TEST(NvcPack, ReservationsKeepAlignmentAndNeverPassTheSize) {
  struct Case {
    int flags, n1, n2;
    int offset2, used;
  };
  // Without flags each reservation is rounded up to 4: 3 takes 4, so 5 starts at 4 and takes 8,
  // which makes 12 used. Byte-packed, the same two take 3 + 5 = 8.
  const Case cases[] = {
      {0, 3, 5, 4, 12},
      {NVC_PACK_BYTES, 3, 5, 3, 8},
      {0, 4, 4, 4, 8},
      {0, 60, 2, 60, 64},
  };
  for (const Case &c : cases) {
    Block block;
    NvcPack *pack = nvc_pack_new(c.flags, 0, block.bytes, 64);
    ASSERT_NE(nullptr, pack);
    int offset = -2;
    EXPECT_EQ(block.bytes, nvc_pack_reserve(pack, c.n1, &offset));
    EXPECT_EQ(0, offset);
    EXPECT_EQ(block.bytes + c.offset2, nvc_pack_reserve(pack, c.n2, &offset));
    EXPECT_EQ(c.offset2, offset);
    EXPECT_EQ(c.used, pack->used) << c.n1 << " " << c.n2;
    nvc_pack_free(pack);
  }
  // The filler stops at the end of the block.
  Block block;
  // 62 would round up to 64, but the use is capped at the size, 63.
  NvcPack *pack = nvc_pack_new(0, 0, block.bytes, 63);
  int offset = 0;
  EXPECT_NE(nullptr, nvc_pack_reserve(pack, 62, &offset));
  EXPECT_EQ(63, pack->used);
  nvc_pack_free(pack);
  pack = nvc_pack_new(0, 0, block.bytes, 8);
  errno = 0;
  EXPECT_EQ(nullptr, nvc_pack_reserve(pack, 9, &offset));
  // A refused reservation also overwrites the offset, with -1, so no earlier offset is left to be
  // mistaken for a new one.
  EXPECT_EQ(-1, offset);
  EXPECT_EQ(ENOMEM, errno);
  EXPECT_EQ(nullptr, nvc_pack_reserve(pack, 0, &offset));
  nvc_pack_free(pack);
  // An aligned pack needs an aligned base.
  EXPECT_EQ(nullptr, nvc_pack_new(0, 0, block.bytes + 1, 8));
  pack = nvc_pack_new(NVC_PACK_BYTES, 0, block.bytes + 1, 8);
  EXPECT_NE(nullptr, pack);
  nvc_pack_free(pack);
}

TEST(NvcPack, TextsGoInAndComeBack) {
  Block block;
  NvcPack *out = nvc_pack_new(0, 0, block.bytes, 64);
  int offsets[3], lengths[3];
  ASSERT_EQ(0, nvc_pack_put_string(out, "server", &offsets[0], &lengths[0]));
  ASSERT_EQ(0, nvc_pack_put_string(out, nullptr, &offsets[1], &lengths[1]));
  ASSERT_EQ(0, nvc_pack_put_string(out, "", &offsets[2], &lengths[2]));
  // The lengths count the terminator, so an empty text (1) stays distinct from a null one (0).
  EXPECT_EQ(7, lengths[0]);
  EXPECT_EQ(0, lengths[1]);
  EXPECT_EQ(1, lengths[2]);
  int used = out->used;
  // Freeing the pack leaves the block alone: the test owns it, and the texts are read back from it
  // below.
  nvc_pack_free(out);
  // Read back in order, consuming.
  NvcPack *in = nvc_pack_new(0, 0, block.bytes, 64);
  int length = 0;
  char *text = nvc_pack_get_string(in, 0, &length, 1);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("server", text);
  EXPECT_EQ(7, length);
  mem_free_and_null(&text);
  EXPECT_EQ(offsets[1], in->used);
  // The null text gives no string but is still consumed; otherwise the next read would not reach
  // the empty one.
  EXPECT_EQ(nullptr, nvc_pack_get_string(in, in->used, &length, 1));
  text = nvc_pack_get_string(in, in->used, &length, 1);
  ASSERT_NE(nullptr, text);
  EXPECT_STREQ("", text);
  mem_free_and_null(&text);
  EXPECT_EQ(used, in->used);
  EXPECT_EQ(nullptr, nvc_pack_get_string(in, -1, &length, 0));
  nvc_pack_free(in);
  // No room for the text.
  NvcPack *small = nvc_pack_new(0, 0, block.bytes, 8);
  EXPECT_EQ(-1, nvc_pack_put_string(small, "too long", &offsets[0], &lengths[0]));
  nvc_pack_free(small);
}

TEST(NvcPack, StoredLengthsPastTheBlockAreNoText) {
  Block block;
  // After the 4-byte length 60 bytes remain, so 1000 and 61 run past the block. 3 fits, but its
  // last byte is 'x' and not a terminator.
  const int32_t lengths[] = {1000, 61, 3};
  for (int32_t n : lengths) {
    std::memset(block.bytes, 'x', sizeof block.bytes);
    std::memcpy(block.bytes, &n, 4);
    NvcPack *pack = nvc_pack_new(0, 0, block.bytes, 64);
    int length = -5;
    EXPECT_EQ(nullptr, nvc_pack_get_string(pack, 0, &length, 0)) << n;
    EXPECT_EQ(0, length);
    // At 62 only two bytes are left, too few for the length itself.
    EXPECT_EQ(nullptr, nvc_pack_get_string(pack, 62, &length, 0));
    nvc_pack_free(pack);
  }
}

}  // namespace
