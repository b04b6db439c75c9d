// Boundaries of the association layer's byte blocks: a reservation that
// fills a block to its last byte fits, one byte more does not.
#include <gtest/gtest.h>

#include "sqlclient/assoc/nvcutil.h"

namespace {

TEST(NvcPackBoundary, AReservationEndingAtTheLastByteFits) {
  alignas(4) char bytes[16] = {};
  for (int flags : {0, int(NVC_PACK_BYTES)}) {
    NvcPack *pack = nvc_pack_new(flags, 0, bytes, 16);
    ASSERT_NE(nullptr, pack);
    int offset = -2;
    EXPECT_EQ(bytes, nvc_pack_reserve(pack, 12, &offset));
    EXPECT_EQ(bytes + 12, nvc_pack_reserve(pack, 4, &offset)) << flags;
    EXPECT_EQ(12, offset);
    EXPECT_EQ(16, pack->used);
    EXPECT_EQ(nullptr, nvc_pack_reserve(pack, 1, &offset));
    nvc_pack_free(pack);
  }
}

}  // namespace
