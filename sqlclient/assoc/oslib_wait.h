// The client's waits on the network and between connect attempts, kept
// within a deadline and open to the user: while one lasts, the waiting
// program is asked about ten times a second whether to stop (it repaints
// its windows and looks for the interrupt key as it is asked).
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_WAIT_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_WAIT_H

#include <ctime>

// The program's answer while a wait lasts: non-zero stops the wait. Null
// (the default): nobody is asked.
using CliWaitPoll = int (*)();
void cli_set_wait_poll(CliWaitPoll poll);

// The time (of time()) past which no wait lasts; 0: none. Gives the one
// it replaces, for the caller to put back.
std::time_t cli_set_wait_deadline(std::time_t deadline);
// The deadline `ms` from now, whole seconds rounded up; 0 for ms below 0.
std::time_t cli_deadline_after(int ms);
// `ms` (below 0: no bound) cut to what is left before the deadline; -1
// for -1 with no deadline.
int cli_wait_bound(int ms);
// Whether the deadline has passed.
bool cli_wait_expired();
// Asks the program whether to stop; remembers a yes until the next
// cli_wait_clear_stop.
bool cli_wait_stop_asked();
bool cli_wait_stopped();
void cli_wait_clear_stop();

// How long one step of a wait lasts at most, so the program is asked
// often enough.
constexpr int CLI_WAIT_STEP_MS = 100;

#endif
