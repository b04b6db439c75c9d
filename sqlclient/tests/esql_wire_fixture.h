// A connection to the stand-in that answers every batch with chosen
// bytes, while the protocol trace records what the client sent, so that a
// test can compare the request batches byte for byte.
#ifndef VORLA_SQLCLIENT_TESTS_ESQL_WIRE_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_ESQL_WIRE_FIXTURE_H

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "sqlclient/esql/sqli_trace.h"
#include "sqlclient/tests/esql_connect_fixture.h"

// Builds message bytes (to compare with what the client sent) and writes
// them in the hexadecimal of -reply.
class WireBytes {
 public:
  WireBytes &u16(int v) {
    bytes.push_back(uint8_t(v >> 8));
    bytes.push_back(uint8_t(v));
    return *this;
  }
  WireBytes &u32(int64_t v) { return u16(int(v >> 16) & 0xFFFF).u16(int(v) & 0xFFFF); }
  WireBytes &raw(const std::vector<uint8_t> &b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }
  WireBytes &raw(const std::string &b) { return raw(std::vector<uint8_t>(b.begin(), b.end())); }
  // A string item: length, bytes, a pad after an odd length.
  WireBytes &str(const std::string &b) {
    u16(int(b.size())).raw(b);
    if (b.size() % 2 != 0) bytes.push_back(0);
    return *this;
  }
  std::string hex() const {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) out += {digits[b >> 4], digits[b & 15]};
    return out;
  }
  std::vector<uint8_t> bytes;
};

// The first reply of a hostile server's replies kept as a file of the
// tests' data: (u16 reply index, u16 length, bytes) triples, the last
// maybe cut short.
inline WireBytes kept_reply(const std::string &name) {
  std::ifstream in(std::string(VORLA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), {}};
  if (file.size() < 4) return WireBytes();
  const size_t length = size_t(uint8_t(file[2])) << 8 | uint8_t(file[3]);
  return WireBytes().raw(file.substr(4, length));
}

class WireFixture : public ConnectFixture {
 protected:
  void TearDown() override {
    sqli_trace_release();
    unsetenv("SQLIDEBUG");
    ConnectFixture::TearDown();
  }
  // A stand-in whose every answer is `reply`.
  static StandinProcess replying(const WireBytes &reply) {
    return StandinProcess({"-reply", reply.hex()});
  }
  // One answer for each batch in turn; the last answers every later one.
  static StandinProcess replying(const std::vector<WireBytes> &replies) {
    std::string all;
    for (const WireBytes &w : replies) all += (all.empty() ? "" : ",") + w.hex();
    return StandinProcess({"-reply", all});
  }
  // A connection to the stand-in, traced from its start.
  EsqlConnection *open_traced(const StandinProcess &standin) {
    EsqlConnection *conn = open(standin, "@standin", false);
    sqli_trace_release();
    unlink(trace_path().c_str());
    set("SQLIDEBUG", ("2:" + dir_ + "/trace").c_str());
    sqli_trace_init();
    if (conn != nullptr) esql_clear_errors(state_);
    return conn;
  }
  std::string trace_path() const { return dir_ + "/trace_" + std::to_string(getpid()); }
  // Everything the client sent, in order.
  std::vector<uint8_t> sent() const {
    std::ifstream in(trace_path(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string file = all.str();
    std::vector<uint8_t> out;
    for (size_t at = 8; at + 14 <= file.size();) {
      const auto *p = reinterpret_cast<const uint8_t *>(file.data() + at);
      const size_t n = size_t(p[2]) << 24 | size_t(p[3]) << 16 | size_t(p[4]) << 8 | p[5];
      // A buffer's record: its direction, length, time stamp and bytes.
      // Before the connection counts as made, the labels are the server's.
      if (file.compare(at, 2, sqli_is_connected() ? "CS" : "SC") == 0)
        out.insert(out.end(), p + 14, p + 14 + n);
      const bool marker = file.compare(at, 2, "CF") == 0 || file.compare(at, 2, "SF") == 0;
      at += marker ? 6 : 14 + n;
    }
    return out;
  }
};

#endif
