/*
 * Each run forks a child whose standard output, and for the program also standard error, is a pipe
 * that the parent reads until end of file or a deadline. program_start hands back the pid and the
 * read ends in a ProgramChild, and program_finish must follow it to drain and close them and reap
 * the child. A start that fails leaves pid at -1, which program_finish takes as nothing to wait
 * for, so the status stays -1. tool_output does the same work in one call for a single stream.
 */
#include "shell/tests/program_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

// Monotonic, so a change of the wall clock cannot stretch or cut a deadline. 2 s and 345678901 ns
// give 2345.
long now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

std::vector<std::string> environment(const ProgramEnv &vars) {
  ProgramEnv all = {{"LANG", "C"}, {"PATH", "/usr/bin:/bin"}};
  for (const char *name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char *value = std::getenv(name)) all[name] = value;
  // Later layers overwrite earlier ones, and empty values are dropped only after merging, so an
  // empty PATH in `vars` removes the default too.
  for (const auto &[name, value] : vars) all[name] = value;
  std::vector<std::string> list;
  for (const auto &[name, value] : all)
    if (!value.empty()) list.push_back(name + "=" + value);
  return list;
}

// The pointers lead into `texts`, which must outlive the list and stay unchanged; exec needs the
// closing null.
std::vector<char *> pointers(std::vector<std::string> &texts) {
  std::vector<char *> list;
  for (std::string &t : texts) list.push_back(t.data());
  list.push_back(nullptr);
  return list;
}

// Reads what is there; false at end of file.
bool drain(int fd, std::string *into) {
  // One read of at most 4096 bytes, made after poll reports the descriptor. An interrupted read
  // counts as still open.
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) into->append(buffer, static_cast<size_t>(n));
  return n > 0 || (n < 0 && errno == EINTR);
}

// Enters `path` one component at a time, so that a directory deeper than
// a path may name is reached too.
bool enter(const std::string &path) {
  // Moves the whole process, hence called in the forked child. "/a//b" goes to "/", then "a", then
  // "b"; the empty parts are skipped.
  if (!path.empty() && path[0] == '/' && chdir("/") != 0) return false;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (!part.empty() && chdir(part.c_str()) != 0) return false;
    start = end + 1;
  }
  return true;
}

// A child ended by SIGKILL (9) gives 137.
int decoded(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProgramChild program_start(const std::vector<std::string> &args, const ProgramEnv &vars,
                           const std::string &cwd, const std::string &program) {
  ProgramChild child;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return child;
  if (pipe2(err, O_CLOEXEC) != 0) return child;
  std::vector<std::string> argv_texts = {program};
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<std::string> env_texts = environment(vars);
  std::vector<char *> argv = pointers(argv_texts), envp = pointers(env_texts);
  child.pid = fork();
  if (child.pid == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The directory changes before execve, so a relative `program` is resolved from `cwd`. 126 and
    // 127 reach the caller as ordinary exit statuses.
    if (!enter(cwd)) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, the pipes would never report end of file.
  close(out[1]);
  close(err[1]);
  child.out_fd = out[0];
  child.err_fd = err[0];
  return child;
}

void program_finish(ProgramChild *child, int timeout_ms) {
  long deadline = now_ms() + timeout_ms;
  bool out_open = child->out_fd >= 0, err_open = child->err_fd >= 0;
  while ((out_open || err_open) && now_ms() < deadline) {
    // poll ignores an entry with descriptor -1, so a finished stream does not wake the loop again.
    pollfd fds[2] = {{out_open ? child->out_fd : -1, POLLIN, 0},
                     {err_open ? child->err_fd : -1, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(deadline - now_ms())) <= 0) continue;
    // Any event counts, a hang-up included: the read then fetches what is left or finds the end.
    if (fds[0].revents != 0) out_open = drain(child->out_fd, &child->out);
    if (fds[1].revents != 0) err_open = drain(child->err_fd, &child->err);
  }
  if (child->out_fd >= 0) close(child->out_fd);
  if (child->err_fd >= 0) close(child->err_fd);
  child->out_fd = child->err_fd = -1;
  if (child->pid <= 0) return;
  int status = 0;
  // The wait gets what the reading left of the same deadline.
  while (now_ms() < deadline) {
    pid_t got = waitpid(child->pid, &status, WNOHANG);
    if (got == child->pid) {
      child->status = decoded(status);
      return;
    }
    poll(nullptr, 0, 10);
  }
  kill(child->pid, SIGKILL);
  waitpid(child->pid, &status, 0);
  // Set by hand, since decoding would give 137, as for a program killed by someone else.
  child->status = -1;
}

ProgramChild program_run(const std::vector<std::string> &args, const ProgramEnv &vars,
                         const std::string &cwd, const std::string &program, int timeout_ms) {
  ProgramChild child = program_start(args, vars, cwd, program);
  program_finish(&child, timeout_ms);
  return child;
}

std::string tool_output(const std::vector<std::string> &argv, const std::string &display) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  std::vector<std::string> texts = argv;
  std::vector<std::string> env_texts = {"DISPLAY=" + display, "PATH=/usr/bin:/bin"};
  std::vector<char *> args = pointers(texts), envp = pointers(env_texts);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  long deadline = now_ms() + 10000;
  bool open = true;
  while (open && now_ms() < deadline) {
    pollfd fd{out[0], POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(deadline - now_ms())) > 0) open = drain(out[0], &text);
  }
  close(out[0]);
  int status = 0;
  // Still open means the deadline passed; without the kill the wait below could block.
  if (open) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}
