// Connection replies of peers below protocol version 60: SQLI messages.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcpf_impl.h"

namespace {

// SQLI message codes a connection reply uses.
enum { MSG_EOT = 12, MSG_ERROR = 13, MSG_DONE = 15, MSG_COST = 55, MSG_EXIT = 56 };
enum { REFUSED = 7, EMPTY_TEXT = 0xFFFF };

int skip(PfPacket *p, int n) {
  // Testing against what is left keeps pos within len. A pad byte missing at the packet's end
  // therefore counts as bad.
  if (n > p->len - p->pos) return PF_EBAD;
  p->pos += n;
  return 0;
}

// One list text: u16 length (0xFFFF empty), the bytes, a pad after odd.
int get_list_text(PfPacket *p, char **text) {
  uint16_t n = 0;
  PF_TRY(pf_get_u16(p, &n));
  int len = n == EMPTY_TEXT ? 0 : n;
  if (len > p->len - p->pos) return PF_EBAD;
  *text = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(len) + 1));
  if (*text == nullptr) return PF_ENOMEM;
  PF_TRY(pf_get_bytes(p, *text, len));
  return (len & 1) != 0 ? skip(p, 1) : 0;
}

int read_list(PfPacket *p, ConnectReply *r) {
  r->subkind = 1;
  r->texts = static_cast<char **>(mem_alloc_zero_quiet(sizeof(char *) * PF_LIST_MAX));
  if (r->texts == nullptr) return PF_ENOMEM;
  // No count is sent, so the texts run until the packet ends; those past PF_LIST_MAX stay unread.
  while (p->pos < p->len && r->count < PF_LIST_MAX) {
    PF_TRY(get_list_text(p, &r->texts[r->count]));
    r->count++;
  }
  return 0;
}

// An error message: the status, one item, then failure.
int read_error(PfPacket *p, ConnectReply *r) {
  uint16_t sqlcode = 0, isam = 0;
  PF_TRY(pf_get_u16(p, &sqlcode));
  PF_TRY(pf_get_u16(p, &isam));
  r->subkind = 2;
  r->sqlcode = static_cast<int16_t>(sqlcode);
  r->isam = static_cast<int16_t>(isam);
  // With both codes 0 there is no error to hand on, so no item is built.
  if (sqlcode == 0 && isam == 0) return PF_EBAD;
  r->items = static_cast<ReplyItem *>(mem_alloc_zero_quiet(sizeof(ReplyItem)));
  if (r->items == nullptr) return PF_ENOMEM;
  ReplyItem &item = r->items[0];
  if (pf_get_u16(p, &item.code) != 0 || pf_get_u16(p, &item.length) != 0) return PF_EBAD;
  // One byte more than the length leaves a NUL after the bytes.
  item.bytes = static_cast<uint8_t *>(mem_alloc_zero_quiet(item.length + 1u));
  if (item.bytes == nullptr) return PF_ENOMEM;
  r->count = 1;
  pf_get_bytes(p, item.bytes, item.length);
  // This is a failure even when all was read: the caller finds the reason in r, as two codes and
  // one item.
  return PF_EBAD;
}

// Done and cost messages are passed over, keeping the warnings, until an end, exit or error
// message settles the result. An exit returns 0 but sets status to 7, so a caller has to look at
// both.
int read_messages(PfPacket *p, ConnectReply *r, int *status) {
  for (;;) {
    uint16_t code = 0;
    PF_TRY(pf_get_u16(p, &code));
    switch (code) {
      case MSG_DONE:
        PF_TRY(pf_get_u16(p, &r->warnings));
        // These 12 bytes match the three 32-bit zeros that pf_sqli_reply_write puts after the
        // warnings.
        PF_TRY(skip(p, 12));
        break;
      case MSG_COST:
        PF_TRY(skip(p, 8));
        break;
      case MSG_EOT:
        return 0;
      case MSG_EXIT:
        *status = REFUSED;
        return 0;
      case MSG_ERROR:
        return read_error(p, r);
      default:
        return PF_EBAD;
    }
  }
}

int put_padded(PfPacket *p, const void *bytes, int n) {
  PF_TRY(pf_put_bytes(p, bytes, n));
  const uint8_t zero = 0;
  return (n & 1) != 0 ? pf_put_bytes(p, &zero, 1) : 0;
}

int write_error(PfPacket *p, const ConnectReply *r) {
  const ReplyItem none = {0, 0, nullptr};
  // A reply without items still sends one: code 0, length 1 and two zero bytes.
  const ReplyItem &item = r->count > 0 ? r->items[0] : none;
  const uint8_t zero[2] = {0, 0};
  PF_TRY(pf_put_u16(p, MSG_ERROR));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(r->sqlcode)));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(r->isam)));
  PF_TRY(pf_put_u16(p, item.code));
  PF_TRY(pf_put_u16(p, item.length + 1u));
  PF_TRY(pf_put_bytes(p, item.bytes, item.length));
  // The length sent counts a closing NUL, and a pad follows when that makes it odd. 4 bytes go as
  // length 5 with NUL and pad, 3 bytes as length 4 with the NUL alone.
  PF_TRY(pf_put_bytes(p, zero, (item.length & 1) == 0 ? 2 : 1));
  return pf_put_u16(p, MSG_EOT);
}

}  // namespace

int pf_sqli_reply_read(const uint8_t *data, int len, int mode, PfMessage *m, int *status) {
  *status = 0;
  m->version = 0;
  m->holder_kind = 2;
  m->reply.subkind = 2;
  // 1.
  if (mode == PF_MODE_NO_DATABASE || (mode == PF_MODE_ANY && len == 0)) return 0;
  PfPacket p = {const_cast<uint8_t *>(data), 0, len};
  // 2. A list, unless the reply is an error message.
  bool error = len >= 2 && data[0] == 0 && data[1] == MSG_ERROR;
  // List texts come with no message code ahead of them, so the mode decides how the bytes are
  // read. Status is 7 even when the whole list reads well.
  if (mode == PF_MODE_LIST && !error) {
    *status = REFUSED;
    return read_list(&p, &m->reply);
  }
  // 3.
  return read_messages(&p, &m->reply, status);
}

int pf_sqli_reply_write(PfPacket *p, int mode, const ConnectReply *r) {
  if (r->subkind == 1) {
    int count = r->count < PF_LIST_MAX ? r->count : PF_LIST_MAX;
    for (int i = 0; i < count; ++i) {
      int n = r->texts[i] != nullptr ? static_cast<int>(std::strlen(r->texts[i])) : 0;
      // The text "abc" goes as 3, its bytes and one zero; an empty or null text goes as 0xFFFF
      // alone.
      PF_TRY(pf_put_u16(p, n == 0 ? static_cast<uint32_t>(EMPTY_TEXT) : static_cast<uint32_t>(n)));
      PF_TRY(put_padded(p, r->texts[i], n));
    }
    return 0;
  }
  if (r->sqlcode != 0) return write_error(p, r);
  // The reader returns before looking at the data in this mode, so nothing is written for it.
  if (mode == PF_MODE_NO_DATABASE) return 0;
  PF_TRY(pf_put_u16(p, MSG_DONE));
  PF_TRY(pf_put_u16(p, r->warnings));
  for (int i = 0; i < 3; ++i) PF_TRY(pf_put_u32(p, 0));
  return pf_put_u16(p, MSG_EOT);
}
