// The SQLI protocol family's connection packets: the request a client
// sends to open a conversation with a database server (text or binary
// form) and the server's reply (binary form, or SQLI messages from peers
// below protocol version 60). Integers on the wire are big-endian; every
// field is written and read one by one, each checked against the room.
#ifndef VORLA_SQLCLIENT_ASSOC_NVCPF_H
#define VORLA_SQLCLIENT_ASSOC_NVCPF_H

#include <cstdint>

struct NvcControl;

enum {
  PF_PACKET_SIZE = 2056,
  PF_OPTION_TEXT = 512,
  PF_LIST_MAX = 120,
  PF_VERSION = 60,  // the protocol version this client offers
  PF_EBAD = -408,
  PF_ENOMEM = -406,
  PF_EARGS = -25563,
  PF_EINTERNAL = -27003,
};

// A packet being written ({position, room}) or read ({position, end}).
struct PfPacket {
  uint8_t *data;
  int pos;
  int len;
};

struct NetNames {
  char prefix[8];
  int32_t version;  // -1 becomes PF_VERSION
  char protocol[8];
  int32_t extra;  // -1 becomes 1
};

struct ConnectParams {
  char service[12];  // "dazizar" from a client
  char *version;
  char *family;  // "sqli"
  uint32_t word1, word2, word3;
  int32_t identity;  // non-zero: user and password follow
  char *user;
  char *password;
  NetNames names;
};

// Open modes and flags of ConnectOptions.
enum {
  PF_MODE_DATABASE = 2,
  PF_MODE_NO_DATABASE = 6,
  PF_MODE_LIST = 7,
  PF_MODE_ANY = 11,
  PF_FLAG_EXCLUSIVE = 0x04,
  PF_FLAG_GROUP_R = 0x10,
  PF_FLAG_N = 0x40,
  PF_FLAG_LOG = 0x80,
  PF_FLAG_BUFFERED = 0x800,
  PF_FLAG_ANSI = 0x1000000,
};

struct ConnectOptions {
  int32_t mode;
  int32_t flags;
  char *server;
  char *database;
  char *path;
  char *log;
  char *g_second;
  char *g_first;
};

struct ReplyItem {
  uint16_t code;
  uint16_t length;
  uint8_t *bytes;
};

// Sub-kind 2 a status (all zero: accepted), 1 a list of texts.
struct ConnectReply {
  int32_t subkind;
  uint8_t status[6];
  int32_t sqlcode;
  int32_t isam;
  uint16_t warnings;
  int32_t count;
  ReplyItem *items;  // status items
  char **texts;      // list texts
};

struct PeerProcess {
  uint32_t word0;
  int32_t pid;
  int32_t word2;
  char *host;
  char *tty;
  char *user;
  uint32_t uid;  // full ids: 16 bits would name another user
  uint32_t gid;
};

struct DataFormat {
  int32_t words[6];  // 16, 16, 16, float code, its copy, 0
};

struct PfEnv {
  int32_t count;
  char **names;
  char **values;
};

// What a binary form carries besides its ConnectParams; null parts are
// not written. `raw` is the kind -1 holder's bytes.
struct PfSections {
  const ConnectOptions *options;  // 'h'
  const ConnectReply *reply;      // 'f' or 'g'
  const uint8_t *raw;             // 'i'
  int32_t raw_len;
  const PfEnv *env;         // 'j'
  const PeerProcess *peer;  // 'k' and 't'
};

// A decoded packet; every text and array is owned (pf_message_free).
struct PfMessage {
  int32_t version;  // of the 'e' part
  DataFormat format;
  ConnectParams params;
  int32_t holder_kind;  // 1 options, 2 reply, -1 raw, 0 none
  ConnectOptions options;
  ConnectReply reply;
  uint8_t *raw;
  int32_t raw_len;
  PfEnv env;
  int32_t has_peer;
  PeerProcess peer;
};
void pf_message_free(PfMessage *message);

