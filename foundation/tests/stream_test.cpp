#include "foundation/stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <string>

#include "foundation/errors.h"
#include "foundation/netinfo.h"
#include "foundation/startup_globals.h"
#include "foundation/tests/stream_test_util.h"

using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

namespace {

class Stream : public stream_test::StreamEnv {
 protected:
  StreamRecord s{};
  void TearDown() override {
    stream_dispose(&s);
    StreamEnv::TearDown();
  }
  // Initialises `s` on `name` and opens it (or creates it).
  int open_as(const std::string &name, int mode, bool create = false, int kind = 0) {
    stream_dispose(&s);
    EXPECT_EQ(stream_init(&s, P(name), kind, mode), IO_OK);
    return create ? stream_create(&s) : stream_open_file(&s, 0);
  }
};

// A second process that opens `path` for update (holding the shared lock)
// until released.
class Holder {
 public:
  explicit Holder(const std::string &path) {
    EXPECT_EQ(pipe(ready_), 0);
    EXPECT_EQ(pipe(release_), 0);
    pid_ = fork();
    if (pid_ == 0) {
      StreamRecord h{};
      stream_init(&h, P(path), 0, STREAM_MODE_UPDATE);
      char mode = stream_open_file(&h, 0) == IO_OK ? static_cast<char>('0' + h.mode) : 'x';
      (void)!write(ready_[1], &mode, 1);
      char c;
      (void)!read(release_[0], &c, 1);
      _exit(0);
    }
    char c = 0;
    EXPECT_EQ(read(ready_[0], &c, 1), 1);
    mode_ = c;
  }
  ~Holder() {
    char c = 'r';
    (void)!write(release_[1], &c, 1);
    waitpid(pid_, nullptr, 0);
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
  }
  char mode() const { return mode_; }  // the holder's mode after opening

 private:
  int ready_[2], release_[2];
  pid_t pid_;
  char mode_ = 0;
};

TEST_F(Stream, InitWithoutPathFailsAndLeavesTheRecordClear) {
  EXPECT_EQ(stream_init(&s, P(""), 0, STREAM_MODE_READ), IO_ERROR);
  EXPECT_EQ(stream_status, IO_ERROR);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(s.descriptor, -1);
  EXPECT_EQ(s.full_path, nullptr);
  EXPECT_EQ(s.base_name, nullptr);
  EXPECT_EQ(stream_init(&s, nullptr, 0, STREAM_MODE_READ), IO_ERROR);
}

TEST_F(Stream, TemporaryKindTakesAFreshName) {
  ASSERT_EQ(stream_init(&s, nullptr, STREAM_KIND_TEMP, STREAM_MODE_UPDATE), IO_OK);
  std::string first = str(s.full_path);
  EXPECT_FALSE(first.empty());
  StreamRecord other{};
  ASSERT_EQ(stream_init(&other, nullptr, STREAM_KIND_TEMP, STREAM_MODE_UPDATE), IO_OK);
  EXPECT_NE(str(other.full_path), first);
  ASSERT_EQ(stream_create(&s), IO_OK);
  ASSERT_EQ(stream_write(&s, "abc", 3), IO_OK);
  stream_close(&s);
  EXPECT_EQ(read_file(first), "abc");
  EXPECT_TRUE(stream_delete_file(&s));
  EXPECT_TRUE(stream_delete_file(&other));
  stream_dispose(&other);
}

TEST_F(Stream, BaseNameIsThePartAfterTheLastSlash) {
  const struct {
    const char *path, *base;
  } cases[] = {{"/a/b/c.txt", "c.txt"}, {"plain", "plain"}, {"dir/", ""}};
  for (const auto &c : cases) {
    ASSERT_EQ(stream_init(&s, P(c.path), 0, 0), IO_OK);
    EXPECT_EQ(str(s.base_name), c.base) << c.path;
    EXPECT_EQ(str(s.full_path), c.path);
    EXPECT_EQ(str(io_current_path), c.path);
    stream_dispose(&s);
  }
}

TEST_F(Stream, CreateWriteAndReadBack) {
  ASSERT_EQ(open_as("doc.txt", STREAM_MODE_UPDATE, true), IO_OK);
  EXPECT_EQ(str(s.full_path), path("doc.txt"));  // resolved in the start dir
  ASSERT_EQ(stream_write(&s, "hello world", 11), IO_OK);
  EXPECT_EQ(stream_byte_count, 11u);
  ASSERT_EQ(stream_close(&s), IO_OK);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);

