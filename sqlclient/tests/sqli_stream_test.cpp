// The message stream over a real association to the stand-in server:
// items split across send buffers and completed across receive buffers,
// the 0xFF bytes of a broken connection, strings and their padding, and
// the protocol trace of what passed.
#include "sqlclient/esql/sqli_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_reply.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

class MessageStream : public ConnectFixture {};

// The version request and its reply, read item by item.
void expect_version_reply(SqliStream *s) {
  EXPECT_EQ(SQLI_VERSION, sqli_get_short(s));
  char text[4] = {};
  EXPECT_EQ(4, sqli_get_short(s));
  sqli_get_padded(text, 4, s);
  EXPECT_EQ(0, std::memcmp(text, "9.40", 4));
  EXPECT_EQ(SQLI_EOT, sqli_get_short(s));
}

TEST_F(MessageStream, SplitsAnItemAcrossTwoSends) {
  StandinProcess standin;
  EsqlConnection *conn = open(standin, "@standin");
  ASSERT_NE(nullptr, conn);
  SqliStream *s = &conn->stream;
  // Codes up to two bytes before the end, then a 4-byte item holding two
  // more codes: half of it goes with the first buffer, half with the next.
  ASSERT_EQ(0, s->send_room % 2);
  int room = s->send_room;
  for (int i = 0; i < room / 2 - 1; ++i) ASSERT_EQ(0, sqli_put_short(SQLI_VERSION, s));
  uint8_t *first = s->send_data;
  ASSERT_EQ(0, sqli_put_long(SQLI_VERSION << 16 | SQLI_VERSION, s));
  EXPECT_EQ(first, s->send_data);  // the same buffer, refilled
  EXPECT_EQ(2, s->send_cur - s->send_data);
  ASSERT_EQ(0, sqli_put_short(SQLI_EOT, s));
  ASSERT_EQ(0, sqli_flush(s));
  expect_version_reply(s);
  EXPECT_EQ(0, esql_sqlcode);
}

TEST_F(MessageStream, CompletesItemsFromTheNextReceive) {
  // The server writes its answers a byte at a time: items reach the
  // client in pieces.
  for (const char *target : {"@standin", "@stmux"}) {
    SCOPED_TRACE(target);
    StandinProcess standin({"-split", "-mux"});
    EsqlConnection *conn = open(standin, target);
    ASSERT_NE(nullptr, conn);
    SqliStream *s = &conn->stream;
    for (int round = 0; round < 20; ++round) {
      ASSERT_EQ(0, sqli_put_short(SQLI_VERSION, s));
      ASSERT_EQ(0, sqli_put_short(SQLI_EOT, s));
      ASSERT_EQ(0, sqli_flush(s));
      expect_version_reply(s);
    }
    close_current();
  }
}

TEST_F(MessageStream, ABrokenConnectionReadsAsAllOnes) {
  // The server answers with one byte of a code and hangs up.
  StandinProcess standin({"-reply", "00", "-hangup"});
  EsqlConnection *conn = open(standin, "@standin", false);
  ASSERT_NE(nullptr, conn);
  SqliStream *s = &conn->stream;
  ASSERT_EQ(0, sqli_put_short(SQLI_VERSION, s));
  ASSERT_EQ(0, sqli_put_short(SQLI_EOT, s));
  ASSERT_EQ(0, sqli_flush(s));
  EXPECT_EQ(0x00FF, sqli_get_ushort(s));  // its first byte came
  EXPECT_EQ(1, s->process_record->trace[0]);
  EXPECT_NE(0, esql_sqlcode);
  EXPECT_EQ(-1, sqli_get_short(s));
  EXPECT_EQ(-1, sqli_get_long(s));
  uint8_t bytes[5];
  sqli_get_padded(bytes, 5, s);
  for (uint8_t b : bytes) EXPECT_EQ(0xFF, b);
  EXPECT_EQ(-1, sqli_skip_blob_chunks(1, s));
  s->process_record->trace[0] = 0;
}

// The phases the wait callback saw; at the first time-out it interrupts
// the request the server sits on.
std::vector<int> wait_phases;
void on_wait(int phase) {
  wait_phases.push_back(phase);
  if (phase == 2 && std::count(wait_phases.begin(), wait_phases.end(), 2) == 1)
    conn_interrupt(esql_current_conn()->stream.ctl.ascid);
}

