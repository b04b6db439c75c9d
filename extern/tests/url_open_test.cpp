// Opening a document by its URL through the whole open: the loopback
// HTTP server of the URL tests counts how often it was asked for the
// document, which must be once however many readers the open takes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "extern/tests/net_peers.h"
#include "sheet/cell_store.h"

namespace {

class UrlOpenTest : public OpenFilesTest {
 protected:
  static net_peers::HttpServer *server;
  static int port;
  static void SetUpTestSuite() {
    OpenFilesTest::SetUpTestSuite();
    server = new net_peers::HttpServer;
    port = server->port;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
    OpenFilesTest::TearDownTestSuite();
  }
  void SetUp() override {
    OpenFilesTest::SetUp();
    ASSERT_GT(port, 0) << "the HTTP server did not start";
  }

  // How often the server was asked for the table so far, or -1.
  static int table_requests() {
    const int fd = net_peers::connect_within(port, 5000);
    if (fd < 0) return -1;
    const std::string ask = "GET /count HTTP/1.0\r\n\r\n";
    std::string reply;
    if (send(fd, ask.data(), ask.size(), 0) == static_cast<ssize_t>(ask.size())) {
      char piece[256];
      ssize_t n;
      while ((n = recv(fd, piece, sizeof piece, 0)) > 0)
        reply.append(piece, static_cast<size_t>(n));
    }
    close(fd);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? -1 : std::stoi(reply.substr(body + 4));
  }

  // Opens the table by its URL with the import kind; the server is asked
  // for it once, and its last cell holds 4.
  void expect_read_from_one_fetch(int16_t import_kind) {
    const int before = table_requests();
    ASSERT_GE(before, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/table.csv";
    LenString path[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(url, path), .import_kind = import_kind};
    ASSERT_EQ(open_document(&request), 1);
    EXPECT_EQ(table_requests() - before, 1);
    double last = 0;
    cell_number_value(current_document, 0, 1, 1, &last);
    EXPECT_EQ(last, 4);
  }
};

net_peers::HttpServer *UrlOpenTest::server;
int UrlOpenTest::port;

TEST_F(UrlOpenTest, ACsvKnownByItsNameIsFetchedOnce) { expect_read_from_one_fetch(0); }

TEST_F(UrlOpenTest, ACsvReadAsTheOpenAsksIsFetchedOnce) {
  expect_read_from_one_fetch(IMPORT_KIND_LIST_SEPARATOR);
}

}  // namespace