  ASSERT_EQ(stream_open(&s), IO_OK);  // the record can be opened again
  char buf[32] = {};
  EXPECT_EQ(stream_read(&s, buf, 11), IO_OK);
  EXPECT_EQ(std::string(buf, 11), "hello world");
}

TEST_F(Stream, OpeningAMissingFileFailsAndKeepsTheNames) {
  EXPECT_EQ(open_as("missing.txt", STREAM_MODE_READ), IO_ERROR);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
  EXPECT_EQ(s.descriptor, -1);
  EXPECT_EQ(str(s.base_name), "missing.txt");
}

TEST_F(Stream, ReadPastTheEndIsCutAndFlagged) {
  write_file(path("data"), std::string(100, 'x'));
  ASSERT_EQ(open_as("data", STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_seek(&s, 90), IO_OK);
  char buf[100];
  EXPECT_EQ(stream_read(&s, buf, 100), IO_END);
  EXPECT_EQ(stream_byte_count, 10u);
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_read(&s, buf, 5), IO_END);  // nothing left
  EXPECT_EQ(stream_byte_count, 0u);
  EXPECT_EQ(stream_seek(&s, 0), IO_OK);
  EXPECT_FALSE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_read(&s, buf, 0), IO_OK);
}

// Each case starts a run of reads at `start` and reads `first` then
// `second` bytes of a 100-byte file; the second read continues the run.
TEST_F(Stream, ReadsAcrossTheEndInARunOfReads) {
  std::string data;
  for (int i = 0; i < 100; i++) data += static_cast<char>('a' + i % 26);
  write_file(path("data"), data);
  struct Case {
    int32_t start, first, second;
    int status;  // of the second read
    uint32_t got;
  } cases[] = {
      {0, 60, 40, IO_OK, 40},    // exactly to the end
      {0, 60, 41, IO_END, 40},   // one past it
      {0, 100, 1, IO_END, 0},    // from the end
      {10, 5, 200, IO_END, 85},  // far past it
      {150, 0, 10, IO_END, 0},   // from past the end
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << "+" << c.first << "+" << c.second);
    ASSERT_EQ(open_as("data", STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(stream_seek(&s, c.start), IO_OK);
    char buf[256];
    stream_read(&s, buf, c.first);
    const int32_t at = c.start < 100 ? std::min(c.start + c.first, 100) : c.start;
    EXPECT_EQ(stream_tell(&s), at);
    EXPECT_EQ(stream_read(&s, buf, c.second), c.status);
    EXPECT_EQ(stream_byte_count, c.got);
    EXPECT_EQ(std::string(buf, c.got), data.substr(std::min(at, 100), c.got));
    EXPECT_EQ((s.flags & STREAM_FLAG_AT_END) != 0, c.status == IO_END);
    EXPECT_EQ(stream_tell(&s), at + static_cast<int32_t>(c.got));
    EXPECT_EQ(stream_read(&s, buf, 1), IO_END);  // and stays at the end
    EXPECT_EQ(stream_byte_count, 0u);
  }
}

TEST_F(Stream, ASizedFileEndsAtItsSizeInARunOfReads) {
  write_file(path("data"), std::string(100, 'x'));
  ASSERT_EQ(open_as("data", STREAM_MODE_READ, false, STREAM_KIND_SIZED), IO_OK);
  s.size = 50;
  char buf[64];
  EXPECT_EQ(stream_read(&s, buf, 30), IO_OK);
  EXPECT_EQ(stream_read(&s, buf, 30), IO_END);
  EXPECT_EQ(stream_byte_count, 20u);
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_tell(&s), 50);
}