TEST_F(MessageStream, TheWaitCallbackHearsOfEachTimeOut) {
  StandinProcess standin({"-slow"});
  EsqlConnection *conn = open(standin, "@standin");
  ASSERT_NE(nullptr, conn);
  SqliStream *s = &conn->stream;
  wait_phases.clear();
  ASSERT_EQ(0, esql_register_wait_callback(20, on_wait));
  ASSERT_EQ(0, sqli_put_short(2, s));
  ASSERT_EQ(0, sqli_send_eot());
  // The reply is the interrupted request's error.
  int code = sqli_get_short(s);
  EXPECT_EQ(13, code);
  esql_current_connection()->busy = 0;  // the first code is in, as the reply loop has it
  esql_read_reply_end(code);
  EXPECT_EQ(-213, esql_sqlcode);
  ASSERT_GE(wait_phases.size(), 3u);
  EXPECT_EQ(1, wait_phases.front());
  EXPECT_EQ(2, wait_phases[1]);
  EXPECT_EQ(0, wait_phases.back());
  EXPECT_EQ(1, std::count(wait_phases.begin(), wait_phases.end(), 1));
  // Registrations that do not fit together are refused.
  struct Case {
    int timeout;
    void (*callback)(int);
    int code;
  };
  for (const Case &c : {Case{-2, on_wait, -435}, Case{10, nullptr, -436}, Case{-1, on_wait, -438},
                        Case{-1, nullptr, 0}}) {
    EXPECT_EQ(c.code, esql_register_wait_callback(c.timeout, c.callback));
    EXPECT_EQ(c.code, esql_sqlcode);
  }
  EXPECT_EQ(nullptr, conn->wait_callback);
  // Without a current connection there is nothing to register with.
  close_current();
  EXPECT_EQ(-437, esql_register_wait_callback(20, on_wait));
  EXPECT_EQ(-437, esql_sqlcode);
}

TEST_F(MessageStream, StringsArePaddedToEvenLengths) {
  StandinProcess standin;
  EsqlConnection *conn = open(standin, "@standin");
  ASSERT_NE(nullptr, conn);
  SqliStream *s = &conn->stream;
  struct Case {
    const char *text;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"abc", {0, 3, 'a', 'b', 'c', 0}},
      {"ab", {0, 2, 'a', 'b'}},
      {"", {0, 0}},
  };
  for (const Case &c : cases) {
    uint8_t *from = s->send_cur;
    ASSERT_EQ(0, sqli_put_string(c.text, static_cast<int>(std::strlen(c.text)), s));
    EXPECT_EQ(c.bytes, std::vector<uint8_t>(from, s->send_cur)) << c.text;
  }
  uint8_t *from = s->send_cur;
  sqli_put_padded("xyz", 3, s);
  sqli_put_unpadded("q", 1, s);
  sqli_put_pad(s);
  sqli_put_byte(7, s);
  sqli_put_short(-2, s);
  sqli_put_long(-3, s);
  EXPECT_EQ(std::vector<uint8_t>({'x', 'y', 'z', 0, 'q', 0, 7, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD}),
            std::vector<uint8_t>(from, s->send_cur));
  // The batch is dropped: the next one starts from an empty buffer.
  ASSERT_EQ(0, sqli_stream_reset(s));
  EXPECT_EQ(s->send_data, s->send_cur);
}

TEST_F(MessageStream, TracesWhatPassedIntoAPrivateFile) {
  std::string prefix = dir_ + "/sqli";
  set("SQLIDEBUG", ("2:" + prefix).c_str());
  sqli_trace_release();
  sqli_trace_init();
  StandinProcess standin;
  EsqlConnection *conn = open(standin, "@standin");
  ASSERT_NE(nullptr, conn);
  SqliStream *s = &conn->stream;
  sqli_set_connected(1);
  sqli_put_short(SQLI_VERSION, s);
  sqli_put_short(SQLI_EOT, s);
  ASSERT_EQ(0, sqli_flush(s));
  expect_version_reply(s);
  sqli_set_connected(0);
  std::string path = prefix + "_" + std::to_string(getpid());
  struct stat st = {};
  ASSERT_EQ(0, lstat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  std::string file = all.str();
  // The connect's own exchanges first, then this batch and its reply.
  ASSERT_LT(8u + 42, file.size());
  EXPECT_EQ(std::string("SQLI\0\0\0\1", 8), file.substr(0, 8));
  std::string last = file.substr(file.size() - 42);
  EXPECT_EQ(std::string("CS\0\0\0\4", 6), last.substr(0, 6));
  EXPECT_EQ(std::string("\0\x35\0\x0c", 4), last.substr(14, 4));
  EXPECT_EQ(std::string("SC\0\0\0\x0a", 6), last.substr(18, 6));
  EXPECT_EQ(std::string("\0\x35\0\x04"
                        "9.40\0\x0c",
                        10),
            last.substr(32, 10));
  EXPECT_EQ(std::string::npos, file.find("secret"));
  sqli_trace_release();
  unsetenv("SQLIDEBUG");
}

}  // namespace
