// The text form of a connection request: a command line of words, the
// client's name=value settings, and a base-64 tail after " :".
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "sqlclient/assoc/nvcpf_impl.h"

namespace {

// Builds a connection request as plain words where it can, and reads back the encoded tail that
// carries what the words leave out. pf_request_packet picks the form: text for two known services
// when pf_needs_binary finds nothing that would upset the splitting into words, binary otherwise.
// pf_text_request joins the option words, the settings and the output of pf_tail_encode in one
// packet buffer. pf_tail_decode takes that tail, or one in the binary form, and fills a PfMessage.
enum { TAIL_BYTES = 1024 };

const char *text_or_empty(const char *s) { return s != nullptr ? s : ""; }

bool has_blank(const char *s) { return s != nullptr && std::strchr(s, ' ') != nullptr; }

// Appends to a text of `size` bytes: 0, or PF_EBAD when it does not fit.
int append(char *out, int size, const char *a, const char *b = "", const char *c = "") {
  // Appending starts at the present NUL, and on overflow the text is cut back to it, so no half
  // word stays behind. With 4 bytes left, three characters fit and four do not.
  size_t used = std::strlen(out);
  int n = std::snprintf(out + used, static_cast<size_t>(size) - used, "%s%s%s", a, b, c);
  if (n < 0 || static_cast<size_t>(n) >= static_cast<size_t>(size) - used) {
    out[used] = '\0';
    return PF_EBAD;
  }
  return 0;
}

// The log words of modes 3 and 4: "-a" or "-l" (or, for mode 4, "-n").
const char *log_word(int flags, bool with_n) {
  // ANSI wins over log when both flags are set, and " -n" is used only when neither is.
  if ((flags & PF_FLAG_ANSI) != 0) return " -a";
  if ((flags & PF_FLAG_LOG) != 0) return " -l";
  return with_n && (flags & PF_FLAG_N) != 0 ? " -n" : "";
}

int mode_words(const ConnectOptions *o, char *out) {
  const char *db = text_or_empty(o->database);
  const char *path = text_or_empty(o->path);
  const char *log = text_or_empty(o->log);
  switch (o->mode) {
    case 1: {
      // The first of the three flags that is set wins, and the log name follows its word without a
      // blank. Database stock, no path, the log flag and log /tmp/x give "-cstock - -l/tmp/x".
      // With no flag set the log name is left out.
      const char *word = (o->flags & PF_FLAG_BUFFERED) != 0 ? " -b"
                         : (o->flags & PF_FLAG_ANSI) != 0   ? " -a"
                         : (o->flags & PF_FLAG_LOG) != 0    ? " -l"
                                                            : nullptr;
      PF_TRY(append(out, PF_OPTION_TEXT, "-c", db, path[0] != '\0' ? " " : " -"));
      PF_TRY(append(out, PF_OPTION_TEXT, path));
      return word != nullptr ? append(out, PF_OPTION_TEXT, word, log) : 0;
    }
    case 2:
      return append(out, PF_OPTION_TEXT, "-d", db, (o->flags & PF_FLAG_EXCLUSIVE) ? " -e" : "");
    case 3: {
      const char *word = log_word(o->flags, false);
      PF_TRY(append(out, PF_OPTION_TEXT, "-s", db, " -"));
      // Without a log word the log name is dropped too, since nothing would introduce it.
      return append(out, PF_OPTION_TEXT, word, word[0] != '\0' ? log : "");
    }
    case 4:
      return append(out, PF_OPTION_TEXT, "-n", db, log_word(o->flags, true));
    case 5:
      return append(out, PF_OPTION_TEXT, "-r", db);
    case 6:
      return append(out, PF_OPTION_TEXT, "-p");
    case 7:
      return append(out, PF_OPTION_TEXT, "-l", path);
    case 10:
      return append(out, PF_OPTION_TEXT, "-x");
    case 11:
      return append(out, PF_OPTION_TEXT, db[0] != '\0' ? "-d" : "-p", db);
    default:
      return PF_EARGS;
  }
}

int put_tail_fields(PfPacket *p, const ConnectParams *c, const ConnectOptions *o,
                    const PeerProcess *peer) {
  char service[12];
  // Copied so that the last byte can be forced to NUL without touching the caller's parameters;
  // the field takes 12 bytes whatever the name's length.
  std::memcpy(service, c->service, sizeof service);
  service[11] = '\0';
  PF_TRY(pf_put_tag(p, 'm'));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(c->names.version)));
  PF_TRY(pf_put_names(p, &c->names));
  for (uint32_t word : {c->word1, c->word2, c->word3}) PF_TRY(pf_put_u32(p, word));
  PF_TRY(pf_put_bytes(p, service, sizeof service));
  PF_TRY(pf_put_string(p, c->family));
  PF_TRY(pf_put_u16(p, static_cast<uint32_t>(o->mode)));
  PF_TRY(pf_put_u32(p, static_cast<uint32_t>(o->flags)));
  PF_TRY(pf_put_string(p, o->server));
  // Only the peer goes in as a section. The environment travels as plain settings, and the mode,
  // flags and server are written above.
  PfSections sections = {};
  sections.peer = peer;
  return pf_sections_encode(p, &sections);
}