TEST_F(Stream, ReadsAndWritesTakeTurnsOnOneUpdateStream) {
  write_file(path("doc"), "0123456789");
  ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE), IO_OK);
  char buf[16] = {};
  ASSERT_EQ(stream_read(&s, buf, 3), IO_OK);
  EXPECT_EQ(std::string(buf, 3), "012");
  ASSERT_EQ(stream_write(&s, "ab", 2), IO_OK);  // lands after what was read
  EXPECT_EQ(stream_tell(&s), 5);
  ASSERT_EQ(stream_read(&s, buf, 2), IO_OK);  // continues after what was written
  EXPECT_EQ(std::string(buf, 2), "56");
  EXPECT_EQ(stream_tell(&s), 7);
  ASSERT_EQ(stream_write(&s, "cd", 2), IO_OK);
  ASSERT_EQ(stream_seek(&s, 1), IO_OK);
  EXPECT_EQ(stream_tell(&s), 1);
  EXPECT_EQ(stream_read(&s, buf, 12), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), "12ab56cd9");
  EXPECT_EQ(stream_size(&s), 10);
  EXPECT_EQ(stream_tell(&s), 10);
  stream_close(&s);
  EXPECT_EQ(read_file(path("doc")), "012ab56cd9");
}

TEST_F(Stream, AFileAppendedToBetweenReadsGivesTheNewBytes) {
  write_file(path("log"), "first");
  ASSERT_EQ(open_as("log", STREAM_MODE_READ), IO_OK);
  char buf[16];
  EXPECT_EQ(stream_read(&s, buf, 10), IO_END);
  EXPECT_EQ(stream_byte_count, 5u);
  EXPECT_EQ(stream_read(&s, buf, 10), IO_END);  // at the end
  EXPECT_EQ(stream_byte_count, 0u);
  std::ofstream(path("log"), std::ios::binary | std::ios::app) << "+more";
  EXPECT_EQ(stream_read(&s, buf, 10), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), "+more");
  EXPECT_EQ(stream_tell(&s), 10);
}

TEST_F(Stream, AFileCutShortBetweenReadsEndsTheReads) {
  std::string data;
  for (int i = 0; i < 9000; i++) data += static_cast<char>('a' + i % 26);
  write_file(path("data"), data);
  ASSERT_EQ(open_as("data", STREAM_MODE_READ), IO_OK);
  char buf[4096];
  ASSERT_EQ(stream_read(&s, buf, 4096), IO_OK);
  ASSERT_EQ(truncate(path("data").c_str(), 1000), 0);
  // Bytes read ahead before the cut may still come, then the end.
  std::string after;
  for (int i = 0; i < 10 && stream_status == IO_OK; i++) {
    stream_read(&s, buf, 1000);
    after.append(buf, stream_byte_count);
  }
  EXPECT_EQ(after, data.substr(4096, after.size()));
  EXPECT_EQ(stream_status, IO_END);
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  EXPECT_EQ(stream_read(&s, buf, 1000), IO_END);
  EXPECT_EQ(stream_byte_count, 0u);
  ASSERT_EQ(stream_seek(&s, 0), IO_OK);
  EXPECT_EQ(stream_read(&s, buf, 4096), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), data.substr(0, 1000));
}

TEST_F(Stream, AReadOfAFileBeyondA32BitSizeIsTooLarge) {
  write_file(path("huge"), "start");
  if (truncate(path("huge").c_str(), off_t{INT32_MAX} + 4096) != 0)
    GTEST_SKIP() << "no sparse file";
  ASSERT_EQ(open_as("huge", STREAM_MODE_READ), IO_OK);
  char buf[8];
  EXPECT_EQ(stream_read(&s, buf, 5), IO_TOO_LARGE);
  EXPECT_EQ(stream_byte_count, 0u);
}

TEST_F(Stream, SizeLeavesThePositionAtTheEnd) {
  write_file(path("data"), std::string(37, 'x'));
  ASSERT_EQ(open_as("data", STREAM_MODE_READ), IO_OK);
  EXPECT_EQ(stream_size(&s), 37);
  EXPECT_EQ(stream_tell(&s), 37);
}

