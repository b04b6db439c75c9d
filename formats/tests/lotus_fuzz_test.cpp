// The 1-2-3 reader over damaged copies of the sound fixture files (WKS,
// WK1 and the two multi-sheet variants): whatever a read leaves, even one
// that failed part-way, is recalculated and saved; the saved copy of a
// file that opened must open again. The sanitizers watch for faults and
// leaks. VORLA_FUZZ_ROUNDS or VORLA_FUZZ_SECONDS run it longer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "formats/tests/reader_fuzz.h"

namespace {

constexpr int DEFAULT_ROUNDS = 120;
constexpr size_t BOF_BYTES = 6;  // the detection has checked them

struct Seed {
  const char *file;
  int variant;
};

const Seed kSeeds[] = {{"sheet.wks", 1}, {"sheet.wk1", 2}, {"sheets.wk3", 3}, {"sheets.wk4", 4}};

std::string seed_bytes(const Seed &seed) {
  return fuzz_read_file(std::string(VORLA_TEST_DATA_DIR) + "/foreign/lotus/" + seed.file);
}

using LotusFuzzTest = ReaderFuzzTest;

TEST_F(LotusFuzzTest, SoundFixturesOpenAndTheirSavedCopiesToo) {
  for (const Seed &seed : kSeeds) {
    SCOPED_TRACE(seed.file);
    const std::string file = seed_bytes(seed);
    ASSERT_GT(file.size(), BOF_BYTES);
    ASSERT_EQ(read(file, seed.variant), 1) << pending_error.pending_code;
    for (FuzzKind kind : {FUZZ_WK1, FUZZ_SYLK}) {
      const std::string copy = recalculate_and_save(kind);
      ASSERT_EQ(read(copy, variant_of(kind)), 1) << kind << ": " << pending_error.pending_code;
    }
  }
}

// Each round damages a seed; a file that opened is saved (one in five as
// SYLK, one in five as WKS) and the saved copy opened again; one that
// failed is recalculated and saved as it was left.
TEST_F(LotusFuzzTest, DamagedFilesOpenOrFailCleanly) {
  std::string files[std::size(kSeeds)];
  for (size_t i = 0; i < std::size(kSeeds); i++) files[i] = seed_bytes(kSeeds[i]);
  std::mt19937 random(35);
  const FuzzClock::time_point start = FuzzClock::now();
  int run = 0, opened = 0;
  for (; fuzz_goes_on(run, start, DEFAULT_ROUNDS); run++) {
    const size_t which = static_cast<size_t>(run) % std::size(kSeeds);
    const std::string damaged = fuzz_damage(files[which], BOF_BYTES, random);
    SCOPED_TRACE("round " + std::to_string(run));
    const FuzzKind kind = run % 5 == 0 ? FUZZ_SYLK : run % 5 == 1 ? FUZZ_WKS : FUZZ_WK1;
    if (fuzz_round(damaged, kSeeds[which].variant, kind)) {
      opened++;
    } else {
      EXPECT_NE(read_error_, 0);
    }
  }
  std::printf("1-2-3 fuzz: %d files run, %d opened\n", run, opened);
  EXPECT_GT(opened, 0);
}

}  // namespace
