// BYTE and TEXT values over a connection to the stand-in: the chunks a
// value is sent in, the request for a fetched value and its chunks read
// into memory and files, and hostile chunk sequences.
#include "sqlclient/esql/esql_blob.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "locale/conversion.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_statement.h"
#include "sqlclient/esql/esql_types.h"
#include "sqlclient/tests/esql_wire_fixture.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_locale_impl.h"

namespace {

// A value's descriptor as it stands in a row: size at 12, flags at 38.
std::vector<uint8_t> descriptor(uint32_t size, int flags = 0) {
  std::vector<uint8_t> d(SQLI_BLOB_DESCRIPTOR_SIZE, 0);
  d[12] = uint8_t(size >> 24), d[13] = uint8_t(size >> 16);
  d[14] = uint8_t(size >> 8), d[15] = uint8_t(size);
  d[38] = uint8_t(flags >> 8), d[39] = uint8_t(flags);
  return d;
}

std::string pattern(int n) {
  std::string s(size_t(n), '\0');
  for (int i = 0; i < n; ++i) s[size_t(i)] = char('a' + i % 26);
  return s;
}

// The chunks of a value as the server sends them, `piece` bytes each.
WireBytes chunks(const std::string &value, size_t piece) {
  WireBytes w;
  for (size_t at = 0; at < value.size(); at += piece) {
    const std::string part = value.substr(at, piece);
    w.u16(SQLI_BLOB_CHUNK).str(part);
  }
  w.u16(SQLI_BLOB_CHUNK).u16(0);
  return w;
}

// The request of one value of statement 7.
std::vector<uint8_t> request(const std::vector<uint8_t> &desc) {
  return WireBytes().u16(4).u16(7).u16(SQLI_BLOB_FETCH).raw(desc).u16(SQLI_EOT).bytes;
}

Locator memory_locator(char *buffer, int bufsize) {
  Locator loc = {};
  loc.loctype = LOC_MEMORY;
  loc.bufsize = bufsize;
  loc.buffer = buffer;
  return loc;
}

SqlVariable item(int type, void *data, int16_t *indicator = nullptr) {
  SqlVariable v = {};
  v.type = int16_t(type);
  v.data = static_cast<char *>(data);
  v.indicator = indicator;
  return v;
}

SqlDescriptorArea area_of(SqlVariable *items, int count) {
  SqlDescriptorArea a = {};
  a.count = int16_t(count);
  a.vars = items;
  return a;
}

class LargeObjects : public WireFixture {
 protected:
  void SetUp() override {
    WireFixture::SetUp();
    stmt_.stmt_type = 2;
    stmt_.stmt_id = 7;
  }
  EsqlStatement stmt_ = {};
};

TEST_F(LargeObjects, AValueOf1024BytesIsOneChunk) {
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  std::string value = pattern(1024);
  Locator loc = memory_locator(value.data(), 1024);
  loc.size = 1024;
  loc.type = 11;
  SqlVariable one = item(HOST_LOCATOR, &loc);
  SqlDescriptorArea area = area_of(&one, 1);
  state_->pending = 1;
  ASSERT_EQ(0, blob_send_pending(nullptr, 0, &area, state_));
  ASSERT_EQ(0, sqli_send_eot());
  esql_read_reply_end(sqli_get_short(&conn_->stream));
  state_->busy = 0;
  EXPECT_EQ(0, esql_sqlcode);
  WireBytes expected;
  expected.u16(SQLI_BLOB_VALUES).u16(1).u16(SQLI_BLOB_CHUNK).str(value);
  expected.u16(SQLI_BLOB_CHUNK).u16(0).u16(SQLI_EOT);
  EXPECT_EQ(expected.bytes, sent());
  EXPECT_EQ(1024, loc.size);
}

TEST_F(LargeObjects, FilesAndNullsAreSentByTheirItems) {
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  std::string value = pattern(1500);
  std::string path = write("in.txt", value);
  int16_t null_indicator = -1;
  char buffer[4] = {};
  Locator null_loc = memory_locator(buffer, 4);
  SqlVariable items[] = {
      item(HOST_TEXTBUF, path.data()),
      item(HOST_LOCATOR, &null_loc, &null_indicator),
      item(HOST_LONG, buffer),
  };
  SqlDescriptorArea area = area_of(items, 3);
  state_->pending = 1;
  ASSERT_EQ(0, blob_send_pending(nullptr, 0, &area, state_));
  ASSERT_EQ(0, sqli_send_eot());
  esql_read_reply_end(sqli_get_short(&conn_->stream));
  // 1024 bytes, then the rest, each piece one chunk.
  WireBytes expected;
  expected.u16(SQLI_BLOB_VALUES).u16(1);
  expected.u16(SQLI_BLOB_CHUNK).str(value.substr(0, 1024));
  expected.u16(SQLI_BLOB_CHUNK).str(value.substr(1024));
  expected.u16(SQLI_BLOB_CHUNK).u16(0).u16(SQLI_EOT);
  EXPECT_EQ(expected.bytes, sent());
}

TEST_F(LargeObjects, AMissingFileIsCancelled) {
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  EXPECT_EQ(LOC_ERR_FILE_OPEN, blob_send_file((dir_ + "/none").c_str(), 0, 12, state_));
  ASSERT_EQ(0, sqli_send_eot());
  esql_read_reply_end(sqli_get_short(&conn_->stream));
  EXPECT_EQ(WireBytes().u16(SQLI_CANCEL).u16(SQLI_EOT).bytes, sent());
}

TEST_F(LargeObjects, AClientBufferTakesTheWholeValue) {
  const std::string value = pattern(5000);
  WireBytes reply = chunks(value, 1500);
  reply.u16(SQLI_EOT);
  StandinProcess standin = replying(reply);
  ASSERT_NE(nullptr, open_traced(standin));
  Locator loc = memory_locator(nullptr, -1);
  int truncated = 9;
  const std::vector<uint8_t> desc = descriptor(5000, BLOB_DESC_VALUE);
  ASSERT_EQ(0, blob_fetch_to_locator(desc.data(), 11, 56, &loc, &truncated, state_, &stmt_));
  EXPECT_EQ(0, truncated);
  EXPECT_EQ(0, esql_sqlcode);
  EXPECT_EQ(5000, loc.bufsize);
  EXPECT_EQ(5000, loc.size);
  EXPECT_EQ(0, loc.indicator);
  EXPECT_NE(0, loc.oflags & LOC_VALUE_FLAG);
  EXPECT_EQ(value, std::string(loc.buffer, 5000));
  EXPECT_EQ(0, state_->busy);
  EXPECT_EQ(request(desc), sent());
  mem_free_and_null(&loc.buffer);
}

TEST_F(LargeObjects, ATooSmallBufferFailsBeforeAsking) {
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  char buffer[100];
  Locator loc = memory_locator(buffer, 100);
  int truncated = 0;
  const std::vector<uint8_t> desc = descriptor(150);
  EXPECT_EQ(-1, blob_fetch_to_locator(desc.data(), 11, 56, &loc, &truncated, state_, &stmt_));
  EXPECT_EQ(LOC_ERR_SIZE, loc.status);
  EXPECT_EQ(150, loc.indicator);
  EXPECT_EQ(LOC_ERR_SIZE, esql_sqlcode);
  EXPECT_TRUE(sent().empty());
}

TEST_F(LargeObjects, NullLeavesAnEmptyFile) {
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  std::string path = write("old.bin", "old contents");
  Locator loc = {};
  loc.loctype = LOC_FILE_NAME;
  loc.fname = path.data();
  int truncated = 0;
  const std::vector<uint8_t> desc = descriptor(0, BLOB_DESC_NULL);
  ASSERT_EQ(0, blob_fetch_to_locator(desc.data(), 12, 56, &loc, &truncated, state_, &stmt_));
  EXPECT_EQ(-1, truncated);
  EXPECT_EQ(-1, loc.indicator);
  struct stat st = {};
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0, st.st_size);
  // The file-name host variable does the same.
  std::string other = write("other.bin", "more");
  ASSERT_EQ(0,
            blob_fetch_to_file(desc.data(), 56, other.c_str(), 0, &truncated, 12, state_, &stmt_));
  ASSERT_EQ(0, stat(other.c_str(), &st));
  EXPECT_EQ(0, st.st_size);
  EXPECT_TRUE(sent().empty());
}

