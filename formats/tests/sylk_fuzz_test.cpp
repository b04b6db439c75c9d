// The SYLK reader, through the shared line reader, over damaged copies of
// sound files (LibreOffice's and one of every record kind): characters
// of the format changed, inserted or dropped, files cut short, and now
// and then a run of characters that makes a line longer than the line
// reader's first buffer. Whatever a read leaves, even one that failed
// part-way, is recalculated and saved; the saved copy of a file that
// opened must open again. VORLA_FUZZ_ROUNDS or VORLA_FUZZ_SECONDS run it
// longer.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formats/tests/reader_fuzz.h"
#include "foundation/text_reader.h"

namespace {

constexpr int DEFAULT_ROUNDS = 120;
constexpr size_t ID_BYTES = 4;  // "ID;P", which the detection checks

// Every record kind the reader knows, with fonts, pictures, a shared
// formula, a name, an escape and a text whose quote is left open.
const char kAllRecords[] =
    "ID;PTEST;N;E\nP;PGeneral\nP;P0.00;;(0.00)\nP;P[RED]#,##0\nP;FArial;M200;SB;L3\n"
    "P;ECourier;M240;SIU\nB;Y12;X9\nF;W1 3 12\nF;M300;R2\nF;P1;FF2R;SDM1;Y1;X1\n"
    "C;K1.5;E1+1\nC;X2;K\"a;;b\"\nC;Y2;X1;K2;ER[-1]C*2\nC;Y3;X3;S;R2;C1\n"
    "C;Y4;X1;K\"open\n;X2;K4\nNN;Nname.one;ER1C1:R2C2\nO;L;M\nF;DG2G10;E;H;G\n"
    "F;P2;SM2;Y5;X5\nC;K-3;P\nC;Y6;X4;K\x1bNAa\nC;Y7;X1;ESUM(R1C1:R6C1)\nE\n";

const char kAlphabet[] = ";\"0123456789-+:.KYXCRSPFEWNMBDLIHG[]() \x1b\n";

std::vector<std::string> seed_files() {
  std::vector<std::string> files = {kAllRecords};
  for (const char *name : {"values.slk", "formulas.slk", "wide.slk"})
    files.push_back(
        fuzz_read_file(std::string(VORLA_TEST_DATA_DIR) + "/foreign/libreoffice/" + name));
  return files;
}

// A run of one character of the format, longer than the line reader's
// first buffer, at a random place.
std::string with_long_line(const std::string &file, std::mt19937 &random) {
  std::string out = file;
  const size_t length = TEXTREADER_FIRST_CAPACITY + random() % (2 * TEXTREADER_FIRST_CAPACITY);
  const size_t at = ID_BYTES + random() % (out.size() - ID_BYTES);
  out.insert(at, length, kAlphabet[random() % (sizeof kAlphabet - 2)]);
  return out;
}

using SylkFuzzTest = ReaderFuzzTest;

TEST_F(SylkFuzzTest, SoundFilesOpenAndTheirSavedCopiesToo) {
  for (const std::string &file : seed_files()) {
    ASSERT_GT(file.size(), ID_BYTES);
    ASSERT_EQ(read(file, 0), 1) << file.substr(0, 60) << ": " << pending_error.pending_code;
    for (FuzzKind kind : {FUZZ_SYLK, FUZZ_WK1}) {
      const std::string copy = recalculate_and_save(kind);
      ASSERT_EQ(read(copy, variant_of(kind)), 1) << kind << ": " << pending_error.pending_code;
    }
  }
}

// Each round damages a seed (one in eight with a long line); a file that
// opened is saved (one in five as WK1) and the saved copy opened again;
// one that failed is recalculated and saved as it was left.
TEST_F(SylkFuzzTest, DamagedFilesOpenOrFailCleanly) {
  const std::vector<std::string> files = seed_files();
  const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
  std::mt19937 random(36);
  const FuzzClock::time_point start = FuzzClock::now();
  int run = 0, opened = 0;
  for (; fuzz_goes_on(run, start, DEFAULT_ROUNDS); run++) {
    const std::string &seed = files[static_cast<size_t>(run) % files.size()];
    std::string damaged = fuzz_damage(seed, ID_BYTES, random, alphabet);
    if (run % 8 == 7) damaged = with_long_line(damaged, random);
    SCOPED_TRACE("round " + std::to_string(run));
    opened += fuzz_round(damaged, 0, run % 5 == 0 ? FUZZ_WK1 : FUZZ_SYLK);
  }
  std::printf("SYLK fuzz: %d files run, %d opened\n", run, opened);
  EXPECT_GT(opened, 0);
}

}  // namespace
