#include "shell/user_signals.h"

#include <csignal>

#include "shell/event_loop.h"

namespace {

volatile sig_atomic_t pending[2];
SignalEvent *lists[2];

void on_sigusr1(int) { pending[0] = pending[0] + 1; }
void on_sigusr2(int) { pending[1] = pending[1] + 1; }

void timer_fire(XtPointer client, XtIntervalId *) {
  auto *event = static_cast<SignalEvent *>(client);
  event->timer_id = 0;
  event->fire(event);
}

void deliver(int index) {
  if (lists[index] == nullptr) {
    pending[index] = 0;
    return;
  }
  while (pending[index] > 0) {
    for (SignalEvent *event = lists[index]; event != nullptr; event = event->next) {
      if (app_context == nullptr) {
        event->fire(event);
        continue;
      }
      event->timer_id = XtAppAddTimeOut(app_context, 0, timer_fire, event);
    }
    pending[index] = pending[index] - 1;
  }
}

}  // namespace

void user_signals_install() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = on_sigusr1;
  sigaction(SIGUSR1, &action, nullptr);
  action.sa_handler = on_sigusr2;
  sigaction(SIGUSR2, &action, nullptr);
}

int signal_source_add(SignalEvent *event, int signal) {
  if (signal != 1 && signal != 2) return 0;
  SignalEvent **link = &lists[signal - 1];
  while (*link != nullptr) link = &(*link)->next;
  event->next = nullptr;
  *link = event;
  return 1;
}

void signal_source_remove(SignalEvent *event) {
  for (SignalEvent *&head : lists) {
    for (SignalEvent **link = &head; *link != nullptr; link = &(*link)->next) {
      if (*link != event) continue;
      *link = event->next;
      if (event->timer_id != 0) XtRemoveTimeOut(event->timer_id);
      event->timer_id = 0;
      return;
    }
  }
}

void deliver_user_signals() {
  deliver(0);
  deliver(1);
}