TEST_F(Stream, AppendModeWritesAtTheEndAndSetsTheEndFlag) {
  write_file(path("log"), "one ");
  ASSERT_EQ(open_as("log", STREAM_MODE_APPEND), IO_OK);
  ASSERT_EQ(stream_write(&s, "two", 3), IO_OK);
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  stream_close(&s);
  EXPECT_EQ(read_file(path("log")), "one two");
}

TEST_F(Stream, RewriteTruncatesTheFile) {
  write_file(path("doc"), "old contents");
  ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(stream_rewrite(&s, 0), IO_OK);
  EXPECT_TRUE(s.flags & STREAM_FLAG_AT_END);
  ASSERT_EQ(stream_write(&s, "new", 3), IO_OK);
  stream_close(&s);
  EXPECT_EQ(read_file(path("doc")), "new");
}

TEST_F(Stream, CloseDeleteEmptyRemovesOnlyEmptyFiles) {
  ASSERT_EQ(open_as("empty", STREAM_MODE_UPDATE, true), IO_OK);
  EXPECT_EQ(stream_close_delete_empty(&s), IO_OK);
  EXPECT_NE(access(path("empty").c_str(), F_OK), 0);

  ASSERT_EQ(open_as("full", STREAM_MODE_UPDATE, true), IO_OK);
  stream_write(&s, "x", 1);
  EXPECT_EQ(stream_close_delete_empty(&s), IO_OK);
  EXPECT_EQ(read_file(path("full")), "x");
}

// A write that cannot complete never reports success.
TEST_F(Stream, AFullDiskIsReportedByWriteOrClose) {
  ASSERT_EQ(stream_init(&s, P("/dev/full"), 0, STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(stream_open_path(&s, 0), IO_OK);
  std::string big(1 << 16, 'x');
  EXPECT_EQ(stream_write(&s, big.data(), static_cast<int32_t>(big.size())), IO_TOO_LARGE);
  stream_close(&s);

  ASSERT_EQ(stream_open_path(&s, 0), IO_OK);
  ASSERT_EQ(stream_write(&s, "x", 1), IO_OK);  // still in the buffer
  EXPECT_EQ(stream_close(&s), IO_TOO_LARGE);
}

TEST_F(Stream, OpenPathUsesThePathAsGiven) {
  write_file(path("home/only-at-home"), "h");
  ASSERT_EQ(stream_init(&s, P("only-at-home"), 0, 0), IO_OK);
  EXPECT_EQ(stream_open_path(&s, 0), IO_ERROR);  // no search
  ASSERT_EQ(stream_open_file(&s, 0), IO_OK);     // the search finds it
  EXPECT_EQ(str(s.full_path), path("home/only-at-home"));
}

TEST_F(Stream, UpdateOfALockedFileFallsBackToReadOnly) {
  write_file(path("doc"), "shared");
  {
    Holder other(path("doc"));
    ASSERT_EQ(other.mode(), '1');
    ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE_3), IO_OK);
    EXPECT_EQ(s.mode, STREAM_MODE_READ);
    EXPECT_NE(stream_write(&s, "x", 1), IO_OK);
    stream_close(&s);
    EXPECT_EQ(read_file(path("doc")), "shared");
  }
  ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE_3), IO_OK);
  EXPECT_EQ(s.mode, STREAM_MODE_UPDATE_3);
}

TEST_F(Stream, ASecondProcessSeesAnOpenDocumentAsLocked) {
  write_file(path("doc"), "mine");
  ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE), IO_OK);
  ASSERT_EQ(s.mode, STREAM_MODE_UPDATE);
  Holder other(path("doc"));
  EXPECT_EQ(other.mode(), '0');
}

TEST_F(Stream, WithLockingOffTwoProcessesUpdateTheSameDocument) {
  startup_globals.locking = 0;
  write_file(path("doc"), "both");
  ASSERT_EQ(open_as("doc", STREAM_MODE_UPDATE), IO_OK);
  Holder other(path("doc"));
  EXPECT_EQ(other.mode(), '1');
  EXPECT_EQ(s.mode, STREAM_MODE_UPDATE);
}

