// The byte translation named by DBAPICODE and the runtime's conversion
// buffer.
#include "sqlclient/esql/esql_translate.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "sqlclient/esql/esql_connect.h"
#include "sqlclient/esql/esql_state.h"
#include "sqlclient/tests/esql_connect_fixture.h"

namespace {

// Writes its own table files and points DBAPICODE at them. Translation is switched off and the
// loaded tables are released before the base class removes its set-up, so no test starts with
// another's tables.
class ApiCodeTables : public ConnectFixture {
 protected:
  void TearDown() override {
    translate_select(0);
    translate_release();
    ConnectFixture::TearDown();
  }
  // A table file in the message directory: inbound upper-cases, outbound
  // lower-cases ASCII letters.
  void write_tables(const std::string &name, const std::string &magic) {
    // A whole file is the six magic bytes and two tables of 256, 518 bytes, with the inbound table
    // first.
    std::string bytes = magic;
    for (int table = 0; table < 2; ++table)
      for (int c = 0; c < 256; ++c)
        bytes.push_back(static_cast<char>(table == 0 ? std::toupper(c) : std::tolower(c)));
    write("msg/" + name, bytes);
  }
};

TEST_F(ApiCodeTables, TranslatesThroughTheTablesOrCopies) {
  // unlink takes a link or a file but not a directory, so msg is not one yet. A real directory
  // replaces it and holds the table files.
  ASSERT_EQ(0, unlink((dir_ + "/msg").c_str()));
  ASSERT_EQ(0, mkdir((dir_ + "/msg").c_str(), 0700));
  write_tables("upper", "crtc00");
  char out[8] = {};
  translate_select(0);
  EXPECT_EQ(0, translate_in("abc", out, 3));
  EXPECT_STREQ("abc", out);
  set("DBAPICODE", "upper");
  translate_select(1);
  EXPECT_EQ(1, translate_active());
  EXPECT_EQ(0, translate_in("abc", out, 3));
  EXPECT_STREQ("ABC", out);
  EXPECT_EQ(0, translate_out("XyZ", out, 3));
  EXPECT_STREQ("xyz", out);
}

// An unset name, a missing file and a damaged one have different codes. "short" has the right
// magic but 3 table bytes instead of 512, and fails like a wrong magic.
TEST_F(ApiCodeTables, MissingOrDamagedFilesGiveTheirCodes) {
  ASSERT_EQ(0, unlink((dir_ + "/msg").c_str()));
  ASSERT_EQ(0, mkdir((dir_ + "/msg").c_str(), 0700));
  write_tables("bad", "crtc01");
  write("msg/short", "crtc00abc");
  struct Case {
    const char *name;
    int code;
  };
  const Case cases[] = {{nullptr, -461}, {"nosuch", -33501}, {"bad", -33502}, {"short", -33502}};
  char out[8] = {};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "unset");
    if (c.name != nullptr)
      set("DBAPICODE", c.name);
    else
      unsetenv("DBAPICODE");
    // Kept environment values and tables are dropped so that each turn reads the new name. The
    // failure shows at the first translation, not from translate_select.
    cli_env_release();
    translate_release();
    translate_select(1);
    EXPECT_EQ(-1, translate_in("a", out, 1));
    EXPECT_EQ(c.code, esql_sqlcode);
  }
  unsetenv("DBAPICODE");
}

// The buffer carries over from case to case, so the sizes must rise. 5000 rounds up to ten steps
// of 512, and 300000 takes two doublings from 131072.
TEST_F(ApiCodeTables, ConversionBufferGrowsBySteps) {
  struct Case {
    int want, size;
  };
  // Small buffers grow by 512 bytes; from 64 KB on the size doubles.
  const Case cases[] = {{1, 512},       {512, 512},      {513, 1024},     {5000, 5120},
                        {65536, 65536}, {65537, 131072}, {300000, 524288}};
  for (const Case &c : cases) {
    ASSERT_EQ(0, cvt_buf_reserve(c.want, state_));
    EXPECT_EQ(c.size, state_->cvt_size) << c.want;
    state_->cvt_buf[c.want - 1] = 'x';
  }
  mem_free_and_null(&state_->cvt_buf);
  // The size must go back to 0 with the buffer, or a later reserve would count on room that has
  // been freed.
  state_->cvt_size = 0;
}

}  // namespace
