// Detection of random and mutated files: short heads, mutated signatures
// and BOF records, a native file cut or mutated anywhere. Each opens or
// fails cleanly and leaves no half-read document (the sanitizers watch).
// VORLA_FUZZ_SECONDS runs it longer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "docfile/detect_file_type.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"

namespace {

// When VORLA_FUZZ_SECONDS is set, the round count is ignored. The clock is read only between
// rounds, so the last one may overrun, and text that atol reads as 0 runs no round at all.
bool fuzz_goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string read_all(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DetectFuzzTest : public OpenFilesTest {};

TEST_F(DetectFuzzTest, RandomAndMutatedFilesFailCleanly) {
  // The explicit lengths keep the zero bytes, where a plain C string would end.
  const std::string seeds[] = {
      read_all(write_native("seed.vpd")),
      std::string("VRLAVLSC0300\0\0\0\0\0", 17),
      std::string("\x09\x08\x08\x00\x00\x00\x00\x00", 8),
      std::string("\x00\x00\x02\x00\x06\x04", 6),
      "TABLE\n0,1\n",
      "ID;P\n",
  };
  std::mt19937 random(12345);
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; fuzz_goes_on(round, 300, start); round++) {
    std::string bytes = seeds[random() % std::size(seeds)];
    const int edits = 1 + static_cast<int>(random() % 4);
    // A cut to length 0 ends the edits, since the modulo below needs a nonzero size; the empty
    // file is still tested.
    for (int e = 0; e < edits && !bytes.empty(); e++) {
      switch (random() % 3) {
        case 0:
          bytes[random() % bytes.size()] = static_cast<char>(random());
          break;
        case 1:
          // The + 1 lets the new length be anything from 0 to the full size.
          bytes.resize(random() % (bytes.size() + 1));
          break;
        default:
          bytes.insert(random() % (bytes.size() + 1), 1, static_cast<char>(random()));
      }
    }
    const std::string path = write_file("f" + std::to_string(round % 7), bytes);
    LenString buf[PSTR_MAX_LEN + 2];
    pending_error = PendingError{};
    OpenRequest request;
    // Pass 2 opens a document for its values, without a worksheet window, so it can be freed below
    // directly.
    const int result = detect_file_type(to_pstr(path, buf), 2, &request);
    ASSERT_TRUE(result == DETECT_READ || result == DETECT_FAILED) << round;
    if (result == DETECT_FAILED) {
      ASSERT_EQ(documents_open(), 0) << round;
    }
    while (doc_list != nullptr && documents_open() > 0) doc_free(doc_list, 1);
  }
}

}  // namespace
