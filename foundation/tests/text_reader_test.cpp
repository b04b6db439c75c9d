// The line reader on real files: every kind of line end, a CR LF pair
// split by a refill, lines longer than the buffer, a last line without
// its end and an empty file.
#include "foundation/text_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"

namespace {

std::vector<std::string> lines_of(const std::string &content) {
  char path[] = "/tmp/vorla_lines_XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  close(fd);
  StreamRecord s{};
  LenString name[PSTR_MAX_LEN + 2];
  EXPECT_EQ(stream_init(&s, to_pstr(path, name), 3, STREAM_MODE_READ), IO_OK);
  std::vector<std::string> lines;
  TextReader reader;
  if (stream_open(&s) == IO_OK && textreader_open(&reader, &s)) {
    while (char *line = textreader_next_line(&reader)) lines.emplace_back(line);
    EXPECT_EQ(stream_status, IO_END);
    textreader_close(&reader);
  }
  stream_dispose(&s);
  unlink(path);
  return lines;
}

TEST(TextReader, SplitsAtEveryKindOfLineEnd) {
  using V = std::vector<std::string>;
  EXPECT_EQ(lines_of("a\nb\r\nc\rd"), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(lines_of("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(lines_of("\r\n\r\n"), (V{"", ""}));
  EXPECT_EQ(lines_of(""), V{});
}

TEST(TextReader, ACrLfPairAcrossARefillIsOneLineEnd) {
  const std::string first(TEXTREADER_BUFFER_SIZE - 1, 'x');
  const auto lines = lines_of(first + "\r\nnext\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], "next");
}

TEST(TextReader, ALongLineComesInPiecesOfTheBuffer) {
  const std::string long_line(TEXTREADER_BUFFER_SIZE + 10, 'y');
  const auto lines = lines_of(long_line + "\nz");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), static_cast<size_t>(TEXTREADER_BUFFER_SIZE));
  EXPECT_EQ(lines[1], std::string(10, 'y'));
  EXPECT_EQ(lines[2], "z");
}

}  // namespace
