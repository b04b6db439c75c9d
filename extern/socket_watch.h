// Socket channels watched for input: a script is told of data arriving by
// a named event.
#ifndef VORLA_EXTERN_SOCKET_WATCH_H
#define VORLA_EXTERN_SOCKET_WATCH_H

#include "foundation/pstring.h"

struct StreamRecord;

// Posts the script event `name` once when data arrives on the socket
// channel's stream; `stop` (or an empty name) ends the watch. A status.
int socket_watch_input(StreamRecord *s, const LenString *name, int stop);
// The event loop's call when the socket of `s` is ready: runs the pending
// step, or posts the watched event.
void socket_input_ready(StreamRecord *s, unsigned long id);

#endif
