// Test helpers of the native file's byte streams: a scratch directory of
// real files, and streams opened on them for writing and reading.
#ifndef VORLA_DOCFILE_TESTS_DOCIO_FIXTURE_H
#define VORLA_DOCFILE_TESTS_DOCIO_FIXTURE_H

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docfile/docio.h"
#include "foundation/errors.h"
#include "foundation/stream.h"
#include "sheet/doc_scramble.h"

namespace docio_test {

using Bytes = std::vector<uint8_t>;

class DocioFiles : public ::testing::Test {
 protected:
  std::string dir;

  void SetUp() override {
    char tmpl[] = "/tmp/vldocioXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    saved_io_ = rec_io;
    pending_error = PendingError{};
  }
  void TearDown() override {
    rec_io = saved_io_;
    doc_scramble_mode = 0;
    doc_scramble_count = 0;
    pending_error = PendingError{};
    std::filesystem::remove_all(dir);
  }

  std::string path(const std::string &name) const { return dir + "/" + name; }

  // Opens `s` on the path as given: created (and truncated) for writing,
  // or for reading.
  static int open_stream(StreamRecord *s, const std::string &file, bool create) {
    LenString name[258] = {};
    name[0] = static_cast<LenString>(file.size());
    std::memcpy(name + 1, file.data(), file.size());
    if (stream_init(s, name, 0, create ? STREAM_MODE_UPDATE : STREAM_MODE_READ) != IO_OK) return 0;
    return stream_open_path(s, create) == IO_OK;
  }

  static Bytes read_all(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void write_all(const std::string &file, const Bytes &bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

 private:
  RecIoState saved_io_{};
};

}  // namespace docio_test

#endif
