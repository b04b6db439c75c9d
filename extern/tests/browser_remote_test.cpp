// Remote control of a browser on the tests' Xvfb: a stand-in browser (a
// child process with a window carrying _MOZILLA_VERSION "1.1") records the
// commands it is sent and answers with the responses it is given, or never;
// without one the launcher starts the fallback command, here a stub that
// records its arguments.
#include <gtest/gtest.h>
// The toolkit's macros (None, Bool) after the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "extern/browser.h"
#include "foundation/filesys.h"
#include "foundation/tests/stream_test_util.h"
#include "testsupport/xvfb_fixture.h"

// Drives browser_remote_control against a forked child that plays the browser on a real X display.
// The child sets window properties as a browser would, passes each command it reads back through a
// pipe, and answers with prepared responses. The tests compare the returned code with the commands
// that arrived. StandIn's start must succeed before its window or commands are used, and its
// destructor ends the child. The last test has no browser and goes through launch_browser, which
// runs the command held in this buffer.
extern char browser_command[256];

namespace {

using stream_test::P;

// A browser stand-in in a child process, on its own connection.
struct StandIn {
  pid_t pid = -1;
  int commands = -1;  // the commands it received, one a line
  Window window = None;

  // `responses`: written in turn after each command (none: never answers);
  // `hold_lock`: the lock is taken by someone else and never given back.
  bool start(const char *display, const char *version, std::vector<std::string> responses,
             bool hold_lock) {
    // One pipe carries the window's id once, when the child is ready; the other carries the
    // commands for as long as the child lives.
    int ready[2], out[2];
    if (pipe(ready) != 0 || pipe(out) != 0) return false;
    fflush(nullptr);
    pid = fork();
    if (pid == 0) {
      close(ready[0]);
      close(out[0]);
      serve(display, version, responses, hold_lock, ready[1], out[1]);
      // Leaves without returning into the test runner, which the child has a copy of.
      _exit(0);
    }
    // With the parent's write ends closed, a child that dies early ends the pipe: the read comes
    // up short and start fails at once rather than after ten seconds.
    close(ready[1]);
    close(out[1]);
    commands = out[0];
    pollfd p{ready[0], POLLIN, 0};
    const bool ok =
        poll(&p, 1, 10000) == 1 && read(ready[0], &window, sizeof window) == sizeof window;
    close(ready[0]);
    return ok;
  }

  // Runs in the child until it is killed or a pipe or the display fails. Each command is reported
  // before it is answered, so once a sender has its response the line is already in the pipe.
  static void serve(const char *name, const char *version,
                    const std::vector<std::string> &responses, bool hold_lock, int ready, int out) {
    Display *d = XOpenDisplay(name);
    if (d == nullptr) return;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    auto set = [&](const char *atom, const std::string &text) {
      XChangeProperty(d, w, XInternAtom(d, atom, False), XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(text.data()),
                      static_cast<int>(text.size()));
    };
    set("_MOZILLA_VERSION", version);
    if (hold_lock) set("_MOZILLA_LOCK", "pid1@elsewhere");
    // Property changes are selected and synchronised before the id is written, so a command sent
    // the moment the parent knows the window is not missed.
    XSelectInput(d, w, PropertyChangeMask);
    XMapWindow(d, w);
    XSync(d, False);
    if (write(ready, &w, sizeof w) != sizeof w) return;
    const Atom command = XInternAtom(d, "_MOZILLA_COMMAND", False);
    const Atom response = XInternAtom(d, "_MOZILLA_RESPONSE", False);
    // Each response waits until the sender has taken the one before.
    auto taken = [&] {
      XEvent e;
      // The sender deletes the response property when it has read it. Without this wait a second
      // response, such as the 200 after a 100, could overwrite the first unread.
      do XNextEvent(d, &e);
      while (e.type != PropertyNotify || e.xproperty.atom != response ||
             e.xproperty.state != PropertyDelete);
    };
    for (;;) {
      XEvent e;
      XNextEvent(d, &e);
      // Reading the command below also deletes it, which raises another event for the same
      // property; only new values count as commands.
      if (e.type != PropertyNotify || e.xproperty.atom != command ||
          e.xproperty.state != PropertyNewValue)
        continue;
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char *data = nullptr;
      XGetWindowProperty(d, w, command, 0, 1024, True, XA_STRING, &type, &format, &n, &after,
                         &data);
      std::string text = data != nullptr ? std::string(reinterpret_cast<char *>(data), n) : "";
      if (data != nullptr) XFree(data);
      text += "\n";
      if (write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return;
      for (const std::string &r : responses) {
        set("_MOZILLA_RESPONSE", r);
        XSync(d, False);
        taken();
      }
    }
  }

  // Takes what is in the pipe now and does not wait for more, so call it after the send has
  // returned.
  std::string received() {
    std::string all;
    char buffer[512];
    pollfd p{commands, POLLIN, 0};
    while (poll(&p, 1, 0) == 1) {
      const ssize_t n = read(commands, buffer, sizeof buffer);
      if (n <= 0) break;
      all.append(buffer, static_cast<size_t>(n));
    }
    return all;
  }

  // The child's loop has no end of its own, so it is killed, and then waited for so that no dead
  // process is left behind.
  ~StandIn() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (commands >= 0) close(commands);
  }
};

class BrowserRemote : public ::testing::Test {
 protected:
  Display *d = nullptr;
  const char *name = nullptr;
  int saved_wait = browser_wait_ms;
  void SetUp() override {
    name = xvfb_display(XVFB_TRUECOLOR);
    if (name == nullptr) GTEST_SKIP() << "no X server";
    d = XOpenDisplay(name);
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    browser_wait_ms = saved_wait;
    if (d != nullptr) XCloseDisplay(d);
  }
  // The list is a copy, so the terminating null that the call needs can be added without touching
  // the caller's.
  int send(std::vector<const char *> args, unsigned long window = 0) {
    args.push_back(nullptr);
    return browser_remote_control(d, window, args.data());
  }
};

TEST_F(BrowserRemote, NoBrowserWindowGivesMinusOne) {
  EXPECT_EQ(send({"-raise", "OpenURL(x)"}), -1);
  // A window without the version property is not taken for a browser, even when it is named
  // outright.
  const Window plain = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 5, 5, 0, 0, 0);
  EXPECT_EQ(send({"OpenURL(x)"}, plain), -1);
  XDestroyWindow(d, plain);
}

