// Input sources of the event loop: descriptors watched for readiness,
// whose script events run from the loop.
#ifndef VORLA_SHELL_INPUT_SOURCES_H
#define VORLA_SHELL_INPUT_SOURCES_H

#include <X11/Intrinsic.h>

struct EventSource;

// Watches the event's descriptor (its parameter) for `condition`: 0 read,
// 1 write, 2 exception. 1; 0 for another condition or without an
// application context (nothing is watched then).
int input_add(EventSource *event, int condition);
// The input procedure: during a drag the callback runs at once, otherwise
// from a 0 ms timeout (which waits for a drag that starts meanwhile).
void input_fire(XtPointer client, int *source, XtInputId *id);

// Stops watching the input source `id` (an id the event loop gave when the
// source was added); 0 is ignored.
void event_remove_input(unsigned long id);

#endif
