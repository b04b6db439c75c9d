// The user signals SIGUSR1 and SIGUSR2 as triggers of script events: the
// signal handlers only count, the idle tick delivers.
#ifndef VORLA_SHELL_USER_SIGNALS_H
#define VORLA_SHELL_USER_SIGNALS_H

// An event registered for a signal: `fire` runs once per delivery.
struct SignalEvent {
  void (*fire)(SignalEvent *event);
  unsigned long timer_id;  // the delivery timeout last armed, or 0
  SignalEvent *next;       // registration order within the signal's list
};

// Installs the counting handlers of both signals.
void user_signals_install();
// Appends `event` to the list of SIGUSR1 (signal 1) or SIGUSR2 (2); 0 for
// any other signal number.
int signal_source_add(SignalEvent *event, int signal);
// Unlinks `event` from its list and removes its pending delivery.
void signal_source_remove(SignalEvent *event);
// For SIGUSR1 then SIGUSR2: n counted signals give every registered event
// n deliveries, each from a 0 ms timeout; signals nobody listens to are
// dropped.
void deliver_user_signals();

#endif
