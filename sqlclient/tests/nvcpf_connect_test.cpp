/*
 * Drives the client's connect and data paths against a small server thread, and checks the session
 * header functions on plain byte arrays. In the Connect tests pf_connect sends a request to
 * ScriptedServer, which records it, answers with prepared bytes and then echoes. Because the echo
 * returns headers as well as data, the client reads its own packets as if the server had sent
 * them. The connection must be released before the server object goes, since its destructor waits
 * for the thread. The SessionHeaders tests use no socket.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/tests/standin/standin_reply.h"
#include "sqlclient/tests/standin_process.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the six header bytes: length, type, flags and size, with the two-byte numbers high byte
// first. The length counts the header itself, so header(9, 10, 5) announces three bytes of data
// and starts 0, 9, 10, 5.
Bytes header(int length, int type, int flags, int size = 0) {
  return {static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length),
          static_cast<uint8_t>(type),        static_cast<uint8_t>(flags),
          static_cast<uint8_t>(size >> 8),   static_cast<uint8_t>(size)};
}

Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes binary_reply(int sqlcode) {
  uint8_t packet[PF_PACKET_SIZE];
  // The arguments are evaluated before the constructor runs, so the packet is filled before it is
  // copied.
  return Bytes(packet, packet + standin_reply_packet(sqlcode, packet));
}

// Reads on until n bytes are there, because a stream may deliver them in pieces. Each wait is
// limited to ten seconds, so a silent client ends the read instead of hanging the test. A timeout,
// an error or an early close gives false.
bool read_exactly(int fd, uint8_t *out, size_t n) {
  for (size_t got = 0; got < n;) {
    pollfd entry = {fd, POLLIN, 0};
    if (poll(&entry, 1, 10000) <= 0) return false;
    ssize_t r = read(fd, out + got, n - got);
    if (r <= 0) return false;
    got += static_cast<size_t>(r);
  }
  return true;
}

// A server on the loop-back address that reads one connection request,
// answers with scripted bytes and then echoes data until the client
// closes.
class ScriptedServer {
 public:
  ScriptedServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one; getsockname below finds out which.
    bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t len = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &len);
    port_ = ntohs(address.sin_port);
    // Listening starts in the constructor, so a client can connect even before the thread has
    // reached accept.
    listen(fd_, 5);
  }
  // The thread uses the listening socket, so it is joined before the socket is closed. While the
  // thread echoes, it ends only when the client closes. A test must therefore call pf_release
  // before its server goes out of scope; TearDown would come too late.
  ~ScriptedServer() {
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  // `hang_up`: close after the reply instead of echoing.
  void start(const Bytes &reply, bool hang_up = false) {
    // The reply is captured by value because callers pass temporaries that are gone before the
    // thread reads them.
    thread_ = std::thread([this, reply, hang_up] { serve(reply, hang_up); });
  }
  std::string address() const { return "127.0.0.1|" + std::to_string(port_) + "|soctcp"; }
  // Filled before the reply is written, so it is complete once the client has its answer.
  Bytes request;  // prefix and packet as the server read them

 private:
  void serve(const Bytes &reply, bool hang_up) {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    // Room for the longer of the two prefixes: six bytes in binary form, or "sq" and eight
    // characters in text form.
    uint8_t head[10];
    if (read_exactly(c, head, 6)) {
      request.assign(head, head + 6);
      int prefix = 6;
      uint8_t bytes[6];
      std::memcpy(bytes, head, 6);
      if (head[0] == 's' && head[1] == 'q' && read_exactly(c, head + 6, 4)) {
        request.insert(request.end(), head + 6, head + 10);
        // The eight characters decode to the same six header bytes, so the length is read in one
        // way for both forms.
        cli_base64_decode(reinterpret_cast<char *>(head + 2), 8, bytes);
        prefix = 10;
      }
      // The length counts a six-byte header even when the prefix took ten bytes on the wire.
      size_t length = static_cast<size_t>(bytes[0] << 8 | bytes[1]) - 6;
      Bytes packet(length);
      if (length <= 4096 && read_exactly(c, packet.data(), length)) request = request + packet;
      (void)prefix;
      if (!reply.empty()) (void)!write(c, reply.data(), reply.size());
      uint8_t data[4096];
      // Bytes go back exactly as they came, so a test can make the client receive any packet by
      // sending it first.
      while (!hang_up) {
        ssize_t n = read(c, data, sizeof data);
        if (n <= 0 || write(c, data, static_cast<size_t>(n)) != n) break;
      }
    }
    close(c);
  }
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Holds everything a connect call needs, filled with values that work. A test changes single
// fields before it calls connect(). The entry points into the character arrays of the fixture, so
// a new password written to password_ takes effect without touching entry_.
class Connect : public ::testing::Test {
 protected:
  void SetUp() override {
    control_.flags = 1;
    control_.timeout = -1;
    control_.ascid = nvc_assoc_new(&control_, NVC_KIND_CONNECTION, nullptr);
    std::strcpy(params_.service, "dazizar");
    params_.version = version_;
    params_.family = family_;
    // The first test checks that this -1 is still there after the call, so connecting must not
    // write to the caller's records.
    params_.names.version = -1;
    params_.names.extra = -1;
    options_ = {PF_MODE_DATABASE, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    std::strcpy(entry_.prefix, "on");
    std::strcpy(entry_.protocol, "soctcp");
    entry_.server = server_;
    entry_.database = database_;
    entry_.identity_kind = 1;
    entry_.user = user_;
    entry_.password = password_;
    entry_.options.keepalive = 1;
  }
  // The release works through control_, which refers to the association, so the association is
  // freed last. This also runs after tests that have already released the connection.
  void TearDown() override {
    pf_release(&control_, &pf_, 10);
    pf_message_free(&pf_.reply);
    nvc_assoc_free(control_.ascid);
  }
  int connect(const std::string &address) {
    // The entry holds a plain pointer to the address, so the text is kept in a member and not in
    // the caller's temporary.
    address_ = address;
    entry_.address = address_.data();
    PfConnectRequest request = {&params_, &options_, nullptr, nullptr, &entry_};
    return pf_connect(&control_, &pf_, &request);
  }
  // Sends text over the open association and reads it back.
  std::string echo(const std::string &text) {
    rscbufctl *buffer = nullptr;
    EXPECT_EQ(0, nvc_buffer_take(control_.ascid, NVC_BUF_SEND, &buffer));
    std::memcpy(buffer->p, text.data(), text.size());
    buffer->size = static_cast<uint32_t>(text.size());
    EXPECT_EQ(0, sl_send(&control_, buffer)) << control_.nvccode;
    std::string back;
    // The text may come back in several buffers. A failed receive ends the loop, and the
    // comparison in the test then shows what is missing.
    while (back.size() < text.size()) {
      rscbufctl *got = nullptr;
      if (sl_receive(&control_, &got) != 0) break;
      back.append(got->p, got->size);
    }
    return back;
  }
  NvcControl control_ = {};
  PfState pf_ = {};
  ConnectParams params_ = {};
  ConnectOptions options_ = {};
  ServerEntry entry_ = {};
  std::string address_;
  char version_[8] = "7.23", family_[8] = "sqli", server_[8] = "srv1", database_[8] = "stores";
  char user_[8] = "ann", password_[8] = "pw";
};

TEST_F(Connect, TextRequestReachesAVersion60Server) {
  ScriptedServer server;
  Bytes packet = binary_reply(0);
  // Type 2 accepts the connection. The flags carry version 60 without the bit 0x80, so data will
  // travel without headers.
  server.start(header(static_cast<int>(packet.size()) + 6, 2, 60, 4096) + packet);
  ASSERT_EQ(0, connect(server.address())) << control_.nvccode;
  EXPECT_EQ(PF_STATE_OPEN, pf_.state);
  EXPECT_EQ(60, pf_.version);
  // This is the version text from the server's packet, not the 7.23 that the client sent.
  EXPECT_STREQ("9.40", pf_.reply.params.version);
  EXPECT_EQ(0, pf_.reply.reply.sqlcode);
  EXPECT_EQ("hello", echo("hello"));  // no headers: the server does not multiplex
  pf_release(&control_, &pf_, 9);
  // The request: "sq", the header in eight characters, the command line.
  std::string text(server.request.begin(), server.request.end());
  // Guards the fixed offsets used below.
  ASSERT_GT(text.size(), 40u);
  uint8_t bytes[6];
  cli_base64_decode(text.data() + 2, 8, bytes);
  EXPECT_EQ("sq", text.substr(0, 2));
  // The ten characters of the prefix are taken off and the six bytes of the decoded header added,
  // as the length counts the latter.
  EXPECT_EQ(static_cast<int>(text.size()) - 10 + 6, bytes[0] << 8 | bytes[1]);
  EXPECT_EQ(1, bytes[2]);
  EXPECT_EQ(60, bytes[3]);
  // Exactly the first 40 characters are compared; what follows the colon is left open.
  EXPECT_EQ("dazizar ann -ppw 7.23 -dstores -fIEEEI :", text.substr(10, 40));
  // The caller's records are as they were.
  EXPECT_EQ(-1, params_.names.version);
  EXPECT_EQ(nullptr, options_.database);
}

TEST_F(Connect, MultiplexedDataCarriesHeaders) {
  ScriptedServer server;
  Bytes packet = binary_reply(0);
  // Both sides must agree: the client asks with this option and the server's reply sets 0x80.
  entry_.options.multiplex = 1;
  // The text form separates its parts by blanks, so it could not carry this password.
  std::strcpy(password_, "p w");  // a blank: the binary form
  server.start(header(static_cast<int>(packet.size()) + 6, 2, 60 | 0x80, 4096) + packet);
  ASSERT_EQ(0, connect(server.address())) << control_.nvccode;
  EXPECT_EQ(SL_HEADERS | SL_SHARED, control_.ascid->session->flags);
  // The echo returns the header the client wrote.
  EXPECT_EQ("ping", echo("ping"));
  pf_release(&control_, &pf_, 9);
  ASSERT_GT(server.request.size(), 10u);
  // The two length bytes are skipped. Then come type 1, the flags with 0x80 and two size bytes,
  // and the packet itself starts with 0, 'd', 0, 'e' in place of command text.
  EXPECT_EQ(Bytes({1, 60 | 0x80, 0, 0, 0, 'd', 0, 'e'}),
            Bytes(server.request.begin() + 2, server.request.begin() + 10));
}

TEST_F(Connect, RefusalsAndHostileRepliesGiveTheirCodes) {
  Bytes refused = binary_reply(-951);
  // Sixteen bytes: the code 15 followed by 14 zeros.
  Bytes done = {0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char *name;
    Bytes reply;
    int result, nvccode, oserr, version;
    bool hang_up = false;
  };
  // The refusal carries -951 in its packet, which ends up in oserr. The old peers answer without a
  // header, which leaves the version at 0; in the old error the bytes FC 18 are the signed number
  // -1000. The length 3000 and the type 5 are refused from the header alone, as no data follows.
  // The cut reply announces 100 bytes and brings two, so it needs the server to hang up; otherwise
  // the client would go on waiting.
  const Case cases[] = {
      {"refused", header(static_cast<int>(refused.size()) + 6, 3, 60) + refused, -1, 7, -951, 60},
      {"old peer", Bytes{0, 15, 0, 15} + done + Bytes{0, 12}, 0, 0, 0, 0},
      {"old error", Bytes{0, 13, 0xFC, 0x18, 0, 0, 0, 0, 0, 1, 0, 0, 0, 12}, -1, -408, -1000, 0},
      {"too long", header(3000, 2, 60), -1, SL_EMALFORMED, 0, 0},
      {"bad type", header(20, 5, 60), -1, SL_EMALFORMED, 0, 0},
      {"cut", header(100, 2, 60) + Bytes{0, 'd'}, -1, SL_ENOREPLY, 0, 0, true},
      {"not a reply", header(10, 2, 60) + Bytes{1, 2, 3, 4}, -1, -408, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server;
    server.start(c.reply, c.hang_up);
    // The control is shared by all cases, so a code from the previous one must not remain.
    control_.oserr = 0;
    EXPECT_EQ(c.result, connect(server.address()));
    EXPECT_EQ(c.nvccode, control_.nvccode);
    EXPECT_EQ(c.oserr, control_.oserr);
    if (c.result == 0) {
      EXPECT_EQ(c.version, pf_.version);
    }
    EXPECT_EQ(c.result == 0 ? PF_STATE_OPEN : PF_STATE_FAILED, pf_.state);
    // The release closes the connection, which lets the server thread end before its destructor
    // joins it. The state is zeroed so that the next case starts fresh.
    pf_release(&control_, &pf_, 10);
    pf_message_free(&pf_.reply);
    pf_ = {};
  }
}

TEST_F(Connect, AClosedPortNamesTheServer) {
  EXPECT_EQ(-1, connect("127.0.0.1|" + std::to_string(closed_loopback_port()) + "|soctcp"));
  EXPECT_EQ(-908, control_.nvccode);
  // The error names the server of the entry, not the address that was tried.
  EXPECT_STREQ("srv1", control_.errstr);
}

TEST_F(Connect, HostileDataPacketsGiveTheirCodes) {
  Bytes packet = binary_reply(0);
  // Without multiplexing the client would not look for headers in incoming data.
  entry_.options.multiplex = 1;
  struct Case {
    const char *name;
    Bytes data;  // echoed back by the server as if it had sent it
    int nvccode;
  };
  // A length of 4 is less than the header itself. In data packets the flags byte is an index, and
  // 70 lies beyond the last one, 63. Type 2 is a known type but has no place on a connection that
  // is already open.
  const Case cases[] = {
      {"short", header(4, 6, 0) + Bytes{0, 0}, SL_EMALFORMED},
      {"unknown type", header(8, 5, 0) + Bytes{0, 0}, -408},
      {"index past 63", header(8, 6, 70) + Bytes{0, 0}, SL_EMALFORMED},
      {"connect reply", header(8, 2, 60) + Bytes{0, 0}, -408},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server;
    server.start(header(static_cast<int>(packet.size()) + 6, 2, 60 | 0x80, 4096) + packet);
    ASSERT_EQ(0, connect(server.address())) << control_.nvccode;
    rscbufctl *buffer = nullptr;
    ASSERT_EQ(0, nvc_buffer_take(control_.ascid, NVC_BUF_SEND, &buffer));
    std::memcpy(buffer->p, c.data.data(), c.data.size());
    buffer->size = static_cast<uint32_t>(c.data.size());
    // Goes below sl_send, which would put a valid header in front; here the prepared bytes are the
    // packet.
    ASSERT_EQ(0, sl_transport_send(&control_, buffer));
    rscbufctl *got = nullptr;
    EXPECT_EQ(-1, sl_receive(&control_, &got));
    EXPECT_EQ(c.nvccode, control_.nvccode);
    pf_release(&control_, &pf_, 10);
    pf_message_free(&pf_.reply);
    pf_ = {};
  }
}

TEST_F(Connect, ASubConnectionRequestToTheClientIsRefused) {
  ScriptedServer server;
  Bytes packet = binary_reply(0);
  entry_.options.multiplex = 1;
  server.start(header(static_cast<int>(packet.size()) + 6, 2, 60 | 0x80, 4096) + packet);
  ASSERT_EQ(0, connect(server.address())) << control_.nvccode;
  // A type-10 packet comes back; the client answers it with a type-12
  // header of length 22 and 16 bytes, which the echo returns to index 0.
  rscbufctl *buffer = nullptr;
  ASSERT_EQ(0, nvc_buffer_take(control_.ascid, NVC_BUF_SEND, &buffer));
  // The length 9 is six header bytes and three of data; 5 is the index the request asks for.
  const Bytes request = header(9, 10, 5) + Bytes{'x', 'y', 'z'};
  std::memcpy(buffer->p, request.data(), request.size());
  buffer->size = static_cast<uint32_t>(request.size());
  ASSERT_EQ(0, sl_transport_send(&control_, buffer));
  rscbufctl *got = nullptr;
  // One call deals with both packets: it answers the request, then reads its own echoed refusal
  // and hands out that packet's data.
  ASSERT_EQ(0, sl_receive(&control_, &got)) << control_.nvccode;
  EXPECT_EQ(Bytes(16, 0), Bytes(got->p, got->p + got->size));
  EXPECT_EQ(SL_SUB_REFUSED_TYPE, control_.ascid->session->reply_header.type);
  // The header and its 16 bytes make 22.
  EXPECT_EQ(22, control_.ascid->session->reply_header.length);
  // A refused request must leave the connection usable.
  EXPECT_EQ("ping", echo("ping"));
  pf_release(&control_, &pf_, 9);
}

TEST(SessionHeaders, ServerSideHeadersMatchTheirBytes) {
  struct First {
    const char *name;
    Bytes data;
    int result;
    uint32_t skip;
    int length;
  };
  // The length is 0, 40, the type 1 and the flags 60. Six bytes encode to eight characters, and
  // the ninth place in chars is for the terminating null.
  uint8_t text_header[6] = {0, 40, 1, 60, 0, 0};
  char chars[9] = {};
  cli_base64_encode(text_header, 6, chars);
  // The result is 0 for a header, 1 when more bytes are needed, and SL_EFIRST for a refusal. Only
  // the header has to be present: the text case announces 40 and has a single byte of packet.
  // Plain command text has no header to skip, so its length is computed: 9 bytes + 6 = 15. A
  // length of 6 is refused because it leaves no room for a request.
  const First firsts[] = {
      {"binary", header(20, 1, 60 | 0x80) + Bytes(14, 'a'), 0, 6, 20},
      {"text", Bytes{'s', 'q'} + Bytes(chars, chars + 8) + Bytes{'d'}, 0, 10, 40},
      {"plain", Bytes{'d', 'a', 'z', 'i', 'z', 'a', 'r', ' ', 'a'}, 0, 0, 15},
      {"short", Bytes{0, 20}, SL_EFIRST, 0, 0},
      {"incomplete", header(20, 1, 60), 0, 6, 20},
      {"wrong type", header(20, 2, 60), SL_EFIRST, 0, 0},
      {"too short", header(6, 1, 60), SL_EFIRST, 0, 0},
      {"need more", Bytes{'s', 'q', 'A', 'B', 'C', 'D'}, 1, 0, 0},
      {"no sq", Bytes{'x', 'q', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, SL_EFIRST, 0, 0},
  };
  for (const First &c : firsts) {
    SCOPED_TRACE(c.name);
    SlHeader h = {};
    // Starts at a value no case expects, so a skip that is not set shows up.
    uint32_t skip = 99;
    ASSERT_EQ(c.result,
              sl_first_header(c.data.data(), static_cast<uint32_t>(c.data.size()), &h, &skip));
    if (c.result != 0) continue;
    EXPECT_EQ(c.skip, skip);
    EXPECT_EQ(c.length, h.length);
    EXPECT_EQ(SL_CONNECT, h.type);
  }
  struct Reply {
    SlReply reply;
    Bytes bytes;
  };
  // The length is the last field plus six: 100 gives 106, or 0, 106. The size 4096 becomes 0x10,
  // 0x00. An index of 5 changes the types 2 and 3 to 11 and 12 and takes the place of the version
  // in the flags. The old forms have no header: an acceptance is one or two codes 15, and a
  // refusal has no prefix at all.
  const Reply replies[] = {
      {{60, 0, 1, 0, 0, 4096, 100}, {0, 106, 2, 60 | 0x80, 0x10, 0x00}},
      {{60, 0, 0, 1, 0, 4096, 100}, {0, 106, 3, 60, 0x10, 0x00}},
      {{60, 5, 1, 0, 0, 4096, 10}, {0, 16, 11, 5 | 0x80, 0x10, 0x00}},
      {{60, 5, 1, 1, 0, 4096, 10}, {0, 16, 12, 5 | 0x80, 0x10, 0x00}},
      {{0, 0, 0, 0, 1, 4096, 10}, {0x00, 0x0F, 0x00, 0x0F}},
      {{0, 0, 0, 0, 2, 4096, 10}, {0x00, 0x0F}},
      {{0, 0, 0, 1, 1, 4096, 10}, {}},
  };
  for (const Reply &c : replies) {
    uint8_t out[6];
    int n = sl_reply_prefix(&c.reply, out);
    EXPECT_EQ(c.bytes, Bytes(out, out + n));
  }
}

TEST(SessionHeaders, DecodeAcrossBuffersAndFromOldReplies) {
  SlHeader h = {};
  const uint8_t first[] = {0x00, 0x0F, 0x0B};
  const uint8_t second[] = {0xBC, 0x10, 0x00, 'x'};
  const uint8_t *p = first;
  uint32_t n = sizeof first;
  // The three bytes are used up and kept in h, so the next call must pass the same header and the
  // bytes that follow.
  EXPECT_EQ(1, sl_header_decode(&h, &p, &n));
  p = second;
  n = sizeof second;
  ASSERT_EQ(0, sl_header_decode(&h, &p, &n));
  EXPECT_EQ(15, h.length);
  EXPECT_EQ(11, h.type);
  EXPECT_EQ(0xBC, h.flags);
  EXPECT_EQ(0x1000, h.size);
  // The decoder stops after the sixth byte and leaves the 'x' for the caller.
  EXPECT_EQ(1u, n);
  uint8_t out[6];
  sl_header_encode(&h, out);
  EXPECT_EQ(Bytes({0x00, 0x0F, 0x0B, 0xBC, 0x10, 0x00}), Bytes(out, out + 6));

  struct Case {
    Bytes reply;
    int type;
    int result, made, drop;
  };
  // The same bytes mean different things for each request type, given after the reply. A leading
  // 15 stands for acceptance and is dropped; type 1 needs a second 15 and is refused by the 14,
  // which stays for the caller to read. Type 3 has no conversion and fails.
  const Case cases[] = {
      {{0, 15, 0, 15, 0, 12}, 1, 0, SL_OLD_ACCEPTED, 4},
      {{0, 15, 0, 14, 0, 12}, 1, 0, SL_OLD_REFUSED, 2},
      {{0, 15, 0, 12}, 2, 0, SL_OLD_ACCEPTED, 2},
      {{0, 13, 0, 12}, 2, 0, SL_OLD_REFUSED, 0},
      {{0, 15, 0, 12}, 4, 0, SL_OLD_ACCEPTED, 4},
      {{0, 15, 0, 12}, 3, -1, 0, 0},
  };
  for (const Case &c : cases) {
    SlHeader made = {};
    uint32_t drop = 99;
    ASSERT_EQ(c.result, sl_header_from_reply(&made, c.reply.data(),
                                             static_cast<uint32_t>(c.reply.size()), c.type, &drop));
    if (c.result != 0) continue;
    EXPECT_EQ(c.made, made.type);
    EXPECT_EQ(static_cast<uint32_t>(c.drop), drop);
    // The made header describes what is left after the drop. In the first case 6 - 4 + 6 gives a
    // length of 8.
    EXPECT_EQ(c.reply.size() - drop + 6, made.length);
  }
}

// Seeded random replies cut at random points: the header decoder and the
// old-reply conversion may refuse them, never read past them.
TEST(SessionHeaders, DecodersSurviveRandomBytes) {
  const int rounds = fuzz_rounds(150);
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(121);
  for (int round = 0; round < rounds * 10; ++round) {
    // One to twelve bytes, so that both incomplete and complete headers of six bytes occur.
    Bytes data(1 + random() % 12);
    for (uint8_t &b : data) b = static_cast<uint8_t>(random());
    SlHeader h = {};
    const uint8_t *p = data.data();
    uint32_t n = static_cast<uint32_t>(data.size());
    // The cut may fall at either end, so one of the two parts can be empty.
    uint32_t cut = static_cast<uint32_t>(random() % (n + 1));
    uint32_t first = cut;
    int more = sl_header_decode(&h, &p, &first);
    uint32_t rest = n - cut;
    // The pointer is not reset: both parts lie in one array, and the first call has moved it to
    // the cut.
    if (more != 0) more = sl_header_decode(&h, &p, &rest);
    // Wherever the cut falls, the header is complete exactly when there are six bytes in all.
    EXPECT_EQ(more == 0, n >= 6);
    EXPECT_LE(p, data.data() + n);
    uint32_t drop = 0;
    SlHeader made = {};
    int type = 1 + static_cast<int>(random() % 4);
    if (sl_header_from_reply(&made, data.data(), n, type, &drop) == 0) {
      // The caller skips this many bytes of the reply, so it must not exceed what is there.
      EXPECT_LE(drop, n);
    }
    uint32_t skip = 0;
    // Both a refusal and a call for more bytes are passed over; the bounds are promised for a
    // result of 0.
    if (sl_first_header(data.data(), n, &made, &skip) == 0) {
      EXPECT_LE(skip, n);
      EXPECT_EQ(SL_CONNECT, made.type);
      EXPECT_LE(made.length, SL_PACKET_MAX);
    }
  }
}

}  // namespace
