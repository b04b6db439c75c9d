// The line reader on real files: every kind of line end, also mixed, a CR
// LF pair split by a refill, Ctrl-Z in CR LF files only, lines longer than
// the buffer, text with a NUL byte, rewinding, an interrupt key, and random
// and mutated text checked against a plain model of the line rules.
#include "foundation/text_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/tests/pstr_util.h"

namespace {

struct ReadResult {
  std::vector<std::string> lines;
  std::vector<uint32_t> counts;  // stream_byte_count after each line
  int last_line_status = -1;     // stream_status on the last line's return
  int end_status = -1;           // stream_status of the final null
  bool crlf_seen = false;
};

class TextReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!path_.empty()) unlink(path_.c_str());
    foundation_hooks = foundation_quiet_hooks;
    pending_error = PendingError{};
  }

  // Writes `content` to a fresh file and opens a reader on it.
  void open(const std::string &content) {
    char path[] = "/tmp/vorla_lines_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
    close(fd);
    path_ = path;
    reader_ = TextReader{};
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(stream_init(&reader_.stream, to_pstr(path, name), 3, STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(textreader_open(&reader_), 1);
  }

  ReadResult read_all() {
    ReadResult r;
    while (char *line = textreader_next_line(&reader_)) {
      r.lines.emplace_back(line);
      r.counts.push_back(stream_byte_count);
      r.last_line_status = stream_status;
    }
    r.end_status = stream_status;
    r.crlf_seen = textreader_crlf_seen;
    return r;
  }

  ReadResult lines_of(const std::string &content) {
    open(content);
    ReadResult r = read_all();
    textreader_close(&reader_);
    return r;
  }

  std::string path_;
  TextReader reader_{};
};

using Lines = std::vector<std::string>;

TEST_F(TextReaderTest, MixedLineEndsSplitAndTheLastLineEndsWithStatus3) {
  const ReadResult r = lines_of("a\r\nb\rc\nd");
  EXPECT_EQ(r.lines, (Lines{"a", "b", "c", "d"}));
  EXPECT_TRUE(r.crlf_seen);
  EXPECT_EQ(r.last_line_status, IO_END);
  EXPECT_EQ(r.counts, (std::vector<uint32_t>{2, 2, 2, 1}));  // the last has no terminator
  EXPECT_EQ(r.end_status, IO_END);
}

TEST_F(TextReaderTest, LineEndKinds) {
  struct Case {
    const char *content;
    Lines lines;
    bool crlf;
  } cases[] = {
      {"x\ny\n", {"x", "y"}, false},     {"x\ry\r", {"x", "y"}, false},
      {"x\r\ny\r\n", {"x", "y"}, true},  {"\n\r\n\r", {"", "", ""}, true},
      {"x\n\ry", {"x", "", "y"}, false},  // LF then CR are two ends
  };
  for (const Case &c : cases) {
    const ReadResult r = lines_of(c.content);
    EXPECT_EQ(r.lines, c.lines) << c.content;
    EXPECT_EQ(r.crlf_seen, c.crlf) << c.content;
  }
}

TEST_F(TextReaderTest, ACrLfPairSplitByARefillIsOneLineEnd) {
  const std::string first(TEXTREADER_FIRST_CAPACITY - 1, 'x');
  const ReadResult r = lines_of(first + "\r\ny");
  EXPECT_EQ(r.lines, (Lines{first, "y"}));
  EXPECT_TRUE(r.crlf_seen);
}

TEST_F(TextReaderTest, ACrLastInTheFileEndsItsLine) {
  const std::string first(TEXTREADER_FIRST_CAPACITY - 1, 'x');
  EXPECT_EQ(lines_of(first + "\r").lines, (Lines{first}));
  EXPECT_EQ(lines_of(std::string(TEXTREADER_FIRST_CAPACITY, 'y')).lines,
            (Lines{std::string(TEXTREADER_FIRST_CAPACITY, 'y')}));
}

TEST_F(TextReaderTest, CtrlZEndsOnlyACrLfFile) {
  EXPECT_EQ(lines_of("a\r\nb\x1a"
                     "c\r\nd")
                .lines,
            (Lines{"a", "b"}));
  EXPECT_EQ(lines_of("a\r\n\x1a").lines, (Lines{"a"}));
  EXPECT_EQ(lines_of("a\nb\x1a"
                     "c\nd")
                .lines,
            (Lines{"a",
                   "b\x1a"
                   "c",
                   "d"}));
}

TEST_F(TextReaderTest, LongLinesComeWhole) {
  const std::string longer(20000, 'q');
  const std::string longest(70000, 'w');
  const ReadResult r = lines_of("s\n" + longer + "\n" + longest + "\r\nt");
  EXPECT_EQ(r.lines, (Lines{"s", longer, longest, "t"}));
  EXPECT_EQ(r.counts[1], 20001u);
}

TEST_F(TextReaderTest, ANulByteEndsReadingWithStatus9) {
  const ReadResult r = lines_of(std::string("a\nb\0c\nd\n", 8));
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.end_status, TEXTREADER_NOT_TEXT);
}

