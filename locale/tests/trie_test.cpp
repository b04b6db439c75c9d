// Byte tries: lookups, the text form, the writer and hostile texts.
#include "locale/trie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "locale/gl_errors.h"
#include "locale/tests/text_stream.h"
#include "locale/trie_write.h"
#include "testsupport/fuzz_rounds.h"

namespace {

// The record lookups report to: an error word and nothing else.
struct ErrorRecord {
  // A lookup stores here only when it fails, so a code stays until the test sets it back to 0.
  int32_t error = 0;
};

// The slot is an untyped address inside a value block, so the two bytes are copied out instead of
// being read through a cast pointer. It must not be null.
uint16_t value_of(const void *slot) {
  uint16_t value;
  memcpy(&value, slot, sizeof value);
  return value;
}

// The value every character of the test code set maps to.
uint16_t value_for(uint32_t wide) { return static_cast<uint16_t>(wide * 7 + 1); }

// ASCII as single bytes and two-byte characters A1A1 to FEFE, as EUC
// code sets have them.
ByteTrie *euc_trie() {
  // The value size of 2 must match the uint16_t handed to each insert, because the trie copies
  // exactly that many bytes from the address it is given.
  ByteTrie *trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  for (uint32_t b = 0; b < 0x80; b++) {
    uint8_t key = uint8_t(b);
    uint16_t value = value_for(b);
    EXPECT_EQ(gl_trie_insert(trie, &key, 1, &value), 0);
  }
  for (uint32_t first = 0xA1; first <= 0xFE; first++) {
    for (uint32_t second = 0xA1; second <= 0xFE; second++) {
      uint8_t key[2] = {uint8_t(first), uint8_t(second)};
      // The factor 7 is odd, so the mapping stays one-to-one after the cut to 16 bits and no two
      // characters share a value. A4A2 is 42146, which gives 295023 and is kept as 32879. A lookup
      // that lands on another character's slot therefore fails the comparison.
      uint16_t value = value_for(first << 8 | second);
      EXPECT_EQ(gl_trie_insert(trie, key, 2, &value), 0);
    }
  }
  return trie;
}

std::string written(ByteTrie *trie, int shared) {
  TextSink sink;
  EXPECT_EQ(gl_trie_write(sink.get(), trie, shared, gl_trie_write_hex4), 0);
  return sink.text();
}

// Reads `text` into a new two-byte trie; null when refused, with the
// trie's read error in `*error`.
ByteTrie *read_text(const std::string &text, int32_t *error, int32_t allowed = 4) {
  // The new trie has flags 0, so whether the result is in the tree or the shared form depends on
  // the text alone.
  TextStream in(text);
  ByteTrie *trie = gl_trie_create(2, 0, nullptr);
  int status = gl_trie_read(in.get(), trie, allowed, gl_trie_read_hex4);
  *error = gl_trie_error(trie);
  // The caller owns the returned trie. On refusal the trie is freed here, which is why its error
  // was copied out first.
  if (status == 0) return trie;
  gl_trie_free(trie);
  return nullptr;
}

// Single bytes go through the wide lookup and pairs through the byte walk, so both routes are
// covered. A failed ASSERT leaves only this helper, and the calling test carries on.
void expect_every_character(const ByteTrie *trie) {
  ErrorRecord record;
  for (uint32_t b = 0; b < 0x80; b++) {
    const void *slot = gl_trie_lookup_wc(&record, b, trie);
    ASSERT_NE(slot, nullptr) << b;
    EXPECT_EQ(value_of(slot), value_for(b));
  }
  for (uint32_t first = 0xA1; first <= 0xFE; first++) {
    for (uint32_t second = 0xA1; second <= 0xFE; second++) {
      uint8_t bytes[2] = {uint8_t(first), uint8_t(second)};
      int32_t length = 0;
      const void *slot = gl_trie_walk_len(bytes, trie, &length, &record);
      ASSERT_NE(slot, nullptr);
      EXPECT_EQ(length, 2);
      EXPECT_EQ(value_of(slot), value_for(first << 8 | second));
    }
  }
  EXPECT_EQ(record.error, 0);
}

TEST(LocaleTrie, LooksUpMultibyteCharacters) {
  ByteTrie *trie = euc_trie();
  ErrorRecord record;
  const uint8_t a4a2[] = {0xA4, 0xA2, 0};
  EXPECT_EQ(value_of(gl_trie_walk(a4a2, trie, &record)), value_for(0xA4A2));
  EXPECT_EQ(gl_trie_char_len(a4a2, trie, &record), 2);
  // A value above 0xFF is looked up with at least two bytes, here A4 then A2, and so reaches the
  // same slot as the byte walk.
  EXPECT_EQ(value_of(gl_trie_lookup_wc(&record, 0xA4A2, trie)), value_for(0xA4A2));
  EXPECT_EQ(record.error, 0);

  // The unbounded walk goes on from A4 to the 00 byte, which A4's child table does not hold, so
  // the character is illegal. With a count of 1 the walk stops before that byte and reports an
  // incomplete character instead.
  const uint8_t lone[] = {0xA4, 0};
  EXPECT_EQ(gl_trie_walk(lone, trie, &record), nullptr);
  EXPECT_EQ(record.error, GL_ERR_ILLEGAL_CHAR);
  record.error = 0;
  EXPECT_EQ(gl_trie_walk_n(lone, trie, 1, &record), nullptr);
  EXPECT_EQ(record.error, GL_ERR_INCOMPLETE);
  record.error = 0;
  // A count of 0 fails before any byte is read, even though the bytes would form a character.
  EXPECT_EQ(gl_trie_walk_n(a4a2, trie, 0, &record), nullptr);
  EXPECT_EQ(record.error, GL_ERR_INCOMPLETE);
  record.error = 0;
  // 0x80 lies between the single bytes and the lead bytes, so the root has no entry for it. The
  // length query turns the failed walk into 0.
  const uint8_t invalid[] = {0x80, 0};
  EXPECT_EQ(gl_trie_char_len(invalid, trie, &record), 0);
  EXPECT_EQ(record.error, GL_ERR_ILLEGAL_CHAR);
  gl_trie_free(trie);
}

TEST(LocaleTrie, WideLookupsWalkTheShortestLengthAtLeast) {
  ByteTrie *trie = euc_trie();
  ErrorRecord record;
  int32_t length = 0;
  // No terminator is needed: 0x41 ends a character at the root, so the walk returns before it
  // would look at a second byte.
  const uint8_t a[] = {0x41};
  EXPECT_NE(gl_trie_walk_n_len(a, trie, 1, &length, &record), nullptr);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(value_of(gl_trie_lookup_wc(&record, 0x41, trie)), value_for(0x41));
  // The shortest key has one byte, so 0xA4 is tried as a single byte. The walk finds a lead byte
  // and runs out of input, and the wide lookup replaces that incomplete error with an illegal one,
  // since no further bytes can follow a wide value.
  EXPECT_EQ(gl_trie_lookup_wc(&record, 0xA4, trie), nullptr);
  EXPECT_EQ(record.error, GL_ERR_ILLEGAL_CHAR);
  gl_trie_free(trie);

  // A fixed two-byte code set: 0x41 is looked up as 00 41.
  ByteTrie *wide = gl_trie_create(2, 0, nullptr);
  // This insert makes the shortest key two bytes long, and the wide lookup takes that as its least
  // depth, padding with a leading zero byte.
  const uint8_t key[] = {0x00, 0x41};
  uint16_t value = 99;
  ASSERT_EQ(gl_trie_insert(wide, key, 2, &value), 0);
  record.error = 0;
  EXPECT_EQ(value_of(gl_trie_lookup_wc(&record, 0x41, wide)), 99);
  EXPECT_EQ(record.error, 0);
  gl_trie_free(wide);
}

TEST(LocaleTrie, SwappedTwoByteLookup) {
  ByteTrie *trie = euc_trie();
  ErrorRecord record;
  // The lookup picks the root's child by the second byte, A4, and takes slot A2 inside it.
  const uint8_t swapped[] = {0xA2, 0xA4};
  EXPECT_EQ(value_of(gl_trie_lookup_swapped2(swapped, trie, 2, &record)), value_for(0xA4A2));
  EXPECT_EQ(gl_trie_lookup_swapped2(swapped, trie, 1, &record), nullptr);
  EXPECT_EQ(record.error, GL_ERR_INCOMPLETE);
  // 0x41 in second place is a complete character at the root and has no child node to take a slot
  // from.
  const uint8_t no_child[] = {0xA2, 0x41};
  EXPECT_EQ(gl_trie_lookup_swapped2(no_child, trie, 2, &record), nullptr);
  EXPECT_EQ(record.error, GL_ERR_ILLEGAL_CHAR);
  gl_trie_free(trie);
}

TEST(LocaleTrie, InsertRefusesKeysThatPrefixOthers) {
  ByteTrie *trie = euc_trie();
  uint16_t value = 1;
  const uint8_t prefix[] = {0xA4};
  const uint8_t longer[] = {0x41, 0x42};
  // A4 already leads to a child table, so it cannot also end a character. In the next call 41
  // already ends one and cannot be continued.
  EXPECT_EQ(gl_trie_insert(trie, prefix, 1, &value), -1);
  EXPECT_EQ(gl_trie_insert(trie, longer, 2, &value), -1);
  // Length 5 is refused before the key is read, so the two-byte array is not overrun.
  EXPECT_EQ(gl_trie_insert(trie, longer, 5, &value), -1);
  gl_trie_free(trie);
}

TEST(LocaleTrie, WrittenTriesReadBackInBothForms) {
  ByteTrie *trie = euc_trie();
  for (int shared : {0, 1}) {
    std::string text = written(trie, shared);
    // Starting at -1 shows that the 0 expected below was really copied from the trie.
    int32_t error = -1;
    ByteTrie *back = read_text(text, &error);
    ASSERT_NE(back, nullptr) << "shared " << shared;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(gl_trie_max_len(back), 2);
    EXPECT_EQ(gl_trie_min_len(back), 1);
    EXPECT_EQ(bool(back->flags & TRIE_SHARED), bool(shared));
    expect_every_character(back);
    // What is read writes out the same again.
    EXPECT_EQ(written(back, shared), text);
    gl_trie_free(back);
  }
  gl_trie_free(trie);
}

TEST(LocaleTrie, SharedFormWritesIdenticalTablesOnce) {
  ByteTrie *trie = gl_trie_create(2, 0, nullptr);
  uint16_t value = 5;
  // In memory the four lead bytes each get a type table and a value block of their own, so the
  // trie holds five type tables and four value blocks before the shared form merges the equal
  // ones.
  for (int first = 0x81; first <= 0x84; first++) {
    for (int second = 0x40; second <= 0x7E; second++) {
      uint8_t key[2] = {uint8_t(first), uint8_t(second)};
      ASSERT_EQ(gl_trie_insert(trie, key, 2, &value), 0);
    }
  }
  std::string text = written(trie, 1);
  // The root's table and one table for the four identical children; one
  // value block for all four.
  EXPECT_NE(text.find("\n2 1\n"), std::string::npos) << text;
  gl_trie_free(trie);
}

TEST(LocaleTrie, SingleByteTriesAreNormalisedToEveryByte) {
  ByteTrie *trie = gl_trie_create(2, 0, nullptr);
  uint8_t key = 'a';
  // The value differs from the zero default, so the two lookups below can tell the inserted byte
  // from the filled-in ones.
  uint16_t value = 3;
  ASSERT_EQ(gl_trie_insert(trie, &key, 1, &value), 0);
  int32_t error = 0;
  ByteTrie *back = read_text(written(trie, 0), &error);
  ASSERT_NE(back, nullptr);
  ErrorRecord record;
  EXPECT_EQ(value_of(gl_trie_lookup_wc(&record, 'a', back)), 3);
  // Every other byte is a character with the default value.
  EXPECT_EQ(value_of(gl_trie_lookup_wc(&record, 0xFF, back)), 0);
  EXPECT_EQ(record.error, 0);
  gl_trie_free(back);
  gl_trie_free(trie);
}

// The text form, written by hand: header "max min flags default", node
// lines, runs of start (2), length (3), repeat (3) and entries.
TEST(LocaleTrie, HandWrittenTexts) {
  struct Lookup {
    uint32_t wide;
    int32_t value;  // -1: no character
  };
  // In the first text the run 41 003 003 covers three entries three times, the bytes 0x41 to 0x49.
  // 0x47 is six places in, which is the first entry again, and 0x49 is the third; 0x4A lies just
  // past the run.
  struct Case {
    const char *what;
    const char *text;
    std::vector<Lookup> lookups;
  } cases[] = {
      {"runs repeat their entries",
       "1 1 0 0000\n1 1\n41003003040404\n0000000\n41003003000100020003\n0000000\n",
       {{0x41, 1}, {0x42, 2}, {0x43, 3}, {0x44, 1}, {0x47, 1}, {0x49, 3}, {0x4A, -1}, {0x40, -1}}},
      {"an absent value block gives the default",
       "1 1 0 0007\n1 0\n4100100304\n0000000\n",
       {{0x41, 7}, {0x43, 7}, {0x44, -1}}},
  };
  for (const Case &c : cases) {
    int32_t error = 0;
    ByteTrie *trie = read_text(c.text, &error);
    ASSERT_NE(trie, nullptr) << c.what;
    for (const Lookup &lookup : c.lookups) {
      ErrorRecord record;
      const void *slot = gl_trie_lookup_wc(&record, lookup.wide, trie);
      // Stored values widen to 0 to 65535, so -1 cannot be mistaken for one of them.
      int32_t value = slot ? value_of(slot) : -1;
      EXPECT_EQ(value, lookup.value) << c.what << " " << lookup.wide;
    }
    gl_trie_free(trie);
  }
}

TEST(LocaleTrie, HostileTextsAreRefused) {
  // Run fields are hexadecimal. F0 001 020 asks for 32 entries from 0xF0, which would end past
  // 0xFF. FE 002 002 fits on its first pass and leaves the table on its second. Length 101 is 257,
  // one more than a table holds.
  struct Case {
    const char *what;
    const char *text;
    // Only a longest key above the allowed 4 has a code of its own; the other malformed texts
    // share GL_ERR_NO_MEMORY.
    int32_t error;
  } cases[] = {
      {"keys longer than allowed", "5 1 0 0000\n1 0\n0000000\n", GL_ERR_KEY_TOO_LONG},
      {"run past 255", "1 1 0 0000\n1 0\nF000102004\n0000000\n", GL_ERR_NO_MEMORY},
      {"repeated run past 255", "1 1 0 0000\n1 0\nFE0020020404\n0000000\n", GL_ERR_NO_MEMORY},
      {"run longer than a table", "1 1 0 0000\n1 0\n00101001\n0000000\n", GL_ERR_NO_MEMORY},
      {"unknown entry type", "1 1 0 0000\n1 0\n4100100102\n0000000\n", GL_ERR_NO_MEMORY},
      {"node deeper than the longest key", "1 1 0 0000\n1 0\n4100100101\n0000000\n0 0\n",
       GL_ERR_NO_MEMORY},
      {"entries past an empty trie", "0 1 0 0000\n1 0\n4100100104\n0000000\n", GL_ERR_NO_MEMORY},
      {"flag other than 0 or 1", "1 1 0 0000\n2 0\n", GL_ERR_NO_MEMORY},
      {"negative shortest key", "1 -1 0 0000\n1 0\n0000000\n", GL_ERR_NO_MEMORY},
      {"shared type index past T", "1 1 2 0000\n1 0\n4100100104\n0000000\n1 0 1 0\n",
       GL_ERR_NO_MEMORY},
      {"shared value index past V", "1 1 2 0000\n1 0\n4100100104\n0000000\n1 1 0 0\n",
       GL_ERR_NO_MEMORY},
      {"negative shared index", "1 1 2 0000\n1 0\n4100100104\n0000000\n1 0 -1 0\n",
       GL_ERR_NO_MEMORY},
      {"shared counts beyond the file", "1 1 2 0000\n100000000 0\n", GL_ERR_NO_MEMORY},
      {"negative shared count", "1 1 2 0000\n-1 5\n", GL_ERR_NO_MEMORY},
      {"children beyond the file", "2 1 0 0000\n1 0\n0010010101\n0000000\n", GL_ERR_NO_MEMORY},
      {"text ends inside a table", "1 1 0 0000\n1 0\n41003003", GL_ERR_NO_MEMORY},
      {"text ends in the header", "1 1", GL_ERR_NO_MEMORY},
  };
  for (const Case &c : cases) {
    int32_t error = 0;
    ByteTrie *trie = read_text(c.text, &error);
    EXPECT_EQ(trie, nullptr) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    // This does nothing when the text was refused as expected, and frees the trie if one was
    // accepted after all.
    gl_trie_free(trie);
  }
}

// Mutated trie texts never crash the reader, and a trie it accepts never
// crashes a lookup.
TEST(LocaleTrie, MutatedTextsAreReadOrRefused) {
  ByteTrie *source = gl_trie_create(2, 0, nullptr);
  uint16_t value = 0x1234;
  for (int first = 0x8E; first <= 0x90; first++) {
    for (int second = 0xA1; second <= 0xA8; second++) {
      uint8_t key[3] = {uint8_t(first), uint8_t(second), 0xA1};
      // Keys under 8F use all three bytes and the others stop after two, so the texts being
      // mutated describe nodes at different depths.
      ASSERT_EQ(gl_trie_insert(source, key, first == 0x8F ? 3 : 2, &value), 0);
    }
  }
  const std::string texts[] = {written(source, 0), written(source, 1)};
  gl_trie_free(source);
  // The fixed seed repeats the same mutations on each run, so a failing round can be reproduced.
  std::mt19937 random(51);
  // These characters can all occur in numbers or separators, so many mutated texts get past the
  // first fields. The terminating zero is left out when one is picked.
  const char alphabet[] = "0123456789abcdefABCDEF -\n";
  for (int round = 0; round < fuzz_rounds(200); round++) {
    std::string text = texts[round % 2];
    int mutations = 1 + int(random() % 4);
    for (int m = 0; m < mutations; m++) {
      size_t at = random() % text.size();
      if (random() % 8 == 0) {
        text.resize(at);
        // An empty text would make the next position a remainder by zero.
        if (text.empty()) text = "1";
      } else {
        text[at] = alphabet[random() % (sizeof alphabet - 1)];
      }
    }
    int32_t error = 0;
    ByteTrie *trie = read_text(text, &error);
    if (!trie) {
      EXPECT_TRUE(error == GL_ERR_NO_MEMORY || error == GL_ERR_KEY_TOO_LONG) << error;
      continue;
    }
    // Results and errors are not compared, because a mutated trie may hold anything; the lookups
    // only have to return.
    ErrorRecord record;
    for (uint32_t wide = 0; wide < 0x100; wide++) {
      uint8_t bytes[4] = {uint8_t(wide), 0xA1, 0xA1, 0};
      gl_trie_walk_n(bytes, trie, 4, &record);
      gl_trie_lookup_wc(&record, wide << 8 | 0xA1, trie);
      gl_trie_lookup_swapped2(bytes, trie, 2, &record);
    }
    gl_trie_free(trie);
  }
}

}  // namespace
