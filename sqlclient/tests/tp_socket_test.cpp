/*
 * Runs both ends of the socket transport in one process and checks what passes between them. The
 * fixture listens on a loop-back port that the system picks and builds the address from it; pair()
 * then connects one side and accepts the other. send_all() and receive() carry data through the
 * associations' buffers, with a second thread receiving when there is more than the sockets can
 * hold. Refused calls are checked by the code they leave in the control block. The tests at the
 * end call the address functions and the descriptor wait directly, without the fixture.
 */
#include "sqlclient/assoc/tp_socket.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/tests/child_process.h"
#include "sqlclient/tests/standin_process.h"

namespace {

// One association with its own control block.
struct Side {
  NvcControl control = {};
  // `kind` sets the part this side plays: listener, connecting side or accepted side. The
  // association is made here, but it has an endpoint only after a connect, accept or listen.
  explicit Side(int kind) {
    control.flags = 1;
    control.timeout = -1;
    control.ascid = nvc_assoc_new(&control, kind, nullptr);
  }
  // Frees the association only. Tests that care about the order in which the two ends go down call
  // close() themselves.
  ~Side() { nvc_assoc_free(control.ascid); }
  NvcAssoc *assoc() const { return control.ascid; }
  TransportEndpoint *endpoint() const { return &control.ascid->transport->endpoint; }
  // The cast holds only for an endpoint of the socket transport, as the private data is that
  // transport's own.
  int fd() const { return static_cast<TpSocketPrivate *>(endpoint()->priv)->fd; }
  void close() { sl_transport_close(&control, 9); }
};

// Sends `data` in buffers of the association's size.
int send_all(Side *side, const std::string &data) {
  size_t at = 0;
  while (at < data.size()) {
    rscbufctl *buffer = nullptr;
    // A new buffer is taken for each round, since the one before went to the transport with the
    // send. Its `size` first tells the room it offers and then the bytes used.
    if (nvc_buffer_take(side->assoc(), NVC_BUF_SEND, &buffer) != 0) return -1;
    size_t n = std::min<size_t>(buffer->size, data.size() - at);
    std::memcpy(buffer->p, data.data() + at, n);
    buffer->size = static_cast<uint32_t>(n);
    if (sl_transport_send(&side->control, buffer) != 0) return -1;
    at += n;
  }
  return 0;
}

// Receives until `want` bytes came, or a receive fails.
std::string receive(Side *side, size_t want) {
  std::string out;
  // Ends early when a receive fails and returns what has come so far, so callers notice a failure
  // by comparing the result.
  while (out.size() < want) {
    rscbufctl *buffer = nullptr;
    if (sl_transport_recv(&side->control, &buffer) != 0) break;
    out.append(buffer->p, buffer->size);
    nvc_buffer_put(side->assoc(), NVC_BUF_RECEIVE, buffer);
  }
  return out;
}

// The seed shifts the sequence: seed 1 begins 1, 32 and seed 2 begins 2, 33. Data sent up can
// therefore not pass for data sent down.
std::string pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) % 251);
  return s;
}

class SocketTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port field is left empty so that the system chooses a free one and test programs running
    // at the same time do not collide.
    TpConnectRequest request = {1, "127.0.0.1||soctcp", nullptr};
    ASSERT_EQ(0, sl_transport_listen(&listener_.control, &request, 0)) << listener_.control.nvccode;
    // The chosen port is known only after the listen. It is kept in network byte order, hence the
    // conversion before it goes into the address text.
    port_ = ntohs(listener_.endpoint()->local.port);
    address_ = "127.0.0.1|" + std::to_string(port_) + "|soctcp";
  }
  void TearDown() override { sl_transport_listen(&listener_.control, nullptr, 1); }
  // Connects `client` through the entry and accepts it into `server`.
  void pair(Side *client, Side *server, const ServerEntry *entry) {
    // One thread can do both steps in this order because the kernel completes the connection while
    // it waits in the listener's queue. Accepting first would wait for a client that never comes.
    TpConnectRequest request = {1, address_.c_str(), entry};
    ASSERT_EQ(0, sl_transport_connect(&client->control, &request)) << client->control.nvccode;
    ASSERT_EQ(0, sl_transport_accept(&listener_.control, server->assoc(), &request))
        << listener_.control.nvccode;
    server->control.ascid = server->assoc();
  }
  Side listener_{NVC_KIND_LISTENER};
  int port_ = 0;
  std::string address_;
};

TEST_F(SocketTransport, CarriesAMegabyteEachWay) {
  Side client(NVC_KIND_CONNECTION), server(NVC_KIND_ACCEPTED);
  ServerEntry entry = {};
  // Both settings differ from what a null entry gives: the buffers become 8192 bytes instead of
  // TP_DEFAULT_BUFFER, and with keepalive 0 the option bits hold only linger and no-delay.
  entry.options.buffer_size = 8192;
  entry.options.keepalive = 0;
  pair(&client, &server, &entry);
  EXPECT_EQ(8192, client.endpoint()->buffer_size);
  EXPECT_EQ(TP_STATE_OPEN, client.assoc()->transport->state);
  EXPECT_EQ(TP_OPT_LINGER | TP_OPT_NODELAY, client.endpoint()->option_bits);

  // The accepted side names its peer.
  sockaddr_in local;
  socklen_t len = sizeof local;
  // The system picked the client's port at the connect, so it has to be asked for. The same number
  // must appear in the peer address that the server side recorded.
  ASSERT_EQ(0, getsockname(client.fd(), reinterpret_cast<sockaddr *>(&local), &len));
  ASSERT_NE(nullptr, server.endpoint()->peer);
  EXPECT_EQ(8, server.endpoint()->peer->kind);
  EXPECT_EQ("localhost|" + std::to_string(ntohs(local.sin_port)) + "|soctcp",
            server.endpoint()->peer->text);

  const std::string up = pattern(1 << 20, 1), down = pattern(1 << 20, 2);
  std::string got_up;
  // A megabyte may not fit into the socket buffers, so someone has to read while this thread
  // sends. got_up is looked at only after the join.
  std::thread reader([&] { got_up = receive(&server, up.size()); });
  ASSERT_EQ(0, send_all(&client, up));
  reader.join();
  EXPECT_TRUE(got_up == up);
  std::string got_down;
  std::thread back([&] { got_down = receive(&client, down.size()); });
  ASSERT_EQ(0, send_all(&server, down));
  back.join();
  EXPECT_TRUE(got_down == down);

  // A closed peer fails the next receive.
  server.close();
  rscbufctl *buffer = nullptr;
  // All data sent down has been read by now, so the receive meets the end of the connection and
  // not leftover bytes.
  EXPECT_EQ(-1, sl_transport_recv(&client.control, &buffer));
  EXPECT_EQ(TP_EMODE, client.control.nvccode);
  client.close();
}

