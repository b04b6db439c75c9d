// Damaged workbooks opened through the open path: seeded mutations of
// real BIFF8 streams inside sound compound documents (so that the damage
// reaches the record loop, CONTINUE records and the formula decoder) and
// of the BIFF2-4 files. The open may fail; it must
// not crash, hang or read out of bounds. VORLA_FUZZ_ROUNDS sets the rounds
// per seed (150 by default).
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "docfile/open_state.h"
#include "formats/ole2/compound_document.h"
#include "formats/tests/excel_open_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

int rounds() {
  const char *text = std::getenv("VORLA_FUZZ_ROUNDS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 150;
}

Bytes read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The named stream of a compound file, empty when it cannot be read.
Bytes compound_stream(const std::string &path, const char *name) {
  CompoundFile *file = ole2_open(path.c_str(), O_RDONLY, 0);
  if (file == nullptr) return {};
  int32_t size = 0;
  uint8_t *data = ole2_read_stream(name, file, &size);
  ole2_close(file);
  Bytes out(data, data + (data != nullptr ? size : 0));
  std::free(data);
  return out;
}

// A few bytes from `from` on changed; when the whole file may change, now
// and then the file cut short.
void mutate(Bytes *b, std::mt19937 *rng, size_t from) {
  if (b->size() <= from) return;
  const int edits = 1 + static_cast<int>((*rng)() % 6);
  for (int e = 0; e < edits; e++) {
    const size_t at = from + (*rng)() % (b->size() - from);
    const uint32_t kind = (*rng)() % 4;
    (*b)[at] = kind == 0 ? 0xFF : kind == 1 ? 0 : static_cast<uint8_t>((*rng)());
  }
  if (from == 0 && (*rng)() % 12 == 0) b->resize((*rng)() % b->size());
}

class ExcelFuzzTest : public ExcelOpenTest {
 protected:
  // Opens every mutation of `seed`, written by `write`, and forgets what
  // each open left behind.
  template <typename Write>
  void open_mutations(const Bytes &seed, uint32_t salt, Write write, size_t from = 0) {
    ASSERT_FALSE(seed.empty());
    std::mt19937 rng(salt);
    const std::string path = dir_ + "/fuzz.xls";
    for (int round = 0; round < rounds(); round++) {
      Bytes b = seed;
      mutate(&b, &rng, from);
      ASSERT_TRUE(write(path, b));
      pending_error = PendingError{};
      open_workbook_quietly(path);
    }
    pending_error = PendingError{};
  }

  static void open_workbook_quietly(const std::string &path) {
    LenString name[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, name)};
    open_document(&request);
  }

  static bool write_plain(const std::string &path, const Bytes &b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
  }

  static bool write_compound(const std::string &path, const Bytes &b) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const Bytes body = b.empty() ? Bytes{0} : b;
    const int ok = ole2_write(f, body.data(), static_cast<int32_t>(body.size()));
    return std::fclose(f) == 0 && ok == 1;
  }
};

// ole-4096.xls holds its "Workbook" stream in the sectors after the
// 4096-byte header, the FAT and the directory: damage there reaches the
// BIFF8 loop with the compound document sound.
TEST_F(ExcelFuzzTest, DamagedBiff8StreamsOpenOrFailCleanly) {
  constexpr size_t STREAM_OFFSET = 3 * 4096;
  const Bytes file = read_bytes(fixture("ole-4096.xls"));
  const Bytes stream = compound_stream(fixture("ole-4096.xls"), "Workbook");
  ASSERT_GT(file.size(), STREAM_OFFSET + stream.size());
  ASSERT_TRUE(std::equal(stream.begin(), stream.end(), file.begin() + STREAM_OFFSET));
  open_mutations(file, 21, write_plain, STREAM_OFFSET);
}

// ole2_write names its stream "Book": BIFF8 streams there are read as
// BIFF5, a damage of their own kind, with CONTINUE records and shared
// formulas in them.
TEST_F(ExcelFuzzTest, DamagedBookStreamsOpenOrFailCleanly) {
  uint32_t salt = 22;
  for (const char *file : {"xlwt-names.xls", "lo97-formulas.xls"}) {
    SCOPED_TRACE(file);
    open_mutations(compound_stream(fixture(file), "Workbook"), salt++, write_compound);
  }
}

TEST_F(ExcelFuzzTest, DamagedBiff2To4FilesOpenOrFailCleanly) {
  uint32_t salt = 24;
  for (const char *file : {"biff2.xls", "biff3.xls", "biff4.xls", "biff4w.xls"}) {
    SCOPED_TRACE(file);
    open_mutations(read_bytes(fixture(file)), salt++, write_plain);
  }
}

}  // namespace
