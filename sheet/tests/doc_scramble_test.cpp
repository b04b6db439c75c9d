/*
 * Checks a transform that changes a byte buffer in place and is driven by two globals:
 * doc_scramble_mode switches it on, and doc_scramble_count carries the stream position from one
 * call to the next. The fixture starts each test switched on at position 0, and a test sets the
 * counter back to 0 wherever a stream has to start again.
 */
#include "sheet/doc_scramble.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Sets the mode and counter for a test and puts the defaults back.
class DocScrambleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_scramble_mode = 1;
    doc_scramble_count = 0;
  }
  void TearDown() override {
    doc_scramble_mode = 0;
    doc_scramble_count = 0;
  }
};

std::vector<uint8_t> zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

TEST_F(DocScrambleTest, EachByteTakesTheKeyByteOfItsPositionPlusThePosition) {
  // Zero bytes come out as the mask itself, so the rows can name key bytes directly. At position
  // 255 the sum is 0x48 + 0xff = 0x147, of which 0x47 is kept.
  std::vector<uint8_t> bytes = zeros(260);
  doc_scramble(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The key of the file format, 9c3e71a05bf2d648.
  const uint8_t key[8] = {0x9c, 0x3e, 0x71, 0xa0, 0x5b, 0xf2, 0xd6, 0x48};
  struct {
    size_t position;
    uint8_t expect;
  } rows[] = {
      {0, 0x9c},                                  // key byte 0 plus 0
      {1, 0x3f},                                  // key byte 1 plus 1
      {8, static_cast<uint8_t>(0x9c + 8)},        // key byte 0 plus 8
      {255, static_cast<uint8_t>(key[7] + 255)},  // the sum wraps
      {256, 0x9c},                                // like position 0
      {259, static_cast<uint8_t>(key[3] + 3)},    // 259 & 0xff is 3
  };
  for (const auto &row : rows) EXPECT_EQ(bytes[row.position], row.expect) << row.position;
  EXPECT_EQ(doc_scramble_count, 260u);
}

TEST_F(DocScrambleTest, ModeZeroAndLengthZeroChangeNothing) {
  std::vector<uint8_t> bytes(16);
  std::iota(bytes.begin(), bytes.end(), 1);
  const std::vector<uint8_t> original = bytes;
  doc_scramble_mode = 0;
  doc_scramble(bytes.data(), 16);
  EXPECT_EQ(bytes, original);
  EXPECT_EQ(doc_scramble_count, 0u);
  doc_scramble_mode = 1;
  doc_scramble(bytes.data(), 0);
  EXPECT_EQ(doc_scramble_count, 0u);
}

TEST_F(DocScrambleTest, ChunksOfAnySizeGiveTheSameStreamAndTwiceRestores) {
  std::vector<uint8_t> plain(5000);
  std::iota(plain.begin(), plain.end(), 7);
  std::vector<uint8_t> whole = plain;
  doc_scramble(whole.data(), static_cast<uint32_t>(whole.size()));
  for (size_t chunk : {1u, 7u, 2048u, 3000u}) {
    SCOPED_TRACE(chunk);
    std::vector<uint8_t> pieces = plain;
    // Each chunk size needs a fresh stream, but the counter must run on between the chunks: size
    // 2048 makes calls of 2048, 2048 and 904 bytes.
    doc_scramble_count = 0;
    for (size_t at = 0; at < pieces.size(); at += chunk) {
      doc_scramble(pieces.data() + at, static_cast<uint32_t>(std::min(chunk, pieces.size() - at)));
    }
    EXPECT_EQ(pieces, whole);
  }
  // Restoring works only from the position where the scrambling began.
  doc_scramble_count = 0;
  doc_scramble(whole.data(), static_cast<uint32_t>(whole.size()));
  EXPECT_EQ(whole, plain);
}

}  // namespace
