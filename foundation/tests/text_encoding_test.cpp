// How a text file tells its encoding, and UTF-8 lines decoded into the
// internal character set.
#include "foundation/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs both steps of the judgement: the scan takes every byte, carrying an open sequence's count
// in `scan` from the first feed to the second, and the whole file then serves as the head searched
// for declarations.
TextEncoding encoding_of(const std::string &file) {
  Utf8Scan scan{};
  // In two pieces, the second beginning inside a sequence where there is one.
  const size_t half = file.size() / 2;
  utf8_scan_feed(&scan, reinterpret_cast<const uint8_t *>(file.data()), static_cast<long>(half));
  utf8_scan_feed(&scan, reinterpret_cast<const uint8_t *>(file.data() + half),
                 static_cast<long>(file.size() - half));
  return text_encoding_of(reinterpret_cast<const uint8_t *>(file.data()),
                          static_cast<long>(file.size()), &scan);
}

TEST(TextEncodingTest, FilesTellTheirEncoding) {
  // The byte-order mark and the UTF-8 declaration win although the lone \xe9 after them breaks the
  // scan; likewise the Latin-1 declaration wins over a valid sequence. In "\xe9t" the lead
  // announces two continuation bytes and t is none, while the cut \xc3 leaves one pending at the
  // end.
  const struct {
    const char *what;
    std::string file;
    TextEncoding encoding;
  } cases[] = {
      {"plain ASCII", "a,b\n1,2\n", TEXT_ENCODING_EXTERNAL},
      {"valid UTF-8", "caf\xc3\xa9,na\xc3\xafve\n", TEXT_ENCODING_UTF8},
      {"Latin-1", "caf\xe9,1\n", TEXT_ENCODING_EXTERNAL},
      {"Latin-1 that begins a sequence", "\xe9t\xe9\n", TEXT_ENCODING_EXTERNAL},
      {"a sequence cut at the end", "ab\xc3", TEXT_ENCODING_EXTERNAL},
      {"a byte-order mark",
       "\xef\xbb\xbf"
       "caf\xe9",
       TEXT_ENCODING_UTF8},
      {"a page declaring UTF-8", "<meta content=\"text/html; CHARSET=UTF-8\">caf\xe9",
       TEXT_ENCODING_UTF8},
      {"a page declaring Latin-1", "<meta charset=\"iso-8859-1\">caf\xc3\xa9",
       TEXT_ENCODING_EXTERNAL},
      {"a declaration cut short", "<meta charset=utf", TEXT_ENCODING_EXTERNAL},
      {"LibreOffice's SYLK", "ID;PCALCOOO32\nC;X1;Y1;K\"caf\xe9\"\n", TEXT_ENCODING_UTF8},
      {"another writer's SYLK", "ID;PWXL;N;E\nC;X1;Y1;K\"caf\xe9\"\n", TEXT_ENCODING_EXTERNAL},
  };
  for (const auto &c : cases) EXPECT_EQ(encoding_of(c.file), c.encoding) << c.what;
}

TEST(TextEncodingTest, Utf8LinesDecodeIntoTheInternalSet) {
  // For \xc3\xa9 the lead gives 3 and the follower 0x29, so 3 * 64 + 0x29 = 0xE9; the euro sign's
  // 0x20AC is above 0xFF and becomes a single "?".
  const struct {
    std::string line;
    std::string decoded;
  } cases[] = {
      {"caf\xc3\xa9", "caf\xe9"},
      {"\xe2\x82\xac"
       "uro \xf0\x9f\x98\x80!",
       "?uro ?!"},  // beyond Latin-1
      {"a\xe9"
       "b",
       "a\xe9"
       "b"},  // a byte that begins nothing
      {"cut \xc3", "cut \xc3"},
      {"", ""},
      // Leading ASCII runs of a word's length and more, and their edges.
      {"12345678\xc3\xa9", "12345678\xe9"},
      {"1234567\xc3\xa9 after the accent", "1234567\xe9 after the accent"},
      {"sixteen bytes ok caf\xc3\xa9", "sixteen bytes ok caf\xe9"},
      {"plain ASCII only, longer than a word", "plain ASCII only, longer than a word"},
  };
  for (const auto &c : cases) {
    std::string line = c.line;
    utf8_line_to_internal(line.data());
    // Decoding shortens the text but not the string's size, so the comparison goes through c_str()
    // and stops at the new NUL.
    EXPECT_EQ(std::string(line.c_str()), c.decoded) << c.line;
  }
  EXPECT_EQ(utf8_bom_length("\xef\xbb\xbfx"), 3);
  // The comparison stops at the NUL after the first byte, so a partial mark counts as none.
  EXPECT_EQ(utf8_bom_length("\xef"), 0);
}

}  // namespace
