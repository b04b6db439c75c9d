// Locators on their own: memory buffers of the caller's and of the
// client's, named files, open descriptors and user functions, and the
// sizes each refuses.
#include "sqlclient/esql/esql_locator.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "sqlclient/esql/esql_blob.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

// The client's message and SQLSTATE files under TALMORANDIR, and no
// connection.
class LocatorAccess : public ConnectFixture {
 protected:
  static Locator memory(char *buffer, int bufsize, int size = 0) {
    Locator loc = {};
    loc.loctype = LOC_MEMORY;
    loc.bufsize = bufsize;
    loc.buffer = buffer;
    loc.size = size;
    loc.type = 11;
    return loc;
  }
};

TEST_F(LocatorAccess, MemoryReadsAtMostItsSize) {
  char data[1024];
  for (int i = 0; i < 1024; ++i) data[i] = char(i);
  Locator loc = memory(data, 1024, 1024);
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_READ, 0));
  EXPECT_EQ(LOC_MODE_READ, loc.oflags & LOC_MODE_MASK);
  char out[2000];
  int got = 0;
  ASSERT_EQ(0, locator_read(&loc, out, 2000, &got));
  EXPECT_EQ(1024, got);
  EXPECT_EQ(0, std::memcmp(out, data, 1024));
  ASSERT_EQ(0, locator_read(&loc, out, 2000, &got));
  EXPECT_EQ(0, got);
  ASSERT_EQ(0, locator_close(&loc));
  EXPECT_EQ(1024, loc.size);
}

TEST_F(LocatorAccess, ClientBufferGrowsToTheValue) {
  // bufsize -1: the client allocates what the value needs.
  Locator loc = memory(nullptr, -1);
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 5000));
  EXPECT_EQ(5000, loc.bufsize);
  EXPECT_NE(0, loc.flags & LOC_CLIENT_BUFFER);
  std::string value(5000, 'x');
  loc.size = 5000;
  ASSERT_EQ(0, locator_write(&loc, value.data(), 5000));
  ASSERT_EQ(0, locator_close(&loc));
  EXPECT_EQ(5000, loc.size);
  EXPECT_EQ(0, std::memcmp(loc.buffer, value.data(), 5000));
  // A larger value replaces a client buffer that is too small.
  loc.size = 0;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 6000));
  EXPECT_EQ(6000, loc.bufsize);
  mem_free_and_null(&loc.buffer);
  // An empty value needs no buffer at all.
  Locator empty = memory(nullptr, -1);
  ASSERT_EQ(0, locator_open(&empty, LOC_MODE_WRITE, 0));
  EXPECT_EQ(nullptr, empty.buffer);
  EXPECT_EQ(0, empty.bufsize);
}

// Memory running out for a buffer of the client's: -465, nothing kept, and
// the same open gets through once memory is there.
TEST_F(LocatorAccess, AClientBufferThatCannotBeHadGives465) {
  struct Case {
    const char *what;
    int first_size;  // a client buffer of this size first; 0: none
  };
  const Case cases[] = {{"no buffer yet", 0}, {"a buffer too small", 100}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Locator loc = memory(nullptr, -1);
    if (c.first_size > 0) {
      ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, c.first_size));
    }
    mem_fault_arm(1, false);
    EXPECT_EQ(-1, locator_open(&loc, LOC_MODE_WRITE, 5000));
    EXPECT_EQ(1, mem_fault_disarm());
    EXPECT_EQ(LOC_ERR_NO_MEMORY, loc.status);
    EXPECT_EQ(LOC_ERR_NO_MEMORY, esql_sqlcode);
    EXPECT_EQ(nullptr, loc.buffer);
    EXPECT_EQ(-1, loc.bufsize);
    ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 5000));
    EXPECT_EQ(5000, loc.bufsize);
    mem_free_and_null(&loc.buffer);
  }
}

