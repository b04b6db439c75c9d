// URL fetches waiting in the progress box on a real X server: the event
// loop runs the fetch's steps until the document is in and the box goes
// down, and a box closed before the reply came ends the fetch with status
// 18 and the stream closed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/url.h"
#include "shell/event_loop.h"
#include "shell/progress_box.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/window_options.h"

namespace {

// Runs an action from the event loop once the progress box is up, without
// waiting for it to take the focus; gives up after about ten seconds.
struct OnBoxUp {
  std::function<void()> action;
  bool ran = false;
  int turns_left = 1000;
  XtIntervalId timer = 0;

  static void check(XtPointer client, XtIntervalId *) {
    auto *self = static_cast<OnBoxUp *>(client);
    self->timer = 0;
    if (window_options & WINDOW_OPTION_BOX_UP) {
      self->ran = true;
      self->action();
    } else if (--self->turns_left > 0) {
      self->arm();
    }
  }
  void arm() { timer = XtAppAddTimeOut(app_context, 10, check, this); }
  explicit OnBoxUp(std::function<void()> a) : action(std::move(a)) { arm(); }
  ~OnBoxUp() {
    if (timer != 0) XtRemoveTimeOut(timer);
  }
};

// A listener on 127.0.0.1 at a free port.
struct Listener {
  int fd = -1, port = 0;
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
    listen(fd, 4);
    getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length);
    port = ntohs(addr.sin_port);
  }
  ~Listener() { close(fd); }
};

class NetWaitBoxX : public ::testing::Test {
 protected:
  StreamRecord s{};
  void SetUp() override {
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    LenString name[PSTR_MAX_LEN + 2];
    ASSERT_EQ(msg_load_core_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/coremsgs.dat", name)), 1);
  }
  void TearDown() override {
    stream_dispose(&s);
    test_menu_bar_put_away();
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
  }
  int open_url(int port) {
    LenString path[PSTR_MAX_LEN + 2];
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/doc";
    stream_init(&s, c_to_pstr(url.c_str(), path), 0, 0);
    return stream_open(&s);
  }
};

TEST_F(NetWaitBoxX, TheBoxGoesDownWhenTheDocumentIsIn) {
  Listener server;
  int box_up[2];
  ASSERT_EQ(pipe(box_up), 0);
  std::thread peer([&] {
    pollfd p{server.fd, POLLIN, 0};
    if (poll(&p, 1, 10000) != 1) return;
    const int fd = accept(server.fd, nullptr, nullptr);
    char c;
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1) request += c;
    // The reply comes once the box is up, so the steps run from the loop.
    pollfd shown{box_up[0], POLLIN, 0};
    poll(&shown, 1, 10000);
    const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\ndata";
    send(fd, reply, sizeof reply - 1, MSG_NOSIGNAL);
    close(fd);
  });
  ASSERT_EQ(open_url(server.port), IO_OK);
  OnBoxUp shown([&] { EXPECT_EQ(write(box_up[1], "u", 1), 1); });
  EXPECT_EQ(stream_size(&s), 4);
  EXPECT_EQ(stream_status, IO_OK);
  EXPECT_TRUE(shown.ran);
  peer.join();
  close(box_up[0]);
  close(box_up[1]);
}

TEST_F(NetWaitBoxX, ClosingTheBoxCancelsTheFetch) {
  Listener silent;  // accepts at the kernel, never answers
  ASSERT_EQ(open_url(silent.port), IO_OK);
  OnBoxUp closed([] { progress_close(); });
  EXPECT_EQ(stream_size(&s), 0);
  EXPECT_EQ(stream_status, NET_PENDING);
  EXPECT_TRUE(closed.ran);
  EXPECT_EQ(s.descriptor, -1);
}

}  // namespace
