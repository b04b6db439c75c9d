// The general byte streams: a file stream's status, seeks and size.
#include "vt/base/byte_stream.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "vt/base/status.h"

namespace {

std::string scratch_path() {
  char name[] = "/tmp/vtbytestreamXXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

TEST(VtByteStreams, AFileThatCannotBeOpenedIs1111) {
  VtFileStream missing("/nonexistent/dir/file", STREAM_MODE_READ, 0);
  EXPECT_EQ(missing.GetStatus(), VT_OPEN_FAILED);
  char buffer[4] = {1, 2, 3, 4};
  EXPECT_EQ(missing.Read(buffer, 4), VT_OPEN_FAILED);
  EXPECT_EQ(buffer[0], 0);
}

TEST(VtByteStreams, WritesSeeksAndReads) {
  const std::string path = scratch_path();
  {
    VtFileStream out(path.c_str(), STREAM_MODE_UPDATE, 0600);
    ASSERT_EQ(out.GetStatus(), 0);
    EXPECT_EQ(out.Write("abcdef", 6), 0);
    EXPECT_EQ(out.Flush(), 0);
    EXPECT_EQ(out.GetSize(), 6);
    // Origin 7 seeks from the start, 1 from here, 2 from the end.
    char c = 0;
    EXPECT_EQ(out.Seek(2, 7), 0);
    EXPECT_EQ(out.Read(&c, 1), 0);
    EXPECT_EQ(c, 'c');
    EXPECT_EQ(out.Seek(1, 1), 0);
    EXPECT_EQ(out.Read(&c, 1), 0);
    EXPECT_EQ(c, 'e');
    EXPECT_EQ(out.Seek(-6, 2), 0);
    EXPECT_EQ(out.Read(&c, 1), 0);
    EXPECT_EQ(c, 'a');
    // Reading past the end fails the stream and zeroes the buffer.
    char rest[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(out.Read(rest, 8), VT_STREAM_BAD);
    EXPECT_EQ(rest[0], 0);
    EXPECT_EQ(out.GetStatus(), VT_STREAM_BAD);
  }
  unlink(path.c_str());
}

}  // namespace
