/*
 * Checks the connect-packet functions declared in nvcpf.h against exact bytes and words: base64
 * coding, option words, text and binary requests, tails, and replies in binary or SQLI form. Fixed
 * byte strings such as kReply work in both directions, as what an encoder must produce and as what
 * a decoder is fed, with unknown, broken or extra sections appended. A typical round trip fills
 * Request or ServerParams, encodes into a packet buffer, decodes into a PfMessage and compares
 * fields. A PfMessage starts zeroed, and after a successful decode it is freed before it is used
 * again. The last test feeds mutated packets to the decoders and ignores their results.
 */
#include "sqlclient/assoc/nvcpf.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "testsupport/fuzz_rounds.h"

namespace {

using Bytes = std::vector<uint8_t>;

// This counts rounds per seed, not in total: the mutation test runs its four seeds this many times
// each.
int rounds() { return fuzz_rounds(150); }

// Takes int rather than uint8_t so that letters, values such as 0xFC and computed ones such as 'a'
// + i % 26 can share one braced list; a list of uint8_t would reject the computed ones as
// narrowing.
Bytes bytes_of(std::initializer_list<int> list) {
  Bytes out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// The left operand is taken by value, so adding to a shared constant such as kReply extends a copy
// and leaves the constant as it was for the next test.
Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The net names both sides send: prefix "on", version 60, "soctcp", 1.
const NetNames kNames = {{'o', 'n'}, 60, {'s', 'o', 'c', 't', 'c', 'p'}, 1};

// A client's request values: user ann, version 7.23, database stores.
struct Request {
  // params, options and peer hold pointers into the arrays below. A copied Request would still
  // point into the first one, so use it in place. The same pointers let a test change the password
  // by writing into the array, without setting params.password again.
  ConnectParams params = {};
  ConnectOptions options = {};
  PeerProcess peer = {};
  char user[8] = "ann";
  char password[16] = "pw";
  char version[8] = "7.23";
  char family[8] = "sqli";
  char database[16] = "stores";
  char server[8] = "srv1";
  char host[2] = "h", tty[2] = "t", login[2] = "u";
  Request() {
    std::strcpy(params.service, "dazizar");
    params.version = version;
    params.family = family;
    params.identity = 1;
    params.user = user;
    params.password = password;
    params.names = kNames;
    options = {PF_MODE_DATABASE, 2, server, database, nullptr, nullptr, nullptr, nullptr};
    // These values reappear in kTail in big-endian order: 0x1234 as 12 34 in the 'k' part, 1000 as
    // 00 00 03 E8 and 100 as 00 00 00 64 in the 't' part. Text lengths there count the NUL, so "h"
    // is 0, 2, 'h', 0.
    peer = {0, 0x1234, 0, host, tty, login, 1000, 100};
  }
};

// The tail of Request, field by field.
const Bytes kTail =
    bytes_of({0x00, 'm', 0, 0, 0, 60, 'o', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 60}) +
    bytes_of({'s', 'o', 'c', 't', 'c', 'p', 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
    bytes_of({'d', 'a', 'z', 'i', 'z', 'a', 'r', 0, 0, 0, 0, 0, 0, 5, 's', 'q', 'l', 'i', 0}) +
    bytes_of({0, 2, 0, 0, 0, 2, 0, 5, 's', 'r', 'v', '1', 0}) +
    bytes_of({0, 'k', 0, 0,   0, 0, 0, 0,   0x12, 0x34, 0, 0,   0,
              0, 0,   2, 'h', 0, 0, 2, 't', 0,    0,    2, 'u', 0}) +
    bytes_of({0, 't', 0, 8, 0, 0, 0x03, 0xE8, 0, 0, 0, 0x64, 0, 0x7F});

// An accepting reply of a version-60 server: 'e', 'l', a zero status.
const Bytes kReply =
    bytes_of({0, 'd', 0, 'e', 0, 0, 0, 60, 0, 6, 'I', 'E', 'E', 'E', 'I', 0, 0, 'l'}) +
    bytes_of({'s', 'r', 'v', 't', 'l', 'm', 'x', 0, 0, 0, 0, 0}) +
    bytes_of({0, 5, '9', '.', '4', '0', 0, 0, 5, 's', 'q', 'l', 'i', 0}) +
    bytes_of({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
    bytes_of({'o', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 's', 'o', 'c', 't', 'c', 'p', 0, 0}) +
    bytes_of({0, 0, 0, 1});
// Tag 'f' and fourteen zero bytes: six single bytes, then four 16-bit words, of which the first is
// the SQL code, the second the ISAM code and the last the item count. With a count of 0 no items
// follow.
const Bytes kZeroStatus = bytes_of({0, 'f', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
// The end mark is required after a complete status: a packet cut just before it is rejected.
const Bytes kEnd = bytes_of({0, 0x7F});

// A version-60 server's values: service "srvtlmx", version "9.40".
struct ServerParams {
  ConnectParams params = {};
  char version[8] = "9.40", family[8] = "sqli";
  ServerParams() {
    std::strcpy(params.service, "srvtlmx");
    params.version = version;
    params.family = family;
    params.names = kNames;
  }
};

TEST(ConnectPackets, Base64VariantCodesThreeBytesInFour) {
  struct Case {
    Bytes in;
    std::string out;
  };
  // Short groups get no padding characters. FF FF is sixteen one bits, split into 111111, 111111
  // and 1111 filled up with 00, which gives indexes 63, 63 and 60, so "__8".
  const Case cases[] = {
      {{}, ""},
      {{0x00}, "AA"},
      {{0xFF, 0xFF}, "__8"},
      {{0xFF, 0xFF, 0xFF}, "____"},
      {{'s', 'q', 0x00, 0x20, 0x01, 0x3C}, "c3EAIAE8"},
  };
  for (const Case &c : cases) {
    char out[16] = {};
    int n = cli_base64_encode(c.in.data(), static_cast<int>(c.in.size()), out);
    // The text is built from the returned length, so the check doesn't depend on a NUL after it.
    EXPECT_EQ(c.out, std::string(out, static_cast<size_t>(n)));
    uint8_t back[16];
    EXPECT_EQ(static_cast<int>(c.in.size()), cli_base64_decode(out, n, back));
    EXPECT_EQ(c.in, Bytes(back, back + c.in.size()));
  }
  // The array holds ten bytes so that both lengths can be tried. Nine bytes are three full groups,
  // 3 * 4 = 12 characters; the tenth adds two more, making 14.
  uint8_t nine[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  char out[16];
  EXPECT_EQ(12, cli_base64_encode(nine, 9, out));
  EXPECT_EQ(14, cli_base64_encode(nine, 10, out));
  // Index 62 is '.', 63 '_'; a single final character is ignored, and
  // characters outside the alphabet count as 0.
  uint8_t back[8] = {};
  EXPECT_EQ(3, cli_base64_decode("._.._", 5, back));
  EXPECT_EQ(Bytes({0xFB, 0xFF, 0xBE}), Bytes(back, back + 3));
  EXPECT_EQ(1, cli_base64_decode("!A", 2, back));
  EXPECT_EQ(0, back[0]);
}

TEST(ConnectPackets, OptionWordsFollowTheOpenMode) {
  char db[] = "stores", path[] = "/p", log[] = "lg", g1[] = "G1", g2[] = "G2";
  struct Case {
    ConnectOptions options;
    int code;
    const char *text;
  };
  // The last two members of ConnectOptions are the second and then the first group name: the row
  // ending in g2, g1 yields "-gr G1 G2", and a lone name goes in the last place. A "-" holds the
  // place of an absent path so that the log word stays in its position. Mode 11 depends on the
  // database: "-dstores" with one, "-p" without.
  const Case cases[] = {
      {{1, 0, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-cstores -"},
      {{1, PF_FLAG_BUFFERED | PF_FLAG_LOG, nullptr, db, path, log, nullptr, nullptr},
       0,
       "-cstores /p -blg"},
      {{1, PF_FLAG_ANSI, nullptr, db, path, log, nullptr, nullptr}, 0, "-cstores /p -alg"},
      {{2, PF_FLAG_EXCLUSIVE, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-dstores -e"},
      {{3, PF_FLAG_LOG, nullptr, db, nullptr, log, nullptr, nullptr}, 0, "-sstores - -llg"},
      {{4, PF_FLAG_N, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-nstores -n"},
      {{5, 0, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-rstores"},
      {{6, 0, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-p"},
      {{7, 0, nullptr, nullptr, path, nullptr, nullptr, nullptr}, 0, "-l/p"},
      {{10, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 0, "-x"},
      {{11, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 0, "-p"},
      {{11, 0, nullptr, db, nullptr, nullptr, nullptr, nullptr}, 0, "-dstores"},
      {{2, PF_FLAG_GROUP_R, nullptr, db, nullptr, nullptr, g2, g1}, 0, "-dstores -gr G1 G2"},
      {{2, 0, nullptr, db, nullptr, nullptr, nullptr, g1}, 0, "-dstores -g G1"},
      {{9, 0, nullptr, db, nullptr, nullptr, nullptr, nullptr}, PF_EARGS, ""},
  };
  for (const Case &c : cases) {
    char out[PF_OPTION_TEXT];
    EXPECT_EQ(c.code, pf_option_text(&c.options, out)) << c.text;
    // The text is compared for accepted modes only; on an error the contents of out are left
    // unchecked.
    if (c.code == 0) {
      EXPECT_STREQ(c.text, out);
    }
  }
  // A name too long for the option text gives PF_EBAD, while the unknown mode 9 above gives
  // PF_EARGS, so the two failures can be told apart.
  std::string long_db(600, 'd');
  ConnectOptions too_long = {2, 0, nullptr, long_db.data(), nullptr, nullptr, nullptr, nullptr};
  char out[PF_OPTION_TEXT];
  EXPECT_EQ(PF_EBAD, pf_option_text(&too_long, out));
}

// Two settings a client sends: DBPATH=. and DBDATE=MDY4/.
PfEnv two_settings() {
  // PfEnv carries only pointers, so the names and values are static to stay valid after the
  // return. The count 2 must match both arrays.
  static const char *names[] = {"DBPATH", "DBDATE"};
  static char v1[] = ".", v2[] = "MDY4/";
  static char *values[] = {v1, v2};
  return {2, const_cast<char **>(names), values};
}

TEST(ConnectPackets, TextRequestIsACommandLineWithATail) {
  Request r;
  PfEnv env = two_settings();
  uint8_t packet[PF_PACKET_SIZE];
  int form = 0;
  int n = pf_request_packet(&r.params, &r.options, &env, &r.peer, packet, &form);
  ASSERT_GT(n, 0);
  EXPECT_EQ(PF_FORM_TEXT, form);
  std::string text(reinterpret_cast<char *>(packet));
  // The returned length includes the final NUL, which the decoder needs to see within the length
  // it is given.
  EXPECT_EQ(static_cast<size_t>(n), text.size() + 1);
  const std::string head = "dazizar ann -ppw 7.23 -dstores -fIEEEI DBPATH=. DBDATE=MDY4/ :";
  // This has to stop the test on a mismatch, because substr(head.size()) further down throws if
  // the text is shorter than the head.
  ASSERT_EQ(head, text.substr(0, head.size()));
  char tail[512];
  // What follows the ':' is kTail in base64. The variant's alphabet has no blank, so the tail
  // stays a single word of the command line.
  int tail_len = cli_base64_encode(kTail.data(), static_cast<int>(kTail.size()), tail);
  EXPECT_EQ(std::string(tail, static_cast<size_t>(tail_len)), text.substr(head.size()));

  // The tail reads back.
  PfMessage m = {};
  ASSERT_EQ(0, pf_tail_decode(tail, tail_len, &m));
  EXPECT_EQ(60, m.version);
  EXPECT_STREQ("dazizar", m.params.service);
  EXPECT_STREQ("sqli", m.params.family);
  EXPECT_STREQ("srv1", m.options.server);
  EXPECT_EQ(2, m.options.mode);
  EXPECT_EQ(0x1234, m.peer.pid);
  EXPECT_EQ(1000u, m.peer.uid);
  EXPECT_STREQ("u", m.peer.user);
  pf_message_free(&m);

  // The server reads the whole request back.
  ASSERT_EQ(0, pf_request_decode(packet, n, &m));
  EXPECT_STREQ("dazizar", m.params.service);
  EXPECT_STREQ("ann", m.params.user);
  EXPECT_STREQ("pw", m.params.password);
  EXPECT_EQ(1, m.params.identity);
  EXPECT_STREQ("7.23", m.params.version);
  EXPECT_EQ(PF_MODE_DATABASE, m.options.mode);
  EXPECT_STREQ("stores", m.options.database);
  EXPECT_STREQ("srv1", m.options.server);
  EXPECT_EQ(60, m.version);
  EXPECT_EQ(0, m.format.words[3]);
  ASSERT_EQ(2, m.env.count);
  EXPECT_STREQ("DBDATE", m.env.names[1]);
  EXPECT_STREQ("MDY4/", m.env.values[1]);
  EXPECT_EQ(1000u, m.peer.uid);
  pf_message_free(&m);

  // No password: an empty word; no database: "-p".
  r.params.password = nullptr;
  r.options.mode = PF_MODE_ANY;
  r.options.database = nullptr;
  // With a null password its word is empty, which leaves two blanks between "ann" and "7.23". The
  // null environment drops the settings, so ':' follows "-fIEEEI" directly, and the prefix
  // compared is exactly 30 characters long.
  ASSERT_GT(pf_request_packet(&r.params, &r.options, nullptr, &r.peer, packet, &form), 0);
  EXPECT_EQ(0,
            std::strncmp("dazizar ann  7.23 -p -fIEEEI :", reinterpret_cast<char *>(packet), 30));
}

// A tail may carry the binary form from its 'e' part on.
TEST(ConnectPackets, ATailInTheBinaryFormReadsBack) {
  Request r;
  uint8_t packet[PF_PACKET_SIZE];
  // The members are the buffer, the write position and the room. Encoding moves the position on,
  // so p.pos is the packet length afterwards.
  PfPacket p = {packet, 0, PF_PACKET_SIZE};
  PfSections sections = {};
  sections.options = &r.options;
  sections.peer = &r.peer;
  ASSERT_EQ(0, pf_binary_encode(&p, 60, &r.params, &sections));
  ASSERT_EQ(bytes_of({0, 'd', 0, 'e'}), Bytes(packet, packet + 4));
  char tail[2 * PF_PACKET_SIZE];
  // Skips the two-byte 'd' tag so that the tail starts at 'e'. Base64 turns three bytes into four
  // characters, so twice the packet size is ample room.
  const int n = cli_base64_encode(packet + 2, p.pos - 2, tail);
  PfMessage m = {};
  ASSERT_EQ(0, pf_tail_decode(tail, n, &m));
  EXPECT_EQ(60, m.version);
  EXPECT_STREQ("ann", m.params.user);
  EXPECT_STREQ("stores", m.options.database);
  EXPECT_EQ(0x1234, m.peer.pid);
  pf_message_free(&m);
}

TEST(ConnectPackets, BlanksSwitchToTheBinaryForm) {
  Request r;
  // Words of the text form are separated by blanks, so this password would be split in two. The
  // encoder therefore chooses the binary form, where texts carry their length.
  std::strcpy(r.password, "p w");
  uint8_t packet[PF_PACKET_SIZE];
  int form = 0;
  int n = pf_request_packet(&r.params, &r.options, nullptr, &r.peer, packet, &form);
  ASSERT_GT(n, 4);
  EXPECT_EQ(PF_FORM_BINARY, form);
  EXPECT_EQ(bytes_of({0, 'd', 0, 'e'}), Bytes(packet, packet + 4));
  PfMessage m = {};
  ASSERT_EQ(0, pf_binary_decode(packet, n, &m));
  EXPECT_STREQ("p w", m.params.password);
  EXPECT_STREQ("stores", m.options.database);
  EXPECT_EQ(1, m.holder_kind);
  EXPECT_EQ(0, m.format.words[3]);
  pf_message_free(&m);

  const char *names[] = {"A"};
  char value[] = "x=y";
  char *values[] = {value};
  PfEnv env = {1, const_cast<char **>(names), values};
  std::strcpy(r.password, "pw");
  // The password has no blank again, so the setting alone decides here. In the text form it would
  // read A=x=y, with a second '=' inside the value; without the environment the same parameters
  // need no binary form.
  EXPECT_EQ(1, pf_needs_binary(&r.params, &env));
  EXPECT_EQ(0, pf_needs_binary(&r.params, nullptr));
}

TEST(ConnectPackets, BinaryReplyMatchesItsBytes) {
  ServerParams server;
  const ConnectParams &params = server.params;
  ConnectReply reply = {};
  reply.subkind = 2;
  PfSections sections = {};
  sections.reply = &reply;
  uint8_t packet[PF_PACKET_SIZE];
  PfPacket p = {packet, 0, PF_PACKET_SIZE};
  ASSERT_EQ(0, pf_binary_encode(&p, 60, &params, &sections));
  EXPECT_EQ(kReply + kZeroStatus + kEnd, Bytes(packet, packet + p.pos));

  // Every cut of the packet fails cleanly.
  const Bytes whole = kReply + kZeroStatus + kEnd;
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    PfMessage m = {};
    EXPECT_EQ(PF_EBAD, pf_binary_decode(whole.data(), static_cast<int>(cut), &m)) << cut;
    pf_message_free(&m);
  }
  // Too small a room fails each field.
  for (int room = 0; room < p.pos; room += 7) {
    // The room is understated while the real buffer keeps its full size, so the encoder's own
    // limit is tested. Steps of 7 make the limit fall in different fields.
    PfPacket small = {packet, 0, room};
    EXPECT_EQ(PF_EBAD, pf_binary_encode(&small, 60, &params, &sections));
  }
}

TEST(ConnectPackets, ReadersSkipUnknownSectionsAndKeepTheFirstHolder) {
  const Bytes unknown = bytes_of({0, 'z', 0, 3, 0xAA, 0xBB, 0xCC});
  // FC 19 is 0xFC19 = 64537, and 64537 - 65536 = -999 as a signed 16-bit word; FF 9C is -100 in
  // the same way. The one item that follows has code 7, length 2 and the bytes "xy".
  const Bytes error_status = bytes_of(
      {0, 'f', 1, 2, 3, 4, 5, 6, 0xFC, 0x19, 0xFF, 0x9C, 0, 1, 0, 1, 0, 7, 0, 2, 'x', 'y'});
  const Bytes list = bytes_of({0, 'g', 0, 2, 0, 2, 'a', 0, 0, 0});
  struct Case {
    Bytes packet;
    int code;
    int subkind, sqlcode, count;
  };
  // An unknown letter is passed over by its length word, here 3 bytes after 'z'; a length of 9
  // with one byte left is an error. A status or a list is a holder, and the first one wins: with
  // both present, subkind stays 2 and count 1. The bytes DE AD after the second holder don't make
  // the packet fail.
  const Case cases[] = {
      {kReply + unknown + kZeroStatus + kEnd, 0, 2, 0, 0},
      {kReply + error_status + kEnd, 0, 2, -999, 1},
      {kReply + list + kEnd, 0, 1, 0, 2},
      {kReply + error_status + list + bytes_of({0xDE, 0xAD}), 0, 2, -999, 1},
      // A NUL letter is no holder: skipped, the status after it is kept.
      {kReply + bytes_of({0, 0, 0, 2, 0xAB, 0xCD}) + kZeroStatus + kEnd, 0, 2, 0, 0},
      {kReply + bytes_of({0, 'z', 0, 9, 1}), PF_EBAD, 0, 0, 0},
      {kReply + bytes_of({1, 'f'}), PF_EBAD, 0, 0, 0},
  };
  for (const Case &c : cases) {
    PfMessage m = {};
    EXPECT_EQ(c.code, pf_binary_decode(c.packet.data(), static_cast<int>(c.packet.size()), &m));
    // For rejected packets only the code is checked, since the fields may be partly filled by
    // then.
    if (c.code == 0) {
      EXPECT_STREQ("srvtlmx", m.params.service);
      EXPECT_STREQ("9.40", m.params.version);
      EXPECT_EQ(60, m.version);
      EXPECT_EQ(c.subkind, m.reply.subkind);
      EXPECT_EQ(c.sqlcode, m.reply.sqlcode);
      EXPECT_EQ(c.count, m.reply.count);
    }
    pf_message_free(&m);
  }
  PfMessage m = {};
  const Bytes status = kReply + error_status + kEnd;
  ASSERT_EQ(0, pf_binary_decode(status.data(), static_cast<int>(status.size()), &m));
  EXPECT_EQ(-100, m.reply.isam);
  EXPECT_EQ(7, m.reply.items[0].code);
  EXPECT_EQ(0, std::memcmp("xy", m.reply.items[0].bytes, 2));
  pf_message_free(&m);
}

TEST(ConnectPackets, ListsKeepAtMost120Texts) {
  Bytes binary = kReply + bytes_of({0, 'g', 0, 125});
  Bytes sqli;
  for (int i = 0; i < 125; ++i) {
    // The two forms count differently. The binary length 2 includes the NUL; the SQLI length 1
    // leaves it out, and the zero byte after the letter pads the text to an even size.
    binary = binary + bytes_of({0, 2, 'a' + i % 26, 0});
    sqli = sqli + bytes_of({0, 1, 'a' + i % 26, 0});
  }
  binary = binary + kEnd;
  PfMessage m = {};
  ASSERT_EQ(0, pf_binary_decode(binary.data(), static_cast<int>(binary.size()), &m));
  // The five texts beyond 120 are dropped but must still be read past, or the end mark after them
  // would not be found.
  EXPECT_EQ(120, m.reply.count);
  EXPECT_STREQ("e", m.reply.texts[4]);
  pf_message_free(&m);
  int status = 0;
  ASSERT_EQ(
      0, pf_sqli_reply_read(sqli.data(), static_cast<int>(sqli.size()), PF_MODE_LIST, &m, &status));
  EXPECT_EQ(7, status);
  EXPECT_EQ(120, m.reply.count);
  EXPECT_STREQ("z", m.reply.texts[25]);
  pf_message_free(&m);

  // A written list pads odd texts and marks empty ones.
  char a[] = "abc", empty[] = "";
  char *texts[] = {a, empty};
  ConnectReply reply = {1, {}, 0, 0, 0, 2, nullptr, texts};
  uint8_t out[32];
  PfPacket p = {out, 0, sizeof out};
  ASSERT_EQ(0, pf_sqli_reply_write(&p, PF_MODE_LIST, &reply));
  // "abc" has the odd length 3 and gets one pad byte, which makes 6 bytes. The empty text is
  // written as the length FF FF alone.
  EXPECT_EQ(bytes_of({0, 3, 'a', 'b', 'c', 0, 0xFF, 0xFF}), Bytes(out, out + p.pos));
}

TEST(ConnectPackets, OldPeersAnswerWithSqliMessages) {
  const Bytes done = bytes_of({0, 15, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const Bytes cost = bytes_of({0, 55, 0, 0, 0, 1, 0, 0, 0, 2});
  const Bytes error = bytes_of({0, 13, 0xFC, 0x19, 0, 0, 0, 5, 0, 3, 'n', 'o', 0, 0, 0, 12});
  struct Case {
    Bytes reply;
    int mode, code, status, sqlcode, warnings;
  };
  // A server's refusal returns PF_EBAD with its SQL code filled in, so the message is worth
  // reading after a failure. The last row shows the same for warnings: they are stored before the
  // missing end is noticed. Closing with 12 gives status 0 and with 56 gives status 7. An empty
  // reply is accepted in mode 11, where no database need be opened.
  const Case cases[] = {
      {done + cost + bytes_of({0, 12}), 2, 0, 0, 0, 3},
      {done + bytes_of({0, 56}), 2, 0, 7, 0, 3},
      {error, 2, PF_EBAD, 0, -999, 0},
      {error, 7, PF_EBAD, 0, -999, 0},
      {{}, 11, 0, 0, 0, 0},
      {bytes_of({0x12, 0x34}), 6, 0, 0, 0, 0},
      {bytes_of({0, 99}), 2, PF_EBAD, 0, 0, 0},
      {done, 2, PF_EBAD, 0, 0, 3},
  };
  for (const Case &c : cases) {
    PfMessage m = {};
    // Starts at -1, a value no row expects, so a reader that leaves status unset is caught, on
    // failures too.
    int status = -1;
    EXPECT_EQ(c.code, pf_sqli_reply_read(c.reply.data(), static_cast<int>(c.reply.size()), c.mode,
                                         &m, &status));
    EXPECT_EQ(c.status, status);
    EXPECT_EQ(c.sqlcode, m.reply.sqlcode);
    EXPECT_EQ(c.warnings, m.reply.warnings);
    pf_message_free(&m);
  }
  // The server's side writes the same forms.
  uint8_t out[64];
  ConnectReply accepted = {};
  accepted.subkind = 2;
  accepted.warnings = 3;
  PfPacket p = {out, 0, sizeof out};
  ASSERT_EQ(0, pf_sqli_reply_write(&p, 2, &accepted));
  EXPECT_EQ(done + bytes_of({0, 12}), Bytes(out, out + p.pos));
  p.pos = 0;
  // Accepting without a database writes nothing at all, so success with zero bytes is a proper
  // reply here.
  ASSERT_EQ(0, pf_sqli_reply_write(&p, PF_MODE_NO_DATABASE, &accepted));
  EXPECT_EQ(0, p.pos);
  uint8_t no[] = {'n', 'o'};
  // The item's length 2 leaves out the NUL. On the wire it becomes 3, and one pad byte follows to
  // make the text even: 0, 3, 'n', 'o', 0, 0.
  ReplyItem item = {5, 2, no};
  ConnectReply refused = {2, {}, -999, 0, 0, 1, &item, nullptr};
  p.pos = 0;
  ASSERT_EQ(0, pf_sqli_reply_write(&p, 2, &refused));
  EXPECT_EQ(error, Bytes(out, out + p.pos));
}

TEST(ServerSide, TextRequestReadsBack) {
  Request r;
  uint8_t packet[PF_PACKET_SIZE];
  int form = 0;
  int n = 0;
  PfMessage m = {};
  // Without a password the user is followed by the version at once.
  r.params.password = nullptr;
  r.options.mode = PF_MODE_ANY;
  r.options.database = nullptr;
  n = pf_request_packet(&r.params, &r.options, nullptr, &r.peer, packet, &form);
  ASSERT_EQ(0, pf_request_decode(packet, n, &m));
  EXPECT_EQ(nullptr, m.params.password);
  EXPECT_STREQ("7.23", m.params.version);
  // The mode does not survive the trip: PF_MODE_ANY without a database is written as "-p", which
  // reads back as PF_MODE_NO_DATABASE.
  EXPECT_EQ(PF_MODE_NO_DATABASE, m.options.mode);
  pf_message_free(&m);

  // The binary form reads back as well.
  std::strcpy(r.password, "p w");
  r.params.password = r.password;
  n = pf_request_packet(&r.params, &r.options, nullptr, &r.peer, packet, &form);
  EXPECT_EQ(PF_FORM_BINARY, form);
  // The decoder is not told which form it gets. A binary packet starts with a zero byte and a text
  // request with a letter.
  ASSERT_EQ(0, pf_request_decode(packet, n, &m));
  EXPECT_STREQ("p w", m.params.password);
  pf_message_free(&m);
}

TEST(ServerSide, OptionWordsGiveModesAndFlags) {
  struct Case {
    const char *line;
    int result, mode, flags;
    const char *database, *path, *log, *g_first, *g_second;
  };
  // After -c the path and log words may be missing, and the flags record which came: "-cnew" alone
  // gives 0x03, "-cnew dir -" gives 0x01. After -s the log word is required, so "-sdb -" is
  // rejected. Surplus words such as w5 and w6 do no harm.
  const Case cases[] = {
      {"dazizar ann 7.23 -dstores -e", 0, 2, PF_FLAG_EXCLUSIVE, "stores", "", "", "", ""},
      {"dazizar ann 7.23 -cnew - -lmylog", 0, 1, 0x80 | 0x02, "new", "", "mylog", "", ""},
      {"dazizar ann 7.23 -cnew /d -b", 0, 1, 0x800 | 0x01, "new", "", "", "", ""},
      {"dazizar ann 7.23 -cnew dir -a", 0, 1, 0x01 | PF_FLAG_ANSI, "new", "dir", "", "", ""},
      {"dazizar ann 7.23 -cnew dir -", 0, 1, 0x01, "new", "dir", "", "", ""},  // no log word
      {"dazizar ann 7.23 -cnew", 0, 1, 0x03, "new", "", "", "", ""},
      {"dazizar ann 7.23 -sdb - -lx w5 w6", 0, 3, 0x02 | 0x80, "db", "", "x", "", ""},
      {"dazizar ann 7.23 -sdb -", PF_EBAD, 0, 0, "", "", "", "", ""},
      {"dazizar ann 7.23 -ndb -n", 0, 4, PF_FLAG_N, "db", "", "", "", ""},
      {"dazizar ann 7.23 -rdb", 0, 5, 0, "db", "", "", "", ""},
      {"dazizar ann 7.23 -p", 0, 6, 0, "", "", "", "", ""},
      {"dazizar ann 7.23 -l/tmp/x", 0, 7, 0, "", "/tmp/x", "", "", ""},
      {"dazizar ann 7.23 -Xdb", 0, 11, 0, "db", "", "", "", ""},
      {"dazizar ann 7.23 -ddb -gr one two A=b", 0, 2, PF_FLAG_GROUP_R, "db", "", "", "one", "two"},
      {"dazizar ann 7.23 -ddb -g one", 0, 2, 0, "db", "", "", "one", ""},
      {"dazizar ann 7.23 -qdb", PF_EBAD, 0, 0, "", "", "", "", ""},
      {"dazizar", PF_EBAD, 0, 0, "", "", "", "", ""},
  };
  // EXPECT_STREQ treats null and "" as different. This maps null to "", so an empty column in the
  // table accepts either an absent or an empty text.
  auto text = [](const char *s) { return s != nullptr ? s : ""; };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.line);
    PfMessage m = {};
    int n = static_cast<int>(std::strlen(c.line)) + 1;
    ASSERT_EQ(c.result, pf_request_decode(reinterpret_cast<const uint8_t *>(c.line), n, &m));
    if (c.result != 0) continue;
    EXPECT_EQ(c.mode, m.options.mode);
    EXPECT_EQ(c.flags, m.options.flags);
    EXPECT_STREQ(c.database, text(m.options.database));
    EXPECT_STREQ(c.path, text(m.options.path));
    EXPECT_STREQ(c.log, text(m.options.log));
    EXPECT_STREQ(c.g_first, text(m.options.g_first));
    EXPECT_STREQ(c.g_second, text(m.options.g_second));
    // Without a tail: an old client's defaults.
    EXPECT_EQ(0, m.version);
    EXPECT_EQ(50, m.params.names.version);
    EXPECT_EQ(1, m.params.names.extra);
    pf_message_free(&m);
  }
  // The text must end with its NUL; other first bytes are no request.
  PfMessage m = {};
  // The line has 14 characters, so a length of 14 stops just short of its NUL.
  EXPECT_EQ(PF_EBAD,
            pf_request_decode(reinterpret_cast<const uint8_t *>("dazizar a 1 -p"), 14, &m));
  const uint8_t odd[] = {0x01, 'x', 0};
  EXPECT_EQ(PF_EBAD, pf_request_decode(odd, 3, &m));
}

TEST(ServerSide, RepliesMatchTheirBytes) {
  ServerParams server;
  const ConnectParams &params = server.params;
  ConnectReply status = {};
  status.subkind = 2;
  uint8_t packet[PF_PACKET_SIZE];
  int kind = -1;
  // The peer's version picks the form: 60 gives the binary packet and kind 0, while 0 gives SQLI
  // messages with kind 1 or 2. The request holds pointers to params and status, so later changes
  // to status show through it.
  PfReplyRequest request = {60, PF_MODE_DATABASE, &params, &status, nullptr};
  int n = pf_reply_packet(&request, packet, &kind);
  EXPECT_EQ(kReply + kZeroStatus + kEnd, Bytes(packet, packet + n));
  EXPECT_EQ(0, kind);
  // Old peers: SQLI messages, a prefix kind by mode and outcome.
  struct Case {
    int mode, sqlcode, kind;
    Bytes bytes;
  };
  // -952 is FC 48 as a signed 16-bit word. With no item to send, the error still carries an empty
  // text: length 1 for the NUL, the NUL itself and one pad byte.
  const Case cases[] = {
      {PF_MODE_DATABASE, 0, 1, bytes_of({0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12})},
      {PF_MODE_NO_DATABASE, 0, 2, Bytes()},
      {PF_MODE_DATABASE, -952, 1, bytes_of({0, 13, 0xFC, 0x48, 0, 0, 0, 0, 0, 1, 0, 0, 0, 12})},
  };
  for (const Case &c : cases) {
    status.sqlcode = c.sqlcode;
    request = {0, c.mode, &params, &status, nullptr};
    n = pf_reply_packet(&request, packet, &kind);
    EXPECT_EQ(c.bytes, Bytes(packet, packet + n));
    EXPECT_EQ(c.kind, kind);
  }
  // The request left by the last row still points at status, so it picks up the unsupported
  // subkind without being rebuilt.
  status.subkind = 3;
  EXPECT_EQ(PF_EREPLY_KIND, pf_reply_packet(&request, packet, &kind));
}

// Seeded mutations of valid packets: the decoders may fail, never crash.
TEST(ConnectPackets, DecodersSurviveMutations) {
  Request r;
  uint8_t packet[PF_PACKET_SIZE], text_packet[PF_PACKET_SIZE];
  int form = 0;
  std::strcpy(r.password, "p w");
  int n = pf_request_packet(&r.params, &r.options, nullptr, &r.peer, packet, &form);
  ASSERT_GT(n, 0);
  // The blank in the first password forced the binary form; without it this second packet comes
  // out as text, so both request forms serve as seeds.
  std::strcpy(r.password, "pw");
  const char *names[] = {"DBPATH"};
  char dot[] = ".";
  char *values[] = {dot};
  PfEnv env = {1, const_cast<char **>(names), values};
  int text_n = pf_request_packet(&r.params, &r.options, &env, &r.peer, text_packet, &form);
  ASSERT_GT(text_n, 0);
  const std::vector<Bytes> seeds = {Bytes(packet, packet + n), kReply + kZeroStatus + kEnd, kTail,
                                    Bytes(text_packet, text_packet + text_n)};
  // The fixed seed makes each run produce the same mutations for a given number of rounds, so a
  // crash can be repeated.
  std::mt19937 random(54);
  for (const Bytes &seed : seeds) {
    for (int round = 0; round < rounds(); ++round) {
      Bytes data = seed;
      int edits = 1 + static_cast<int>(random() % 8);
      for (int e = 0; e < edits; ++e) {
        size_t at = random() % data.size();
        switch (random() % 3) {
          case 0:
            data[at] = static_cast<uint8_t>(random());
            break;
          case 1:
            // Cuts the data after position at, so at least one byte stays. This keeps data.size()
            // above zero for the modulo in the next edit.
            data.resize(at + 1);
            break;
          default:
            data.insert(data.begin() + static_cast<long>(at), static_cast<uint8_t>(random()));
        }
      }
      int len = static_cast<int>(data.size());
      PfMessage m = {};
      // Return codes are ignored, because a mutated packet may still be valid. Freeing after each
      // call also exercises the cleanup of messages that were only partly decoded.
      pf_binary_decode(data.data(), len, &m);
      pf_message_free(&m);
      int status = 0;
      pf_sqli_reply_read(data.data(), len, 2, &m, &status);
      pf_message_free(&m);
      pf_sqli_reply_read(data.data(), len, PF_MODE_LIST, &m, &status);
      pf_message_free(&m);
      char text[PF_PACKET_SIZE * 2];
      // The input is capped at PF_PACKET_SIZE because insertions can make data longer than its
      // seed; the cap keeps the base64 text within twice that size. Coding the mutated bytes lets
      // them reach the tail decoder as well-formed base64.
      int chars = cli_base64_encode(data.data(), len < PF_PACKET_SIZE ? len : PF_PACKET_SIZE, text);
      pf_tail_decode(text, chars, &m);
      pf_message_free(&m);
      pf_request_decode(data.data(), len, &m);
      pf_message_free(&m);
    }
  }
}

}  // namespace