TEST_F(SocketTransport, DeliversTheInterruptOutOfBand) {
  Side client(NVC_KIND_CONNECTION), server(NVC_KIND_ACCEPTED);
  pair(&client, &server, nullptr);
  EXPECT_EQ(TP_DEFAULT_BUFFER, client.endpoint()->buffer_size);
  // Has to come before the client sends, so that the server side is ready when the urgent byte
  // arrives.
  ASSERT_EQ(0, tp_socket_arm_urgent(server.assoc(), server.endpoint()));
  ASSERT_EQ(0, send_all(&client, "data before"));
  rscbufctl *urgent = nullptr;
  ASSERT_EQ(0, nvc_buffer_take(client.assoc(), NVC_BUF_SEND | NVC_BUF_URGENT, &urgent));
  urgent->p[0] = 'B';
  // TCP marks a single byte as out-of-band data, so the interrupt is one byte long.
  urgent->size = 1;
  ASSERT_EQ(0, sl_transport_send_urgent(&client.control, urgent));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Nothing in this loop receives. The byte appears in urgent_area while the test sleeps, and the
  // deadline ends the wait if it does not.
  while (server.assoc()->urgent_area[1] != 'B' && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  rscbufctl *got = nullptr;
  // "data before" was sent first and is still unread, which shows that the urgent byte does not
  // wait behind ordinary data.
  ASSERT_EQ(0, sl_transport_recv_urgent(&server.control, &got));
  EXPECT_EQ(1u, got->size);
  EXPECT_EQ('B', got->p[0]);
  rscbufctl *again = nullptr;
  // An interrupt is handed out once; a second request finds none.
  EXPECT_EQ(-1, sl_transport_recv_urgent(&server.control, &again));
  EXPECT_EQ(TP_ENOURGENT, server.control.nvccode);
  nvc_buffer_put(server.assoc(), NVC_BUF_RECEIVE | NVC_BUF_URGENT, got);
  server.close();
  client.close();
}

TEST_F(SocketTransport, ReportsBadAddressesAndRefusals) {
  const std::string closed = "127.0.0.1|" + std::to_string(closed_loopback_port()) + "|soctcp";
  struct Case {
    std::string address;
    int code;
    int state;
    const char *errstr;
  };
  // An address whose last field names no known transport fails before one is chosen, so the state
  // stays at connecting. Once a transport has taken the address, a failure leaves it closed. A
  // host or service that cannot be resolved is named in errstr. The ".invalid" ending is reserved
  // and never resolves, and "ipcshm" is a known transport that misses its server name.
  const Case cases[] = {
      {closed, -908, TP_STATE_CLOSED, ""},
      {"127.0.0.1|soctcp", -25591, TP_STATE_CLOSED, ""},
      {"127.0.0.1|no-such-service|soctcp", -931, TP_STATE_CLOSED, "no-such-service"},
      {"no-such-host.invalid|1|soctcp", -930, TP_STATE_CLOSED, "no-such-host.invalid"},
      {"127.0.0.1", TP_ENOTRANSPORT, TP_STATE_CONNECTING, ""},
      {"127.0.0.1|1|pipe", TP_ENOTRANSPORT, TP_STATE_CONNECTING, ""},
      {"127.0.0.1||ipcshm", -25591, TP_STATE_CLOSED, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    Side client(NVC_KIND_CONNECTION);
    TpConnectRequest request = {1, c.address.c_str(), nullptr};
    EXPECT_EQ(-1, sl_transport_connect(&client.control, &request));
    EXPECT_EQ(c.code, client.control.nvccode);
    EXPECT_STREQ(c.errstr, client.control.errstr);
    EXPECT_EQ(c.state, client.assoc()->transport->state);
  }
  // A control block without an association must be refused with a code before its null pointer is
  // followed.
  NvcControl none = {};
  rscbufctl *buffer = nullptr;
  EXPECT_EQ(-1, sl_transport_recv(&none, &buffer));
  EXPECT_EQ(NVC_EBADASSOC, none.nvccode);
}

// What the system refuses comes back as the transport's own code: a port
// another listener holds cannot be bound, and that listener accepts
// nothing; without a descriptor left no socket is made and no connection
// accepted.
TEST_F(SocketTransport, SystemRefusalsGiveTheirCodes) {
  // address_ carries the port that listener_ already holds, so this bind must fail.
  Side second(NVC_KIND_LISTENER);
  TpConnectRequest taken = {1, address_.c_str(), nullptr};
  EXPECT_EQ(-1, sl_transport_listen(&second.control, &taken, 0));
  EXPECT_EQ(TP_EBIND, second.control.nvccode);
  Side orphan(NVC_KIND_CONNECTION);
  EXPECT_EQ(-1, sl_transport_accept(&second.control, orphan.assoc(), &taken));
  EXPECT_EQ(TP_EACCEPT, second.control.nvccode);
  EXPECT_TRUE(holds_in_child([this] {
    Side client(NVC_KIND_CONNECTION), server(NVC_KIND_CONNECTION), other(NVC_KIND_LISTENER);
    TpConnectRequest request = {1, address_.c_str(), nullptr};
    // The client connects while descriptors are still to be had, then the rest are used up. Its
    // connection is left waiting in the queue, so the accept below fails for want of a descriptor
    // and not for want of a client.
    if (sl_transport_connect(&client.control, &request) != 0 || !no_more_descriptors())
      return false;
    TpConnectRequest any = {1, "127.0.0.1||soctcp", nullptr};
    const bool no_socket =
        sl_transport_listen(&other.control, &any, 0) == -1 && other.control.nvccode == TP_ESOCKET;
    const bool no_accept =
        sl_transport_accept(&listener_.control, server.assoc(), &request) == -1 &&
        listener_.control.nvccode == TP_EACCEPT;
    return no_socket && no_accept;
  }));
}

TEST(SocketAddresses, ParseAndFormat) {
  NvcControl control = {};
  TransportEndpoint ep = {};
  ep.name = "soctcp";
  TpSockAddress parsed = {};
  ASSERT_EQ(0, tp_socket_parse_address("127.0.0.1|1526|soctcp", &parsed, &control, &ep));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), parsed.addr);
  EXPECT_EQ(htons(1526), parsed.port);
  // Before a host the star makes no difference here, as the endpoint is not listening: the address
  // is still 127.0.0.1. With TP_LISTENING set below, the same star gives address 0, which is all
  // interfaces.
  ASSERT_EQ(0, tp_socket_parse_address("*127.0.0.1||soctcp", &parsed, &control, &ep));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), parsed.addr);
  EXPECT_EQ(0, parsed.port);
  ep.flags = TP_LISTENING;
  ASSERT_EQ(0, tp_socket_parse_address("*localhost|7|soctcp", &parsed, &control, &ep));
  EXPECT_EQ(0u, parsed.addr);
  EXPECT_EQ(-1, tp_socket_parse_address(nullptr, &parsed, &control, &ep));
  EXPECT_EQ(-25591, control.nvccode);

  struct Case {
    const char *address;
    int kind;
    const char *text;
  };
  const Case cases[] = {
      {"127.0.0.1", 8, "localhost|1526|soctcp"},
      {"0.0.0.0", 8, "WILDCARD|1526|soctcp"},
      {"192.0.2.1", 2, "c0000201|1526|soctcp"},
  };
  for (const Case &c : cases) {
    TpSockAddress peer = {inet_addr(c.address), htons(1526)};
    TpPeerAddress *out = nullptr;
    ASSERT_EQ(0, tp_socket_format_address(&peer, &out, &ep, &control));
    EXPECT_EQ(c.kind, out->kind);
    EXPECT_STREQ(c.text, out->text);
    tp_peer_address_free(&out);
  }
  sockaddr_in sa;
  TpSockAddress back = {};
  tp_socket_to_sockaddr(&parsed, &sa);
  tp_socket_from_sockaddr(&sa, &back);
  EXPECT_EQ(parsed.port, back.port);
  EXPECT_EQ(AF_INET, sa.sin_family);
}