TEST_F(LargeObjects, AValueIntoAFile) {
  const std::string value = pattern(3000);
  WireBytes reply = chunks(value, 1001);  // odd chunks carry a pad byte
  reply.u16(10).u16(SQLI_EOT);            // the server closed the cursor meanwhile
  StandinProcess standin = replying(reply);
  ASSERT_NE(nullptr, open_traced(standin));
  std::string path = dir_ + "/out.bin";
  int truncated = 0;
  const std::vector<uint8_t> desc = descriptor(3000);
  ASSERT_EQ(0, blob_fetch_to_file(desc.data(), 56, path.c_str(), 0, &truncated, 11, state_, &stmt_))
      << esql_sqlcode;
  std::ifstream in(path, std::ios::binary);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(value, got.str());
  EXPECT_EQ(0x02, stmt_.opt_flags & 0x02);
  EXPECT_EQ(request(desc), sent());
}

TEST_F(LargeObjects, MoreThanAnnouncedIsRefusedAndSkipped) {
  // The descriptor says 100 bytes; the server sends 150. The client buffer
  // of 100 bytes is not overrun: the value stays truncated, the rest of the
  // sequence is read past and the reply ends cleanly.
  WireBytes reply = chunks(pattern(150), 60);
  reply.u16(SQLI_EOT);
  StandinProcess standin = replying(reply);
  ASSERT_NE(nullptr, open_traced(standin));
  Locator loc = memory_locator(nullptr, -1);
  int truncated = 0;
  const std::vector<uint8_t> desc = descriptor(100);
  EXPECT_EQ(0, blob_fetch_to_locator(desc.data(), 11, 56, &loc, &truncated, state_, &stmt_));
  EXPECT_EQ(1, truncated);
  EXPECT_EQ(LOC_ERR_SIZE, esql_sqlcode);
  EXPECT_EQ(100, loc.bufsize);
  // The chunk that would pass the buffer's end is not written at all.
  EXPECT_EQ(pattern(60), std::string(loc.buffer, 60));
  EXPECT_NE(nullptr, conn_->stream.ctl.ascid);  // the connection goes on
  mem_free_and_null(&loc.buffer);
}

