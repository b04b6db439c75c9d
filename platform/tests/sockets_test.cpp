// TCP on the loopback interface: a listener, a connect that does not
// block, bytes both ways, and a closed peer.
#include "platform/sockets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kLoopback = 0x7F000001;
constexpr int kWaitMs = 5000;

// A listener on a free loopback port, a client connected to it and the
// accepted end.
class LoopbackPair : public ::testing::Test {
 protected:
  void SetUp() override {
    listener_ = platform_listen(0, 1);
    ASSERT_GE(listener_, 0);
    port_ = platform_local_port(listener_);
    ASSERT_NE(port_, 0);
    client_ = platform_socket_open();
    ASSERT_GE(client_, 0);
    ASSERT_TRUE(platform_set_nonblocking(client_));
    int state = platform_connect(client_, kLoopback, port_);
    // A non-blocking connect may still be under way. Once the socket is writable, the second call
    // tells whether it succeeded.
    if (state == PLATFORM_CONNECT_PENDING) {
      ASSERT_GT(platform_wait(client_, PLATFORM_WRITABLE, kWaitMs), 0);
      state = platform_connect(client_, kLoopback, port_);
    }
    ASSERT_EQ(state, PLATFORM_CONNECTED);
    // The listener does not block either, so the connection must be there before it is accepted.
    ASSERT_GT(platform_wait(listener_, PLATFORM_READABLE, kWaitMs), 0);
    uint32_t address = 0;
    char name[256] = "unset";
    server_ = platform_accept(listener_, &address, name, sizeof name);
    ASSERT_GE(server_, 0);
    EXPECT_EQ(address, kLoopback);
  }
  // This also runs when SetUp stops halfway; descriptors still at -1 are ignored by the close.
  void TearDown() override {
    platform_socket_close(client_);
    platform_socket_close(server_);
    platform_socket_close(listener_);
  }

  // Receives exactly `n` bytes within the wait, or what came.
  static std::string receive(int fd, size_t n) {
    std::string got;
    char block[4096];
    while (got.size() < n && platform_wait(fd, PLATFORM_READABLE, kWaitMs) > 0) {
      // Asking for no more than is missing leaves later bytes in the socket for the next call.
      const long r = platform_receive(fd, block, std::min(sizeof block, n - got.size()));
      // PLATFORM_RECEIVE_LATER is below 0 too, but it only means another wait; 0 and -1 end the
      // loop.
      if (r <= 0 && r != PLATFORM_RECEIVE_LATER) break;
      if (r > 0) got.append(block, static_cast<size_t>(r));
    }
    return got;
  }

  int listener_ = -1, client_ = -1, server_ = -1;
  uint16_t port_ = 0;
};

TEST_F(LoopbackPair, BytesCrossBothWays) {
  // Two megabytes in pieces, each received before the next goes.
  std::string large(1 << 21, '\0');
  // 7 is odd, so the pattern runs through all 256 byte values before it repeats, and lost or
  // shifted bytes show up.
  for (size_t i = 0; i < large.size(); i++) large[i] = static_cast<char>(i * 7);
  std::string got;
  // One thread plays both ends. Sending all 2097152 bytes first could fill the socket buffers with
  // nobody reading, so it goes in 32 pieces of 65536.
  for (size_t offset = 0; offset < large.size(); offset += 65536) {
    ASSERT_TRUE(platform_send_all(client_, large.data() + offset, 65536, kWaitMs));
    got += receive(server_, 65536);
  }
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both large texts.
  EXPECT_TRUE(got == large);
  ASSERT_TRUE(platform_send_all(server_, "back", 4, kWaitMs));
  EXPECT_EQ(receive(client_, 4), "back");
}

TEST_F(LoopbackPair, NothingYetIsLaterAndAClosedPeerIsTheEnd) {
  char block[8];
  EXPECT_EQ(platform_receive(client_, block, sizeof block), PLATFORM_RECEIVE_LATER);
  EXPECT_EQ(platform_wait(client_, PLATFORM_READABLE, 0), 0);
  platform_socket_close(server_);
  // Without this TearDown would close the same number again, which might by then belong to another
  // descriptor.
  server_ = -1;
  // A closed peer makes the socket readable, and the receive then returns 0 where it gave
  // PLATFORM_RECEIVE_LATER before.
  ASSERT_GT(platform_wait(client_, PLATFORM_READABLE, kWaitMs), 0);
  EXPECT_EQ(platform_receive(client_, block, sizeof block), 0);
  // Sending to a peer that is gone fails instead of raising a signal.
  bool failed = false;
  // The first sends may succeed, since the system accepts a byte before it learns that the peer is
  // gone.
  for (int i = 0; i < 100 && !failed; i++) failed = !platform_send_all(client_, "x", 1, 100);
  EXPECT_TRUE(failed);
}

TEST(PlatformSockets, NoPendingConnectionAcceptsNothing) {
  const int listener = platform_listen(0, 1);
  ASSERT_GE(listener, 0);
  uint32_t address = 0;
  char name[64];
  // The listener is non-blocking, so this returns at once instead of waiting for a client.
  EXPECT_EQ(platform_accept(listener, &address, name, sizeof name), -1);
  platform_socket_close(listener);
}

TEST(PlatformSockets, AClosedPortRefusesTheConnection) {
  const int listener = platform_listen(0, 1);
  ASSERT_GE(listener, 0);
  const uint16_t port = platform_local_port(listener);
  platform_socket_close(listener);  // the port is free again, nobody listens
  const int fd = platform_socket_open();
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(platform_set_nonblocking(fd));
  int state = platform_connect(fd, kLoopback, port);
  // The refusal can come at once or only after the wait. An error also ends the wait, and the
  // second call then reports it.
  if (state == PLATFORM_CONNECT_PENDING) {
    platform_wait(fd, PLATFORM_WRITABLE, kWaitMs);
    state = platform_connect(fd, kLoopback, port);
  }
  EXPECT_EQ(state, PLATFORM_CONNECT_FAILED);
  platform_socket_close(fd);
}

TEST(PlatformSockets, NamesResolveAndServicesHavePorts) {
  uint32_t address = 0;
  ASSERT_TRUE(platform_resolve_ipv4("127.0.0.1", &address));
  EXPECT_EQ(address, kLoopback);
  EXPECT_TRUE(platform_resolve_ipv4("localhost", &address));
  // The .invalid domain is reserved and never names a real host.
  EXPECT_FALSE(platform_resolve_ipv4("no-such-host.invalid", &address));
  EXPECT_FALSE(platform_resolve_ipv4(nullptr, &address));
  // Empty and null names are answered before the system's table is asked.
  EXPECT_EQ(platform_service_port(""), 0);
  EXPECT_EQ(platform_service_port(nullptr), 0);
  EXPECT_EQ(platform_service_port("no-such-service"), 0);
}

}  // namespace
