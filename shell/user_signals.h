// The user signals SIGUSR1 and SIGUSR2 as triggers of script events: the
// signal handlers only count, the idle tick delivers.
#ifndef VORLA_SHELL_USER_SIGNALS_H
#define VORLA_SHELL_USER_SIGNALS_H

#include <cstdint>

struct EventSource;

// Signals counted and not yet delivered saturate here.
constexpr uint32_t USER_SIGNAL_MAX_PENDING = 0xffff;

// The handlers, and their installation for both signals.
void on_sigusr1(int signal);
void on_sigusr2(int signal);
void user_signals_install();

// Appends a registration of `event` to the list of its signal (parameter
// 1 SIGUSR1, 2 SIGUSR2). False for another parameter and when the link
// cannot be allocated (error 21 posted).
bool usersig_register(EventSource *event);
// Unlinks and frees the event's first registration; nothing when it has
// none.
void usersig_unregister(EventSource *event);

// For SIGUSR1 then SIGUSR2: the whole count is taken at once; n counted
// signals owe every registered event n deliveries, each from a 0 ms
// timeout. Signals nobody listens to are dropped.
void deliver_user_signals();

#endif