// Wire fields: 0, or PF_EBAD when the field does not fit or the data ends.
int pf_put_u16(PfPacket *p, uint32_t v);
int pf_put_u32(PfPacket *p, uint32_t v);
int pf_put_bytes(PfPacket *p, const void *bytes, int n);
// A string: u16 length counting the NUL, the bytes and the NUL; none: 0.
int pf_put_string(PfPacket *p, const char *s);
int pf_get_u16(PfPacket *p, uint16_t *v);
int pf_get_u32(PfPacket *p, uint32_t *v);
int pf_get_bytes(PfPacket *p, void *bytes, int n);
// A new text, or null for a missing string (length 0 or top bit set).
int pf_get_string(PfPacket *p, char **s);
int pf_put_tag(PfPacket *p, char tag);

// The client's base-64 variant: 3 bytes to 4 characters, no padding.
int cli_base64_encode(const uint8_t *in, int n, char *out);
int cli_base64_decode(const char *in, int n, uint8_t *out);

// 1 when the text form cannot carry the values.
int pf_needs_binary(const ConnectParams *params, const PfEnv *env);
// The option word(s) of a request into `out` (PF_OPTION_TEXT): 0 or
// PF_EARGS for an unknown mode, PF_EBAD when too long.
int pf_option_text(const ConnectOptions *options, char *out);
// The text form into `packet` (PF_PACKET_SIZE): its length with the NUL,
// or a negative error.
int pf_text_request(const ConnectParams *params, const ConnectOptions *options, const PfEnv *env,
                    const PeerProcess *peer, char *packet);
// The request packet in the form it needs: its length, *form set to
// PF_FORM_TEXT or PF_FORM_BINARY; or a negative error.
enum { PF_FORM_TEXT = 0x100, PF_FORM_BINARY = 0x200 };
int pf_request_packet(const ConnectParams *params, const ConnectOptions *options, const PfEnv *env,
                      const PeerProcess *peer, uint8_t *packet, int *form);
// The binary tail of the text form, encoded: its length, or PF_EBAD.
int pf_tail_encode(const ConnectParams *params, const ConnectOptions *options,
                   const PeerProcess *peer, char *out, int room);
// A tail back into `message`: 0 or PF_EBAD (the 'm' kind, or the binary
// form from its 'e' part on).
int pf_tail_decode(const char *text, int n, PfMessage *message);

// The binary form: 0x00 'd', the 'e' and 'l' parts, sections, end mark.
int pf_binary_encode(PfPacket *p, int32_t version, const ConnectParams *params,
                     const PfSections *sections);
// Reads a packet that starts with 0x00 'd': 0 or PF_EBAD.
int pf_binary_decode(const uint8_t *data, int len, PfMessage *message);
// The same from the 'e' part on.
int pf_binary_body_decode(PfPacket *p, PfMessage *message);
int pf_sections_encode(PfPacket *p, const PfSections *sections);
int pf_sections_decode(PfPacket *p, PfMessage *message);

// Replies of peers below version 60, as SQLI messages. The reader sets
// *status to 0 accepted, 7 refused or closed; the result is 0 or PF_EBAD
// (an error reply: the server's sqlcode in message->reply).
int pf_sqli_reply_read(const uint8_t *data, int len, int mode, PfMessage *message, int *status);
// The server side: the reply's SQLI form into `p`.
int pf_sqli_reply_write(PfPacket *p, int mode, const ConnectReply *reply);

// The server's side. A request packet (binary, or the text form with its
// words, settings and tail) into `message`: 0, PF_EBAD or PF_ENOMEM.
int pf_request_decode(const uint8_t *packet, int len, PfMessage *message);
// What a reply carries: the agreed version (60 and above: the binary form
// with the server's params; below: SQLI messages by the request's mode).
enum { PF_EREPLY_KIND = -25569 };
struct PfReplyRequest {
  int32_t version;
  int32_t mode;
  const ConnectParams *params;
  const ConnectReply *reply;
  const PeerProcess *peer;  // or null
};
// The reply into `packet` (PF_PACKET_SIZE): its length, or a negative
// error; *kind is the old peers' prefix kind (1 an accepted status, 2 the
// rest), 0 for the binary form.
int pf_reply_packet(const PfReplyRequest *request, uint8_t *packet, int *kind);