TEST_F(LargeObjects, HostileSequencesGiveTheProtocolError) {
  struct Case {
    const char *name;
    WireBytes reply;
    int code;
    bool aborted;
  };
  const Case cases[] = {
      {"negative length", WireBytes().u16(SQLI_BLOB_CHUNK).u16(0xFFF0).u16(SQLI_EOT), -408, true},
      {"other code", WireBytes().u16(99).u16(SQLI_EOT), -408, true},
      {"error", WireBytes().u16(SQLI_ERROR).u16(0xFF00).u16(0).u16(0).u16(0).u16(SQLI_EOT), -256,
       false},
      {"error without its end",
       WireBytes().u16(SQLI_ERROR).u16(0xFF00).u16(0).u16(0).u16(0).u16(99), -256, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    StandinProcess standin = replying(c.reply);
    ASSERT_NE(nullptr, open_traced(standin));
    Locator loc = memory_locator(nullptr, -1);
    int truncated = 0;
    const std::vector<uint8_t> desc = descriptor(10);
    EXPECT_EQ(-1, blob_fetch_to_locator(desc.data(), 11, 56, &loc, &truncated, state_, &stmt_));
    EXPECT_EQ(c.code, esql_sqlcode);
    EXPECT_EQ(0, state_->busy);
    if (c.aborted) {
      EXPECT_EQ(nullptr, conn_->stream.ctl.ascid);
    }
    mem_free_and_null(&loc.buffer);
    close_current();
    esql_clear_errors(state_);
  }
  // A descriptor of another length is refused before anything is sent.
  StandinProcess standin = replying(WireBytes().u16(SQLI_EOT));
  ASSERT_NE(nullptr, open_traced(standin));
  Locator loc = memory_locator(nullptr, -1);
  int truncated = 0;
  const std::vector<uint8_t> desc = descriptor(10);
  EXPECT_EQ(-1, blob_fetch_to_locator(desc.data(), 11, 40, &loc, &truncated, state_, &stmt_));
  EXPECT_EQ(-408, esql_sqlcode);
}

TEST_F(LargeObjects, ACharacterCutBetweenChunksArrivesWhole) {
  // The database writes EUC-JP, the client reads Latin-1: the two bytes of
  // the multiplication sign come in two chunks, the sign arrives as one.
  CodesetConversion **slot = sqlval_conversion_slot(SQLVAL_DB_TO_CLIENT);
  CodesetConversion *before = *slot;
  CodesetConversion *cv = nullptr;
  const int opened = gl_open_conversion_file(&cv, "e0070333.cvo");  // EUC-JP to 8859-1
  if (opened != 0) gl_close_conversion(cv);
  ASSERT_EQ(0, opened);
  *slot = cv;
  WireBytes reply;
  reply.u16(SQLI_BLOB_CHUNK)
      .str("ab\xA1")
      .u16(SQLI_BLOB_CHUNK)
      .str(
          "\xDF"
          "c");
  reply.u16(SQLI_BLOB_CHUNK).u16(0).u16(SQLI_EOT);
  StandinProcess standin = replying(reply);
  EsqlConnection *conn = open_traced(standin);
  char buffer[16] = {};
  Locator loc = memory_locator(buffer, sizeof buffer);
  int truncated = 9;
  const std::vector<uint8_t> desc = descriptor(5);
  const int got = conn != nullptr ? blob_fetch_to_locator(desc.data(), SQL_TYPE_TEXT, 56, &loc,
                                                          &truncated, state_, &stmt_)
                                  : -2;
  *slot = before;
  gl_close_conversion(cv);
  ASSERT_EQ(0, got) << esql_sqlcode;
  EXPECT_EQ(0, truncated);
  EXPECT_EQ(4, loc.size);
  EXPECT_EQ(
      "ab\xD7"
      "c",
      std::string(buffer, 4));
}

}  // namespace

