// Handing the associations to a child process: NVC_SHUTDOWN with option
// bit 0 writes the layer's settings and the first association of each
// list into pipes named by "NVC_G", "NVC_S", "NVC_C" and "NVC_L"; a
// child's NVC_INIT with option 0x10000 reads them back.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/oslib_env.h"

namespace {

enum {
  PACK_SIZE = 2056,
  GLOBAL_SIZE = 28,
  EMANY = -25548,
  EPIPE_FAILED = -25597,
};

// Written to and read from the pipe as raw bytes, so parent and child must agree on this layout.
struct GlobalWords {
  int32_t length;
  int32_t default_word[AL_DEFAULT_COPIES];
  int32_t handing_off;
  int32_t settings[3];
};
// One length, two default words, the flag and three settings make seven words of four bytes, 28 in
// all.
static_assert(sizeof(GlobalWords) == GLOBAL_SIZE, "the settings' hand-off record has 28 bytes");

// The record's header: its length, state and names, the in-progress flag.
struct RecordHead {
  // Must stay the first field of the first item packed: hand_off stores the total size over it
  // through block[0], and import_assoc compares it with the bytes read.
  int32_t length;
  int32_t state;
  char names[2][8];
  int16_t in_progress;
};

struct ListName {
  const char *variable;
  int kind;
};
// The order a child reads them in.
const ListName kLists[] = {
    {"NVC_S", NVC_KIND_ACCEPTED},
    {"NVC_L", NVC_KIND_LISTENER},
    {"NVC_C", NVC_KIND_CONNECTION},
};

bool put_text(NvcPack *p, const char *text) {
  int offset = 0, length = 0;
  return nvc_pack_put_string(p, text, &offset, &length) == 0;
}

// The connection's parameters (without the password: the child has no
// use for it) and the reply's status, then the peer process.
bool pack_record(NvcPack *p, const NvcAssocRecord *r) {
  // The zero length is a placeholder until the whole record has been packed. A record without an
  // in-progress flag is written as 0.
  RecordHead head = {0, r->state, {}, r->in_progress != nullptr ? *r->in_progress : int16_t{0}};
  std::memcpy(head.names, r->names, sizeof head.names);
  const ConnectParams &c = r->pf.reply.params;
  const ConnectReply &reply = r->pf.reply.reply;
  uint32_t words[3] = {c.word1, c.word2, c.word3};
  int32_t status[5] = {r->pf.reply.holder_kind, reply.subkind, reply.sqlcode, reply.isam,
                       reply.warnings};
  const PeerProcess &peer = r->peer;
  int32_t ids[5] = {static_cast<int32_t>(peer.word0), peer.pid, peer.word2,
                    static_cast<int32_t>(peer.uid), static_cast<int32_t>(peer.gid)};
  // The sequence must match unpack_record item for item, because nothing in the data marks where
  // one item ends. The first item that does not fit stops the rest.
  return nvc_pack_put(p, &head, sizeof head) == 0 &&
         nvc_pack_put(p, c.service, sizeof c.service) == 0 && put_text(p, c.version) &&
         put_text(p, c.family) && nvc_pack_put(p, words, sizeof words) == 0 &&
         nvc_pack_put(p, &c.identity, sizeof c.identity) == 0 && put_text(p, c.user) &&
         nvc_pack_put(p, &c.names, sizeof c.names) == 0 &&
         nvc_pack_put(p, status, sizeof status) == 0 && nvc_pack_put(p, ids, sizeof ids) == 0 &&
         put_text(p, peer.host) && put_text(p, peer.tty) && put_text(p, peer.user);
}

bool unpack_record(NvcPack *p, NvcAssocRecord *r) {
  RecordHead head = {};
  ConnectParams &c = r->pf.reply.params;
  ConnectReply &reply = r->pf.reply.reply;
  uint32_t words[3] = {};
  int32_t status[5] = {};
  int32_t ids[5] = {};
  PeerProcess &peer = r->peer;
  // A short or damaged record stops the reading here, but the assignments below still run, on
  // zeros for the words not reached. The caller must therefore go by the returned value and drop
  // the record when it is false.
  bool read =
      nvc_pack_get(p, &head, sizeof head) == 0 &&
      nvc_pack_get(p, c.service, sizeof c.service) == 0 && nvc_pack_get_text(p, &c.version) == 0 &&
      nvc_pack_get_text(p, &c.family) == 0 && nvc_pack_get(p, words, sizeof words) == 0 &&
      nvc_pack_get(p, &c.identity, sizeof c.identity) == 0 && nvc_pack_get_text(p, &c.user) == 0 &&
      nvc_pack_get(p, &c.names, sizeof c.names) == 0 &&
      nvc_pack_get(p, status, sizeof status) == 0 && nvc_pack_get(p, ids, sizeof ids) == 0 &&
      nvc_pack_get_text(p, &peer.host) == 0 && nvc_pack_get_text(p, &peer.tty) == 0 &&
      nvc_pack_get_text(p, &peer.user) == 0;
  // The service name arrives as raw bytes, so its terminator is set here instead of being relied
  // on.
  c.service[sizeof c.service - 1] = '\0';
  c.word1 = words[0];
  c.word2 = words[1];
  c.word3 = words[2];
  r->state = head.state;
  std::memcpy(r->names, head.names, sizeof r->names);
  r->pf.reply.holder_kind = status[0];
  // Reply fields that are not handed over start cleared; only the four below are restored.
  reply = {};
  reply.subkind = status[1];
  reply.sqlcode = status[2];
  reply.isam = status[3];
  reply.warnings = static_cast<uint16_t>(status[4]);
  peer.word0 = static_cast<uint32_t>(ids[0]);
  peer.pid = ids[1];
  peer.word2 = ids[2];
  peer.uid = static_cast<uint32_t>(ids[3]);
  peer.gid = static_cast<uint32_t>(ids[4]);
  return read;
}

// A new pipe holding `n` bytes; its read end named by `variable`.
int write_pipe(NvcControl *control, const char *variable, const void *bytes, int n) {
  int fds[2];
  if (pipe(fds) != 0) {
    control->oserr = errno;
    return nvc_fail(control, EPIPE_FAILED, nullptr);
  }
  // Nobody reads the pipe yet, so a blocking write to a full pipe would hang forever.
  // Non-blocking, it fails or comes up short, and both count as an error.
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  bool written = write(fds[1], bytes, static_cast<size_t>(n)) == n;
  // Saved before close can change errno.
  int error = errno;
  // With the write end closed, the reader meets end of file after the last byte, which is how
  // read_pipe knows it has everything.
  close(fds[1]);
  // Twelve bytes hold the longest 32-bit number, 11 characters with its sign, and the terminator.
  char value[12];
  std::snprintf(value, sizeof value, "%d", fds[0]);
  // On success the read end is left open on purpose: the child inherits it and finds its number in
  // the variable.
  if (written && cli_putenv(variable, value) == 0) return 0;
  close(fds[0]);
  // A failed write reports its own error; if the bytes went in, it was the variable that could not
  // be set.
  control->oserr = written ? ENOMEM : error;
  return nvc_fail(control, EPIPE_FAILED, nullptr);
}

// The association's record and its layers' state, into a pipe.
int hand_off(NvcControl *control, NvcAssoc *assoc, const char *variable) {
  auto *block = static_cast<int32_t *>(mem_alloc_zero_quiet(PACK_SIZE));
  NvcPack *pack =
      block != nullptr ? nvc_pack_new(0, 0, reinterpret_cast<char *>(block), PACK_SIZE) : nullptr;
  int result = pack != nullptr ? 0 : nvc_fail(control, NVC_ENOMEM, nullptr);
  if (result == 0 && !pack_record(pack, assoc->record))
    result = nvc_fail(control, NVC_EINTERNAL, nullptr);
  // The layers below work on a copy that names this association, so the caller's control block
  // keeps its own ascid and takes over only the error code.
  NvcControl own = *control;
  own.ascid = assoc;
  if (result == 0 && pf_export(&own, &assoc->record->pf, pack) != 0)
    result = nvc_fail(control, own.nvccode, nullptr);
  if (result == 0) {
    // The first word becomes the total size before writing. If 412 bytes are used, block[0] is 412
    // and 412 bytes go into the pipe, and the child checks that it read as many as the word says.
    block[0] = pack->used;
    result = write_pipe(control, variable, block, pack->used);
  }
  nvc_pack_free(pack);
  mem_free_and_null(&block);
  return result;
}

// Reads what the variable's pipe holds: its byte count, 0 when nothing
// was handed, or -1.
int read_pipe(NvcControl *control, const char *variable, void *block, int size) {
  const char *value = cli_getenv(variable);
  if (value == nullptr || value[0] == '\0') return 0;
  char *end = nullptr;
  long fd = std::strtol(value, &end, 10);
  // Text after the number, as in "7x", is refused, as is a value that does not fit a descriptor.
  if (*end != '\0' || fd < 0 || fd > 0x7FFFFFFF) return nvc_fail(control, EPIPE_FAILED, nullptr);
  int n = 0;
  // A pipe may deliver its bytes in pieces, so reading goes on until end of file or a full block.
  // If 28 bytes come as 20 and 8, n goes from 0 to 20 to 28 and stops there. Starting got at 1
  // only lets the loop begin.
  for (ssize_t got = 1; got > 0 && n < size; n += static_cast<int>(got > 0 ? got : 0)) {
    do
      got =
          read(static_cast<int>(fd), static_cast<char *>(block) + n, static_cast<size_t>(size - n));
    while (got < 0 && errno == EINTR);
    if (got < 0) {
      control->oserr = errno;
      return nvc_fail(control, EPIPE_FAILED, nullptr);
    }
  }
  // The descriptor is gone: a later import must not read whatever takes
  // its number.
  cli_putenv(variable, "");
  if (close(static_cast<int>(fd)) != 0 && n < size) {
    control->oserr = errno;
    return nvc_fail(control, EPIPE_FAILED, nullptr);
  }
  return n;
}

int import_global(NvcControl *control, NvcGlobal *g) {
  GlobalWords words = {};
  int n = read_pipe(control, "NVC_G", &words, sizeof words);
  // Nothing handed over is a success that leaves the settings as they are; -1 passes a failed read
  // on.
  if (n <= 0) return n;
  // The bytes read and the length written inside them must both be 28, so a cut-off or foreign
  // record is refused.
  if (n != GLOBAL_SIZE || words.length != GLOBAL_SIZE)
    return nvc_fail(control, EPIPE_FAILED, nullptr);
  std::memcpy(g->default_word, words.default_word, sizeof g->default_word);
  std::memcpy(g->settings, words.settings, sizeof g->settings);
  return 0;
}

// Gives both the list and its counter for a kind; any kind other than accepted or listener means
// the outgoing list.
NvcAssoc **list_head(NvcGlobal *g, int kind, int32_t **count) {
  if (kind == NVC_KIND_ACCEPTED) {
    *count = &g->accepted_count;
    return &g->accepted;
  }
  if (kind == NVC_KIND_LISTENER) {
    *count = &g->listener_count;
    return &g->listeners;
  }
  *count = &g->outgoing_count;
  return &g->outgoing;
}

int import_assoc(NvcControl *control, NvcGlobal *g, const ListName &list) {
  auto *block = static_cast<int32_t *>(mem_alloc_zero_quiet(PACK_SIZE));
  if (block == nullptr) return nvc_fail(control, NVC_ENOMEM, nullptr);
  int n = read_pipe(control, list.variable, block, PACK_SIZE);
  NvcAssoc *assoc = n > 0 ? nvc_assoc_new(control, list.kind, nullptr) : nullptr;
  NvcPack *pack =
      assoc != nullptr ? nvc_pack_new(0, 0, reinterpret_cast<char *>(block), n) : nullptr;
  // Three cases: n below 0 is a failed read, n of 0 means this list had nothing to hand over and
  // is a success, and n above 0 without an association is a failure.
  int result = n < 0 || (n > 0 && assoc == nullptr) ? -1 : 0;
  if (pack != nullptr) {
    assoc->record->kind = list.kind;
    NvcControl own = *control;
    own.ascid = assoc;
    // The size is checked first, so unpack_record runs only on a block whose stated length equals
    // the bytes read. The transport state follows the record in the same pack and is read from
    // where the record ended.
    if (block[0] != n || !unpack_record(pack, assoc->record))
      result = nvc_fail(control, EPIPE_FAILED, nullptr);
    else if (pf_import(&own, &assoc->record->pf, pack) != 0)
      result = nvc_fail(control, own.nvccode, nullptr);
    int32_t *count = nullptr;
    NvcAssoc **head = list_head(g, list.kind, &count);
    // Linked only once everything is restored, so the list never shows a half-read association.
    if (result == 0 && al_list_link(assoc, &g->lock, head, count) != 0)
      result = nvc_fail(control, NVC_EBADASSOC, nullptr);
  } else if (assoc != nullptr) {
    result = nvc_fail(control, NVC_ENOMEM, nullptr);
  }
  // An association that failed at any step is in no list, so it is freed here together with its
  // peer's texts.
  if (result != 0 && assoc != nullptr) {
    cm_process_free(&assoc->record->peer);
    nvc_assoc_free(assoc);
  }
  nvc_pack_free(pack);
  mem_free_and_null(&block);
  return result;
}

}  // namespace