TEST_F(Stream, UpdateWithoutWritePermissionOpensReadOnly) {
  write_file(path("ro"), "read only");
  chmod(path("ro").c_str(), 0444);
  int result = stream_test::in_child(
      [&] {
        StreamRecord r{};
        stream_init(&r, P(path("ro")), 0, STREAM_MODE_UPDATE);
        int status = stream_open_file(&r, 0);
        int mode = r.mode;
        stream_dispose(&r);
        return status == IO_OK && mode == STREAM_MODE_READ ? 0 : 1;
      },
      true);
  EXPECT_EQ(result, 0);
}

TEST_F(Stream, ReportIoErrorPostsTheStatusOrTheSystemText) {
  struct Case {
    int status;
    int code;
  } cases[] = {{IO_PERMISSION, 4308},
               {IO_END, 4303},
               {IO_FETCH_UNSUPPORTED, 4316},
               {0, 99},
               {IO_UNSUPPORTED, 4319}};
  for (const Case &c : cases) {
    pending_error = PendingError{};
    io_set_current_path(P("/x/y.doc"));
    errno = ENOENT;
    stream_status = c.status;
    report_io_error();
    EXPECT_EQ(pending_error.pending_code, c.code) << c.status;
    std::string text = str(pending_error.text);
    if (c.code == 99) {
      EXPECT_NE(text.find(strerror(ENOENT)), std::string::npos) << text;
      EXPECT_NE(text.find("/x/y.doc"), std::string::npos) << text;
    } else {
      EXPECT_EQ(text, str(msg_lookup(c.code)));
      EXPECT_FALSE(text.empty());
    }
  }
  pending_error = PendingError{};
  errno = 100000;  // a number the system has no text for
  stream_status = 0;
  report_io_error();
  EXPECT_NE(str(pending_error.text).find("100000"), std::string::npos);
}

// A host not found and a cancelled wait name the path (without a URL's
// password), a bad HTTP reply its status line, each under 4300 + status.
TEST_F(Stream, ReportIoErrorExplainsNetworkStatuses) {
  std::strcpy(http_status_line, "HTTP/1.0 404 Not Found");
  const struct {
    int status, code;
    const char *text;
  } cases[] = {
      {IO_HOST_NOT_FOUND, 4314, "The host was not found: http://nowhere.invalid/a"},
      {IO_BAD_REPLY, 4317, "The server answered: HTTP/1.0 404 Not Found"},
      {IO_CANCELLED, 4318, "The wait for http://nowhere.invalid/a was cancelled"},
  };
  for (const auto &c : cases) {
    pending_error = PendingError{};
    io_set_current_path(P("http://user:secret@nowhere.invalid/a"));
    stream_status = c.status;
    report_io_error();
    EXPECT_EQ(pending_error.pending_code, c.code) << c.status;
    EXPECT_EQ(str(pending_error.text), c.text) << c.status;
  }
  http_status_line[0] = '\0';
  pending_error = PendingError{};
}

TEST_F(Stream, StatusFromErrno) {
  const struct {
    int err, status;
  } cases[] = {{EACCES, IO_PERMISSION},
               {EROFS, IO_PERMISSION},
               {ENAMETOOLONG, IO_NAME_TOO_LONG},
               {ENOENT, IO_ERROR},
               {EIO, IO_ERROR}};
  for (const auto &c : cases) {
    errno = c.err;
    EXPECT_EQ(io_status_from_errno(), c.status) << c.err;
    EXPECT_EQ(stream_status, c.status);
  }
}

TEST_F(Stream, TheCurrentPathNeverHoldsAUrlsPassword) {
  const struct {
    const char *given, *kept;
  } cases[] = {
      {"ftp://joe:secret@files.example/pub/a.doc", "ftp://files.example/pub/a.doc"},
      {"http://joe@host/x", "http://host/x"},
      {"http://host/a@b", "http://host/a@b"},
      {"http://u:p@host", "http://host"},
      {"/home/joe/a@b.doc", "/home/joe/a@b.doc"},
      {"plain.doc", "plain.doc"},
  };
  for (const auto &c : cases) {
    io_set_current_path(P(c.given));
    EXPECT_EQ(str(io_current_path), c.kept);
    EXPECT_EQ(io_current_path[io_current_path[0] + 1], 0);
  }
  io_set_current_path(nullptr);
  EXPECT_EQ(io_current_path[0], 0);
}

