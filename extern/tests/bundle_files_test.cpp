// Files served from runtime bundles through the stream layer: entries
// opened as streams, file search, and the message file read from a bundle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "extern/bundle.h"
#include "extern/tests/bundle_maker.h"
#include "foundation/filesys.h"
#include "foundation/messages.h"
#include "foundation/tests/stream_test_util.h"

namespace {

using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

// The tests share one stream record, s, which open_as empties before each use, so a test may open
// several names in turn. At the end the stream is disposed of first, while the bundle it may be
// reading from is still open.
class BundleEnv : public stream_test::StreamEnv {
 protected:
  StreamRecord s{};
  void TearDown() override {
    stream_dispose(&s);
    close_all_bundles();
    StreamEnv::TearDown();
  }
  // A failed initialisation is recorded but does not stop the helper; its result is the status of
  // the opening alone.
  int open_as(const std::string &name, int mode) {
    stream_dispose(&s);
    EXPECT_EQ(stream_init(&s, P(name), 0, mode), IO_OK);
    return stream_open_file(&s, 0);
  }
  // `expect` is the answer the search must give: the bundle's descriptor for a name found in a
  // bundle, or 1 for a file on disk.
  std::string found(const std::string &name, int expect) {
    return stream_test::found_file(name, expect);
  }
};

// A bundle file holding two entries, "first" (10 bytes) and "second".
class BundleStream : public BundleEnv {
 protected:
  void SetUp() override {
    BundleEnv::SetUp();
    bundle_test::make_bundle(path("app.bundle"), dir,
                             {{"first", "0123456789"}, {"second", "abcdef"}});
    bundle_fd = open_bundle(P(path("app.bundle")), BUNDLE_LOAD_ALL);
    // A fatal failure in SetUp keeps the test's body from running, so the tests can rely on an
    // open bundle.
    ASSERT_GT(bundle_fd, 1);
  }
  int bundle_fd = -1;
};

// make_bundle writes the contents to files called src0 and src1, so no file named "first" is on
// disk and only the bundle can supply it.
TEST_F(BundleStream, AnEntryFoundOnlyInABundleOpensAsABundleStream) {
  ASSERT_EQ(open_as("first", STREAM_MODE_READ), IO_OK);
  EXPECT_EQ(s.kind, STREAM_KIND_BUNDLE);
  EXPECT_EQ(s.mode, STREAM_MODE_BUNDLE);
  EXPECT_EQ(stream_size(&s), 10);
  char buf[16] = {};
  EXPECT_EQ(stream_read(&s, buf, 4), IO_OK);
  EXPECT_EQ(std::string(buf, 4), "0123");
  EXPECT_EQ(stream_tell(&s), 4);
  // The entry has 10 bytes and the stream stands at 4, so a request for 16 gives 6. Without the
  // cut the read would run on into "second", which is stored right behind.
  EXPECT_EQ(stream_read(&s, buf, 16), IO_END);  // cut at the entry's end
  EXPECT_EQ(stream_byte_count, 6u);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(file_exists(P("second")), 1);
}

// Both entries lie in one file. The second read of s must go on at its own position 3 and give
// "345", although the other stream was read in between.
TEST_F(BundleStream, TwoEntryStreamsKeepTheirOwnPositions) {
  ASSERT_EQ(open_as("first", STREAM_MODE_READ), IO_OK);
  StreamRecord other{};
  ASSERT_EQ(stream_init(&other, P("second"), 0, 0), IO_OK);
  ASSERT_EQ(stream_open(&other), IO_OK);
  char a[3], b[3];
  ASSERT_EQ(stream_read(&s, a, 3), IO_OK);
  ASSERT_EQ(stream_read(&other, b, 3), IO_OK);
  ASSERT_EQ(stream_read(&s, a, 3), IO_OK);
  EXPECT_EQ(std::string(a, 3), "345");
  EXPECT_EQ(std::string(b, 3), "abc");
  stream_dispose(&other);
}

TEST_F(BundleStream, EntriesAreReadOnly) {
  ASSERT_EQ(open_as("first", STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_seek(&s, 8), IO_OK);
  EXPECT_EQ(stream_write(&s, "XY", 2), IO_ERROR);
  stream_close(&s);
  // The contents start at byte 48, after 16 bytes of signature and eight header words of 4 bytes.
  // Both entries follow without a gap, 10 + 6 = 16 bytes, and the refused write at position 8 must
  // not have changed them.
  EXPECT_EQ(read_file(path("app.bundle")).substr(48, 16), "0123456789abcdef");
}

TEST_F(BundleStream, AnUnreadableFileIsTakenFromTheBundle) {
  write_file(path("second"), "on disk");
  chmod(path("second").c_str(), 0);
  // The check runs in a child process and reports through its return value, 0 meaning that the
  // bytes came from the bundle.
  int result = stream_test::in_child(
      [&] {
        StreamRecord r{};
        stream_init(&r, P("second"), 0, STREAM_MODE_READ);
        int status = stream_open(&r);
        char buf[6] = {};
        stream_read(&r, buf, 6);
        bool from_bundle =
            status == IO_OK && r.kind == STREAM_KIND_BUNDLE && memcmp(buf, "abcdef", 6) == 0;
        stream_dispose(&r);
        return from_bundle ? 0 : 1;
      },
      true);
  EXPECT_EQ(result, 0);
}

TEST_F(BundleStream, FindFileOfANameOnlyInABundleGivesTheBundle) {
  bundle_test::make_bundle(path("b.bundle"), dir, {{"packed.txt", "234"}});
  const int fd = open_bundle(P(path("b.bundle")), BUNDLE_LOAD_ALL);
  ASSERT_GT(fd, 1);
  EXPECT_EQ(found("packed.txt", fd), "packed.txt");
  // The same name now exists in the home directory too, and that copy hides the entry though the
  // bundle is still open.
  write_file(home + "/packed.txt", "disk");
  EXPECT_EQ(found("packed.txt", 1), home + "/packed.txt");  // disk first
}

TEST_F(BundleEnv, MessageFileFoundInAnOpenBundle) {
  std::string image = read_file(VORLA_BUILD_DATA_DIR "/msgs.dat");
  ASSERT_FALSE(image.empty());
  // The messages loaded so far are dropped, so the text checked at the end must come from the
  // bundled copy.
  msgfile_unload();
  bundle_test::make_bundle(path("bundle.bin"), dir, {{"vorla_bundled_msgs.dat", image}});
  ASSERT_GT(open_bundle(P(path("bundle.bin")), BUNDLE_LOAD_ALL), 1);
  EXPECT_EQ(load_message_file(P("vorla_bundled_msgs.dat")), 1);
  EXPECT_STREQ(msgfile_cstr(2004), "System error %d: %p");
}

}  // namespace
