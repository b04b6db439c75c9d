// The per-process client record: the protocol-trace words, the client's
// character tables as they were at its creation, and a work buffer.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_PROCESS_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_PROCESS_H

#include <cstdint>

#include "sqlclient/assoc/oslib_ctype.h"

enum { CLI_NLS_RUNNING = 0x02 };

struct CliProcess {
  int32_t trace[4];  // the protocol trace's words: 0, -1, -1, 0 at start
  int32_t connected;
  int32_t app_word;  // -1 at start
  int32_t work_size;
  char *work_buf;
  int32_t second_word;  // -1 at start
  uint8_t ctype[CLI_CTYPE_SIZE];
  uint8_t lower[256];
  uint8_t upper[256];
  int32_t nls_flags;
  int32_t status;  // always 0
};

// The record, created on first use; null when it cannot be created or
// while the value library's locale state is not usable.
CliProcess *cli_session_globals();
int cli_session_flag();
void cli_process_set_word(int value);
int cli_process_get_word();
// n bytes of the record's work buffer; a smaller buffer is replaced (its
// contents are not kept). Null on failure, the size then 0.
char *cli_work_buffer(int n);

#endif
