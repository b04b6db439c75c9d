// Other X clients of the tests' private server (xclip, xsel) run as child
// processes while the program's event loop runs, so the program answers
// them as it does when running; and the program's selection window made
// ready for them. Every wait has a timeout.
#ifndef VORLA_TESTSUPPORT_X_CLIENTS_H
#define VORLA_TESTSUPPORT_X_CLIENTS_H

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell/process_start.h"
#include "shell/selection.h"
#include "shell/signals_x.h"
#include "testsupport/x_session.h"

constexpr int kClientMs = 10000;

// A client started with the test's display.
struct XClient {
  pid_t pid = -1;
  int in_fd = -1, out_fd = -1;
  std::string input;  // given on its standard input
  size_t written = 0;
  std::string out;
  int status = -1;  // exit status; -1 while running or when stopped
};

inline XClient x_client_start(const std::vector<std::string> &argv, const std::string &input) {
  int in[2], out[2];
  XClient client;
  if (pipe(in) != 0) return client;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return client;
  }
  client.pid = fork();
  if (client.pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    close(in[1]);
    close(out[0]);
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  client.in_fd = in[1];
  client.out_fd = out[0];
  fcntl(client.in_fd, F_SETFL, O_NONBLOCK);
  fcntl(client.out_fd, F_SETFL, O_NONBLOCK);
  client.input = input;
  return client;
}

// Moves bytes to and from the client; true once its output ended.
inline bool x_client_pump(XClient *client) {
  if (client->in_fd >= 0) {
    const size_t left = client->input.size() - client->written;
    const ssize_t n =
        left > 0 ? write(client->in_fd, client->input.data() + client->written, left) : 0;
    if (n > 0) client->written += size_t(n);
    if (client->written == client->input.size()) {
      close(client->in_fd);
      client->in_fd = -1;
    }
  }
  if (client->out_fd < 0) return true;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(client->out_fd, buffer, sizeof buffer);
    if (n > 0) {
      client->out.append(buffer, size_t(n));
      continue;
    }
    if (n == 0) {
      close(client->out_fd);
      client->out_fd = -1;
      return true;
    }
    return false;
  }
}

inline bool x_client_reaped(XClient *client) {
  int status = 0;
  if (waitpid(client->pid, &status, WNOHANG) != client->pid) return false;
  client->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  client->pid = -1;
  return true;
}

inline void x_client_stop(XClient *client) {
  if (client->pid > 0) {
    kill(client->pid, SIGTERM);
    waitpid(client->pid, nullptr, 0);
    client->pid = -1;
  }
  if (client->in_fd >= 0) close(client->in_fd);
  if (client->out_fd >= 0) close(client->out_fd);
  client->in_fd = client->out_fd = -1;
}

// Runs the program's event loop until the client ended (output read,
// process reaped) or the time ran out (the client is then stopped).
inline void x_client_finish(XClient *client) {
  if (!run_until([&] { return x_client_pump(client) && x_client_reaped(client); }, kClientMs))
    x_client_stop(client);
}

// The output of a client that reads a selection, or a failure mark.
inline std::string x_client_output(const std::vector<std::string> &argv) {
  XClient client = x_client_start(argv, "");
  x_client_finish(&client);
  return client.status == 0 ? client.out : "<failed " + std::to_string(client.status) + ">";
}

// The application shell realised (unmapped) with the selection handler, as
// start-up makes it, and X errors recorded as the program records them.
inline bool x_selection_window_ready() {
  Display *display = event_display();
  if (display == nullptr) return false;
  XSetErrorHandler(x_error_handler);
  if (!XtIsRealized(app_shell)) {
    XtVaSetValues(app_shell, XtNwidth, 1, XtNheight, 1, XtNmappedWhenManaged, False, nullptr);
    XtRealizeWidget(app_shell);
  }
  // Also when the menu bar's cases realised the shell first (a handler
  // added again is the one already there).
  XtAddEventHandler(app_shell, NoEventMask, True, selection_event_handler, nullptr);
  return x_drain(kClientMs);
}

#endif