// Reads and writes of one stream in turn copy its path once; whatever
// sets the path between them (another stream, a path of its own) makes the
// next operation name its stream again, so an error names the stream last
// operated on.
TEST_F(Stream, TheCurrentPathNamesTheStreamLastOperatedOn) {
  write_file(path("first.txt"), "abcdef");
  write_file(path("second.txt"), "xyz");
  ASSERT_EQ(open_as("first.txt", STREAM_MODE_READ), IO_OK);
  StreamRecord other{};
  ASSERT_EQ(stream_init(&other, P("second.txt"), 0, STREAM_MODE_READ), IO_OK);
  ASSERT_EQ(stream_open_file(&other, 0), IO_OK);
  char buf[4];
  const std::string first = str(s.full_path), second = str(other.full_path);
  const struct {
    StreamRecord *stream;
    const char *between;  // a path set before the read, or null
  } steps[] = {{&s, nullptr},    {&s, nullptr},        {&other, nullptr}, {&s, nullptr},
               {&s, "else.txt"}, {&other, "else.txt"}, {&other, nullptr}};
  for (const auto &step : steps) {
    if (step.between != nullptr) io_set_current_path(P(step.between));
    EXPECT_EQ(stream_read(step.stream, buf, 1), IO_OK);
    EXPECT_EQ(str(io_current_path), step.stream == &s ? first : second);
    EXPECT_GE(stream_tell(step.stream), 1);
    EXPECT_EQ(str(io_current_path), step.stream == &s ? first : second);
  }
  stream_dispose(&other);
  EXPECT_EQ(str(io_current_path), second);
  EXPECT_EQ(stream_read(&s, buf, 1), IO_OK);
  EXPECT_EQ(str(io_current_path), first);
}

TEST_F(Stream, PathSplit) {
  const struct {
    const char *path, *dir, *name, *ext;
  } cases[] = {
      {"dir/sub/name.tar.gz", "dir/sub", "name.tar", ".gz"},
      {".profile", "", ".profile", ""},
      {"/a.b/c", "/a.b", "c", ""},
      {"x.", "", "x", "."},
      {"/top", "", "top", ""},
  };
  for (const auto &c : cases) {
    LenString dir[256], name[256], ext[256];
    ASSERT_EQ(path_split(P(c.path), dir, name, ext), 1);
    EXPECT_EQ(str(dir), c.dir) << c.path;
    EXPECT_EQ(str(name), c.name) << c.path;
    EXPECT_EQ(str(ext), c.ext) << c.path;
  }
  EXPECT_EQ(path_split(P(""), nullptr, nullptr, nullptr), 0);
  LenString name[256];
  EXPECT_EQ(path_split(P("a/b.c"), nullptr, name, nullptr), 1);
  EXPECT_EQ(str(name), "b");
}

TEST_F(Stream, FileNamesMayNotHoldDoubleQuotes) {
  EXPECT_TRUE(is_valid_filename(P("report 2.doc")));
  EXPECT_FALSE(is_valid_filename(P("a\"b")));
}

TEST_F(Stream, FileExistsFindsFilesAlongTheSearchPath) {
  write_file(path("here"), "1");
  EXPECT_EQ(file_exists(P("here")), 1);
  EXPECT_EQ(file_exists(P("nowhere")), 0);
  EXPECT_TRUE(have_free_descriptor());
}

TEST_F(Stream, DisposeFreesTheNetworkInformation) {
  ASSERT_EQ(stream_init(&s, P("http://host/doc"), 0, 0), IO_OK);
  s.net = static_cast<NetInfo *>(mem_alloc_zero(sizeof(NetInfo)));
  ASSERT_NE(s.net, nullptr);
  for (char **field : {&s.net->host, &s.net->user, &s.net->password})
    ASSERT_TRUE(mem_dup_block("text", reinterpret_cast<void **>(field), 5));
  stream_dispose(&s);  // the leak checker sees anything left behind
  EXPECT_EQ(s.net, nullptr);
  EXPECT_EQ(s.full_path, nullptr);
  stream_free_netinfo(&s.net);  // nothing to free
}

}  // namespace
