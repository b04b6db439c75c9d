// Runtime bundles written and read back: the directory's buckets and
// order, entry types and the main entry, duplicate names, and files that
// are not bundles or whose directory does not fit inside them.
#include "extern/bundle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "extern/bundle_format.h"
#include "extern/bundle_write.h"
#include "extern/tests/bundle_maker.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/stream_test_util.h"

namespace {

using bundle_test::File;
using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

// Bundles are written through make_bundle, opened by make_and_open, and then examined from two
// sides: header_of decodes the bytes on disk, while listed asks the reader about the open bundle.
// Open bundles are shared by the whole process and are known by base name, so a test that opens
// several gives them different names, and TearDown closes those still open.
class Bundles : public stream_test::StreamEnv {
 protected:
  void TearDown() override {
    close_all_bundles();
    StreamEnv::TearDown();
  }
  // An ASSERT that fails inside make_bundle leaves only that function, so the open is still tried;
  // callers check the descriptor.
  int make_and_open(const std::string &name, const std::vector<File> &files) {
    bundle_test::make_bundle(path(name), dir, files);
    return open_bundle(P(path(name)), BUNDLE_LOAD_ALL);
  }
  // The header follows the 16 bytes of the signature. The length is not checked here, so the file
  // must hold at least 48 bytes.
  BundleHeader header_of(const std::string &name) {
    const std::string bytes = read_file(path(name));
    return bundle_header_get(reinterpret_cast<const uint8_t *>(bytes.data()) + 16);
  }
  // The caller of list_bundle_entries owns what it returns: each name is freed, then the arrays.
  // The types are asked for only when wanted. With count starting at -1, a failed listing that
  // sets nothing gives an empty result.
  std::vector<std::string> listed(int fd, std::vector<int16_t> *types = nullptr) {
    LenString **names = nullptr;
    int16_t *kinds = nullptr;
    int32_t count = -1;
    EXPECT_EQ(list_bundle_entries(fd, &names, types ? &kinds : nullptr, &count), 1);
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; i++) {
      out.push_back(str(names[i]));
      if (types) types->push_back(kinds[i]);
      mem_free_and_null(&names[i]);
    }
    mem_free_and_null(&names);
    mem_free_and_null(&kinds);
    return out;
  }
};

std::vector<File> numbered(int n) {
  std::vector<File> files;
  for (int i = 0; i < n; i++) files.push_back({"f" + std::to_string(i), std::to_string(i), 9});
  return files;
}

// The cases stand on both sides of each step: up to 31 entries share one bucket, 32 to 1023 get
// 256 buckets, and from 1024 on there are 1001.
TEST_F(Bundles, BucketCountFollowsTheEntryCount) {
  const struct {
    int entries;
    uint32_t buckets;
  } cases[] = {{0, 1}, {31, 1}, {32, 256}, {1023, 256}, {1024, 1001}};
  for (const auto &c : cases) {
    const std::string name = "b" + std::to_string(c.entries);
    const int fd = make_and_open(name, numbered(c.entries));
    ASSERT_GT(fd, 1) << c.entries;
    const BundleHeader h = header_of(name);
    EXPECT_EQ(h.flags, 10u);
    EXPECT_EQ(h.entry_count, uint32_t(c.entries));
    EXPECT_EQ(h.bucket_count, c.buckets) << c.entries;
    // Every 97th entry is enough of a sample: 1024 entries give 11 lookups, f0 to f970. The
    // content is the entry's number, so a lookup that lands on the wrong entry shows.
    for (int i = 0; i < c.entries; i += 97) {
      StreamRecord s{};
      ASSERT_EQ(stream_init(&s, P("f" + std::to_string(i)), 0, 0), IO_OK);
      ASSERT_EQ(open_bundle_entry(fd, &s, 0), 1) << i;
      char buf[8] = {};
      stream_read(&s, buf, s.size);
      EXPECT_EQ(std::string(buf, size_t(s.size)), std::to_string(i));
      stream_dispose(&s);
    }
  }
}

// Four entries share one bucket, so the listing shows the order inside it. Upper case comes first,
// 'B' being 66 and 'a' 97, and a name comes before its own extensions, "a" before "ab".
TEST_F(Bundles, OneBucketListsNamesInByteOrder) {
  const int fd = make_and_open("x", {{"b", "1"}, {"a", "2"}, {"B", "3"}, {"ab", "4"}});
  EXPECT_EQ(listed(fd), (std::vector<std::string>{"B", "a", "ab", "b"}));
}

