// The pipe transport ("ipcpip", protocol 9): an association to an engine
// program the client starts on this host, over two pipes to its
// standard input and output.
#ifndef VORLA_SQLCLIENT_ASSOC_TP_PIPE_H
#define VORLA_SQLCLIENT_ASSOC_TP_PIPE_H

#include <cstdint>

#include "sqlclient/assoc/driver.h"

enum {
  TP_ENOPROGRAM = -25584,
  TP_ESPAWN = -1250,
  TP_EWRITE = -25586,
  TP_EREAD = -25587,
  TP_ZERO_READS = 512,  // polling receives that may see nothing before one waits
};

struct TpPipePrivate {
  int32_t read_fd;
  int32_t write_fd;
  int32_t peer_pid;
  int32_t zero_reads;
};

extern const TransportOps tp_pipe_ops;

int tp_pipe_connect(TransportEndpoint *ep, const TpConnectRequest *request, NvcControl *control);
int tp_pipe_send(TransportEndpoint *ep, rscbufctl *buffer, NvcControl *control);
int tp_pipe_recv(TransportEndpoint *ep, rscbufctl **buffer, NvcControl *control);
int tp_pipe_close(TransportEndpoint *ep, int flags, NvcControl *control);
// Hand-offs (tp_pipe_handoff.cpp): the private record, 16 bytes. The
// client's side never catches SIGTERM, so an import arms nothing.
int tp_pipe_export(TransportEndpoint *ep, void *pack, NvcControl *control);
int tp_pipe_import(TransportEndpoint *ep, void *pack, NvcControl *control);
int tp_pipe_parse_address(const char *text, void *area, NvcControl *control, TransportEndpoint *ep);
int tp_pipe_format_address(const TpSockAddress *peer, TpPeerAddress **out, TransportEndpoint *ep,
                           NvcControl *control);

// Kept for callers that suspend the child reaper around their own waits:
// the shell's reaper collects only the children handed to it, so there
// is nothing to suspend. Answers the mode given.
int cli_sigchld_mode(int mode);

#endif
