// Runs the built program as a child process with an environment of the
// test's choosing (never the host's display) and collects its output and
// exit status, with a timeout on every wait.
#ifndef VORLA_SHELL_TESTS_PROGRAM_CHILD_H
#define VORLA_SHELL_TESTS_PROGRAM_CHILD_H

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct ProgramChild {
  pid_t pid = -1;
  int out_fd = -1, err_fd = -1;
  std::string out, err;
  int status = -1;  // the exit status; 128 + n for signal n; -1 timed out
};

// The environment of a run: LANG=C, PATH and the sanitizer options of the
// test (the leak checker's too), then `vars` (an empty value removes the
// variable).
using ProgramEnv = std::map<std::string, std::string>;

// Starts the program (`program`: another name of it) with `args` (without
// the program name) in `cwd`.
ProgramChild program_start(const std::vector<std::string> &args, const ProgramEnv &vars,
                           const std::string &cwd, const std::string &program = VORLA_PROGRAM);
// Reads its output until it ends and waits for it, at most `timeout_ms`
// (then it is killed and the status is -1).
void program_finish(ProgramChild *child, int timeout_ms);
// program_start and program_finish.
ProgramChild program_run(const std::vector<std::string> &args, const ProgramEnv &vars,
                         const std::string &cwd, const std::string &program = VORLA_PROGRAM,
                         int timeout_ms = 30000);

// Runs a tool (xmodmap) with the given display; its standard output, or
// "" when it failed.
std::string tool_output(const std::vector<std::string> &argv, const std::string &display);

#endif