int get_tail_fields(PfPacket *p, PfMessage *m) {
  ConnectParams *c = &m->params;
  uint32_t version = 0, flags = 0;
  uint16_t mode = 0;
  PF_TRY(pf_get_u32(p, &version));
  PF_TRY(pf_get_names(p, &c->names));
  for (uint32_t *word : {&c->word1, &c->word2, &c->word3}) PF_TRY(pf_get_u32(p, word));
  PF_TRY(pf_get_bytes(p, c->service, sizeof c->service));
  c->service[11] = '\0';
  PF_TRY(pf_get_string(p, &c->family));
  PF_TRY(pf_get_u16(p, &mode));
  PF_TRY(pf_get_u32(p, &flags));
  m->version = static_cast<int32_t>(version);
  m->options.mode = mode;
  m->options.flags = static_cast<int32_t>(flags);
  PF_TRY(pf_get_string(p, &m->options.server));
  return pf_sections_decode(p, m);
}

}  // namespace

// A blank would split a word of the command line, and '=' would blur the border between a
// setting's name and its value. Null texts and a null environment ask for nothing special.
int pf_needs_binary(const ConnectParams *params, const PfEnv *env) {
  if (has_blank(params->user) || has_blank(params->password)) return 1;
  for (int i = 0; env != nullptr && i < env->count; ++i) {
    for (const char *s : {env->names[i], env->values[i]}) {
      if (has_blank(s) || (s != nullptr && std::strchr(s, '=') != nullptr)) return 1;
    }
  }
  return 0;
}

int pf_option_text(const ConnectOptions *options, char *out) {
  out[0] = '\0';
  PF_TRY(mode_words(options, out));
  const char *g_first = text_or_empty(options->g_first);
  const char *g_second = text_or_empty(options->g_second);
  // g_second counts only behind g_first: "a" and "b" give " -g a b", or " -gr a b" with
  // PF_FLAG_GROUP_R, while g_second alone is dropped.
  if (g_first[0] != '\0') {
    PF_TRY(append(out, PF_OPTION_TEXT, (options->flags & PF_FLAG_GROUP_R) ? " -gr " : " -g ",
                  g_first));
    if (g_second[0] != '\0') PF_TRY(append(out, PF_OPTION_TEXT, " ", g_second));
  }
  return 0;
}

int pf_tail_encode(const ConnectParams *params, const ConnectOptions *options,
                   const PeerProcess *peer, char *out, int room) {
  uint8_t bytes[TAIL_BYTES];
  PfPacket p = {bytes, 0, TAIL_BYTES};
  PF_TRY(put_tail_fields(&p, params, options, peer));
  // Base-64 turns each started group of 3 bytes into 4 characters, so 100 bytes need 136. The room
  // is checked before out is written.
  if ((p.pos + 2) / 3 * 4 > room) return PF_EBAD;
  return cli_base64_encode(bytes, p.pos, out);
}

