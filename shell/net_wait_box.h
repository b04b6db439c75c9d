// Socket waits inside the progress box and socket channels watched by the
// event loop.
#ifndef VORLA_SHELL_NET_WAIT_BOX_H
#define VORLA_SHELL_NET_WAIT_BOX_H

// Makes the event loop serve the waits and watches of sockets.
void net_wait_box_install();

#endif
