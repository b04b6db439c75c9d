// Session requests against replies given as bytes: the database list,
// transactions, DATABASE and CLOSE DATABASE, fixed statements, statement
// files and the end of the client.
#include "sqlclient/esql/esql_session.h"

#include <gtest/gtest.h>

#include <string>

#include "sqlclient/assoc/oslib_string.h"
#include "sqlclient/esql/esql_stmt.h"
#include "sqlclient/tests/esql_reply_fixture.h"

namespace {

// Keeps the output buffers as members, so that names_ and the text behind it can still be read
// after list() returns. The next call of list() refills both.
class Session : public ReplyFixture {
 protected:
  // Lists with room for `capacity` names in `area_size` bytes.
  int list(int capacity, int area_size) {
    names_.assign(size_t(capacity), nullptr);
    area_.assign(size_t(area_size), '\0');
    // Starting at -1 shows that the call sets the count itself, even when it fails and the
    // expected count is 0.
    count_ = -1;
    return esql_list_databases(&count_, names_.data(), capacity, area_.data(), area_size);
  }
  std::vector<const char *> names_;
  std::vector<char> area_;
  int count_ = -1;
};

Wire names(std::initializer_list<const char *> list, int code = 26) {
  Wire w;
  w.u16(code);
  // Each name goes out as a text, and a zero word closes the list.
  for (const char *n : list) w.text(n);
  return w.u16(0);
}

// Four names arrive and three come back, in byte order and with "@" and the connection's server
// name appended.
TEST_F(Session, DatabaseListIsSortedAndUnique) {
  ASSERT_NE(nullptr, answer_with(names({"zeta", "abc", "zeta", "db"}).eot()));
  conn_->server_name = cli_text_copy("standin");
  EXPECT_EQ(0, list(10, 200));
  ASSERT_EQ(3, count_);
  EXPECT_STREQ("abc@standin", names_[0]);
  EXPECT_STREQ("db@standin", names_[1]);
  EXPECT_STREQ("zeta@standin", names_[2]);
}

TEST_F(Session, DatabaseNamesThatDoNotFitAreSkipped) {
  ASSERT_NE(nullptr, answer_with(names({"abc", "longername", "db"}).eot()));
  conn_->server_name = cli_text_copy("s");
  // With their ending zeros the two names take 6 and 5 bytes, 11 of the 12. "longername@s" needs
  // 13 and is passed over without ending the list or failing the call.
  EXPECT_EQ(0, list(10, 12));  // "abc@s" and "db@s" fit, the long one not
  ASSERT_EQ(2, count_);
  EXPECT_STREQ("abc@s", names_[0]);
  EXPECT_STREQ("db@s", names_[1]);
  EXPECT_TRUE(connected());
  // Here the area is ample and the single name slot is the limit. The fixture's reply serves this
  // second request too.
  EXPECT_EQ(0, list(1, 100));
  EXPECT_EQ(1, count_);
}

// 0xFFFF stands where the next name or the closing zero belongs. The name already read is dropped,
// the count is 0 and the connection is given up.
TEST_F(Session, BrokenDatabaseListAborts) {
  ASSERT_NE(nullptr, answer_with(Wire().u16(26).text("abc").u16(0xFFFF).eot()));
  EXPECT_EQ(-408, list(10, 100));
  EXPECT_EQ(0, count_);
  EXPECT_FALSE(connected());
}

// An error sent by the server is a well-formed reply, so unlike a broken list it leaves the
// connection open.
TEST_F(Session, DatabaseListError) {
  ASSERT_NE(nullptr, answer_with(Wire().error(-329).eot()));
  EXPECT_EQ(-329, list(10, 100));
  EXPECT_EQ(0, count_);
  EXPECT_TRUE(connected());
}

TEST_F(Session, Transactions) {
  ASSERT_NE(nullptr, answer_with(Wire().done().eot()));
  EXPECT_EQ(0, esql_begin_work());
  EXPECT_EQ(0, esql_commit_work());
  EXPECT_EQ(0, esql_rollback_work());
  close_current();
  ASSERT_NE(nullptr, answer_with(Wire().error(-255).eot()));
  EXPECT_EQ(-255, esql_commit_work());
}

// Opening and closing a database both empty the statement registry, so record pointers from before
// are no longer valid. Looking up "s1" again makes a new record.
TEST_F(Session, DatabaseAndCloseDatabase) {
  ASSERT_NE(nullptr, answer_with(Wire().done(0x02).eot()));
  ASSERT_NE(nullptr, esql_find_statement("s1", ESQL_KIND_STATEMENT));
  EXPECT_EQ(0, esql_database("stores", 0));
  EXPECT_EQ(1, conn_->db_open);
  EXPECT_EQ(1, conn_->warn2);
  EXPECT_EQ(nullptr, conn_->statements);
  ASSERT_NE(nullptr, esql_find_statement("s1", ESQL_KIND_STATEMENT));
  EXPECT_EQ(0, esql_close_database());
  EXPECT_EQ(0, conn_->db_open);
  EXPECT_EQ(nullptr, conn_->statements);
}

// The caller's cache carries the server's statement id from run to run. With release_at_close set,
// the id falls back to -1 after a run and the next one must prepare from the text; otherwise id 7
// stays and the text may be null.
TEST_F(Session, FixedStatementsKeepTheirServerStatement) {
  const Wire reply = Wire().u16(8).u16(50).u16(7).u32(0).u16(0).u16(0).u16(0).done().eot();
  for (int release : {1, 0}) {
    SCOPED_TRACE(release);
    ASSERT_NE(nullptr, answer_with(reply));
    conn_->release_at_close = release;
    const char *text[] = {"set isolation to dirty read", nullptr};
    EsqlFixedCache cache = {};
    EXPECT_EQ(0, esql_run_fixed_statement(&cache, text, 0, nullptr, nullptr));
    EXPECT_EQ(50, cache.stmt_type);
    EXPECT_EQ(release ? -1 : 7, cache.stmt_id);
    EXPECT_EQ(0, esql_run_fixed_statement(&cache, text, 0, nullptr, nullptr));
    // Without a kept server statement the text is needed again.
    EXPECT_EQ(release ? -410 : 0, esql_run_fixed_statement(&cache, nullptr, 0, nullptr, nullptr));
    close_current();
  }
}

// A file of 65535 bytes runs, one of 65536 gives -460 and one of 65537 gives -461, the code for a
// missing file too.
TEST_F(Session, StatementFiles) {
  ASSERT_NE(nullptr, answer_with(Wire().done(0, 1).eot()));
  const std::string most = write("most.sql", std::string(65535, ' '));
  const std::string all = write("all.sql", std::string(65536, ' '));
  const std::string more = write("more.sql", std::string(65537, ' '));
  EXPECT_EQ(0, esql_run_file(most.c_str()));
  EXPECT_EQ(1, sqlca.sqlerrd[2]);
  EXPECT_EQ(-460, esql_run_file(all.c_str()));
  // The refused file must leave nothing waiting to be sent, or it would go out in front of the
  // next request.
  EXPECT_EQ(0, pending_bytes());
  EXPECT_EQ(-461, esql_run_file(more.c_str()));
  EXPECT_EQ(-461, esql_run_file((dir_ + "/nosuch.sql").c_str()));
  EXPECT_EQ(-461, esql_run_file(std::string(129, 'a').c_str()));
  // A name of 128 bytes is whole.
  const std::string longest = write(std::string(127 - dir_.size(), 'n'), " ");
  ASSERT_EQ(128u, longest.size());
  EXPECT_EQ(0, esql_run_file(longest.c_str()));
  // Trailing blanks are not part of the file name.
  EXPECT_EQ(0, esql_run_file((most + "   ").c_str()));
  EXPECT_TRUE(connected());
}

}  // namespace
