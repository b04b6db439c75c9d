// Whole-character input and output on real streams.
#include "locale/mbio.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "locale/gl_errors.h"
#include "locale/tests/charset_fixture.h"

namespace {

// A temporary file holding `bytes`, positioned at its start.
struct Stream {
  // The member initializer runs before the constructor body, so the file is open when the bytes
  // are written.
  FILE *file = tmpfile();
  explicit Stream(const std::string &bytes = "") {
    fwrite(bytes.data(), 1, bytes.size(), file);
    // A stream opened for update needs a repositioning between writing and reading.
    rewind(file);
  }
  ~Stream() { fclose(file); }
  // Rereads the file from the start and leaves the stream at its end, so it belongs after the last
  // write of a test.
  std::string contents() {
    fflush(file);
    rewind(file);
    std::string out;
    for (int c; (c = fgetc(file)) != EOF;) out += char(c);
    return out;
  }
};

// An in-memory source and sink for the callback functions, which get the object back through the
// untyped pointer.
struct Bytes {
  std::string text;
  size_t at = 0;
  static int read(void *self) {
    Bytes *b = static_cast<Bytes *>(self);
    // The cast keeps a 0xFF byte at 255, distinct from the -1 that signals the end.
    return b->at < b->text.size() ? (unsigned char)b->text[b->at++] : -1;
  }
  static int write(void *self, unsigned char byte) {
    Bytes *b = static_cast<Bytes *>(self);
    // Room for three bytes only, so that a test can run into a failing writer.
    if (b->text.size() >= 3) return -1;
    b->text += char(byte);
    return 0;
  }
};

TEST(MbIo, ReadsCharacters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  Stream s("a\xA4\xA2\x80");
  char buf[4];
  EXPECT_EQ(gl_fgetmbc(c, buf, s.file), 1);
  EXPECT_EQ(gl_fgetwc(c, s.file), 0xA4A2u);
  EXPECT_EQ(gl_fgetmbc(c, buf, s.file), -1);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  // The illegal byte was consumed by the failed read before, so the stream is now at its end.
  EXPECT_EQ(gl_fgetwc(c, s.file), GL_WIDE_FAILURE);
  EXPECT_EQ(c->error, GL_ERR_END_OF_STREAM);
  Stream cut("\xA4");
  EXPECT_EQ(gl_fgetwc(c, cut.file), GL_WIDE_FAILURE);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  // The same lone first byte gives a different code in each reader: gl_fgetwc reports it as
  // incomplete, gl_fgetmbc as end of stream. A second stream is needed because the first one is
  // used up.
  Stream cut2("\xA4");
  EXPECT_EQ(gl_fgetmbc(c, buf, cut2.file), -1);
  EXPECT_EQ(c->error, GL_ERR_END_OF_STREAM);
}

TEST(MbIo, ReadsLines) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  Stream s("a\xA4\xA2\nlast");
  char buf[16];
  EXPECT_EQ(gl_fgetmbs(c, buf, sizeof buf, s.file), buf);
  EXPECT_STREQ(buf, "a\xA4\xA2\n");
  // The filler shows that the failed read stores "last" but no terminator after it.
  memset(buf, 'x', sizeof buf);
  EXPECT_EQ(gl_fgetmbs(c, buf, sizeof buf, s.file), nullptr);  // no newline at the end
  EXPECT_EQ(c->error, GL_ERR_END_OF_STREAM);
  EXPECT_EQ(memcmp(buf, "lastx", 5), 0);
  Stream tight("ab\n");
  // Three bytes of text and a terminator would need a size of 4.
  EXPECT_EQ(gl_fgetmbs(c, buf, 3, tight.file), nullptr);  // no room for the terminator
  EXPECT_EQ(c->error, GL_ERR_TOO_SMALL);
  Stream wide_line("a\xA4\xA2\nb");
  GlWchar wide[8];
  EXPECT_EQ(gl_fgetws(c, wide, 8, wide_line.file), wide);
  const GlWchar expect[] = {'a', 0xA4A2, '\n', 0};
  EXPECT_EQ(memcmp(wide, expect, sizeof expect), 0);
  // The remaining b has no newline after it, so this line fails as well.
  EXPECT_EQ(gl_fgetws(c, wide, 8, wide_line.file), nullptr);
  EXPECT_EQ(c->error, GL_ERR_END_OF_STREAM);
  Stream small("abc\n");
  EXPECT_EQ(gl_fgetws(c, wide, 2, small.file), nullptr);
  EXPECT_EQ(c->error, GL_ERR_TOO_SMALL);
}