// The protocol family's record of one association.
enum {
  PF_STATE_LISTENING = 1,
  PF_STATE_CONNECTING = 10,
  PF_STATE_ACCEPTING = 15,
  PF_STATE_RECEIVED = 17,  // a server's request read, its reply not yet sent
  PF_STATE_OPEN = 20,
  PF_STATE_CLOSING = 50,
  PF_STATE_EXPORTED = 60,
  PF_STATE_FAILED = 100,
};
struct PfState {
  int32_t state;
  int32_t version;  // the peer's; -1 on a direct connection
  int32_t mode;
  NetNames names;   // the association's, in force since the connect or listen
  PfMessage reply;  // the peer's packet: a client's reply, a server's request
};

// Opens the association of the control block to the server entry and
// exchanges the connection packets. The caller's params and options are
// completed for the time of the connect and restored afterwards.
struct PfConnectRequest {
  ConnectParams *params;
  ConnectOptions *options;
  const PfEnv *env;
  const PeerProcess *peer;
  const struct ServerEntry *entry;
};
int pf_connect(NvcControl *control, PfState *pf, const PfConnectRequest *request);
// The same over the connection `share` uses (the multiplex base), when it
// has a free sub-connection; otherwise over a new one.
int pf_connect_shared(NvcControl *control, PfState *pf, const PfConnectRequest *request,
                      struct NvcAssoc *share);
// Release (type 9) or abort (type 10) of the association.
int pf_release(NvcControl *control, PfState *pf, int type);
// The association's data once it is open: a send of the descriptor
// (`has_buffer` -1), a receive into *buffer, the interrupt, and the
// information items, answered where `answer` points (item 2 the
// NetNames' address; 258 nothing; others the session layer's).
int pf_send(NvcControl *control, PfState *pf, int has_buffer, struct rscbufctl *buffer);
int pf_receive(NvcControl *control, PfState *pf, int16_t *has_buffer, struct rscbufctl **buffer);
int pf_interrupt(NvcControl *control, PfState *pf);
int pf_info(NvcControl *control, PfState *pf, int item, void *answer);

// Hand-offs to another process of this program (NvcPack): 60 bytes, then
// the session layer's (or a direct connection's driver's) part. Export
// leaves the state 60; import restores the saved state, or 100.
struct NvcPack;
int pf_export(NvcControl *control, PfState *pf, NvcPack *pack);
int pf_import(NvcControl *control, PfState *pf, NvcPack *pack);

// The server's side (nvcpf_server.cpp). Listens on the entry's address,
// `names` completed from it (defaults 60 and 1); option bits other than
// 0x10 fail with -25557.
int pf_listen(NvcControl *control, PfState *pf, const struct ServerEntry *entry, NetNames *names,
              int options);
// Closes the listener's transport: it accepts nothing more.
int pf_stop_listening(NvcControl *control, PfState *pf);
// Accepts the next connection of the control block's listener as
// `accepted` and decodes its request into the accepted record's PfState
// (`reply`), the peer's host from the transport's address record.
int pf_accept(NvcControl *control, const PfState *listener, const struct ServerEntry *entry,
              struct NvcAssoc *accepted);
// Answers the request: a `reply_code` other than 0 refuses it, except
// 7 after a list (mode 7), which ends the connection 3 seconds later.
struct PfConfirmRequest {
  int32_t reply_code;
  int32_t version;  // agreed
  const ConnectParams *params;
  const ConnectReply *reply;
  const PeerProcess *peer;  // or null
};
int pf_confirm(NvcControl *control, PfState *pf, const PfConfirmRequest *request);

#endif