TEST_F(BrowserRemote, CommandsAndTheirResponses) {
  struct Case {
    std::vector<std::string> responses;
    int result;
  } cases[] = {{{"100 working", "200 done"}, 0},
               {{"501 unknown command"}, 5},
               {{"302 moved"}, 3},
               {{"200"}, 6}};
  for (const Case &c : cases) {
    StandIn browser;
    ASSERT_TRUE(browser.start(name, "1.1", c.responses, false));
    EXPECT_EQ(send({"-raise", "OpenURL(x)"}), c.result) << c.responses.back();
    EXPECT_EQ(browser.received(), "OpenURL(x)\n");
  }
}

TEST_F(BrowserRemote, NoRaiseRewritesTheLastParenthesis) {
  StandIn browser;
  ASSERT_TRUE(browser.start(name, "1.1", {"200 ok"}, false));
  // A command that has parentheses gets ", noraise" before the last one, and "ping", which has
  // none, gets a pair of its own.
  EXPECT_EQ(send({"-noraise", "OpenURL(x,new-window)", "ping"}), 0);
  EXPECT_EQ(browser.received(), "OpenURL(x,new-window, noraise)\nping(noraise)\n");
  // The lock was given back: a second call gets it at once.
  EXPECT_EQ(send({"OpenURL(y)"}, browser.window), 0);
}

TEST_F(BrowserRemote, BoundedWaitsForTheLockAndTheResponse) {
  // Shortens the wait to half a second, as both cases below run it out; TearDown restores the
  // value.
  browser_wait_ms = 500;
  StandIn locked;
  ASSERT_TRUE(locked.start(name, "1.1", {"200 ok"}, true));
  // The lock is never released, so the call gives up with -1 before any command is sent.
  EXPECT_EQ(send({"OpenURL(x)"}, locked.window), -1);
  EXPECT_EQ(locked.received(), "");
  StandIn silent;
  ASSERT_TRUE(silent.start(name, "1.1", {}, false));
  // Here the command goes out but no response comes, and that gives 6, the same code as a
  // malformed response.
  EXPECT_EQ(send({"OpenURL(x)"}, silent.window), 6);
}

TEST_F(BrowserRemote, WithoutABrowserTheLauncherStartsTheFallback) {
  char tmpl[] = "/tmp/vlbrowserXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl, stub = dir + "/stub", out = dir + "/argv";
  // The stub writes to a temporary name and renames it, so the file the loop below waits for is
  // complete as soon as it exists.
  stream_test::write_file(stub, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + ".tmp && mv " + out +
                                    ".tmp " + out + "\n");
  chmod(stub.c_str(), 0755);
  char saved[sizeof browser_command];
  // The whole buffer is saved, since the command is program-wide and other tests may use it.
  memcpy(saved, browser_command, sizeof saved);
  ASSERT_EQ(browser_set_command(stub.c_str()), 1);
  EXPECT_EQ(launch_browser(P("http://example/x")), 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  struct stat st {};
  while (stat(out.c_str(), &st) != 0 && std::chrono::steady_clock::now() < deadline) {
    // With no descriptors to watch, this poll is just a pause of 20 milliseconds between looks at
    // the file.
    pollfd none{-1, 0, 0};
    poll(&none, 0, 20);
  }
  EXPECT_EQ(stream_test::read_file(out), "http://example/x\n");
  memcpy(browser_command, saved, sizeof saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
