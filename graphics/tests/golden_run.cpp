#include "graphics/tests/golden_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// The three pipes of the child, both ends close-on-exec; the child's ends
// are duplicated onto 0, 1 and 2, which clears that flag there.
struct Pipes {
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  bool open() {
    return pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0;
  }
  void close_child_ends() {
    close_fd(&in[0]);
    close_fd(&out[1]);
    close_fd(&err[1]);
  }
  static void close_fd(int *fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  ~Pipes() {
    for (int *fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1]}) close_fd(fd);
  }
};

// A child that stops reading must not kill the test with SIGPIPE: the
// write fails instead and its exit status tells.
struct IgnoreSigpipe {
  struct sigaction saved {};
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &saved);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &saved, nullptr); }
};

bool spawn(const std::vector<std::string> &argv, Pipes *p, pid_t *pid) {
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, p->in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, p->out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, p->err[1], 2);
  int failed = posix_spawnp(pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0;
}

// Appends what is ready on `fd` to `text`; false at end of file.
bool drain(int fd, std::string *text) {
  char buffer[65536];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) text->append(buffer, static_cast<size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// Feeds the input and collects both outputs until the child closes them
// or the deadline passes; false on timeout.
bool exchange(Pipes *p, const std::string &input, Clock::time_point deadline, std::string *output,
              std::string *error) {
  fcntl(p->in[1], F_SETFL, O_NONBLOCK);
  size_t sent = 0;
  if (input.empty()) Pipes::close_fd(&p->in[1]);
  while (p->out[0] >= 0 || p->err[0] >= 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd fds[3] = {{p->in[1], POLLOUT, 0}, {p->out[0], POLLIN, 0}, {p->err[0], POLLIN, 0}};
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
    if (fds[0].revents != 0) {
      ssize_t n = write(p->in[1], input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) sent = input.size();
      if (sent == input.size()) Pipes::close_fd(&p->in[1]);
    }
    if (fds[1].revents != 0 && !drain(p->out[0], output)) Pipes::close_fd(&p->out[0]);
    if (fds[2].revents != 0 && !drain(p->err[0], error)) Pipes::close_fd(&p->err[0]);
  }
  return true;
}

// The child's exit status, waited for until the deadline (it has closed
// its outputs, so it is ending); -1 when it was killed for running late.
int reap(pid_t pid, bool in_time, Clock::time_point deadline) {
  int status = 0;
  while (in_time && waitpid(pid, &status, WNOHANG) == 0) {
    in_time = Clock::now() < deadline;
    if (in_time) poll(nullptr, 0, 5);
  }
  if (in_time) return status;
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

}  // namespace

bool golden_run(const std::vector<std::string> &argv, const std::string &input, std::string *output,
                std::string *error, int timeout_ms) {
  output->clear();
  error->clear();
  IgnoreSigpipe guard;
  Pipes pipes;
  pid_t pid = 0;
  if (argv.empty() || !pipes.open() || !spawn(argv, &pipes, &pid)) {
    *error = "cannot start " + (argv.empty() ? std::string("(nothing)") : argv[0]);
    return false;
  }
  pipes.close_child_ends();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  bool in_time = exchange(&pipes, input, deadline, output, error);
  int status = reap(pid, in_time, deadline);
  if (status == -1) {
    *error = argv[0] + " did not finish within " + std::to_string(timeout_ms) + " ms";
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = argv[0] + " failed (status " + std::to_string(status) + "): " + *error;
  return false;
}
