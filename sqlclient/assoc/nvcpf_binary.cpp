// The binary form of a connection request or reply.
#include <cstring>
#include <initializer_list>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcpf_impl.h"

namespace {

// Writes and reads the binary packet: a 'd' tag, the 'e' part with version and float format, the
// 'l' part with the connection parameters, then the sections. Only the parts carry tags, so writer
// and reader must handle the fields inside them in the same order and width. Decoded texts go
// straight into the PfMessage, and pf_message_free releases them, also after a decode that stopped
// halfway. The body decoder is separate from the leading 'd' because the tail of a text request
// can start at the 'e' part.
int put_params(PfPacket *p, const ConnectParams *c) {
  char service[12];
  std::memcpy(service, c->service, sizeof service);
  // The field is always 12 bytes on the wire, the last one NUL, so 11 characters of the name
  // count. The copy leaves the caller's const record alone.
  service[11] = '\0';
  PF_TRY(pf_put_tag(p, 'l'));
  PF_TRY(pf_put_bytes(p, service, sizeof service));
  PF_TRY(pf_put_string(p, c->version));
  PF_TRY(pf_put_string(p, c->family));
  for (uint32_t word : {c->word1, c->word2, c->word3}) PF_TRY(pf_put_u32(p, word));
  PF_TRY(pf_put_u16(p, c->identity != 0 ? 1 : 0));
  if (c->identity != 0) {
    PF_TRY(pf_put_string(p, c->user));
    PF_TRY(pf_put_string(p, c->password));
  } else {
    // Two zero lengths stand for missing strings. get_params reads both strings whatever the
    // identity flag says, so leaving them out would shift every field after them.
    PF_TRY(pf_put_u16(p, 0));
    PF_TRY(pf_put_u16(p, 0));
  }
  return pf_put_names(p, &c->names);
}

int get_params(PfPacket *p, ConnectParams *c) {
  uint16_t tag = 0;
  uint16_t identity = 0;
  PF_TRY(pf_get_u16(p, &tag));
  if (tag != 'l') return PF_EBAD;
  PF_TRY(pf_get_bytes(p, c->service, sizeof c->service));
  // The bytes come from the peer and need not hold a NUL.
  c->service[11] = '\0';
  PF_TRY(pf_get_string(p, &c->version));
  PF_TRY(pf_get_string(p, &c->family));
  for (uint32_t *word : {&c->word1, &c->word2, &c->word3}) PF_TRY(pf_get_u32(p, word));
  PF_TRY(pf_get_u16(p, &identity));
  c->identity = identity;
  PF_TRY(pf_get_string(p, &c->user));
  PF_TRY(pf_get_string(p, &c->password));
  return pf_get_names(p, &c->names);
}

int get_version_part(PfPacket *p, PfMessage *m) {
  uint16_t tag = 0;
  uint32_t version = 0;
  char *format = nullptr;
  PF_TRY(pf_get_u16(p, &tag));
  if (tag != 'e') return PF_EBAD;
  PF_TRY(pf_get_u32(p, &version));
  PF_TRY(pf_get_string(p, &format));
  // Stored only after both reads succeeded; the format text is needed just long enough to choose
  // the float code and is freed here.
  m->version = static_cast<int32_t>(version);
  pf_set_format(&m->format, format);
  mem_free_and_null(&format);
  return 0;
}

// Frees the texts but not the array holding them, which stays with the caller.
void free_texts(char **texts, int count) {
  for (int i = 0; i < count; ++i) mem_free_and_null(&texts[i]);
}

}  // namespace

// Takes 24 bytes: 8 for the prefix, 4 for the version, 8 for the protocol and 4 for `extra`. The
// two arrays go out whole, without a length, and a -1 travels as 0xFFFFFFFF and is read back as
// -1.
int pf_put_names(PfPacket *p, const NetNames *names) {
  PF_TRY(pf_put_bytes(p, names->prefix, sizeof names->prefix));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(names->version)));
  PF_TRY(pf_put_bytes(p, names->protocol, sizeof names->protocol));
  return pf_put_u32(p, static_cast<uint32_t>(names->extra));
}

int pf_get_names(PfPacket *p, NetNames *names) {
  uint32_t version = 0, extra = 0;
  PF_TRY(pf_get_bytes(p, names->prefix, sizeof names->prefix));
  PF_TRY(pf_get_u32(p, &version));
  PF_TRY(pf_get_bytes(p, names->protocol, sizeof names->protocol));
  PF_TRY(pf_get_u32(p, &extra));
  names->version = static_cast<int32_t>(version);
  names->extra = static_cast<int32_t>(extra);
  return 0;
}

void pf_set_format(DataFormat *format, const char *name) {
  // No name gives float code 1, "IEEEI" gives 0 and any other name 16; the code fills words 3 and
  // 4, so "IEEEI" yields {16, 16, 16, 0, 0, 0}.
  int code = name == nullptr ? 1 : std::strcmp(name, "IEEEI") == 0 ? 0 : 16;
  *format = {{16, 16, 16, code, code, 0}};
}

int pf_binary_encode(PfPacket *p, int32_t version, const ConnectParams *params,
                     const PfSections *sections) {
  PF_TRY(pf_put_tag(p, 'd'));
  PF_TRY(pf_put_tag(p, 'e'));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(version)));
  PF_TRY(pf_put_string(p, "IEEEI"));
  PF_TRY(put_params(p, params));
  return pf_sections_encode(p, sections);
}

int pf_binary_body_decode(PfPacket *p, PfMessage *m) {
  PF_TRY(get_version_part(p, m));
  PF_TRY(get_params(p, &m->params));
  return pf_sections_decode(p, m);
}

int pf_binary_decode(const uint8_t *data, int len, PfMessage *m) {
  PfPacket p = {const_cast<uint8_t *>(data), 0, len};
  uint16_t tag = 0;
  PF_TRY(pf_get_u16(&p, &tag));
  if (tag != 'd') return PF_EBAD;
  return pf_binary_body_decode(&p, m);
}

// The message must be zeroed or filled by a decoder, since every pointer in it is followed. It
// ends up all zero and can be used again.
void pf_message_free(PfMessage *m) {
  ConnectParams &c = m->params;
  for (char **s : {&c.version, &c.family, &c.user, &c.password}) mem_free_and_null(s);
  ConnectOptions &o = m->options;
  for (char **s : {&o.server, &o.database, &o.path, &o.log, &o.g_second, &o.g_first})
    mem_free_and_null(s);
  ConnectReply &r = m->reply;
  // `count` serves both `items` and `texts`, so the null tests tell which array it belongs to.
  // Elements go before their array, whose pointer is null afterwards.
  if (r.items != nullptr) {
    for (int i = 0; i < r.count; ++i) mem_free_and_null(&r.items[i].bytes);
  }
  mem_free_and_null(&r.items);
  if (r.texts != nullptr) free_texts(r.texts, r.count);
  mem_free_and_null(&r.texts);
  mem_free_and_null(&m->raw);
  // Names and values are tested apart because add_env can fail with only one of the two arrays
  // allocated.
  if (m->env.names != nullptr) free_texts(m->env.names, m->env.count);
  if (m->env.values != nullptr) free_texts(m->env.values, m->env.count);
  mem_free_and_null(&m->env.names);
  mem_free_and_null(&m->env.values);
  for (char **s : {&m->peer.host, &m->peer.tty, &m->peer.user}) mem_free_and_null(s);
  *m = {};
}
