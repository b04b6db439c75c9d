// Memory streams (the compound-document write buffer and whole streams
// read from a compound document), pipes to shell commands, and text with
// its line ends and character sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/chartables.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/stream_impl.h"
#include "foundation/stream_text.h"
#include "foundation/tests/stream_test_util.h"

using stream_test::P;
using stream_test::read_file;
using stream_test::write_file;

namespace {

// A compound "document" for these tests: the file's text, with one stream
// per line "name=data"; writing stores the bytes plainly. A stream is read
// as the compound reader reads it: a block of exactly its size, no room
// after it, and none for an empty stream.
std::string compound_written;
// Returns 1 only when fwrite took the whole length. The copy is stored first, so compound_written
// holds what was handed over even if the write falls short.
int plain_write(FILE *file, const uint8_t *data, int32_t length) {
  compound_written.assign(reinterpret_cast<const char *>(data), static_cast<size_t>(length));
  return fwrite(data, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length);
}
// The returned string belongs to the caller and has to go back through line_release. A text
// without the header gives nullptr, meaning that it is no compound document.
void *line_open(const char *path) {
  std::string text = read_file(path);
  if (text.rfind("COMPOUND\n", 0) != 0) return nullptr;
  // Nine is the length of the header "COMPOUND" with its newline.
  return new std::string(text.substr(9));
}
uint8_t *line_read(const char *name, void *document, int32_t *size) {
  const std::string &text = *static_cast<std::string *>(document);
  const std::string key = std::string(name) + "=";
  // The key is looked for anywhere in the text, not just at the start of a line, so a stream name
  // that ends another name would match inside it.
  const size_t at = text.find(key);
  *size = 0;
  if (at == std::string::npos) return nullptr;
  const size_t start = at + key.size();
  // If no newline follows, find gives npos, and npos - start is still larger than what remains, so
  // substr takes the rest.
  const std::string data = text.substr(start, text.find('\n', start) - start);
  void *block = nullptr;
  // The size stays 0 on every failing path and is set only once a block exists, so a null result
  // never comes with a length.
  if (!mem_dup_block(data.data(), &block, data.size()) || block == nullptr) return nullptr;
  *size = static_cast<int32_t>(data.size());
  return static_cast<uint8_t *>(block);
}
void line_release(void *document) { delete static_cast<std::string *>(document); }

// A part over a line document's stream "Large=": its reads fail from
// byte `fail_from` on.
struct LinePart {
  // The part takes this over from the opener, and line_close_part releases it.
  std::string *document;
  std::string data;
  // Offset of the first byte that cannot be read, copied from line_fail_from when the part is
  // opened.
  int32_t fail_from;
};
// INT32_MAX means that no read fails. A test must change this before it opens the stream, because
// an open part keeps its own copy.
int32_t line_fail_from = INT32_MAX;
void *line_open_part(const char *name, void *document, int32_t *size) {
  *size = 0;
  int32_t length = 0;
  // Only "Large" can be opened as a part. Other names give nullptr, and the document then still
  // belongs to the caller.
  uint8_t *data = std::string(name) == "Large" ? line_read(name, document, &length) : nullptr;
  if (data == nullptr) return nullptr;
  // The bytes are copied into the part, which is why the block from line_read can be freed right
  // after.
  auto *part = new LinePart{static_cast<std::string *>(document),
                            std::string(reinterpret_cast<char *>(data), length), line_fail_from};
  mem_free_and_null(&data);
  *size = length;
  return part;
}
int line_read_part(void *part, int32_t offset, uint8_t *to, int32_t n) {
  const auto *p = static_cast<LinePart *>(part);
  // A read gives all n bytes or none: with fail_from at 150000, ten bytes from 149995 fail as a
  // whole, although the first five lie before the limit.
  if (offset + n > p->fail_from || offset + n > static_cast<int32_t>(p->data.size())) return 0;
  memcpy(to, p->data.data() + offset, static_cast<size_t>(n));
  return 1;
}
void line_close_part(void *part) {
  auto *p = static_cast<LinePart *>(part);
  // Closing the part also deletes the document, so line_release must not be called for it again.
  line_release(p->document);
  delete p;
}

class StreamKinds : public stream_test::StreamEnv {
 protected:
  // Shared by the whole test. Tests that loop dispose of it before each new stream_init, so
  // nothing of the previous pass is left open.
  StreamRecord s{};
  void SetUp() override {
    StreamEnv::SetUp();
    foundation_hooks.compound_write = plain_write;
    foundation_hooks.compound_open = line_open;
    foundation_hooks.compound_read_stream = line_read;
    foundation_hooks.compound_release = line_release;
    foundation_hooks.compound_open_part = line_open_part;
    foundation_hooks.compound_read_part = line_read_part;
    foundation_hooks.compound_close_part = line_close_part;
    // The limit is a global, so each test starts from a value under which reads succeed.
    line_fail_from = INT32_MAX;
    compound_written.clear();
  }
  void TearDown() override {
    // Disposing comes first, while the hooks and the line documents' functions are still
    // installed, because a stream left open may need them to close.
    stream_dispose(&s);
    foundation_hooks = foundation_quiet_hooks;
    line_end_setting = 0;
    charset_reset_builtin();
    StreamEnv::TearDown();
  }
  // A new compound document being written at `name`.
  void create_compound(StreamRecord *r, const std::string &name) {
    // The stream is set up as a compound one, but creating it turns it into a memory stream that
    // collects the bytes. A failing ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(stream_init(r, P(path(name)), STREAM_KIND_COMPOUND, STREAM_MODE_UPDATE), IO_OK);
    ASSERT_EQ(stream_create(r), IO_OK);
    ASSERT_EQ(r->kind, STREAM_KIND_MEMORY);
  }
  std::string read_all(StreamRecord *r) {
    std::string got;
    char buf[64];
    for (;;) {
      const int status = stream_read(r, buf, sizeof buf);
      got.append(buf, stream_byte_count);
      if (status != IO_OK) break;
    }
    return got;
  }
};

TEST_F(StreamKinds, WriteBufferGrowsInStepsAndGoesToTheFileOnClose) {
  create_compound(&s, "book.xls");
  EXPECT_EQ(memory_write_capacity(), 5120u);
  const std::string data(6000, 'x');
  ASSERT_EQ(stream_write(&s, data.data(), 6000), IO_OK);
  // 6000 bytes do not fit in the first 5120, and growing to 10240 holds them as well as the two
  // bytes written later.
  EXPECT_EQ(memory_write_capacity(), 10240u);
  EXPECT_EQ(stream_tell(&s), 6000);
  EXPECT_EQ(stream_size(&s), 0);  // writes leave the size alone
  ASSERT_EQ(stream_write(&s, "yz", 2), IO_OK);
  EXPECT_EQ(stream_close(&s), IO_OK);
  // Closing gives the buffer up, so the next compound document starts again from the first
  // capacity.
  EXPECT_EQ(memory_write_capacity(), 0u);
  EXPECT_EQ(compound_written, data + "yz");
  EXPECT_EQ(read_file(path("book.xls")), data + "yz");
}

TEST_F(StreamKinds, AFailedCompoundWriteFailsTheClose) {
  // Replaces the writer for this test only; TearDown puts the quiet hooks back.
  foundation_hooks.compound_write = [](FILE *, const uint8_t *, int32_t) { return 0; };
  create_compound(&s, "book.xls");
  ASSERT_EQ(stream_write(&s, "abc", 3), IO_OK);
  // The write above succeeds because it reaches only memory. The failure comes out here, and the
  // stream is closed and its buffer dropped all the same.
  EXPECT_EQ(stream_close(&s), IO_ERROR);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
  EXPECT_EQ(memory_write_capacity(), 0u);
}

TEST_F(StreamKinds, OnlyOneCompoundDocumentIsWrittenAtATime) {
  create_compound(&s, "one.xls");
  StreamRecord second{};
  ASSERT_EQ(stream_init(&second, P(path("two.xls")), STREAM_KIND_COMPOUND, STREAM_MODE_UPDATE),
            IO_OK);
  // The write buffer is in use by the first document, so the second is refused and must leave
  // those bytes untouched.
  EXPECT_EQ(stream_create(&second), IO_ERROR);
  EXPECT_FALSE(second.flags & STREAM_FLAG_OPEN);
  // The fixture disposes of its own record only, so the test has to do it for this local one.
  stream_dispose(&second);
  ASSERT_EQ(stream_write(&s, "abc", 3), IO_OK);  // the first goes on
  EXPECT_EQ(stream_close(&s), IO_OK);
  EXPECT_EQ(compound_written, "abc");
}

TEST_F(StreamKinds, InsertMovesTheBytesAfterIt) {
  create_compound(&s, "book.xls");
  ASSERT_EQ(stream_write(&s, "ABC", 3), IO_OK);
  // The insert turns "ABC" into "XYABC" and leaves the position right after the inserted bytes, at
  // 2 and not at the end.
  ASSERT_EQ(stream_insert(&s, 0, "XY", 2), IO_OK);
  EXPECT_EQ(stream_tell(&s), 2);
  ASSERT_EQ(stream_insert(&s, 5, nullptr, 0), IO_OK);  // nothing, from no buffer
  // Even an insert of nothing moves the position, here to offset 5.
  EXPECT_EQ(stream_tell(&s), 5);
  ASSERT_EQ(stream_insert(&s, 5, "!", 1), IO_OK);     // at the end
  // After the "!" six bytes are written, so 6 is the last offset allowed and 7 would leave a gap.
  EXPECT_EQ(stream_insert(&s, 7, "?", 1), IO_ERROR);  // past what was written
  EXPECT_EQ(stream_insert(&s, -1, "?", 1), IO_ERROR);
  const std::string big(6000, 'b');
  ASSERT_EQ(stream_insert(&s, 1, big.data(), 6000), IO_OK);  // grows the buffer
  // 6006 bytes no longer fit in 5120. The bytes after the insert position have to move along when
  // the buffer grows, as the final text shows.
  EXPECT_EQ(memory_write_capacity(), 10240u);
  EXPECT_EQ(stream_close(&s), IO_OK);
  EXPECT_EQ(compound_written, "X" + big + "YABC!");
}

TEST_F(StreamKinds, InsertRefusesOtherKinds) {
  ASSERT_EQ(stream_init(&s, P(path("plain.txt")), 0, STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(stream_create(&s), IO_OK);
  // A plain file has no memory buffer whose bytes could be moved, so the insert fails.
  EXPECT_EQ(stream_insert(&s, 0, "XY", 2), IO_ERROR);
}

TEST_F(StreamKinds, CompoundStreamIsReadWholeFromMemory) {
  write_file(path("book.xls"), "COMPOUND\nWorkbook=hello world\nOther=x\n");
  ASSERT_EQ(stream_init(&s, P("book.xls"), 0, STREAM_MODE_READ), IO_OK);  // found by search
  ASSERT_EQ(stream_open_compound(&s, P("Workbook")), IO_OK);
  EXPECT_EQ(s.kind, STREAM_KIND_MEMORY);
  EXPECT_EQ(s.mode, STREAM_MODE_READ);
  EXPECT_EQ(stream_size(&s), 11);
  char buf[8];
  ASSERT_EQ(stream_read(&s, buf, 5), IO_OK);
  EXPECT_EQ(std::string(buf, 5), "hello");
  ASSERT_EQ(stream_seek(&s, 6), IO_OK);
  // Only the five bytes of "world" are left after offset 6, so the request for eight ends with
  // IO_END and a count of 5.
  EXPECT_EQ(stream_read(&s, buf, 8), IO_END);  // cut at the size
  EXPECT_EQ(std::string(buf, stream_byte_count), "world");
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_write(&s, "x", 1), IO_ERROR);  // not the document being written
  EXPECT_EQ(stream_close(&s), IO_OK);
  // The block from line_read is given up on close, and the pointer is cleared with it.
  EXPECT_EQ(s.buffer, nullptr);
}

// A large stream comes a window at a time: reads across windows and back
// give its bytes; a window the file no longer gives fails the read with
// status 5, never as a short end.
TEST_F(StreamKinds, LargeCompoundStreamIsReadByWindows) {
  std::string large(200000, ' ');
  // Steps of 7 visit all 26 letters before repeating, so bytes taken from a wrong offset show up
  // unless the error is a multiple of 26.
  for (size_t i = 0; i < large.size(); i++) large[i] = static_cast<char>('a' + i * 7 % 26);
  write_file(path("big.xls"), "COMPOUND\nLarge=" + large + "\n");
  for (int32_t fail_from : {INT32_MAX, 150000}) {
    // Must come before stream_open_compound, since line_open_part copies the value at that moment.
    line_fail_from = fail_from;
    stream_dispose(&s);
    ASSERT_EQ(stream_init(&s, P(path("big.xls")), 0, STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(stream_open_compound(&s, P("Large")), IO_OK);
    EXPECT_EQ(stream_size(&s), 200000);
    std::string back(200000, '\0');
    const int status = stream_read(&s, back.data(), 200000);
    if (fail_from == INT32_MAX) {
      // The request equals the stream's size, so it is met in full and gives IO_OK; IO_END is for
      // a read that gets less than it asked for.
      ASSERT_EQ(status, IO_OK);
      EXPECT_EQ(back, large);
      ASSERT_EQ(stream_seek(&s, 65530), IO_OK);
      // Goes back after the whole stream was read, and the twelve bytes run across offset 65536.
      ASSERT_EQ(stream_read(&s, back.data(), 12), IO_OK);
      EXPECT_EQ(back.substr(0, 12), large.substr(65530, 12));
    } else {
      EXPECT_EQ(status, IO_ERROR);
      // Each failing part read gives nothing, so the count stays below the limit, and the bytes
      // that did arrive must still be right.
      EXPECT_LT(stream_byte_count, 150000u);
      EXPECT_EQ(back.substr(0, stream_byte_count), large.substr(0, stream_byte_count));
    }
    EXPECT_EQ(stream_close(&s), IO_OK);
    // Closing also drops the part, and with it the document.
    EXPECT_EQ(s.part, nullptr);
  }
}

TEST_F(StreamKinds, CompoundOpenFailuresAreAllStatus5) {
  write_file(path("plain.xls"), "not a compound document");
  write_file(path("book.xls"), "COMPOUND\nWorkbook=data\nEmpty=\n");
  // Each case fails at another step: no file, no header, no such stream, and a stream without
  // data. "Book=" misses "Workbook=" only because of the small b.
  struct Case {
    const char *file;
    const char *stream;
  } cases[] = {{"missing.xls", "Workbook"},
               {"plain.xls", "Workbook"},
               {"book.xls", "Book"},
               {"book.xls", "Empty"}};
  for (const Case &c : cases) {
    stream_dispose(&s);
    ASSERT_EQ(stream_init(&s, P(path(c.file)), 0, STREAM_MODE_READ), IO_OK);
    EXPECT_EQ(stream_open_compound(&s, P(c.stream)), IO_ERROR) << c.file << " " << c.stream;
    EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
    EXPECT_EQ(s.buffer, nullptr);
  }
}

TEST_F(StreamKinds, PipeReadsACommandsOutput) {
  // The doubled backslash leaves \n for the shell's printf to turn into a line end.
  ASSERT_EQ(stream_init(&s, P("printf 'one\\ntwo'"), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open_pipe(&s), IO_OK);
  EXPECT_EQ(s.kind, STREAM_KIND_PIPE);
  // A pipe's length is not known in advance, so the largest value stands in for it.
  EXPECT_EQ(stream_size(&s), INT32_MAX);
  EXPECT_EQ(stream_tell(&s), 0);
  char buf[32];
  // The command gives seven bytes for a request of 32, so the first read already reports the end.
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), "one\ntwo");
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_close(&s), IO_OK);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
}

TEST_F(StreamKinds, PipeInOddModesWritesToTheCommand) {
  const std::string out = path("out.txt");
  // Update mode is not read mode, so the pipe feeds the command's input. The single quotes keep
  // the path one word for the shell.
  ASSERT_EQ(stream_init(&s, P("cat > '" + out + "'"), 0, STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(stream_open_pipe(&s), IO_OK);
  ASSERT_EQ(stream_write(&s, "to the command", 14), IO_OK);
  EXPECT_EQ(stream_close(&s), IO_OK);  // waits for the command
  EXPECT_EQ(read_file(out), "to the command");
}

TEST_F(StreamKinds, APipeWithoutACommandIsNotStarted) {
  ASSERT_EQ(stream_init(&s, P("\x01"), 0, STREAM_MODE_READ), IO_OK);
  // A zero byte ends a C string, so the command becomes empty.
  InternalToSystemTable[1] = 0;  // the command translates to nothing
  EXPECT_EQ(stream_open_pipe(&s), IO_ERROR);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
  EXPECT_EQ(s.file, nullptr);
}

TEST_F(StreamKinds, PipeCommandIsTranslatedToTheSystemSet) {
  InternalToSystemTable[static_cast<unsigned char>('#')] = 'e';
  const std::string out = path("out.txt");
  // Left untranslated, the '#' would start a shell comment and nothing would be written; as 'e' it
  // completes "echo".
  ASSERT_EQ(stream_init(&s, P("#cho hi > '" + out + "'"), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open_pipe(&s), IO_OK);
  // The output goes to a file and not through the pipe, so the test relies on the close to wait
  // until the command has finished.
  EXPECT_EQ(stream_close(&s), IO_OK);
  EXPECT_EQ(read_file(out), "hi\n");
}

TEST_F(StreamKinds, ChannelTextMakesEveryLineEndOneCarriageReturn) {
  struct Case {
    std::string bytes;
    // Splitting after the CR means that the second read must remember it. In "a\r\nb" with 2 the
    // first read gives "a\r", and the LF starting the second adds nothing.
    int first_read;  // the text comes in two reads, split here
    std::string text;
  } cases[] = {
      {"a\r\nb\n", 5, "a\rb\r"},
      {"a\r\nb", 2, "a\rb"},  // CR ends one read, its LF starts the next
      {"a\r\rb\n\n", 6, "a\r\rb\r\r"},
      {"\n\r\n", 1, "\r\r"},
  };
  for (const Case &c : cases) {
    write_file(path("text.txt"), c.bytes);
    stream_dispose(&s);
    ASSERT_EQ(stream_init(&s, P(path("text.txt")), 0, STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(stream_open_file(&s, 0), IO_OK);
    char buf[16];
    std::string text;
    ASSERT_EQ(channel_read_text(&s, buf, c.first_read), IO_OK);
    // A NUL follows the text, so the buffer needs one byte more than the count asked for.
    EXPECT_EQ(buf[stream_byte_count], '\0');
    text.append(buf, stream_byte_count);
    // A first read that takes exactly the whole file gives IO_OK, so the end shows only here,
    // possibly with no text at all, as in the five-byte case.
    EXPECT_EQ(channel_read_text(&s, buf, 10), IO_END);
    text.append(buf, stream_byte_count);
    EXPECT_EQ(text, c.text) << c.bytes.size();
  }
}

TEST_F(StreamKinds, ChannelTextTranslatesFromTheExternalSet) {
  ExternalToInternalTable[0xE9] = 0x8E;
  write_file(path("text.txt"), "caf\xE9\n");
  ASSERT_EQ(stream_init(&s, P(path("text.txt")), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open_file(&s, 0), IO_OK);
  char buf[16];
  // The file has five bytes, fewer than the ten asked for, so the status is IO_END although the
  // text is complete.
  EXPECT_EQ(channel_read_text(&s, buf, 10), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), "caf\x8E\r");
}

TEST_F(StreamKinds, WriteTextUsesTheConfiguredLineEnd) {
  struct Case {
    int16_t setting;
    // Text in memory ends its lines with CR. Setting 1 writes CR LF, 3 keeps the CR, and 0 and 2
    // both write LF.
    std::string written;
  } cases[] = {{1, "a\r\nb"}, {3, "a\rb"}, {0, "a\nb"}, {2, "a\nb"}};
  for (const Case &c : cases) {
    line_end_setting = c.setting;
    stream_dispose(&s);
    ASSERT_EQ(stream_init(&s, P(path("out.txt")), 0, STREAM_MODE_UPDATE), IO_OK);
    ASSERT_EQ(stream_create(&s), IO_OK);
    ASSERT_EQ(stream_write_text(&s, "a\rb", 3), IO_OK);
    ASSERT_EQ(stream_close(&s), IO_OK);
    EXPECT_EQ(read_file(path("out.txt")), c.written) << c.setting;
  }
}

TEST_F(StreamKinds, WriteTextGrowsForManyLineEndsAndTranslates) {
  line_end_setting = 1;
  InternalToSystemTable[0x8E] = 0xE9;
  // Each CR becomes two bytes, so 2001 bytes of input turn into 4001, and output space sized by
  // the input would be too small.
  const std::string lines(2000, '\r');
  ASSERT_EQ(stream_init(&s, P(path("out.txt")), 0, STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(stream_create(&s), IO_OK);
  // The joined string is a temporary that lives until the end of this statement, long enough for
  // the call.
  ASSERT_EQ(stream_write_text(&s, (lines + "\x8E").data(), 2001), IO_OK);
  ASSERT_EQ(stream_close(&s), IO_OK);
  std::string expected;
  for (int i = 0; i < 2000; i++) expected += "\r\n";
  EXPECT_EQ(read_file(path("out.txt")), expected + "\xE9");
}

}  // namespace
