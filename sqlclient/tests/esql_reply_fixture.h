// Replies of the stand-in server given as bytes: every request batch of
// the client is answered with the same reply, built here field by field.
#ifndef VORLA_SQLCLIENT_TESTS_ESQL_REPLY_FIXTURE_H
#define VORLA_SQLCLIENT_TESTS_ESQL_REPLY_FIXTURE_H

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/tests/esql_connect_fixture.h"

// A reply in hexadecimal, as the stand-in's -reply switch takes it.
struct Wire {
  std::string hex;
  Wire &u16(unsigned v) {
    char b[5];
    std::snprintf(b, sizeof b, "%04x", v & 0xFFFF);
    hex += b;
    return *this;
  }
  Wire &u32(unsigned long v) { return u16(unsigned(v >> 16)).u16(unsigned(v)); }
  // Bytes with the pad of an odd count.
  Wire &bytes(const std::string &data) {
    for (unsigned char c : data) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", c);
      hex += b;
    }
    if (data.size() % 2 != 0) hex += "00";
    return *this;
  }
  Wire &text(const std::string &data) { return u16(unsigned(data.size())).bytes(data); }
  Wire &error(int code, const std::string &message = "") {
    return u16(13).u16(unsigned(code)).u16(0).u16(0).text(message);
  }
  Wire &done(int bits = 0, unsigned long rows = 0) {
    return u16(15).u16(bits).u32(rows).u32(0).u32(0);
  }
  // A description of one column of `type` and `length` at offset 0.
  Wire &describe(int stmt_type, int id, int row_size, int type, int length,
                 const std::string &name = "a") {
    std::string names = name + std::string(1, '\0');
    u16(8).u16(stmt_type).u16(id).u32(0).u16(row_size).u16(1).u16(unsigned(names.size()));
    return u16(0).u16(0).u16(type).u16(length).bytes(names);
  }
  Wire &tuple(const std::string &row, int bits = 0) {
    return u16(14).u16(bits).u16(unsigned(row.size())).bytes(row);
  }
  Wire &eot() { return u16(12); }
};

class ReplyFixture : public ConnectFixture {
 protected:
  void TearDown() override {
    if (conn_ != nullptr && conn_->stream.process_record != nullptr)
      conn_->stream.process_record->trace[0] = 0;
    ConnectFixture::TearDown();
    standin_.reset();
    for (const char *name : {"FET_BUF_SIZE", "DELIMIDENT", "DBANSIWARN"}) unsetenv(name);
    cli_env_release();
  }
  // A connection to a stand-in that answers every batch with `reply`.
  EsqlConnection *answer_with(const Wire &reply, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"-reply", reply.hex};
    args.insert(args.end(), more.begin(), more.end());
    standin_ = std::make_unique<StandinProcess>(args);
    return open(*standin_, "@standin", false);
  }
  // The connection still has its association (a broken reply ends it).
  bool connected() const { return conn_ != nullptr && conn_->stream.ctl.ascid != nullptr; }
  // Bytes written for the next batch and not yet sent.
  long pending_bytes() const { return long(conn_->stream.send_cur - conn_->stream.send_mark); }
  std::unique_ptr<StandinProcess> standin_;
};

#endif
