// The connection manager's record of this process, sent with every
// connection request.
#include <unistd.h>

#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/oslib_os.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

// Collects the ids, host name, login name and, where there is one, terminal name of the running
// process into a PeerProcess that owns its three strings. cm_init fills the copy in the global
// record when the global option is set, and cm_term empties it again. Both release strings through
// cm_process_free, so each string must be a heap copy or null.
constexpr int kHostSize = 257;

}  // namespace

void cm_process_free(PeerProcess *process) {
  mem_free_and_null(&process->host);
  mem_free_and_null(&process->tty);
  mem_free_and_null(&process->user);
}

int cm_process_info(NvcControl *control, PeerProcess *out) {
  *out = {};
  out->pid = static_cast<int32_t>(getpid());
  out->word2 = 0;
  char host[kHostSize] = {};
  if (cli_host_name(host, sizeof host) != 0) return nvc_fail(control, NVC_ENOMEM, nullptr);
  const char *user = cli_login_name();
  if (user == nullptr) return nvc_fail(control, AL_EUSER, nullptr);
  // The ids are whole: cut to 16 bits they would name another user.
  out->uid = static_cast<uint32_t>(getuid());
  out->gid = static_cast<uint32_t>(getgid());
  char tty[256];
  bool has_tty = ttyname_r(2, tty, sizeof tty) == 0;
  out->host = cli_text_copy(host);
  out->user = cli_text_copy(user);
  out->tty = has_tty ? cli_text_copy(tty) : nullptr;
  // A null tty is normal when descriptor 2 is no terminal; only a copy that was attempted and
  // failed counts as lack of memory.
  if (out->host == nullptr || out->user == nullptr || (has_tty && out->tty == nullptr)) {
    cm_process_free(out);
    control->oserr = 12;
    return nvc_fail(control, NVC_ENOMEM, nullptr);
  }
  return 0;
}

int cm_init(NvcControl *control, NvcGlobal *global, int options) {
  if ((options & NVC_INIT_GLOBAL) == 0) return 0;
  if (global == nullptr) return nvc_fail(control, NVC_EINTERNAL, nullptr);
  // cm_process_info starts by zeroing the record, so strings of an earlier initialisation must be
  // freed first or they would leak.
  cm_process_free(&global->process);
  return cm_process_info(control, &global->process);
}

void cm_term(NvcGlobal *global) {
  if (global != nullptr) cm_process_free(&global->process);
}
