#include "shell/signals_fatal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "shell/process_exit.h"

namespace {

// How long the main thread has to act on a fatal signal.
constexpr unsigned kGraceSeconds = 3;

volatile sig_atomic_t fatal_flag;
int wake_pipe[2] = {-1, -1};

// A second signal, or the grace period running out, ends the process
// without the exit path: only async-signal-safe calls here.
void on_grace_over(int) { _exit(1); }

void install(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void on_fatal_signal(int) {
  if (fatal_flag) _exit(1);
  int saved = errno;
  fatal_flag = 1;
  install(SIGALRM, on_grace_over);  // only now: no other alarm may end the process
  alarm(kGraceSeconds);
  if (wake_pipe[1] >= 0) {
    const char byte = 1;
    ssize_t written = write(wake_pipe[1], &byte, 1);
    (void)written;  // a full pipe already wakes the loop
  }
  errno = saved;
}

void on_wake(XtPointer, int *, XtInputId *) { fatal_signal_act(); }

}  // namespace

bool fatal_signals_install() {
  bool piped = pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0;
  if (!piped) wake_pipe[0] = wake_pipe[1] = -1;
  for (int signal : {SIGQUIT, SIGTERM, SIGHUP}) install(signal, on_fatal_signal);
  return piped;
}

void fatal_signals_watch(XtAppContext context) {
  if (wake_pipe[0] < 0) return;
  XtAppAddInput(context, wake_pipe[0], reinterpret_cast<XtPointer>(XtInputReadMask), on_wake,
                nullptr);
}

int fatal_signal_pending() { return fatal_flag; }

void fatal_signal_act() {
  if (!fatal_flag) return;
  process_exit_fatal();
}