TEST(TransportDriver, WaitsOnAnyDescriptorWithPoll) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  // Far above FD_SETSIZE, where select() could not wait.
  int high = dup2(fds[0], 1500);
  // Needs a descriptor limit above 1500. With a lower one dup2 returns -1 and the test stops here.
  ASSERT_EQ(1500, high);
  EXPECT_EQ(0, tp_wait_fd(high, 0, 0, 1));
  // The pipe is still empty, so this wait has to run out. The same call succeeds below once a byte
  // has been written.
  EXPECT_EQ(-1, tp_wait_fd(high, 0, 30, 1));
  ASSERT_EQ(1, write(fds[1], "x", 1));
  EXPECT_EQ(0, tp_wait_fd(high, 0, 30, 1));
  EXPECT_EQ(0, tp_wait_fd(fds[1], 1, 0, 2));
  ::close(high);
  ::close(fds[0]);
  ::close(fds[1]);
  // Only a last field that matches a transport name in full counts: "socket" shares its first
  // letters with "soctcp" and is refused, and so is a bare name without bars.
  EXPECT_EQ(2, sl_find_transport("h|s|soctcp"));
  EXPECT_EQ(0, sl_find_transport("h|s|ipcshm"));
  EXPECT_EQ(-1, sl_find_transport("h|s|socket"));
  EXPECT_EQ(-1, sl_find_transport("soctcp"));
  EXPECT_EQ(1, cli_is_digits(""));
  EXPECT_EQ(0, cli_is_digits("12a"));
}

}  // namespace