namespace {

// A chunk sequence broken after its first chunk (a hostile server's
// reply, kept as a file), read by a fetch of its own and as a cursor's
// column: the buffer the client allocated for the value goes with the
// failure, and the locator asks for one again.
TEST_F(LargeObjects, ABrokenSequenceLeavesNoClientBuffer) {
  for (bool as_column : {false, true}) {
    for (int type : {11, 12}) {
      SCOPED_TRACE(testing::Message() << (as_column ? "column " : "fetch ") << type);
      StandinProcess standin = replying(kept_reply("blob-chunk-locator-leak.bin"));
      ASSERT_NE(nullptr, open_traced(standin));
      Locator loc = memory_locator(nullptr, -1);
      int truncated = 0;
      const std::vector<uint8_t> desc = descriptor(5000);
      if (as_column) {
        ASSERT_EQ(0, sqli_send_eot());
        EXPECT_EQ(-1, blob_receive_to_locator(desc.data(), type, 56, &loc, &truncated, state_));
      } else {
        EXPECT_EQ(-1,
                  blob_fetch_to_locator(desc.data(), type, 56, &loc, &truncated, state_, &stmt_));
      }
      EXPECT_EQ(nullptr, loc.buffer);
      EXPECT_EQ(-1, loc.bufsize);
      EXPECT_EQ(0, loc.flags & LOC_CLIENT_BUFFER);
      close_current();
    }
  }
}

}  // namespace
