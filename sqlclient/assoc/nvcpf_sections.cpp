// The tagged sections of a binary connection packet.
#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcpf_impl.h"

namespace {

// Writes and reads part of a binary packet as a run of sections, each opened by a letter in a
// 16-bit tag, with PF_END_MARK after the last. pf_sections_encode writes the parts whose pointers
// are set, and pf_sections_decode goes by the letters to fill a PfMessage. Writers and readers
// must take the same fields in the same order, as the fields carry no names. PF_TRY ends the work
// at the first failure and leaves the message partly filled, so its counts are kept in step with
// what has been read.
int put_options(PfPacket *p, const ConnectOptions *o) {
  PF_TRY(pf_put_tag(p, 'h'));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(o->mode)));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(o->flags)));
  // g_second goes before g_first, and get_options reads them in that order; changing one side
  // alone would exchange the two texts.
  for (const char *s : {o->server, o->database, o->path, o->log, o->g_second, o->g_first})
    PF_TRY(pf_put_string(p, s));
  return 0;
}

// Subkind 1 goes out as a 'g' list, cut to PF_LIST_MAX texts; other replies become an 'f' status.
// The count is written ahead of the entries, so for a list it has to be the cut one.
int put_reply(PfPacket *p, const ConnectReply *r) {
  if (r->subkind == 1) {
    int count = r->count < PF_LIST_MAX ? r->count : PF_LIST_MAX;
    PF_TRY(pf_put_tag(p, 'g'));
    PF_TRY(pf_put_u16(p, static_cast<uint32_t>(count)));
    for (int i = 0; i < count; ++i) PF_TRY(pf_put_string(p, r->texts[i]));
    return 0;
  }
  PF_TRY(pf_put_tag(p, 'f'));
  PF_TRY(pf_put_bytes(p, r->status, 6));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(r->sqlcode)));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(r->isam)));
  PF_TRY(pf_put_u16(p, r->warnings));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(r->count)));
  for (int i = 0; i < r->count; ++i) {
    PF_TRY(pf_put_u16(p, r->items[i].code));
    PF_TRY(pf_put_u16(p, r->items[i].length));
    PF_TRY(pf_put_bytes(p, r->items[i].bytes, r->items[i].length));
  }
  return 0;
}

int put_env(PfPacket *p, const PfEnv *env) {
  PF_TRY(pf_put_tag(p, 'j'));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(env->count)));
  for (int i = 0; i < env->count; ++i) {
    PF_TRY(pf_put_string(p, env->names[i]));
    PF_TRY(pf_put_string(p, env->values[i]));
  }
  return 0;
}

int put_peer(PfPacket *p, const PeerProcess *peer) {
  PF_TRY(pf_put_tag(p, 'k'));
  PF_TRY(pf_put_u32(p, peer->word0));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(peer->pid)));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(peer->word2)));
  PF_TRY(pf_put_string(p, peer->host));
  PF_TRY(pf_put_string(p, peer->tty));
  PF_TRY(pf_put_string(p, peer->user));
  PF_TRY(pf_put_tag(p, 't'));
  // The 't' part belongs to this section and follows the user text directly. Its length of 8
  // covers two 32-bit ids, the one size get_ids takes.
  PF_TRY(pf_put_u16(p, 8));
  PF_TRY(pf_put_u32(p, peer->uid));
  return pf_put_u32(p, peer->gid);
}

// A new zeroed array of n elements, or null.
template <typename T>
T *new_array(int n) {
  // At least one element is asked for, so a count of 0 still gives an array and null means that
  // memory ran out.
  return static_cast<T *>(mem_alloc_zero_quiet(sizeof(T) * static_cast<size_t>(n > 0 ? n : 1)));
}

int get_options(PfPacket *p, ConnectOptions *o) {
  uint16_t mode = 0;
  uint32_t flags = 0;
  PF_TRY(pf_get_u16(p, &mode));
  PF_TRY(pf_get_u32(p, &flags));
  o->mode = mode;
  o->flags = static_cast<int32_t>(flags);
  for (char **s : {&o->server, &o->database, &o->path, &o->log, &o->g_second, &o->g_first})
    PF_TRY(pf_get_string(p, s));
  return 0;
}

int get_status(PfPacket *p, ConnectReply *r) {
  uint16_t sqlcode = 0, isam = 0, count = 0;
  r->subkind = 2;
  PF_TRY(pf_get_bytes(p, r->status, 6));
  PF_TRY(pf_get_u16(p, &sqlcode));
  PF_TRY(pf_get_u16(p, &isam));
  PF_TRY(pf_get_u16(p, &r->warnings));
  PF_TRY(pf_get_u16(p, &count));
  // The codes travel as unsigned 16-bit words and the cast restores the sign: 65207 becomes -329.
  r->sqlcode = static_cast<int16_t>(sqlcode);
  r->isam = static_cast<int16_t>(isam);
  r->items = new_array<ReplyItem>(count);
  if (r->items == nullptr) return PF_ENOMEM;
  for (int i = 0; i < count; ++i) {
    ReplyItem &item = r->items[i];
    PF_TRY(pf_get_u16(p, &item.code));
    PF_TRY(pf_get_u16(p, &item.length));
    item.bytes = new_array<uint8_t>(item.length);
    if (item.bytes == nullptr) return PF_ENOMEM;
    // Raised before the bytes are read, so that a packet ending here leaves the new array within
    // count.
    r->count = i + 1;
    PF_TRY(pf_get_bytes(p, item.bytes, item.length));
  }
  return 0;
}

