/*
 * Checks the reader of the server table, from finding the file down to single words. A line is
 * split into a ZozudereEntry, its option text becomes ZozudereOptions, and lookup and group
 * expansion scan a table that the test has just written. The tests share the AssocDir fixture,
 * which writes files and sets environment variables. Group members come back as a linked chain
 * that the caller releases with zozudere_free_chain.
 */
#include "sqlclient/assoc/nvc_zozudere.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "sqlclient/tests/assoc_fixture.h"

namespace {

using Zozudere = AssocDir;

// The entry starts zeroed, so fields that a short line does not reach compare as empty strings.
ZozudereEntry parse(const char *line) {
  ZozudereEntry entry = {};
  zozudere_parse_line(line, &entry);
  return entry;
}

// Copies the names, so they outlive the chain. A null chain gives an empty list, which is what the
// failing group cases expect.
std::vector<std::string> members(ZozudereEntry *chain) {
  std::vector<std::string> names;
  for (ZozudereEntry *e = chain; e != nullptr; e = e->next) names.push_back(e->server);
  return names;
}

TEST_F(Zozudere, FindsTheFileThroughTheEnvironment) {
  char path[256];
  ASSERT_EQ(0, zozudere_path(path, sizeof path));
  EXPECT_EQ(table(), path);
  set("TALMORANZOZUDERE", "");
  // An empty variable counts as unset, so the path is built from the directory instead. Both
  // spellings must give the same path: a trailing slash is not doubled.
  for (const char *dir : {"/opt/x", "/opt/x/"}) {
    set("TALMORANDIR", dir);
    ASSERT_EQ(0, zozudere_path(path, sizeof path));
    EXPECT_STREQ("/opt/x/etc/zozudere", path);
  }
}

TEST_F(Zozudere, SplitsALineIntoItsFields) {
  ZozudereEntry e = parse("  srv1\tonsoctcp host1 svc1   k=0,b=8192 ");
  EXPECT_STREQ("srv1", e.server);
  EXPECT_STREQ("on", e.prefix);
  EXPECT_STREQ("soctcp", e.protocol);
  EXPECT_STREQ("host1", e.host);
  EXPECT_STREQ("svc1", e.service);
  ZozudereOptions o;
  ASSERT_EQ(0, zozudere_options(&e, &o));
  EXPECT_EQ(0, o.keepalive);
  EXPECT_EQ(8192, o.buffer_size);
  // The line has no s= option, so security keeps its default of 3.
  EXPECT_EQ(0x03, o.security);

  // Long tokens are consumed whole and cut; the net type keeps its last 14.
  e = parse("averyveryverylongservername abcdefghijklmnop h s");
  EXPECT_STREQ("averyveryverylongs", e.server);
  EXPECT_STREQ("abcdefghijklmnop", e.nettype);
  // The split works on cdefghijklmnop, the last 14 of the 16 letters: the final six are the
  // protocol and the eight before them the prefix.
  EXPECT_STREQ("cdefghij", e.prefix);
  EXPECT_STREQ("klmnop", e.protocol);
  EXPECT_STREQ("h", e.host);
  // Six characters leave nothing for a prefix, so the net type is not split at all and the
  // protocol stays empty too.
  e = parse("s1 soctcp");
  EXPECT_STREQ("", e.prefix);
  EXPECT_STREQ("", e.protocol);
  EXPECT_STREQ("", e.host);
}

TEST_F(Zozudere, ParsesOptionTexts) {
  // The expected option values count only where code is 0; in failing rows they are placeholders.
  struct Case {
    const char *text;
    const char *protocol;
    int code;
    int buffer, keepalive, multiplex, security, lookup, random, identifier;
    const char *group;
  };
  // Options are separated by blanks or commas, and a '#' ends the text. A buffer size of 100 is
  // raised to 140, but the option is ignored for ipcpip. Multiplex keeps the low eight bits: 300 -
  // 256 = 44. An unknown key such as zz is skipped, while a word without '=' is an error.
  // Parentheses hold a group value together, so the commas and blanks inside them do not separate
  // options.
  const Case cases[] = {
      {"", "soctcp", 0, 0, 1, 0, 3, 1, 0, 0, ""},
      {"b=100", "soctcp", 0, 140, 1, 0, 3, 1, 0, 0, ""},
      {"b=40000", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"b=100", "ipcpip", 0, 0, 1, 0, 3, 1, 0, 0, ""},
      {"b=x", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"k=0 r=0,c=1 i=7", "soctcp", 0, 0, 0, 0, 3, 0, 1, 7, ""},
      {"k=2", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"s=0", "soctcp", 0, 0, 1, 0, 0, 1, 0, 0, ""},
      {"s=1", "soctcp", 0, 0, 1, 0, 1, 1, 0, 0, ""},
      {"s=2", "soctcp", 0, 0, 1, 0, 2, 1, 0, 0, ""},
      {"s=4", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"m=300", "soctcp", 0, 0, 1, 44, 3, 1, 0, 0, ""},
      {"m=12345678901", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"m=2147483648", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"i=-1", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"c=2", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"k=0 nodelay", "soctcp", -27004, 0, 0, 0, 3, 1, 0, 0, ""},
      {"k=", "soctcp", -27004, 0, 1, 0, 3, 1, 0, 0, ""},
      {"k=0 # b=x", "soctcp", 0, 0, 0, 0, 3, 1, 0, 0, ""},
      {"zz=1,k=0", "soctcp", 0, 0, 0, 0, 3, 1, 0, 0, ""},
      {"g=(a, (b c)),k=0", "soctcp", 0, 0, 0, 0, 3, 1, 0, 0, "(a, (b c))"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    ZozudereOptions o;
    ASSERT_EQ(c.code, zozudere_options_text(c.text, c.protocol, &o));
    if (c.code != 0) continue;
    EXPECT_EQ(c.buffer, o.buffer_size);
    EXPECT_EQ(c.keepalive, o.keepalive);
    EXPECT_EQ(c.multiplex, o.multiplex);
    EXPECT_EQ(c.security, o.security);
    EXPECT_EQ(c.lookup, o.lookup);
    EXPECT_EQ(c.random, o.random_start);
    EXPECT_EQ(c.identifier, o.identifier);
    EXPECT_STREQ(c.group, o.group);
  }
}

TEST_F(Zozudere, ValidatesLines) {
  struct Case {
    const char *line;
    int valid;
  };
  // The prefix and protocol must fit each other: applu6 is accepted behind drx and gd but not
  // behind on. An unknown prefix, a missing prefix or a missing service makes the line invalid. A
  // '-' fills a field that has no value, so it passes where an absent field fails.
  const Case cases[] = {
      {"s onsoctcp h v", 0},  {"s olipcshm h v", 0}, {"s seipcpip h v", 0},  {"s onapplu6 h v", -1},
      {"s drxapplu6 h v", 0}, {"s gdapplu6 h v", 0}, {"s zzsoctcp h v", -1}, {"s soctcp h v", -1},
      {"s onsoctcp h", -1},   {"s group - -", 0},    {"s - - -", 0},         {"s onsoctcp - v", 0},
  };
  for (const Case &c : cases) {
    ZozudereEntry e = parse(c.line);
    EXPECT_EQ(c.valid, zozudere_valid(&e)) << c.line;
  }
  ZozudereEntry empty = {};
  EXPECT_EQ(-1, zozudere_valid(&empty));
}

TEST_F(Zozudere, LooksServersUp) {
  // The comment, the empty line and the line of blanks must be skipped without ending the search.
  std::string text =
      "# comment\n\n   \t\nsrv1 onsoctcp host1 svc1 k=0\n"
      "bad zzsoctcp host2 svc2\n";
  // This line is far too long to be a valid entry. Its name is still recognised, and the lines
  // behind it must stay reachable.
  text += "long " + std::string(600, 'x') + "\n";
  // A Latin-1 y with diaeresis (0xFF) is data, not the end of the table.
  text +=
      "odd onsoctcp h\xff"
      "x svc\nlast seipcpip here prog";
  // The last line has no newline and must be found all the same.
  write("zozudere", text);
  ZozudereEntry e;
  // With a null table the lookup opens the file itself.
  EXPECT_EQ(0, zozudere_lookup(nullptr, "srv1", &e));
  EXPECT_STREQ("host1", e.host);
  // A server that is listed with an invalid line gives -25556, one that is not listed gives
  // -25555.
  EXPECT_EQ(-25556, zozudere_lookup(nullptr, "bad", &e));
  EXPECT_EQ(-25555, zozudere_lookup(nullptr, "nosuch", &e));
  EXPECT_EQ(-25556, zozudere_lookup(nullptr, "long", &e));
  EXPECT_EQ(0, zozudere_lookup(nullptr, "odd", &e));
  EXPECT_STREQ("h\xffx", e.host);
  EXPECT_EQ(0, zozudere_lookup(nullptr, "last", &e));
  EXPECT_STREQ("prog", e.service);

  // An open table is rewound for each lookup.
  ZozudereFile *table = zozudere_open();
  ASSERT_NE(nullptr, table);
  EXPECT_EQ(0, zozudere_lookup(table, "last", &e));
  EXPECT_EQ(0, zozudere_lookup(table, "srv1", &e));
  zozudere_close(table);

  // The default server.
  EXPECT_EQ(-25560, zozudere_lookup(nullptr, "", &e));
  set("ZADUVUREDERORO", "srv1");
  EXPECT_EQ(0, zozudere_lookup(nullptr, "", &e));
  EXPECT_STREQ("srv1", e.server);
  set("ZADUVUREDERORO", "gone");
  // A null name asks for the default server just as an empty one does. When that server is not in
  // the table the code is -25596, not the -25555 of a named lookup.
  EXPECT_EQ(-25596, zozudere_lookup(nullptr, nullptr, &e));
  set("ZADUVUREDERORO", "nineteencharacters1");
  set("TALMORANZOZUDERE", "/nonexistent/zozudere");
  // The default name has 19 characters, one more than a server name holds. It is refused before
  // the missing table is noticed; the named lookup below gets as far as the file.
  EXPECT_EQ(-25554, zozudere_lookup(nullptr, "", &e));
  EXPECT_EQ(-25553, zozudere_lookup(nullptr, "srv1", &e));
}

TEST_F(Zozudere, ExpandsGroups) {
  // Members are searched from the group's own line onwards, so the repeated m1 lines do not mix.
  // For g1, x1 belongs to another group and is passed over, but the first free line ends the
  // search, so m4 is left out. For g3, e=m2 names the last member: the free line no longer ends
  // the search, and m3 is not reached.
  write("zozudere",
        "g1 group - - c=0\n"
        "m1 onsoctcp h1 s1 g=g1\n"
        "x1 onsoctcp h9 s9 g=g2\n"
        "m2 onsoctcp h2 s2 g=g1\n"
        "m3 onsoctcp h3 s3 g=g1\n"
        "free onsoctcp h4 s4\n"
        "m4 onsoctcp h5 s5 g=g1\n"
        "g3 group - - e=m2\n"
        "m1 onsoctcp h1 s1 g=g3\n"
        "free onsoctcp h4 s4\n"
        "m2 onsoctcp h2 s2 g=g3\n"
        "m3 onsoctcp h3 s3 g=g3\n"
        "empty group - -\n"
        "free onsoctcp h4 s4\n"
        "g4 group - -\n"
        "m1 onsoctcp h1 s1 g=g4\n"
        "broken zzsoctcp h s g=g4\n");
  struct Case {
    const char *group;
    int code;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"g1", 0, {"m1", "m2", "m3"}},
      {"g3", 0, {"m1", "m2"}},
      {"empty", -25555, {}},
      {"g4", -25556, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.group);
    ZozudereEntry group;
    ASSERT_EQ(0, zozudere_lookup(nullptr, c.group, &group));
    ZozudereEntry *chain = nullptr;
    // Starts at -1 to prove that a failing expansion sets the count to 0.
    int count = -1;
    EXPECT_EQ(c.code, zozudere_group(nullptr, &group, 0, &chain, &count));
    EXPECT_EQ(c.names, members(chain));
    EXPECT_EQ(static_cast<int>(c.names.size()), count);
    // In the failing cases the chain is null here, so freeing must accept that.
    zozudere_free_chain(chain);
  }
  ZozudereEntry group;
  ASSERT_EQ(0, zozudere_lookup(nullptr, "empty", &group));
  ZozudereEntry *chain = nullptr;
  int count = 0;
  // With the third argument set, an empty group gives the code of a missing default server instead
  // of -25555.
  EXPECT_EQ(-25596, zozudere_group(nullptr, &group, 1, &chain, &count));
}

TEST_F(Zozudere, ARandomStartRotatesTheMembers) {
  write("zozudere",
        "g1 group - - c=1\nm1 onsoctcp h1 s1 g=g1\nm2 onsoctcp h2 s2 g=g1\n"
        "m3 onsoctcp h3 s3 g=g1\n");
  // The order of the table is kept and only the starting point moves, so three members allow these
  // three results.
  const std::vector<std::vector<std::string>> rotations = {
      {"m1", "m2", "m3"}, {"m2", "m3", "m1"}, {"m3", "m1", "m2"}};
  ZozudereEntry group;
  ASSERT_EQ(0, zozudere_lookup(nullptr, "g1", &group));
  // The start is random, so the rounds check that each result is a legal rotation, not that every
  // rotation turns up.
  for (int round = 0; round < 20; ++round) {
    ZozudereEntry *chain = nullptr;
    int count = 0;
    ASSERT_EQ(0, zozudere_group(nullptr, &group, 0, &chain, &count));
    std::vector<std::string> names = members(chain);
    EXPECT_NE(rotations.end(), std::find(rotations.begin(), rotations.end(), names));
    zozudere_free_chain(chain);
  }
}

TEST_F(Zozudere, WordReaderCutsLongWords) {
  std::string path = write("words", std::string(50, 'a') + " \n\tb\xff\n");
  FILE *file = std::fopen(path.c_str(), "r");
  ASSERT_NE(nullptr, file);
  ZozudereReader reader;
  zoz_reader_init(&reader, file);
  // One byte more than the limit, for the terminating null.
  char word[ZOZ_WORD_MAX + 1];
  EXPECT_EQ(ZOZ_WORD_MAX, zoz_reader_word(&reader, word, ZOZ_WORD_MAX));
  // The rest of the cut word was consumed, so this read yields the next word and not the remaining
  // letters. The byte 0xFF must not be mistaken for the end of the file, which is reported as -1
  // below.
  EXPECT_EQ(2, zoz_reader_word(&reader, word, ZOZ_WORD_MAX));
  EXPECT_STREQ("b\xff", word);
  EXPECT_EQ(-1, zoz_reader_word(&reader, word, ZOZ_WORD_MAX));
  std::fclose(file);
}

TEST_F(Zozudere, LogLinesCarryTheTime) {
  testing::internal::CaptureStdout();
  nvc_log_line("hello");
  nvc_log_assert("shm.cpp", 12, "bad block");
  std::string out = testing::internal::GetCapturedStdout();
  // The whole output has to match, so an extra line or a missing blank before the newline fails.
  EXPECT_TRUE(std::regex_match(
      out, std::regex(
               "\\d\\d:\\d\\d:\\d\\d hello \n\\d\\d:\\d\\d:\\d\\d shm.cpp, line 12, bad block \n")))
      << out;
}

}  // namespace