int pf_tail_decode(const char *text, int n, PfMessage *m) {
  uint8_t bytes[PF_PACKET_SIZE];
  // The decoded size is tested before decoding starts: 8 characters count as 6 bytes.
  if (n < 0 || n / 4 * 3 > static_cast<int>(sizeof bytes)) return PF_EBAD;
  PfPacket p = {bytes, 0, cli_base64_decode(text, n, bytes)};
  uint16_t kind = 0;
  PF_TRY(pf_get_u16(&p, &kind));
  if (kind == 'm') return get_tail_fields(&p, m);
  if (kind != 'e') return PF_EBAD;
  // A tail in the binary form: 'e' part, 'l' part, sections.
  p.pos = 0;
  // Reading starts again at the 'e' tag. Any failure here becomes PF_EBAD, lack of memory
  // included, while the 'm' form passes its own code on.
  return pf_binary_body_decode(&p, m) == 0 ? 0 : PF_EBAD;
}

int pf_text_request(const ConnectParams *params, const ConnectOptions *options, const PfEnv *env,
                    const PeerProcess *peer, char *packet) {
  // 1. The option words.
  char option[PF_OPTION_TEXT];
  PF_TRY(pf_option_text(options, option));
  // 2. The command line.
  packet[0] = '\0';
  const char *password = params->password;
  // With no password both of its parts are empty, so two blanks stand between user and version.
  if (append(packet, PF_PACKET_SIZE, text_or_empty(params->service), " ",
             text_or_empty(params->user)) != 0 ||
      append(packet, PF_PACKET_SIZE, " ", password != nullptr ? "-p" : "",
             text_or_empty(password)) != 0 ||
      append(packet, PF_PACKET_SIZE, " ", text_or_empty(params->version), " ") != 0 ||
      append(packet, PF_PACKET_SIZE, option, " -fIEEEI") != 0)
    return PF_EBAD;
  // 3. The settings, while they fit.
  for (int i = 0; env != nullptr && i < env->count; ++i) {
    // A setting that does not fit fails the whole request, with PF_ENOMEM where the command line
    // gives PF_EBAD.
    if (append(packet, PF_PACKET_SIZE, " ", env->names[i], "=") != 0 ||
        append(packet, PF_PACKET_SIZE, text_or_empty(env->values[i])) != 0)
      return PF_ENOMEM;
  }
  // 4. The tail and a NUL.
  PF_TRY(append(packet, PF_PACKET_SIZE, " :"));
  int used = static_cast<int>(std::strlen(packet));
  // One byte is held back for the NUL: with 100 used and 136 written, it goes to index 236 and 237
  // is returned.
  int n = pf_tail_encode(params, options, peer, packet + used, PF_PACKET_SIZE - used - 1);
  if (n < 0) return n;
  packet[used + n] = '\0';
  return used + n + 1;
}

int pf_request_packet(const ConnectParams *params, const ConnectOptions *options, const PfEnv *env,
                      const PeerProcess *peer, uint8_t *packet, int *form) {
  bool known =
      std::strcmp(params->service, "dazizar") == 0 || std::strcmp(params->service, "srvtlmx") == 0;
  if (known && pf_needs_binary(params, env) == 0) {
    *form = PF_FORM_TEXT;
    return pf_text_request(params, options, env, peer, reinterpret_cast<char *>(packet));
  }
  *form = PF_FORM_BINARY;
  PfPacket p = {packet, 0, PF_PACKET_SIZE};
  // Options, environment and peer all go as sections here, so their texts may hold blanks and '='.
  PfSections sections = {};
  sections.options = options;
  sections.env = env;
  sections.peer = peer;
  PF_TRY(pf_binary_encode(&p, params->names.version, params, &sections));
  return p.pos;
}