TEST(MbIo, TwoByteLinesEndAtZeroNewline) {
  auto wide2 = make_wide2_locale();
  LocaleContext *c = &wide2->ctx;
  // The explicit length is needed because the text contains zero bytes.
  Stream s(std::string("\0a\0\n\0b", 6));
  char buf[8];
  EXPECT_EQ(gl_fgetmbs(c, buf, sizeof buf, s.file), buf);
  // The terminator is a full two-byte character, and the b of the next line is not taken.
  EXPECT_EQ(memcmp(buf, "\0a\0\n\0\0", 6), 0);
}

TEST(MbIo, WritesCharacters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  Stream s;
  const char *text = "\xA4\xA2z";
  // Writes the first character only; the z does not appear in the contents checked below.
  EXPECT_EQ(gl_fputmbc(c, text, s.file), text);
  EXPECT_EQ(gl_fputwc(c, 'q', s.file), GlWchar('q'));
  EXPECT_EQ(gl_fputwc(c, 0xA400, s.file), GL_WIDE_FAILURE);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
  // The string is checked as a whole before output: the contents below show no a between q and ab.
  EXPECT_EQ(gl_fputmbs(c, "a\x80z", s.file), -1);  // nothing written
  EXPECT_EQ(gl_fputmbs(c, "ab", s.file), 0);
  const GlWchar wide[] = {0xA4A4, 'x', 0};
  EXPECT_EQ(gl_fputws(c, wide, s.file), 0);
  EXPECT_EQ(s.contents(), "\xA4\xA2qab\xA4\xA4x");
  // A stream opened for reading makes every write fail.
  FILE *read_only = fopen("/dev/null", "r");
  ASSERT_NE(read_only, nullptr);
  EXPECT_EQ(gl_fputmbs(c, "ab", read_only), -1);
  EXPECT_EQ(c->error, GL_ERR_STREAM);
  fclose(read_only);
}

TEST(MbIo, ByteReadersAndWriters) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  Bytes in{"\xA4\xA2\xA4"};
  char buf[4];
  int32_t length = -1;
  EXPECT_EQ(gl_read_mbc(c, buf, Bytes::read, &in, &length), 0);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(gl_read_mbc(c, buf, Bytes::read, &in, &length), -1);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  // The length tells how many bytes were read even on failure, here the lone first byte.
  EXPECT_EQ(length, 1);
  EXPECT_EQ(gl_read_mbc(c, buf, Bytes::read, &in, &length), -1);
  EXPECT_EQ(c->error, GL_ERR_END_OF_STREAM);
  Bytes out;
  int32_t count = -1;
  EXPECT_EQ(gl_put_mbc(c, "\xA4\xA2", -1, Bytes::write, &out, &count), 0);
  EXPECT_EQ(count, 2);
  // With -1 the text ends at its terminator, so an empty string writes nothing, while the explicit
  // length of 1 below writes the NUL itself. That third byte fills the writer.
  EXPECT_EQ(gl_put_mbc(c, "", -1, Bytes::write, &out, &count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(gl_put_mbc_n(c, "", 1, Bytes::write, &out, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out.text, std::string("\xA4\xA2\0", 3));
  EXPECT_EQ(gl_put_mbc(c, "a", -1, Bytes::write, &out, &count), -1);  // the writer is full
  EXPECT_EQ(c->error, GL_ERR_STREAM);
  // A length of 0 holds no whole character, and this is reported instead of the full writer.
  EXPECT_EQ(gl_put_mbc(c, "a", 0, Bytes::write, &out, &count), -1);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
}

TEST(MbIo, FindsCharacterStarts) {
  auto euc = make_euc_locale();
  LocaleContext *c = &euc->ctx;
  const char *text = "a\xA4\xA2z";
  int32_t length = -1;
  // The result is the offset of the character that contains the pointer: the byte at 2 belongs to
  // the character starting at 1.
  EXPECT_EQ(gl_mb_char_start(c, text, text + 2, &length), 1);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(gl_mb_char_start(c, text, text, &length), 0);
  EXPECT_EQ(length, 1);
  // A pointer before the start of the text fails and sets the length to 0.
  EXPECT_EQ(gl_mb_char_start(c, text + 1, text, &length), -1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  const char *ended = "a\0b";
  EXPECT_EQ(gl_mb_char_start(c, ended, ended + 2, &length), -1);  // past the string's end
  EXPECT_EQ(c->error, GL_ERR_INCOMPLETE);
  const char *bad = "a\x80";
  EXPECT_EQ(gl_mb_char_start(c, bad, bad + 1, &length), -1);
  EXPECT_EQ(c->error, GL_ERR_ILLEGAL_CHAR);
}

}  // namespace
