// URLs taken apart, URL schemes of paths, and HTTP documents fetched
// through URL streams from a python3 server on 127.0.0.1 that also gives
// the hostile replies (no or zero length, 404, a cut or endless header, a
// length of 2^40, silence).
#include "foundation/url.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "extern/channels.h"
#include "extern/tests/net_peers.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/messages.h"
#include "foundation/net_wait.h"
#include "foundation/netinfo.h"
#include "foundation/stream.h"
#include "foundation/tests/stream_test_util.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"

namespace {

using stream_test::P;
using stream_test::str;

// The tests share the stream s, which parse and the teardown dispose of. url_paths_enabled is
// global and one test turns it off, so the teardown sets it to 1 again for the tests that follow.
class Urls : public stream_test::StreamEnv {
 protected:
  StreamRecord s{};
  void TearDown() override {
    stream_dispose(&s);
    url_paths_enabled = 1;
    StreamEnv::TearDown();
  }
  // Disposes of the stream of the previous URL first, so that a table of URLs can be run through
  // one record. The result is that of parse_url.
  int parse(const std::string &url) {
    stream_dispose(&s);
    EXPECT_EQ(stream_init(&s, P(url), 0, 0), IO_OK);
    return parse_url(&s);
  }
};

TEST_F(Urls, SchemesOfPaths) {
  struct Case {
    const char *path;
    int scheme;
  } cases[] = {{"http://x/", 9}, {"HTTP://X", 9},    {"ftp://x", 6},   {"http://", 0},
               {"plain.txt", 0}, {"a<b http://", 0}, {"mailto:me", 1}, {"https://x", 7}};
  for (const Case &c : cases) EXPECT_EQ(url_scheme_index(P(c.path)), c.scheme) << c.path;
  url_paths_enabled = 0;
  EXPECT_EQ(url_scheme_index(P("http://x/")), 0);
}

TEST_F(Urls, PartsOfAUrl) {
  // The last case fixes how repeated colons are read: the user ends at the first one and the
  // password keeps the rest, p:q, while the port stops at the next colon and is 1. Without a port,
  // HTTP gets 80 and FTP 21.
  struct Case {
    const char *url;
    const char *host, *user, *password, *path;
    int port, kind;
  } cases[] = {
      {"http://example:8080/a/b", "example", nullptr, nullptr, "/a/b", 8080, STREAM_KIND_HTTP},
      {"http://example/a", "example", nullptr, nullptr, "/a", 80, STREAM_KIND_HTTP},
      {"ftp://user:pw@host/x", "host", "user", "pw", "/x", 21, STREAM_KIND_FTP},
      {"http://user@host:99/x", "host", "user", nullptr, "/x", 99, STREAM_KIND_HTTP},
      {"http://u:p:q@h:1:2/", "h", "u", "p:q", "/", 1, STREAM_KIND_HTTP},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(parse(c.url), 1) << c.url;
    // A missing part and an empty one must not compare equal, so null becomes a word of its own.
    auto text = [](const char *t) { return std::string(t != nullptr ? t : "(null)"); };
    EXPECT_EQ(text(s.net->host), text(c.host)) << c.url;
    EXPECT_EQ(text(s.net->user), text(c.user)) << c.url;
    EXPECT_EQ(text(s.net->password), text(c.password)) << c.url;
    EXPECT_EQ(text(s.net->remote_path), text(c.path)) << c.url;
    EXPECT_EQ(s.net->port, c.port) << c.url;
    EXPECT_EQ(s.kind, c.kind) << c.url;
  }
}

// The core messages with some texts replaced, the shipped ones loaded
// again when it goes.
class PatchedMessages {
 public:
  // Works on copies of the three tables and appends the new texts to the pool. The old texts stay
  // where they are; just the offsets of the replaced messages move. A number outside the tables
  // makes at() throw.
  explicit PatchedMessages(const std::map<int, std::string> &texts) {
    const CoreMessageTable &t = core_messages;
    hundreds_.assign(t.hundreds, t.hundreds + t.hundred_count);
    offsets_.assign(t.offsets, t.offsets + t.text_count);
    pool_.assign(t.pool, t.pool + t.pool_size);
    for (const auto &[n, text] : texts) {
      // The slot of a message is the start of its hundred plus the rest: 5210 is found at
      // hundreds[52] + 10. The offset is taken before the text is appended, so it points at the
      // length byte. It has 16 bits, so the pool must stay below 65536 bytes here.
      offsets_.at(size_t{hundreds_.at(size_t(n / 100))} + size_t(n % 100)) =
          static_cast<uint16_t>(pool_.size());
      pool_.push_back(static_cast<uint8_t>(text.size()));
      pool_.insert(pool_.end(), text.begin(), text.end());
    }
    // The pointers lead into this object's vectors, which must not change or go away while the
    // messages are in use.
    msg_set_core_sections(hundreds_.data(), hundreds_.size(), offsets_.data(), offsets_.size(),
                          pool_.data(), pool_.size());
  }
  ~PatchedMessages() {
    LenString name[PSTR_MAX_LEN + 2];
    EXPECT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)), 1);
  }

 private:
  std::vector<uint16_t> hundreds_, offsets_;
  std::vector<uint8_t> pool_;
};

