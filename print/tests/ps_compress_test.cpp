// Compressed page drawings: what the encoder writes decodes to the text
// it was given, by the tests' decoder and by Ghostscript's own filters,
// over the widths of codes and the table clears.
#include "print/ps_compress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "foundation/memory.h"
#include "testsupport/ps_expand.h"

namespace {

std::string compressed(const std::string &text) {
  int32_t length = 0;
  char *out = ps_compress(text.data(), int32_t(text.size()), &length);
  EXPECT_NE(out, nullptr);
  std::string s = out != nullptr ? std::string(out, size_t(length)) : std::string();
  mem_free_and_null(&out);
  return s;
}

std::string random_bytes(size_t n, unsigned seed, int alphabet) {
  std::mt19937 random(seed);
  std::string s(n, '\0');
  for (char &c : s) c = char(random() % unsigned(alphabet));
  return s;
}

// Texts that stop at every width of code, fill the table (a clear) many
// times, hold every byte value, or make the code that is being defined.
std::vector<std::string> cases() {
  std::string grid;
  for (int row = 0; row < 3000; row++) grid += std::to_string(row * 100) + "[(.25)]RN\n";
  return {"",
          "a",
          "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
          "abababababab",
          random_bytes(300, 1, 256),
          random_bytes(1500, 2, 256),
          random_bytes(60000, 3, 256),
          random_bytes(200000, 4, 7),
          grid};
}

TEST(PsCompress, DecodesToTheTextInLinesThatAreNoComments) {
  for (const std::string &text : cases()) {
    const std::string out = compressed(text);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.substr(out.size() - 3), "~>\n");
    EXPECT_EQ(ps_lzw_decoded(ps_ascii85_decoded(out)), text) << text.size();
    size_t line_start = 0;
    for (size_t at = 0; at < out.size(); at++) {
      if (at == line_start) {
        EXPECT_NE(out[at], '%') << "line at " << at;
      }
      if (out[at] == '\n') {
        EXPECT_LE(at - line_start, 75u);  // 72, a space and the "~>"
        line_start = at + 1;
      }
    }
  }
}

// Ghostscript reads the drawing through the filters the prolog's LZ sets
// up and goes on with the document after it.
TEST(PsCompress, GhostscriptsFiltersReadItBack) {
  for (const std::string &text : cases()) {
    char path[] = "/tmp/vorla_lzw_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE *file = fdopen(fd, "w");
    std::fputs(
        "/out (%stdout) (w) file def currentfile /ASCII85Decode filter /LZWDecode filter\n"
        "{ dup 4096 string readstring exch out exch writestring not { exit } if } loop\n",
        file);
    const std::string out = compressed(text);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fputs("pop out (<end>) writestring out flushfile\n", file);
    std::fclose(file);
    const std::string command =
        std::string("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage ") + path;
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string read;
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) read.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    std::remove(path);
    EXPECT_EQ(read, text + "<end>") << text.size();
  }
}

}  // namespace
