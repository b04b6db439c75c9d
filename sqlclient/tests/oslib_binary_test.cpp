/*
 * Checks the byte forms in which integers, floating-point values and the large object header are
 * exchanged, mostly by writing a value, looking at the bytes and reading it back.
 */
#include "sqlclient/assoc/oslib_binary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(CliBinary, ReadsAndWritesBigEndianWords) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFE};
  // The word is signed: 0xFFFFFFFE reads as -2.
  EXPECT_EQ(-2, cli_get_u32_be(bytes));
  uint8_t out[4];
  cli_put_u32_be(0x01020304, out);
  EXPECT_EQ(0, std::memcmp(out, "\x01\x02\x03\x04", 4));
}

TEST(CliBinary, LargeObjectHeaderGoesFieldByFieldBigEndian) {
  CliBlobHeader header = {
      {0x0102, 0x0304}, {1, 2, 0x11223344, 4, 5, 6, 7}, {8, 9, 10, 0x10}, {11, 12, 13, 0xA1B2C3D4}};
  uint8_t wire[CLI_BLOB_HEADER_SIZE];
  cli_pack_header(&header, wire);
  EXPECT_EQ(0, std::memcmp(wire, "\x01\x02\x03\x04", 4));
  // The first two fields take 4 bytes and the next two 8, which puts 0x11223344 at offset 12.
  EXPECT_EQ(0, std::memcmp(wire + 12, "\x11\x22\x33\x44", 4));
  EXPECT_EQ(0, std::memcmp(wire + 38, "\x00\x10", 2));
  EXPECT_EQ(0, std::memcmp(wire + 52, "\xA1\xB2\xC3\xD4", 4));
  CliBlobHeader back = {};
  cli_unpack_header(wire, &back);
  EXPECT_EQ(0, std::memcmp(&header, &back, sizeof header));
}

TEST(CliBinary, FloatNullIsAllOnes) {
  uint8_t four[4], eight[8];
  int is_null = 0;
  // The null flag overrides the 1.5, and reading back gives 0 with is_null set. All ones is a NaN
  // pattern, so no ordinary number is mistaken for null.
  cli_put_float_or_null(1.5, 1, four);
  EXPECT_EQ(0, cli_get_float_or_null(four, &is_null));
  EXPECT_EQ(1, is_null);
  cli_put_float_or_null(1.5, 0, four);
  EXPECT_EQ(1.5, cli_get_float_or_null(four, &is_null));
  EXPECT_EQ(0, is_null);
  cli_put_double_or_null(0, 1, eight);
  EXPECT_EQ(0, std::memcmp(eight, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));
  cli_get_double_or_null(eight, &is_null);
  EXPECT_EQ(1, is_null);
  cli_put_double_or_null(-2.25, 0, eight);
  EXPECT_EQ(-2.25, cli_get_double_or_null(eight, &is_null));
  EXPECT_EQ(0, is_null);
  uint8_t two[2];
  cli_put_short_native(-3, two);
  int16_t value;
  // Copied back instead of compared byte by byte, since native order depends on the machine.
  std::memcpy(&value, two, 2);
  EXPECT_EQ(-3, value);
}

}  // namespace
