// Runs a check in a child process, for what changes the process for good
// (its user id, its one-time settings).
#ifndef VORLA_SQLCLIENT_TESTS_CHILD_PROCESS_H
#define VORLA_SQLCLIENT_TESTS_CHILD_PROCESS_H

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Whether `check` held in a child of its own.
inline bool holds_in_child(const std::function<bool()> &check) {
  pid_t child = fork();
  if (child == 0) _exit(check() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

#endif