TEST_F(LocatorAccess, CallersBufferRefusesALargerValue) {
  char buffer[100];
  Locator loc = memory(buffer, 100);
  EXPECT_EQ(-1, locator_open(&loc, LOC_MODE_WRITE, 150));
  EXPECT_EQ(LOC_ERR_SIZE, loc.status);
  EXPECT_EQ(150, loc.indicator);
  EXPECT_EQ(LOC_ERR_SIZE, esql_sqlcode);
  // A size beyond the buffer, or a negative one, is refused for reading.
  for (int size : {101, -1}) {
    Locator bad = memory(buffer, 100, size);
    EXPECT_EQ(-1, locator_open(&bad, LOC_MODE_READ, 0));
    EXPECT_EQ(LOC_ERR_SIZE, bad.status);
  }
}

TEST_F(LocatorAccess, WritesStopAtTheBuffersCapacity) {
  // A sender that announced 100 bytes and sends 150: the open settled a
  // 100-byte buffer, and the writes past it are refused, not made.
  Locator loc = memory(nullptr, -1);
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 100));
  loc.size = 150;  // the size grows with the chunks that arrive
  std::string value(150, 'y');
  ASSERT_EQ(0, locator_write(&loc, value.data(), 100));
  EXPECT_EQ(-1, locator_write(&loc, value.data(), 50));
  EXPECT_EQ(LOC_ERR_SIZE, loc.status);
  EXPECT_EQ(100, loc.xfercount);
  mem_free_and_null(&loc.buffer);
  // A write beyond the value's size is refused too.
  char buffer[10];
  Locator small = memory(buffer, 10, 4);
  ASSERT_EQ(0, locator_open(&small, LOC_MODE_WRITE, 4));
  EXPECT_EQ(-1, locator_write(&small, "abcde", 5));
  EXPECT_EQ(0, small.xfercount);
}

TEST_F(LocatorAccess, NamedFilesAreCreatedPrivateAndAppended) {
  std::string path = dir_ + "/value.bin";
  Locator loc = {};
  loc.loctype = LOC_FILE_NAME;
  std::string name = path + "   ";  // trailing blanks are not part of the name
  loc.fname = name.data();
  loc.size = -1;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 0));
  ASSERT_EQ(0, locator_write(&loc, "hello", 5));
  ASSERT_EQ(0, locator_close(&loc));
  EXPECT_EQ(5, loc.size);
  EXPECT_EQ(-1, loc.fd);
  struct stat st = {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  // Appending starts at the end and says where that was.
  loc.oflags = LOC_APPEND;
  loc.size = -1;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 0));
  EXPECT_EQ(5, loc.flags);
  ASSERT_EQ(0, locator_write(&loc, " you", 4));
  ASSERT_EQ(0, locator_close(&loc));
  loc.size = -1;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_READ, 0));
  char out[32] = {};
  int got = 0;
  ASSERT_EQ(0, locator_read(&loc, out, sizeof out, &got));
  EXPECT_EQ(std::string("hello you"), std::string(out, size_t(got)));
  ASSERT_EQ(0, locator_close(&loc));
}

TEST_F(LocatorAccess, BadNamesAndKindsGiveTheirCodes) {
  struct Case {
    std::string name;
    int code;
  };
  const Case cases[] = {
      {"   ", LOC_ERR_FILE_OPEN},
      {std::string(129, 'n'), LOC_ERR_FILE_OPEN},
      {"/nonexistent/dir/file", LOC_ERR_FILE_OPEN},
  };
  for (const Case &c : cases) {
    Locator loc = {};
    loc.loctype = LOC_FILE_NAME;
    std::string name = c.name;
    loc.fname = name.data();
    EXPECT_EQ(-1, locator_open(&loc, LOC_MODE_WRITE, 0));
    EXPECT_EQ(c.code, loc.status);
  }
  Locator odd = {};
  odd.loctype = 9;
  EXPECT_EQ(-1, locator_open(&odd, LOC_MODE_READ, 0));
  EXPECT_EQ(LOC_ERR_KIND, odd.status);
  EXPECT_EQ(-1, locator_close(&odd));
  // File-name host variables: an empty or too long name is -466.
  EXPECT_EQ(-1, blob_file_open("  ", 0, 1));
  EXPECT_EQ(LOC_ERR_HOST_NAME, esql_sqlcode);
  EXPECT_EQ(-1, blob_file_open((dir_ + "/missing").c_str(), 0, 1));
  EXPECT_EQ(LOC_ERR_FILE_OPEN, esql_sqlcode);
}

// A file that refuses a read, a write or a close gives that operation's
// own code, through a locator and through the file helpers alike.
TEST_F(LocatorAccess, FileFailuresGiveTheirCodes) {
  const int directory = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(directory, 0);
  ASSERT_GE(full, 0);
  Locator loc = {};
  loc.loctype = LOC_FILE_DESCRIPTOR;
  loc.size = -1;
  char buffer[8];
  int got = -1;
  loc.fd = directory;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_READ, 0));
  EXPECT_EQ(-1, locator_read(&loc, buffer, sizeof buffer, &got));
  EXPECT_EQ(LOC_ERR_FILE_READ, loc.status);
  loc.fd = full;
  loc.size = -1;
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_WRITE, 0));
  EXPECT_EQ(-1, locator_write(&loc, "abc", 3));
  EXPECT_EQ(LOC_ERR_FILE_WRITE, loc.status);

  got = -1;
  EXPECT_EQ(-1, blob_file_read(directory, buffer, sizeof buffer, &got));
  EXPECT_EQ(LOC_ERR_FILE_READ, esql_sqlcode);
  EXPECT_EQ(0, got);
  EXPECT_EQ(-1, blob_file_write(full, "abc", 3));
  EXPECT_EQ(LOC_ERR_FILE_WRITE, esql_sqlcode);
  EXPECT_EQ(0, blob_file_close(directory));
  EXPECT_EQ(0, blob_file_close(full));
  EXPECT_EQ(-1, blob_file_close(full));  // closed already
  EXPECT_EQ(LOC_ERR_FILE_CLOSE, esql_sqlcode);
}

int user_open(Locator *, int mode, int) { return mode == LOC_MODE_READ ? 0 : -7; }
int user_close(Locator *) { return -3; }
int user_read(Locator *loc, char *buffer, int count) {
  const int n = count < 3 ? count : 3;
  std::memcpy(buffer, "abc", size_t(n));
  return loc->xfercount == 0 ? n : -5;
}
int user_write(Locator *, const char *, int) { return -9; }

TEST_F(LocatorAccess, UserFunctionFailuresCarryTheirResults) {
  Locator loc = {};
  loc.loctype = LOC_USER;
  loc.size = -1;
  loc.open_fn = user_open;
  loc.close_fn = user_close;
  loc.read_fn = user_read;
  loc.write_fn = user_write;
  EXPECT_EQ(-1, locator_open(&loc, LOC_MODE_WRITE, 0));
  EXPECT_EQ(LOC_ERR_USER_OPEN, loc.status);
  EXPECT_EQ(-7, sqlca.sqlerrd[1]);
  ASSERT_EQ(0, locator_open(&loc, LOC_MODE_READ, 0));
  char out[8];
  int got = 0;
  ASSERT_EQ(0, locator_read(&loc, out, sizeof out, &got));
  EXPECT_EQ(3, got);
  EXPECT_EQ(-1, locator_read(&loc, out, sizeof out, &got));
  EXPECT_EQ(LOC_ERR_USER_READ, loc.status);
  EXPECT_EQ(-1, locator_write(&loc, "x", 1));
  EXPECT_EQ(LOC_ERR_USER_WRITE, loc.status);
  EXPECT_EQ(-1, locator_close(&loc));
  EXPECT_EQ(LOC_ERR_USER_CLOSE, loc.status);
  EXPECT_EQ(-3, sqlca.sqlerrd[1]);
  Locator too_small = loc;
  too_small.size = -2;
  EXPECT_EQ(-1, locator_open(&too_small, LOC_MODE_READ, 0));
  EXPECT_EQ(LOC_ERR_SIZE, too_small.status);
}

}  // namespace