int get_list(PfPacket *p, ConnectReply *r) {
  uint16_t count = 0;
  r->subkind = 1;
  PF_TRY(pf_get_u16(p, &count));
  int keep = count < PF_LIST_MAX ? count : static_cast<int>(PF_LIST_MAX);
  r->texts = new_array<char *>(keep);
  if (r->texts == nullptr) return PF_ENOMEM;
  for (int i = 0; i < count; ++i) {
    char *text = nullptr;
    PF_TRY(pf_get_string(p, &text));
    if (i < keep) {
      r->texts[i] = text;
      r->count = i + 1;
    } else {
      // Texts past the limit are still read, to reach the next section, and then freed at once.
      mem_free_and_null(&text);
    }
  }
  return 0;
}

int get_raw(PfPacket *p, PfMessage *m) {
  uint16_t n = 0;
  PF_TRY(pf_get_u16(p, &n));
  m->raw = new_array<uint8_t>(n);
  if (m->raw == nullptr) return PF_ENOMEM;
  m->raw_len = n;
  return pf_get_bytes(p, m->raw, n);
}

int get_env(PfPacket *p, PfEnv *env) {
  uint16_t count = 0;
  PF_TRY(pf_get_u16(p, &count));
  env->names = new_array<char *>(count);
  env->values = new_array<char *>(count);
  if (env->names == nullptr || env->values == nullptr) return PF_ENOMEM;
  for (int i = 0; i < count; ++i) {
    // Counted before either string is read, so a name whose value fails to read is still within
    // count.
    env->count = i + 1;
    PF_TRY(pf_get_string(p, &env->names[i]));
    PF_TRY(pf_get_string(p, &env->values[i]));
  }
  return 0;
}

int get_ids(PfPacket *p, PeerProcess *peer) {
  uint16_t n = 0;
  PF_TRY(pf_get_u16(p, &n));
  if (n != 8) return PF_EBAD;
  PF_TRY(pf_get_u32(p, &peer->uid));
  return pf_get_u32(p, &peer->gid);
}

int get_peer(PfPacket *p, PfMessage *m) {
  PeerProcess *peer = &m->peer;
  uint32_t pid = 0, word2 = 0;
  uint16_t tag = 0;
  m->has_peer = 1;
  PF_TRY(pf_get_u32(p, &peer->word0));
  PF_TRY(pf_get_u32(p, &pid));
  PF_TRY(pf_get_u32(p, &word2));
  peer->pid = static_cast<int32_t>(pid);
  peer->word2 = static_cast<int32_t>(word2);
  PF_TRY(pf_get_string(p, &peer->host));
  PF_TRY(pf_get_string(p, &peer->tty));
  PF_TRY(pf_get_string(p, &peer->user));
  PF_TRY(pf_get_u16(p, &tag));
  if (tag != 't') return PF_EBAD;
  return get_ids(p, peer);
}

// One holder section ('f', 'g', 'h' or 'i') into the message.
int get_holder(PfPacket *p, char tag, PfMessage *m) {
  // Both reply forms set kind 2 and are told apart by the reply's subkind; options are kind 1 and
  // raw bytes -1. The default case is 'i', as pf_sections_decode passes no other letter.
  switch (tag) {
    case 'f':
      m->holder_kind = 2;
      return get_status(p, &m->reply);
    case 'g':
      m->holder_kind = 2;
      return get_list(p, &m->reply);
    case 'h':
      m->holder_kind = 1;
      return get_options(p, &m->options);
    default:
      m->holder_kind = -1;
      return get_raw(p, m);
  }
}

int skip_unknown(PfPacket *p) {
  uint16_t n = 0;
  PF_TRY(pf_get_u16(p, &n));
  // The length is compared with what is left: with len 100 and pos 90, a length of 10 passes and
  // 11 fails.
  if (n > p->len - p->pos) return PF_EBAD;
  p->pos += n;
  return 0;
}

}  // namespace

// The decoder stops at a second holder section, so at most one of options, reply and raw may be
// set if the environment and peer behind them are to be read. An empty environment is left out.
int pf_sections_encode(PfPacket *p, const PfSections *s) {
  if (s->options != nullptr) PF_TRY(put_options(p, s->options));
  if (s->reply != nullptr) PF_TRY(put_reply(p, s->reply));
  if (s->raw != nullptr) {
    PF_TRY(pf_put_tag(p, 'i'));
    PF_TRY(pf_put_u16(p, static_cast<uint32_t>(s->raw_len)));
    PF_TRY(pf_put_bytes(p, s->raw, s->raw_len));
  }
  if (s->env != nullptr && s->env->count > 0) PF_TRY(put_env(p, s->env));
  if (s->peer != nullptr) PF_TRY(put_peer(p, s->peer));
  PF_TRY(pf_put_u16(p, PF_END_MARK));
  return 0;
}

int pf_sections_decode(PfPacket *p, PfMessage *m) {
  for (;;) {
    uint16_t tag = 0;
    PF_TRY(pf_get_u16(p, &tag));
    if (tag == PF_END_MARK) return 0;
    // A tag is one letter in 16 bits, 'h' being 0x0068, so a value with its high byte set cannot
    // open a section.
    if (tag > 0xFF) return PF_EBAD;
    char letter = static_cast<char>(tag);
    // A NUL letter would match the terminator of the holder letters.
    if (letter != '\0' && std::strchr("fghi", letter) != nullptr) {
      if (m->holder_kind != 0) return 0;  // a second holder ends the reading
      PF_TRY(get_holder(p, letter, m));
    } else if (letter == 'j' && m->env.names == nullptr) {
      PF_TRY(get_env(p, &m->env));
    } else if (letter == 'k' && !m->has_peer) {
      PF_TRY(get_peer(p, m));
    } else {
      PF_TRY(skip_unknown(p));
    }
  }
}
