// The outside programs the peer tests run: whether one is installed, and
// what a command prints.
#ifndef VORLA_FORMATS_TESTS_PEER_TOOLS_H
#define VORLA_FORMATS_TESTS_PEER_TOOLS_H

#include <cstdio>
#include <cstdlib>
#include <string>

inline bool program_installed(const std::string &name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The standard output of a shell command, or "" when it could not run.
inline std::string command_output(const std::string &command) {
  std::string out;
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

#endif
