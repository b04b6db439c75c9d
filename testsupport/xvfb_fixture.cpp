#include "testsupport/xvfb_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>

namespace {

constexpr int kStartTimeoutMs = 20000;

struct Server {
  int depth = 0;
  pid_t server_pid = -1;
  pid_t wm_pid = -1;
  std::string name;
};

// A list, so that the names handed out stay put as servers are added.
std::list<Server> &servers() {
  static std::list<Server> list;
  return list;
}

void stop_child(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int i = 0; i < 200; i++) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    poll(nullptr, 0, 10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// mwm acts on SIGTERM only once an X event next wakes it, so a polite stop
// always ran to its bound. It is killed: its clients' windows are in its
// save-set, and the server gives them back to the root as when it quits.
void stop_window_manager(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

void stop_all() {
  for (Server &s : servers()) {
    stop_window_manager(s.wm_pid);
    stop_child(s.server_pid);
  }
  servers().clear();
}

// The core font directories that are installed, comma-separated.
std::string font_path() {
  static const char *const dirs[] = {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
                                     "/usr/share/fonts/X11/100dpi", "/usr/share/fonts/X11/Type1"};
  std::string path;
  for (const char *dir : dirs) {
    struct stat st;
    std::string index = std::string(dir) + "/fonts.dir";
    if (stat(index.c_str(), &st) != 0) continue;
    if (!path.empty()) path += ",";
    path += dir;
  }
  return path.empty() ? "built-ins" : path;
}

// Reads the display number Xvfb writes to `fd` once it accepts clients.
bool read_display_number(int fd, std::string *name) {
  std::string text;
  int waited = 0;
  while (waited < kStartTimeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, 100);
    waited += 100;
    if (r <= 0) continue;
    char buf[32];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.find('\n') != std::string::npos) {
      *name = ":" + text.substr(0, text.find('\n'));
      return true;
    }
  }
  return false;
}

Server *start_server(int depth) {
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  std::string screen = "1280x1024x" + std::to_string(depth);
  std::string fp = font_path();
  std::string fd_text = std::to_string(fds[1]);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    execlp("Xvfb", "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", screen.c_str(),
           "-nolisten", "tcp", "-fp", fp.c_str(), "-noreset", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return nullptr;
  }
  Server server;
  server.depth = depth;
  server.server_pid = pid;
  bool up = read_display_number(fds[0], &server.name);
  close(fds[0]);
  if (!up) {
    stop_child(pid);
    return nullptr;
  }
  if (servers().empty()) atexit(stop_all);
  servers().push_back(server);
  return &servers().back();
}

Server *find_or_start(int depth) {
  for (Server &s : servers())
    if (s.depth == depth) return &s;
  return start_server(depth);
}

}  // namespace

const char *xvfb_display(int depth) {
  Server *s = find_or_start(depth);
  if (s != nullptr) return s->name.c_str();
  // A run that must test the windows does not let them skip quietly.
  if (getenv("VORLA_REQUIRE_X") != nullptr) {
    fprintf(stderr, "Xvfb (depth %d) did not start and VORLA_REQUIRE_X is set\n", depth);
    exit(1);
  }
  return nullptr;
}

bool xvfb_use(int depth) {
  const char *name = xvfb_display(depth);
  if (name == nullptr) return false;
  setenv("DISPLAY", name, 1);
  return true;
}

bool xvfb_start_window_manager(int depth) {
  Server *s = find_or_start(depth);
  if (s == nullptr) return false;
  if (s->wm_pid > 0) return true;
  pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", s->name.c_str(), 1);
    int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) {
      dup2(null_fd, 1);
      dup2(null_fd, 2);
    }
    execlp("mwm", "mwm", static_cast<char *>(nullptr));
    _exit(127);
  }
  if (pid < 0) return false;
  s->wm_pid = pid;
  return true;
}

bool xvfb_window_manager_started(int depth) {
  for (const Server &s : servers())
    if (s.depth == depth) return s.wm_pid > 0;
  return false;
}

void xvfb_stop_window_manager(int depth) {
  Server *s = find_or_start(depth);
  if (s == nullptr || s->wm_pid <= 0) return;
  stop_window_manager(s->wm_pid);
  s->wm_pid = -1;
}