int al_hand_off(NvcControl *control, NvcGlobal *g) {
  // Checked before the first pipe is made, so a refusal leaves the environment unchanged. Each
  // list has a single variable, which can carry one association.
  if (g->accepted_count > 1 || g->outgoing_count > 1 || g->listener_count > 1)
    return nvc_fail(control, EMANY, nullptr);
  GlobalWords words = {GLOBAL_SIZE,
                       {g->default_word[0], g->default_word[1]},
                       1,
                       {g->settings[0], g->settings[1], g->settings[2]}};
  if (write_pipe(control, "NVC_G", &words, sizeof words) != 0) return -1;
  // Written in another order than the child reads; this does no harm, since each association has
  // its own pipe and variable.
  const ListName order[] = {kLists[0], kLists[2], kLists[1]};
  for (const ListName &list : order) {
    int32_t *count = nullptr;
    NvcAssoc *assoc = *list_head(g, list.kind, &count);
    if (assoc == nullptr) {
      cli_putenv(list.variable, "");  // nothing of an earlier hand-off is read
    } else if (hand_off(control, assoc, list.variable) != 0) {
      return -1;
    }
  }
  return 0;
}

int al_import(NvcControl *control, NvcGlobal *g) {
  // The settings come first, then each list in turn; a variable that is unset or empty is skipped
  // as a success, while the first real failure ends the import.
  if (import_global(control, g) != 0) return -1;
  for (const ListName &list : kLists) {
    if (import_assoc(control, g, list) != 0) return -1;
  }
  // Reached only when everything was read, so the flag keeps its value after a failed import.
  g->handing_off = 0;
  return 0;
}