TEST_F(Bundles, ADuplicateNameFailsAndKeepsTheFirst) {
  BundleWriter *w = bundle_writer_new();
  ASSERT_EQ(create_bundle(w, P(path("d"))), BUNDLE_OK);
  write_file(path("one"), "first");
  write_file(path("two"), "second");
  EXPECT_EQ(add_bundle_file(w, P(path("one")), P("same"), 0, 0), BUNDLE_OK);
  EXPECT_EQ(add_bundle_file(w, P(path("two")), P("same"), 0, 0), BUNDLE_DUPLICATE);
  // The bundle's own file cannot be added to itself. No file D was written, yet the answer is not
  // that it cannot be opened: the path is compared with "d" without regard to case, before any
  // opening matters.
  EXPECT_EQ(add_bundle_file(w, P(path("D")), P("self"), 0, 0), BUNDLE_DUPLICATE);
  EXPECT_EQ(add_bundle_file(w, P(path("missing")), P("m"), 0, 0), BUNDLE_CANNOT_OPEN_FILE);
  EXPECT_EQ(add_bundle_file(w, P(dir), P("dir"), 0, 0), BUNDLE_NOT_READABLE);
  ASSERT_EQ(finish_bundle(w), BUNDLE_OK);
  // Finishing ends the writer's bundle, so a later add is refused as if none had been created.
  EXPECT_EQ(add_bundle_file(w, P(path("one")), P("late"), 0, 0), BUNDLE_NOT_STARTED);
  bundle_writer_free(&w);
  const int fd = open_bundle(P(path("d")), BUNDLE_LOAD_ALL);
  EXPECT_EQ(listed(fd), std::vector<std::string>{"same"});
  StreamRecord s{};
  ASSERT_EQ(stream_init(&s, P("same"), 0, 0), IO_OK);
  ASSERT_EQ(stream_open(&s), IO_OK);
  // "first" has 5 bytes and "second" 6, so the size tells which content was kept.
  EXPECT_EQ(s.size, 5);
  stream_dispose(&s);
}

// Type 2 is a descriptor and type 1 a main entry. A descriptor wins over any main entry, and of
// two descriptors the later one, d2, is taken; of two main entries it is the earlier, m1. Type 3
// alone gives no main entry.
TEST_F(Bundles, MainEntryIsTheLastDescriptorElseTheFirstMain) {
  const struct {
    std::vector<File> files;
    const char *main;
  } cases[] = {
      {{{"m1", "", 1}, {"d1", "", 2}, {"m2", "", 1}, {"d2", "", 2}}, "d2"},
      {{{"m1", "", 1}, {"m2", "", 1}}, "m1"},
      {{{"s", "", 3}}, nullptr},
  };
  int n = 0;
  for (const auto &c : cases) {
    const int fd = make_and_open("main" + std::to_string(n++), c.files);
    ASSERT_GT(fd, 1);
    const LenString *main = bundle_main_entry();
    EXPECT_EQ(main != nullptr ? str(main) : std::string("(none)"), c.main ? c.main : "(none)");
    // Closing in each round leaves the next bundle as the only one that bundle_main_entry can
    // answer for.
    close_bundle(fd);
  }
  // "main2" is the third case, the one without a main entry; its header holds all ones in place of
  // an index.
  EXPECT_EQ(header_of("main2").main_entry, 0xFFFFFFFFu);
}

TEST_F(Bundles, TypeWordsAndWideFieldsReadBack) {
  EXPECT_EQ(bundle_entry_type(P("descriptor")), 2);
  EXPECT_EQ(bundle_entry_type(P("OTHER")), 10);
  EXPECT_EQ(bundle_entry_type(P("nonsense")), 0);
  const int fd = make_and_open("t", {{"a", "", 0xFF}, {"empty", ""}, {"z", "after"}});
  std::vector<int16_t> types;
  listed(fd, &types);
  // types[0] belongs to "a", which byte order puts first in the single bucket.
  EXPECT_EQ(uint16_t(types[0]), 0xFF);
}

TEST_F(Bundles, SameBaseNameOpensOnceAndCaseFoldingFinds) {
  const int fd = make_and_open("app.brf", {{"Budget.scz", "x"}});
  mkdir(path("other").c_str(), 0755);
  write_file(path("other/app.brf"), "not even a bundle");
  // An open bundle with the same base name is returned before the new file's content matters, so
  // even a file that is no bundle gives the first descriptor.
  EXPECT_EQ(open_bundle(P(path("other/app.brf")), BUNDLE_LOAD_ALL), fd);
  EXPECT_EQ(find_bundle(P("app.brf")), fd);
  // The last argument turns case folding on. A miss is 0 here, whereas find_bundle answers a miss
  // with -1.
  EXPECT_EQ(find_bundle_holding(BUNDLE_ALL, P("BUDGET.SCZ"), 0), 0);
  EXPECT_EQ(find_bundle_holding(BUNDLE_ALL, P("BUDGET.SCZ"), 1), fd);
  // Only the base name counts for closing too; the directory given does not exist in this test.
  EXPECT_EQ(close_bundle_by_name(P("/elsewhere/app.brf")), 1);
  EXPECT_EQ(find_bundle(P("app.brf")), -1);
  EXPECT_EQ(close_bundle(fd), 0);
}

