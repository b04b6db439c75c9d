// The errors of socket and URL statuses: 4300 + status, with the texts of
// a host not found, a bad HTTP reply and a cancelled wait naming what
// failed.
#include "data/messages.h"
#include "extern/url.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"

namespace {

constexpr int ERROR_BASE = 4300;

// The message whose text, formatted with `detail`, explains the status; 0
// when the plain error text does.
int explaining_message(int status) {
  switch (status) {
    case NET_HOST_NOT_FOUND:
      return MSG_NET_HOST_NOT_FOUND;
    case NET_BAD_REPLY:
      return MSG_HTTP_BAD_REPLY;
    case NET_PENDING:
      return MSG_NET_WAIT_CANCELLED;
    default:
      return 0;
  }
}

}  // namespace

void net_report_status(int status) {
  const int message = explaining_message(status);
  if (message == 0) {
    report_error(ERROR_BASE + status);
    return;
  }
  char path[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(io_current_path, path);
  const char *detail = status == NET_BAD_REPLY ? http_status_line : path;
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_cstr(message), detail);
  report_error_text(text, ERROR_BASE + status);
}
