// Socket and URL streams against a server on 127.0.0.1: receiving and
// sending, a closed connection, and a URL document fetched whole with
// its ceiling.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/stream.h"
#include "foundation/tests/stream_test_util.h"

using stream_test::P;

namespace {

// A server on 127.0.0.1 that accepts one connection and runs `serve` on
// it in a thread of its own.
class LocalServer {
 public:
  explicit LocalServer(std::function<void(int)> serve) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(listener_, 1), 0);
    EXPECT_EQ(getsockname(listener_, reinterpret_cast<sockaddr *>(&addr), &len), 0);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this, serve] {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      serve(fd);
      close(fd);
    });
  }
  ~LocalServer() {
    shutdown(listener_, SHUT_RDWR);  // ends an accept that never came
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

int connect_local(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  timeval limit{10, 0};  // a hung server fails the test instead of hanging it
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

void send_all(int fd, const std::string &data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

std::string receive_exactly(int fd, size_t n) {
  std::string got(n, '\0');
  size_t done = 0;
  while (done < n) {
    const ssize_t r = recv(fd, got.data() + done, n - done, 0);
    if (r <= 0) break;
    done += static_cast<size_t>(r);
  }
  got.resize(done);
  return got;
}

// Reads a request up to its empty line, then answers with `document`.
void serve_http(int fd, const std::string &document) {
  std::string request;
  char c;
  while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) request += c;
  send_all(fd, "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(document.size()) +
                   "\r\n\r\n" + document);
}

class NetStreams : public stream_test::StreamEnv {
 protected:
  StreamRecord s{};
  int32_t saved_limit_ = url_document_limit;
  void TearDown() override {
    stream_dispose(&s);
    foundation_hooks = foundation_quiet_hooks;
    url_document_limit = saved_limit_;
    StreamEnv::TearDown();
  }
  void open_socket(int port) {
    ASSERT_EQ(stream_init(&s, P("socket"), STREAM_KIND_SOCKET, STREAM_MODE_UPDATE), IO_OK);
    s.descriptor = connect_local(port);
    ASSERT_GE(s.descriptor, 0);
    s.flags |= STREAM_FLAG_OPEN;
  }
  void open_url(const char *scheme, int port) {
    const std::string url = std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + "/doc";
    ASSERT_EQ(stream_init(&s, P(url.c_str()), 0, STREAM_MODE_READ), IO_OK);
    ASSERT_EQ(stream_open(&s), IO_OK);
  }
};

TEST_F(NetStreams, SocketSendsAndReceives) {
  LocalServer server([](int fd) {
    const std::string asked = receive_exactly(fd, 5);
    send_all(fd, "got " + asked);
  });
  open_socket(server.port());
  ASSERT_EQ(stream_write(&s, "hello", 5), IO_OK);
  EXPECT_EQ(stream_byte_count, 5u);
  std::string got;
  char buf[64];
  while (got.size() < 9 && stream_read(&s, buf, sizeof buf) != IO_ERROR)
    got.append(buf, stream_byte_count);
  EXPECT_EQ(got, "got hello");
  EXPECT_EQ(stream_tell(&s), 0);
  EXPECT_EQ(stream_size(&s), INT32_MAX);
}

TEST_F(NetStreams, AClosedConnectionClosesTheSocket) {
  LocalServer server([](int fd) { send_all(fd, "bye"); });
  open_socket(server.port());
  char buf[16];
  EXPECT_EQ(stream_read(&s, buf, 3), IO_OK);
  EXPECT_EQ(std::string(buf, 3), "bye");
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_ERROR);
  EXPECT_EQ(s.descriptor, -1);
  EXPECT_FALSE(s.flags & STREAM_FLAG_OPEN);
  EXPECT_EQ(stream_write(&s, "x", 1), IO_ERROR);  // must be opened again
}

// A silent peer holds a read only until the user interrupts it; the
// connection stays for a later read.
TEST_F(NetStreams, ASilentPeerIsInterrupted) {
  static int polls;
  polls = 0;
  foundation_hooks.poll_interrupt = [] { return ++polls == 3; };
  std::atomic<bool> done{false};
  LocalServer server([&](int fd) {
    while (!done) std::this_thread::yield();
    send_all(fd, "late");
  });
  open_socket(server.port());
  pending_error = PendingError{};
  char buf[16];
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_ERROR);
  EXPECT_EQ(pending_error.last_code, ERR_INTERRUPTED);
  EXPECT_EQ(polls, 3);
  EXPECT_GE(s.descriptor, 0);
  done = true;
  EXPECT_EQ(stream_read(&s, buf, 4), IO_OK);
  EXPECT_EQ(std::string(buf, 4), "late");
}

TEST_F(NetStreams, UrlDocumentIsFetchedOnceAndReadFromMemory) {
  const std::string document = std::string(20000, 'd') + "end";
  LocalServer server([&](int fd) { serve_http(fd, document); });
  open_url("http", server.port());
  EXPECT_EQ(stream_size(&s), static_cast<int32_t>(document.size()));
  EXPECT_EQ(s.descriptor, -1);  // the connection is closed after the fetch
  ASSERT_EQ(stream_seek(&s, 20000), IO_OK);
  char buf[8];
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_END);
  EXPECT_EQ(std::string(buf, stream_byte_count), "end");
  EXPECT_EQ(stream_write(&s, "x", 1), IO_UNSUPPORTED);  // a URL is never written
}

TEST_F(NetStreams, UrlDocumentPastTheCeilingFailsWithNoMemory) {
  url_document_limit = 10000;
  LocalServer server([](int fd) { serve_http(fd, std::string(10001, 'x')); });
  open_url("http", server.port());
  char buf[16];
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_NO_MEMORY);
  EXPECT_EQ(stream_byte_count, 0u);
  EXPECT_EQ(s.buffer, nullptr);  // nothing of the document is kept
  EXPECT_EQ(s.size, 0);
  // The connection is gone: asking again reports it, never a part.
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_NOT_CONNECTED);
}

TEST_F(NetStreams, UrlDocumentAtTheCeilingIsKept) {
  url_document_limit = 10000;
  LocalServer server([](int fd) { serve_http(fd, std::string(10000, 'x')); });
  open_url("http", server.port());
  EXPECT_EQ(stream_size(&s), 10000);
}

TEST_F(NetStreams, FtpAndUnconnectedUrlsAreRefused) {
  LocalServer server([](int) {});
  open_url("ftp", server.port());
  char buf[4];
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_FETCH_UNSUPPORTED);
  stream_dispose(&s);
  ASSERT_EQ(stream_init(&s, P("http://127.0.0.1/doc"), STREAM_KIND_HTTP, STREAM_MODE_READ), IO_OK);
  EXPECT_EQ(stream_read(&s, buf, sizeof buf), IO_NOT_CONNECTED);  // never opened
}

}  // namespace