TEST_F(Bundles, TheNewestBundleIsSearchedFirst) {
  const int old = make_and_open("old", {{"shared", "old"}});
  const int young = make_and_open("young", {{"shared", "new"}});
  EXPECT_EQ(find_bundle_holding(BUNDLE_ALL, P("shared"), 0), young);
  // A descriptor in place of BUNDLE_ALL limits the search to that bundle, so the older entry can
  // still be reached.
  EXPECT_EQ(find_bundle_holding(old, P("shared"), 0), old);
}

TEST_F(Bundles, ABadSignatureOpensNothing) {
  bundle_test::make_bundle(path("sig"), dir, {{"a", "1"}});
  std::string bytes = read_file(path("sig"));
  bytes[3] = 'X';
  write_file(path("sig"), bytes);
  EXPECT_EQ(open_bundle(P(path("sig")), BUNDLE_LOAD_ALL), -1);
  EXPECT_EQ(find_bundle(P("sig")), -1);
  // Four bytes are less than the signature alone, so this file ends before there is a header to
  // read.
  write_file(path("short"), "VRLA");
  EXPECT_EQ(open_bundle(P(path("short")), BUNDLE_LOAD_ALL), -1);
}

// A header word changed by one past its end: the main entry's index past
// the last entry, the names section one byte short of its last name.
TEST_F(Bundles, DirectoryFieldsOnePastTheirEndOpenNothing) {
  bundle_test::make_bundle(path("one"), dir, {{"a", "1"}, {"b", "2"}});
  const std::string good = read_file(path("one"));
  const BundleHeader header = header_of("one");
  ASSERT_EQ(header.entry_count, 2u);
  // Word 7 is the main entry's index: with two entries, 1 is the last that exists and 2 is
  // refused. Word 3 is the size of the names section, where the true size passes and one less does
  // not.
  const struct {
    size_t word;  // of the header
    uint32_t value;
    bool opens;
  } cases[] = {
      {7, 1, true}, {7, 2, false}, {3, header.names_size, true}, {3, header.names_size - 1, false}};
  for (const auto &c : cases) {
    std::string bytes = good;
    // Header words are little-endian and start at byte 16, so word 7 lies at 16 + 4 * 7 = 44 and
    // is the last before the contents at 48.
    le_put_u32(reinterpret_cast<uint8_t *>(&bytes[16 + 4 * c.word]), c.value);
    write_file(path("changed"), bytes);
    const int fd = open_bundle(P(path("changed")), BUNDLE_LOAD_ALL);
    EXPECT_EQ(fd >= 0, c.opens) << c.word << " " << c.value;
    if (fd >= 0) close_bundle(fd);
  }
}

// Headers with words changed at random either open a bundle whose every
// entry lies inside the file, or open nothing.
TEST_F(Bundles, FuzzedHeadersStayInsideTheFile) {
  bundle_test::make_bundle(path("good"), dir, numbered(40));
  const std::string good = read_file(path("good"));
  // The fixed seed gives the same changes in every run, so a failing round can be repeated.
  std::mt19937 random(46);
  for (int round = 0; round < 300; round++) {
    std::string bytes = good;
    const int changes = 1 + int(random() % 3);
    for (int c = 0; c < changes; c++) {
      // Half of the changes hit one of the eight header words, the others any byte from 48 on,
      // aligned or not. The highest offset is the file's size less 5, so the four bytes written
      // stay inside the string.
      const size_t at = random() % 2 ? 16 + 4 * (random() % 8) : 48 + random() % (good.size() - 52);
      // One word in four is below 64, within reach of the counts and indexes of a bundle with 40
      // entries.
      uint32_t word = random() % 4 ? uint32_t(random()) : uint32_t(random() % 64);
      le_put_u32(reinterpret_cast<uint8_t *>(&bytes[at]), word);
    }
    const std::string name = "fuzz" + std::to_string(round);
    write_file(path(name), bytes);
    const int fd = open_bundle(P(path(name)), BUNDLE_LOAD_ALL);
    if (fd < 0) continue;
    LenString **names = nullptr;
    int32_t count = 0;
    ASSERT_EQ(list_bundle_entries(fd, &names, nullptr, &count), 1);
    for (int32_t i = 0; i < count; i++) {
      StreamRecord s{};
      if (stream_init(&s, names[i], 0, 0) == IO_OK && open_bundle_entry(fd, &s, 0)) {
        // Both fields are widened before the addition, and their sum is compared, because an entry
        // may start inside the file and still end beyond it.
        EXPECT_LE(uint64_t(s.base_offset) + uint64_t(s.size), bytes.size());
      }
      stream_dispose(&s);
      mem_free_and_null(&names[i]);
    }
    mem_free_and_null(&names);
    close_bundle(fd);
  }
}

}  // namespace
