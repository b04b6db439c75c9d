/*
 * Turns a hand-written CollateSource into section text, reads that text into a fresh
 * LocaleContext, and fetches sort keys from the result. The text carries the character trie first,
 * then a line of counts, the directions, the elements, the sequences and the weight rows.
 * CollateContext has to build its tries before the read and derive the ctype tables after it. Its
 * destructor releases what the context gathered.
 */
#include "locale/tests/collate_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "locale/collate.h"
#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/tests/text_stream.h"
#include "locale/trie.h"
#include "locale/trie_write.h"

namespace {

std::string trie_text(ByteTrie *trie, int shared) {
  TextSink sink;
  EXPECT_EQ(gl_trie_write(sink.get(), trie, shared, gl_trie_write_hex4), 0);
  return sink.text();
}

std::string hex(const char *format, uint32_t value) {
  char out[16];
  snprintf(out, sizeof out, format, value);
  return out;
}

}  // namespace

std::string CollateSource::text() const {
  ByteTrie *trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  for (const auto &[bytes, index] : chars)
    EXPECT_EQ(gl_trie_insert(trie, reinterpret_cast<const uint8_t *>(bytes.data()),
                             int32_t(bytes.size()), &index),
              0);
  std::string out = "as_specified\n" + trie_text(trie, min_char_bytes > 1);
  gl_trie_free(trie);
  // The second number is the last valid element index, not the row count: 19 rows are written as
  // 18, so index 0 has a row too.
  out += std::to_string(code_value) + " " + std::to_string(rows.size() - 1) + " " +
         std::to_string(directions.size()) + " " + std::to_string(elements.size()) + " " +
         std::to_string(sequences.size()) + " " + std::to_string(max_weight) + "\n";
  for (int d : directions) out += hex("%04x", uint32_t(d));
  out += "\n";
  for (const auto &[index, codes] : elements) {
    out += " " + hex("%x", uint32_t(codes.size())) + hex("%04x", index);
    for (uint32_t c : codes) out += " " + hex("%08x", c);
  }
  for (const auto &codes : sequences) {
    out += " " + hex("%x", uint32_t(codes.size()));
    for (uint32_t c : codes) out += " " + hex("%08x", c);
  }
  for (const auto &row : rows)
    for (uint16_t w : row) out += " " + hex("%04x", w);
  return out + "\n";
}

CollateContext::CollateContext(const std::string &section, bool single_byte) {
  ctx.collate_growth = 4.0;
  ctx.case_growth = 1.0;
  ctx.ctype_trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  ctx.case_trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  ctx.collate_trie = gl_trie_create(2, 0, nullptr);
  uint16_t mask = 0;
  for (int b = 0; b < 256; b++) {
    uint8_t key = uint8_t(b);
    gl_trie_insert(ctx.ctype_trie, &key, 1, &mask);
  }
  TextStream in(section);
  // The result is kept, not asserted, since some tests feed sections that must give -1.
  read_result = gl_read_collate_section(in.get(), &ctx);
  ctx.single_byte = single_byte;
  ctx.code_order = ctx.code_value_collation;
  EXPECT_EQ(gl_setup_ctype_tables(&ctx), 1);
}

CollateContext::~CollateContext() {
  gl_free_collation(&ctx);
  gl_trie_free(ctx.ctype_trie);
  gl_trie_free(ctx.case_trie);
  gl_free(ctx.upper_table);
  gl_free(ctx.lower_table);
  gl_free(ctx.class_table);
}

std::string collate_key(LocaleContext *ctx, const std::string &text) {
  // A null buffer of size 0 asks for the length alone; the second call gets one byte more for the
  // terminator, which the resize drops. A negative length is clamped to 0, so the buffer is never
  // empty.
  int32_t length = ctx->strxfrm_op(ctx, nullptr, text.c_str(), 0);
  std::string key(size_t(length > 0 ? length : 0) + 1, '\0');
  EXPECT_EQ(ctx->strxfrm_op(ctx, key.data(), text.c_str(), int32_t(key.size())), length);
  key.resize(size_t(length > 0 ? length : 0));
  return key;
}

int sign_of(int value) { return (value > 0) - (value < 0); }
