// The GIF decoder on random and mutated GIFs: whatever the damage, it
// ends without a crash or an out-of-bounds access (the sanitizers watch),
// calls end image exactly once for a begun image, names only rows of the
// image, each once, and calls an image complete only with every row.
// VORLA_FUZZ_ROUNDS=n runs a longer fuzz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>

#include "foundation/tests/gif_fixture.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using gif_test::Bytes;
using gif_test::Decoded;

int rounds() { return fuzz_rounds(150); }

// Valid GIFs of several kinds to mutate.
std::vector<Bytes> seeds() {
  std::vector<Bytes> out;
  out.push_back(gif_test::encode(gif_test::random_image(40, 30, 256, 1)));
  out.push_back(gif_test::encode(gif_test::random_image(64, 9, 2, 2, true)));
  out.push_back(gif_test::encode(gif_test::random_image(300, 40, 1, 3)));
  gif_test::Handmade interlaced;
  interlaced.width = 7;
  interlaced.height = 11;
  interlaced.interlaced = true;
  interlaced.local_table = true;
  interlaced.table = {0, 0, 0, 9, 9, 9, 50, 50, 50, 99, 99, 99};
  interlaced.codes = gif_test::literal_codes(Bytes(60, 3), 2);
  out.push_back(interlaced.bytes());
  return out;
}

Bytes mutate(Bytes bytes, std::mt19937 &random) {
  const int changes = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < changes && !bytes.empty(); i++) {
    const size_t at = random() % bytes.size();
    switch (random() % 5) {
      case 0:
        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        break;
      case 1:
        bytes[at] = static_cast<uint8_t>(random());
        break;
      case 2:
        bytes.resize(at);
        break;
      case 3:
        bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
        break;
      default:
        bytes.erase(bytes.begin() + static_cast<long>(at));
        break;
    }
  }
  return bytes;
}

// A random stream behind a header the decoder accepts.
Bytes random_gif(std::mt19937 &random) {
  Bytes bytes = {'G',
                 'I',
                 'F',
                 '8',
                 '9',
                 'a',
                 static_cast<uint8_t>(random()),
                 0,
                 static_cast<uint8_t>(random()),
                 0,
                 static_cast<uint8_t>(random()),
                 static_cast<uint8_t>(random()),
                 0};
  const size_t length = random() % 2000;
  for (size_t i = 0; i < length; i++) bytes.push_back(static_cast<uint8_t>(random()));
  if (bytes.size() > 13 && random() % 2) bytes[13] = ',';
  return bytes;
}

void expect_sound(const Decoded &d) {
  EXPECT_TRUE(d.rows_in_range);
  EXPECT_EQ(d.end_calls, d.begun ? 1 : 0);
  if (!d.begun) {
    EXPECT_EQ(d.result, 0);
  }
  std::set<int32_t> rows(d.rows.begin(), d.rows.end());
  EXPECT_EQ(rows.size(), d.rows.size()) << "a row came twice";
  if (d.failed == 0 && d.image.width > 0) {
    EXPECT_EQ(d.rows.size(), static_cast<size_t>(d.image.height)) << "complete without every row";
  }
}

TEST(GifFuzz, DamagedGifsEndSoundly) {
  std::mt19937 random(2026);
  const std::vector<Bytes> originals = seeds();
  for (int round = 0; round < rounds(); round++) {
    for (const Bytes &seed : originals) {
      const Bytes damaged = mutate(seed, random);
      expect_sound(gif_test::decode(damaged));
      expect_sound(gif_test::decode_fed(damaged, 1 + random() % 300));
      if (testing::Test::HasFailure()) return;
    }
    expect_sound(gif_test::decode(random_gif(random)));
  }
}

}  // namespace
