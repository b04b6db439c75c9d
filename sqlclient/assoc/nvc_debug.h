// The association layer's debug dump, selected by TALMORANNVCDBG:
// categories and options up to an optional ':' and a file name.
#ifndef VORLA_SQLCLIENT_ASSOC_NVC_DEBUG_H
#define VORLA_SQLCLIENT_ASSOC_NVC_DEBUG_H

#include <cstdio>

enum {
  NVC_DBG_ERRORS = 0x01,
  NVC_DBG_CONNECTIONS = 0x02,
  NVC_DBG_OTHER = 0x04,
  NVC_DBG_SEND_RECEIVE = 0x10,
  NVC_DBG_ALL = 0x17,
  NVC_DBG_FILE_LINE = 0x02,  // options
  NVC_DBG_TIME = 0x04,
};

struct NvcDebug {
  int categories;
  int options;
  FILE *stream;  // standard error, or the dump file (owned)
  bool own_stream;
};

// Reads TALMORANNVCDBG into `debug`: 0, or -1 when the value is wrong or
// the file cannot be made (debugging is then off). The dump file is new
// (never one that exists or a link), readable by its owner only.
int nvc_debug_init(NvcDebug *debug);
void nvc_debug_close(NvcDebug *debug);
// One trace record of `category`, when that category is on: the time
// stamp and the file and line when their options are on, then the text
// and a new line. Records never carry a password.
void nvc_debug_trace(const NvcDebug *debug, int category, const char *file, int line,
                     const char *format, ...) __attribute__((format(printf, 5, 6)));

#endif
