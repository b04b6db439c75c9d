// The HTTP/1.0 text a client sends and reads, and one GET against a
// loopback server.
#include "platform/http.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/sockets.h"

namespace {

TEST(PlatformHttp, TheRequestNamesThePathAndHostAndMustFit) {
  char out[128];
  const int n = platform_http_request(out, sizeof out, "/a/b.csv", "example.org", 8080);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(out, static_cast<size_t>(n)),
            "GET /a/b.csv HTTP/1.0\r\nUser-Agent: Vorla\r\nHost: example.org:8080\r\n"
            "Accept: */*\r\n\r\n");
  // The request is far longer than 16 bytes, so the result is -1 and not the length of a cut text.
  char small[16];
  EXPECT_EQ(platform_http_request(small, sizeof small, "/a/b.csv", "example.org", 80), -1);
}

TEST(PlatformHttp, StatusLines) {
  struct Case {
    const char *header;
    int status;
    const char *line;
  };
  // The line is copied up to the newline, so the carriage return stays in it. Repeated spaces
  // before the number are skipped, while "2x0" and the cut "20" lack three digits and give 0.
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\n", 200, "HTTP/1.0 200 OK\r"},
      {"HTTP/1.1   404 Not Found\n", 404, "HTTP/1.1   404 Not Found"},
      {"HTTP/1.0 2x0 Odd\r\n", 0, "HTTP/1.0 2x0 Odd\r"},
      {"HTTP/1.0 20", 0, "HTTP/1.0 20"},
      {"", 0, ""},
  };
  for (const Case &c : cases) {
    char line[64];
    // The limit of 60 leaves room in the 64 bytes for the terminator, which is written after the
    // characters counted.
    EXPECT_EQ(platform_http_status(c.header, line, 60), c.status) << c.header;
    EXPECT_STREQ(line, c.line) << c.header;
  }
  // A long first line is cut at the room given.
  char line[8];
  // Seven characters use up the room before the first space, so the number is looked for at "0
  // 200" and fails at the space.
  EXPECT_EQ(platform_http_status("HTTP/1.0 200 Fine and dandy", line, 7), 0);
  EXPECT_STREQ(line, "HTTP/1.");
}

TEST(PlatformHttp, ContentLengths) {
  struct Case {
    const char *header;
    int64_t limit;
    int64_t length;
  };
  // A length equal to the limit passes and one above it gives -1. The 23-digit number stops at its
  // seventh digit, where 9999999 passes 1048576, long before it could overflow. The cut field name
  // matches nothing and counts as no length.
  const Case cases[] = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 1234\r\n\r\n", 10000, 1234},
      {"HTTP/1.0 200 OK\r\ncontent-LENGTH:\t77\r\n\r\n", 10000, 77},
      {"HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", 10000, 0},
      {"HTTP/1.0 200 OK\r\nContent-Length: 10000\r\n\r\n", 10000, 10000},
      {"HTTP/1.0 200 OK\r\nContent-Length: 10001\r\n\r\n", 10000, -1},
      {"HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", 1 << 20, -1},
      {"HTTP/1.0 200 OK\r\nContent-Len", 10000, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(platform_http_content_length(c.header, c.limit), c.length) << c.header;
}

TEST(PlatformHttp, TheHeaderEndsAtAnEmptyLine) {
  const auto complete = [](const char *text) {
    return platform_http_header_complete(reinterpret_cast<const uint8_t *>(text),
                                         static_cast<int64_t>(std::strlen(text)));
  };
  EXPECT_TRUE(complete("HTTP/1.0 200 OK\r\n\r\n"));
  EXPECT_FALSE(complete("HTTP/1.0 200 OK\r\n"));
  // Fewer than four bytes are turned down before anything is compared.
  EXPECT_FALSE(complete("\r\n\r"));
  EXPECT_FALSE(complete(""));
}

// One GET against a server on the loopback interface that answers with a
// document, read back as the client of URL streams reads it.
TEST(PlatformHttp, OneGetAgainstALoopbackServer) {
  // Port 0 lets the system pick a free port, which is then read back. The socket listens before
  // the thread starts, so the client can connect at any time.
  const int listener = platform_listen(0, 1);
  ASSERT_GE(listener, 0);
  const uint16_t port = platform_local_port(listener);
  std::string request;
  std::thread server([&] {
    // The listener does not block, so accepting without this wait could find no connection yet.
    if (platform_wait(listener, PLATFORM_READABLE, 5000) <= 0) return;
    uint32_t address = 0;
    const int fd = platform_accept(listener, &address, nullptr, 0);
    if (fd < 0) return;
    char c;
    // Reading single bytes stops right at the empty line; the wait ends the loop if the client
    // goes quiet.
    while (request.find("\r\n\r\n") == std::string::npos &&
           platform_wait(fd, PLATFORM_READABLE, 5000) > 0 && platform_receive(fd, &c, 1) == 1)
      request += c;
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello";
    platform_send_all(fd, reply.data(), reply.size(), 5000);
    platform_socket_close(fd);
  });
  const int fd = platform_socket_open();
  ASSERT_GE(fd, 0);
  // This socket still blocks, so one call completes the connection, even before the server thread
  // accepts it.
  ASSERT_EQ(platform_connect(fd, 0x7F000001, port), PLATFORM_CONNECTED);
  char ask[256];
  const int n = platform_http_request(ask, sizeof ask, "/doc", "127.0.0.1", port);
  ASSERT_TRUE(platform_send_all(fd, ask, static_cast<size_t>(n), 5000));
  std::string reply;
  char block[256];
  long got;
  // The server closes after its reply, so a count of 0 marks the end of the document.
  while (platform_wait(fd, PLATFORM_READABLE, 5000) > 0 &&
         (got = platform_receive(fd, block, sizeof block)) > 0)
    reply.append(block, static_cast<size_t>(got));
  // The thread writes request, so it must have ended before request is compared below.
  server.join();
  platform_socket_close(fd);
  platform_socket_close(listener);
  EXPECT_EQ(request, std::string(ask, static_cast<size_t>(n)));
  const size_t body = reply.find("\r\n\r\n");
  ASSERT_NE(body, std::string::npos);
  // The 4 keeps the empty line in the header and leaves the body to start at "hello".
  const std::string header = reply.substr(0, body + 4);
  char line[64];
  EXPECT_EQ(platform_http_status(header.c_str(), line, 60), 200);
  EXPECT_EQ(platform_http_content_length(header.c_str(), 100), 5);
  EXPECT_EQ(reply.substr(body + 4), "hello");
}

}  // namespace