// URL streams look their port up by the service name of their scheme's
// message, and fall back on the default port's message when the system
// knows no such service; a socket channel looks its own name up, with no
// default.
TEST_F(Urls, ServiceNamesAndDefaultPortsAreMessages) {
  // Messages 5200 and 5210 are the service name and default port of HTTP, 5201 and 5211 those of
  // FTP, and a change to one pair leaves the other scheme alone. A known service wins over the
  // default: HTTP named ftp gets 21, not 8123. An empty name gives 0 without a fallback.
  struct Case {
    std::map<int, std::string> texts;
    int kind;
    uint16_t port;
  } cases[] = {
      {{}, STREAM_KIND_HTTP, 80},
      {{}, STREAM_KIND_FTP, 21},
      {{{5200, "vorla-no-service"}, {5210, "8123"}}, STREAM_KIND_HTTP, 8123},
      {{{5200, "vorla-no-service"}, {5210, "8123"}}, STREAM_KIND_FTP, 21},
      {{{5201, "vorla-no-service"}, {5211, "2121"}}, STREAM_KIND_FTP, 2121},
      {{{5201, "vorla-no-service"}, {5211, "2121"}}, STREAM_KIND_HTTP, 80},
      {{{5200, "ftp"}, {5210, "8123"}}, STREAM_KIND_HTTP, 21},
      {{{5200, ""}, {5210, "8123"}}, STREAM_KIND_HTTP, 0},
  };
  for (const Case &c : cases) {
    PatchedMessages patched(c.texts);
    EXPECT_EQ(service_port(c.kind, &s), c.port)
        << c.kind << " " << (c.texts.empty() ? "" : c.texts.begin()->second);
  }
  NetInfo net{};
  s.net = &net;
  for (const auto &[service, port] : std::vector<std::pair<const char *, uint16_t>>{
           {"http", 80}, {"ftp", 21}, {"vorla-no-service", 0}, {"", 0}}) {
    net.service = const_cast<char *>(service);
    EXPECT_EQ(service_port(STREAM_KIND_SOCKET, &s), port) << service;
  }
  // net lives on this function's stack, so the stream must let go of it before the teardown
  // disposes of the stream. The next line also uses the null: a socket without network information
  // has port 0.
  s.net = nullptr;
  EXPECT_EQ(service_port(STREAM_KIND_SOCKET, &s), 0);
}

// A host without a path, a blank, a line break and a control character each keep a path from being
// a URL. Refusing the line break matters because the path goes into the request's first line,
// where it would start a header of its own.
TEST_F(Urls, NotUrlStreams) {
  for (const char *url : {"http://host", "plain", "mailto:x/y", "http://h/a b",
                          "http://h/a\r\nX: 1", "http://h/\x7f"})
    EXPECT_EQ(parse(url), 0) << url;
  EXPECT_EQ(s.net, nullptr);
}

