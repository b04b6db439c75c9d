// Runs a check in a child process, for what changes the process for good
// (its user id, its one-time settings).
#ifndef VORLA_SQLCLIENT_TESTS_CHILD_PROCESS_H
#define VORLA_SQLCLIENT_TESTS_CHILD_PROCESS_H

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

// Whether `check` held in a child of its own.
inline bool holds_in_child(const std::function<bool()> &check) {
  pid_t child = fork();
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Lowers the descriptor limit to the descriptors open now, so that the
// next one any call asks for is refused; for a child's check.
inline bool no_more_descriptors() {
  const int next = dup(0);
  if (next < 0) return false;
  close(next);
  const rlimit limit{static_cast<rlim_t>(next), static_cast<rlim_t>(next)};
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Whether the case named `test` (suite.name) passes in a fresh run of this
// binary, for what a process does only once, whichever cases ran before.
// The fresh run sees VORLA_FRESH_CASE set.
inline bool holds_in_fresh_run(const char *test) {
  pid_t child = fork();
  if (child == 0) {
    setenv("VORLA_FRESH_CASE", "1", 1);
    const std::string filter = std::string("--gtest_filter=") + test;
    execl("/proc/self/exe", "fresh-case", filter.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif
