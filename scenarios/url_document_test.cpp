// Documents named by their URL: one is fetched from an HTTP server on
// 127.0.0.1 and opened; none is ever saved to a URL, and the program says
// why.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "scenarios/scenario.h"

namespace {

// python3's HTTP/1.0 server over the scenario's directory, at a port of
// the system's choice; stopped with the scenario.
class HttpDirectory {
 public:
  explicit HttpDirectory(const std::string &dir) {
    child_ =
        program_start({"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", dir},
                      {}, dir, "/usr/bin/python3");
    // "Serving HTTP on 127.0.0.1 port N (...)" comes first.
    std::string line;
    pollfd p{child_.out_fd, POLLIN, 0};
    while (line.find(')') == std::string::npos && poll(&p, 1, kWaitMs) == 1) {
      char buffer[256];
      const ssize_t n = read(child_.out_fd, buffer, sizeof buffer);
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    const size_t at = line.find(" port ");
    if (at != std::string::npos) port = std::atoi(line.c_str() + at + 6);
  }
  ~HttpDirectory() {
    if (child_.pid > 0) kill(child_.pid, SIGTERM);
    program_finish(&child_, kWaitMs);
  }
  HttpDirectory(const HttpDirectory &) = delete;
  HttpDirectory &operator=(const HttpDirectory &) = delete;

  int port = 0;

 private:
  ProgramChild child_;
};

TEST_F(Scenario, ADocumentOpensFromItsUrlAndIsNeverSavedToOne) {
  write_file("data.csv", "1,2\r\n3,4\r\n");
  HttpDirectory server(dir_);
  ASSERT_GT(server.port, 0) << "the HTTP server did not start";
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port);
  const ProgramChild run = program_run(
      {"-batch", "-execute", "OPEN \"" + url + "/data.csv\"", "-execute",
       "SAVE AS CSV \"" + path("fetched.csv") + "\"", "-execute", "SAVE AS \"" + url + "/up.vpd\""},
      program_env(), dir_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(read_file("fetched.csv"), "1,2\n3,4\n");
  EXPECT_NE((run.out + run.err).find("A URL cannot be written to"), std::string::npos)
      << run.out << run.err;
  EXPECT_FALSE(file_exists("up.vpd"));
}

}  // namespace