TEST_F(TextReaderTest, AnEmptyFileGivesNullAndStatus3AtOnce) {
  const ReadResult r = lines_of("");
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.end_status, IO_END);
  EXPECT_EQ(stream_byte_count, 0u);
}

TEST_F(TextReaderTest, RewindReadsAgainAndClearsTheMark) {
  open("a\r\nb\n");
  EXPECT_EQ(read_all().lines, (Lines{"a", "b"}));
  EXPECT_TRUE(textreader_crlf_seen);
  EXPECT_TRUE(textreader_rewind(&reader_));
  EXPECT_FALSE(textreader_crlf_seen);
  EXPECT_EQ(read_all().lines, (Lines{"a", "b"}));
  textreader_close(&reader_);
  EXPECT_FALSE(textreader_crlf_seen);
}

TEST_F(TextReaderTest, AnInterruptKeyStopsWithError1272) {
  open("a\nb\n");
  foundation_hooks.poll_interrupt = [] { return true; };
  EXPECT_EQ(textreader_next_line(&reader_), nullptr);
  EXPECT_EQ(stream_status, IO_ERROR);
  EXPECT_EQ(pending_error.pending_code, ERR_INTERRUPTED);
  foundation_hooks.poll_interrupt = foundation_quiet_hooks.poll_interrupt;
  EXPECT_STREQ(textreader_next_line(&reader_), "a");
  textreader_close(&reader_);
}

TEST_F(TextReaderTest, AMissingFileDoesNotOpen) {
  TextReader reader{};
  LenString name[PSTR_MAX_LEN + 2];
  ASSERT_EQ(
      stream_init(&reader.stream, to_pstr("/nonexistent/vorla/x.txt", name), 3, STREAM_MODE_READ),
      IO_OK);
  EXPECT_EQ(textreader_open(&reader), 0);
  EXPECT_EQ(reader.buffer, nullptr);
  EXPECT_NE(stream_status, IO_OK);
}

// The lines the rules give, read in one pass.
Lines model_lines(const std::string &text) {
  Lines lines;
  std::string line;
  bool crlf = false;
  size_t i = 0;
  for (; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        crlf = true;
        i++;
      }
      lines.push_back(line);
      line.clear();
    } else if (c == '\x1a' && crlf) {
      break;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Random texts over the bytes that matter, some longer than the buffer,
// then the same texts with NUL bytes put in: no crash, no read past the
// buffer (the sanitizers watch), the lines the rules give.
TEST_F(TextReaderTest, RandomAndMutatedTextFollowsTheRules) {
  std::mt19937 rng(20);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', ' ', '\t', '\xff'};
  for (int round = 0; round < 60; round++) {
    const size_t size = round % 10 == 0 ? 9000 + rng() % 20000 : rng() % 300;
    std::string text;
    for (size_t i = 0; i < size; i++) text += alphabet[rng() % sizeof alphabet];
    ReadResult r = lines_of(text);
    EXPECT_EQ(r.lines, model_lines(text)) << "round " << round;
    EXPECT_EQ(r.end_status, IO_END);
    if (text.empty()) continue;
    text[rng() % text.size()] = '\0';
    r = lines_of(text);
    EXPECT_TRUE(r.end_status == TEXTREADER_NOT_TEXT || r.end_status == IO_END);
  }
}

}  // namespace