// The python3 server, started once for the suite.
class Http : public Urls {
 protected:
  // Static, so that the server starts once and serves the whole suite; port is a copy that the
  // tests use to build their URLs.
  static net_peers::HttpServer *server;
  static int port;
  static void SetUpTestSuite() {
    server = new net_peers::HttpServer;
    port = server->port;
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    Urls::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so without a server the tests
    // fail here with one clear message.
    ASSERT_GT(port, 0) << "the HTTP server did not start";
  }
  void TearDown() override {
    // AnInterruptEndsTheWait installs a hook that reports an interrupt on each call. Left in
    // place, it would end the waits of later tests too.
    foundation_hooks.poll_interrupt = foundation_quiet_hooks.poll_interrupt;
    Urls::TearDown();
  }
  std::string url(const std::string &path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  // Opens the URL and reads its document: the read's status.
  int fetch(const std::string &u, std::string *document = nullptr) {
    // The stream of an earlier fetch is dropped first, so a test may fetch several times in a row.
    stream_dispose(&s);
    EXPECT_EQ(stream_init(&s, P(u), 0, 0), IO_OK);
    const int opened = stream_open(&s);
    // A failure may come from the open or from the read; both come back the same way, and after a
    // failed open *document is left as it was.
    if (opened != IO_OK) return opened;
    char buffer[64] = {};
    const int status = stream_read(&s, buffer, sizeof buffer);
    if (document != nullptr) *document = std::string(buffer, stream_byte_count);
    // The buffer holds 64 bytes and the documents here are shorter, so the read meets their end.
    // That counts as success.
    return status == IO_END ? IO_OK : status;
  }
};

net_peers::HttpServer *Http::server;
int Http::port;

TEST_F(Http, ADocumentWithItsLength) {
  std::string document;
  ASSERT_EQ(fetch(url("/ok"), &document), IO_OK);
  EXPECT_EQ(document, "hello");
  EXPECT_EQ(s.size, 5);
  // The stored status line keeps its carriage return; the line feed is gone.
  EXPECT_STREQ(http_status_line, "HTTP/1.0 200 OK\r");
  EXPECT_EQ(stream_seek(&s, 1), IO_OK);
  char again[8] = {};
  EXPECT_EQ(stream_read(&s, again, 4), IO_OK);  // from memory, not fetched again
  EXPECT_EQ(std::string(again, 4), "ello");
}

TEST_F(Http, ALowerCaseLengthWithoutABlank) {
  std::string document;
  ASSERT_EQ(fetch(url("/lower"), &document), IO_OK);
  EXPECT_EQ(document, "abc");
}

TEST_F(Http, BadRepliesAndTheirStatuses) {
  struct Case {
    const char *path;
    int status;
  } cases[] = {{"/missing", 17},        {"/nolength", 17},     {"/zero", 17},
               {"/cut", IO_ERROR},      {"/short", IO_ERROR},  {"/endless", 17},
               {"/huge", IO_NO_MEMORY}, {"/informational", 17}};
  for (const Case &c : cases) {
    EXPECT_EQ(fetch(url(c.path)), c.status) << c.path;
    // A failed fetch must leave no partial document on the stream.
    EXPECT_EQ(s.buffer, nullptr) << c.path;
  }
  // Fetched again because the status line is shared and the table above ended with another reply.
  EXPECT_EQ(fetch(url("/missing")), 17);
  EXPECT_STREQ(http_status_line, "HTTP/1.0 404 Not Found\r");
  // A connection closed before any reply says that none came.
  EXPECT_NE(fetch(url("/nothing")), IO_OK);
  EXPECT_STREQ(http_status_line, "No reply from the server");
  EXPECT_EQ(s.buffer, nullptr);
}

// A URL is fetched, never written: creating a file, a channel or a
// document on one says so (19), and nothing is asked of the server.
TEST_F(Http, NothingIsSavedToAUrl) {
  const std::string u = url("/ok");
  // Setting up the stream for update still succeeds; the refusal comes when the file is to be
  // created.
  ASSERT_EQ(stream_init(&s, P(u), 0, STREAM_MODE_UPDATE), IO_OK);
  EXPECT_EQ(stream_create(&s), IO_UNSUPPORTED);
  EXPECT_EQ(channel_open(P(u), P("out"), nullptr, STREAM_MODE_UPDATE, CHANNEL_NEW_FILE),
            IO_UNSUPPORTED);
  // The refused channel must not be left in the list of open channels.
  EXPECT_EQ(channel_list_head, nullptr);
  auto document = std::make_unique<WorksheetDocument>();
  // 0 is a valid descriptor, so -1 has to mark the stream as having no file.
  document->stream.descriptor = -1;
  EXPECT_EQ(doc_attach_file(P(u), document.get(), ATTACH_CREATE_REPORT, ATTACH_MODE_PLAIN), 0);
  // doc_attach_file itself gives just 0; the reason is in the pending error, as the stream status
  // added to IO_ERROR_BASE.
  EXPECT_EQ(pending_error.pending_code, IO_ERROR_BASE + IO_UNSUPPORTED);
  doc_release_file(document.get());
}

// Opening a document by its URL fetches it at the first read.
TEST_F(Http, ADocumentOpensFromAUrl) {
  auto document = std::make_unique<WorksheetDocument>();
  document->stream.descriptor = -1;
  ASSERT_EQ(doc_attach_file(P(url("/ok")), document.get(), ATTACH_OPEN_REPORT, ATTACH_MODE_PLAIN),
            1);
  // The array is zeroed and longer than the five bytes read, so the text ends in a NUL and can be
  // compared as a C string.
  char text[8] = {};
  EXPECT_EQ(stream_read(&document->stream, text, 5), IO_OK);
  EXPECT_EQ(std::string(text), "hello");
  doc_release_file(document.get());
}

TEST_F(Http, FtpDocumentsAreNotFetched) {
  EXPECT_EQ(fetch("ftp://127.0.0.1:" + std::to_string(port) + "/x"), IO_FETCH_UNSUPPORTED);
}

TEST_F(Http, AnInterruptEndsTheWait) {
  // Claims an interrupt at once, so the test does not have to sit through the server's silence.
  // The teardown puts the quiet hook back.
  foundation_hooks.poll_interrupt = [] { return true; };
  EXPECT_EQ(fetch(url("/silent")), NET_PENDING);
  EXPECT_EQ(s.buffer, nullptr);
}

// The progress box names the host while the connection is made and while
// the reply is awaited.
TEST_F(Http, TheWaitsSayWhatTheyWaitFor) {
  // Static, because the lambda below captures nothing and can still reach it. It outlives a run of
  // the test, hence the clear.
  static std::vector<std::string> shown;
  shown.clear();
  const NetWaitOps saved = net_wait_ops;
  // Connecting runs to its end; the reply that never comes is cancelled.
  net_wait_ops.wait = [](StreamRecord *stream, int events, const char *text) {
    shown.push_back(text);
    // Waits for writing, which belong to connecting, are passed on to net_wait_polling. A wait for
    // reading returns at once with nothing done, and the fetch then ends as NET_PENDING.
    if ((events & NET_WAIT_WRITE) != 0) net_wait_polling(stream, events, text);
  };
  EXPECT_EQ(fetch(url("/silent")), NET_PENDING);
  // Restored before the check, so the replaced function does not stay in the global table.
  net_wait_ops = saved;
  EXPECT_EQ(shown,
            (std::vector<std::string>{"Connecting to 127.0.0.1", "Receiving from 127.0.0.1"}));
}

// Ports from 32768 up turn negative in a signed 16-bit number: 40000 would read as 40000 - 65536 =
// -25536. The request's Host line must show the port as it is.
TEST_F(Http, AHighPortIsWrittenUnsigned) {
  int listener = -1, high = 0;
  // Takes the first free port from 40000 to 40099. A failed try closes its socket and sets
  // listener back to -1, so the check after the loop sees whether one was found.
  for (high = 40000; high < 40100; high++) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(high));
    if (bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 &&
        listen(listener, 1) == 0)
      break;
    close(listener);
    listener = -1;
  }
  ASSERT_GE(listener, 0);
  std::string request;
  // Plays the server for one connection: it collects the request up to its blank line and then
  // sends a fixed reply of two bytes.
  std::thread peer([&] {
    // Waits at most ten seconds for a client, so that the join below still returns if the fetch
    // does not connect.
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) return;
    const int fd = accept(listener, nullptr, nullptr);
    char c;
    while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) request += c;
    const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok";
    // The size leaves out the NUL at the end of the array. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a signal that would end the test program.
    send(fd, reply, sizeof reply - 1, MSG_NOSIGNAL);
    close(fd);
  });
  std::string document;
  // EXPECT and not ASSERT: returning while the thread is still joinable would end the program
  // through std::terminate.
  EXPECT_EQ(fetch("http://127.0.0.1:" + std::to_string(high) + "/p?q", &document), IO_OK);
  // The thread writes request, so it must have ended before the text is read below.
  peer.join();
  close(listener);
  EXPECT_EQ(document, "ok");
  EXPECT_EQ(request, "GET /p?q HTTP/1.0\r\nUser-Agent: Vorla\r\nHost: 127.0.0.1:" +
                         std::to_string(high) + "\r\nAccept: */*\r\n\r\n");
}

}  // namespace
