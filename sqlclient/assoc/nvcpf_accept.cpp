// The server's side of the connection packets: a request read back from
// its text or binary form, and the reply built in the form the peer's
// version needs.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/nvcpf_impl.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

enum { MAX_WORDS = 256 };

// The command line cut into words at blanks and newlines, in place.
int split_words(char *text, char **words) {
  int count = 0;
  for (char *p = text; *p != '\0';) {
    while (*p == ' ' || *p == '\n') *p++ = '\0';
    if (*p == '\0') break;
    if (count == MAX_WORDS) return -1;
    words[count++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\n') ++p;
  }
  return count;
}

int set_text(char **field, const char *text) {
  mem_free_and_null(field);
  *field = cli_text_copy(text);
  return *field != nullptr ? 0 : PF_ENOMEM;
}

// The word after the option for 'c' and 's': the path bits.
void path_word(const char *word, ConnectOptions *o, int *used) {
  if (word == nullptr || word[0] == ':' || std::strchr(word, '=') != nullptr) {
    o->flags |= 0x03;
    return;
  }
  *used = 1;
  if (std::strcmp(word, "-") == 0) {
    o->flags |= 0x01;
  } else if (std::strchr(word, '/') != nullptr) {
    o->flags |= 0x02;
  } else {
    set_text(&o->path, word);
    o->flags |= 0x01;
  }
}

// "-a" or "-l" with or without a log name, or "-b", after a 'c' option.
int create_log_word(const char *word, ConnectOptions *o) {
  if (word == nullptr || word[0] != '-' || word[1] == '\0' ||
      std::strchr("alb", word[1]) == nullptr)
    return 0;
  if (word[1] == 'b') {
    o->flags = (o->flags & ~0x02) | PF_FLAG_BUFFERED | 0x01;
    return 1;
  }
  o->flags |= word[1] == 'l' ? PF_FLAG_LOG : PF_FLAG_ANSI;
  if (word[2] != '\0') {
    o->flags = (o->flags & ~0x01) | 0x02;
    PF_TRY(set_text(&o->log, word + 2));
  } else if (word[1] == 'l' && o->log != nullptr) {
    mem_free_and_null(&o->log);
  } else {
    o->flags = (o->flags & ~0x02) | 0x01;
  }
  return 1;
}

bool is_word(const char *const *words, int i, int count, const char *text) {
  return i < count && std::strcmp(words[i], text) == 0;
}

// The option word and the words that belong to it: the count of words
// used after the option, or a negative error.
int option_words(char **words, int at, int count, ConnectOptions *o) {
  const char *word = words[at];
  if (word[0] != '-' || word[1] == '\0') return PF_EBAD;
  const char *rest = word + 2;
  // Letters that take nothing after their word: the rest of the word is
  // the database (1), the path (2) or nothing (0).
  struct Simple {
    char letter;
    int mode, field;
  };
  static const Simple kSimple[] = {{'r', 5, 1}, {'p', 6, 0}, {'l', 7, 2},
                                   {'t', 8, 0}, {'V', 9, 0}, {'X', 11, 1}};
  for (const Simple &simple : kSimple) {
    if (word[1] != simple.letter) continue;
    o->mode = simple.mode;
    if (simple.field == 0) return 0;
    return set_text(simple.field == 1 ? &o->database : &o->path, rest);
  }
  int used = 0;
  const char *next = at + 1 < count ? words[at + 1] : nullptr;
  switch (word[1]) {
    case 'c':
      o->mode = 1;
      path_word(next, o, &used);
      if (at + 1 + used < count) {
        int log = create_log_word(words[at + 1 + used], o);
        if (log < 0) return log;
        used += log;
      }
      break;
    case 'd':
      o->mode = 2;
      if (is_word(words, at + 1, count, "-e")) {
        o->flags |= PF_FLAG_EXCLUSIVE;
        used = 1;
      }
      break;
    case 's':
      if (count < 6) return PF_EBAD;
      o->mode = 3;
      path_word(next, o, &used);
      o->flags = (o->flags & ~0x01) | 0x02;
      if (at + 1 + used < count && words[at + 1 + used][0] == '-' &&
          (words[at + 1 + used][1] == 'a' || words[at + 1 + used][1] == 'l')) {
        const char *log = words[at + 1 + used];
        o->flags |= log[1] == 'a' ? PF_FLAG_ANSI : PF_FLAG_LOG;
        PF_TRY(set_text(&o->log, log + 2));
        used++;
      }
      break;
    case 'n':
      o->mode = 4;
      if (is_word(words, at + 1, count, "-a") || is_word(words, at + 1, count, "-l") ||
          is_word(words, at + 1, count, "-n")) {
        char letter = words[at + 1][1];
        o->flags |= letter == 'a' ? PF_FLAG_ANSI : letter == 'l' ? PF_FLAG_LOG : PF_FLAG_N;
        used = 1;
      }
      break;
    default:
      return PF_EBAD;
  }
  PF_TRY(set_text(&o->database, rest));
  return used;
}

// "-g" or "-gr" and the one or two group words after it.
int group_words(char **words, int at, int count, ConnectOptions *o) {
  if (!is_word(words, at, count, "-g") && !is_word(words, at, count, "-gr")) return 0;
  if (words[at][2] == 'r') o->flags |= PF_FLAG_GROUP_R;
  int used = 1;
  auto plain = [&](int i) {
    return i < count && words[i][0] != '-' && words[i][0] != ':' &&
           std::strchr(words[i], '=') == nullptr;
  };
  if (plain(at + 1)) {
    PF_TRY(set_text(&o->g_first, words[at + 1]));
    used++;
    if (plain(at + 2)) {
      PF_TRY(set_text(&o->g_second, words[at + 2]));
      used++;
    }
  }
  return used;
}

int add_env(PfEnv *env, const char *word, int room) {
  if (env->names == nullptr) {
    env->names =
        static_cast<char **>(mem_alloc_zero_quiet(sizeof(char *) * static_cast<size_t>(room)));
    env->values =
        static_cast<char **>(mem_alloc_zero_quiet(sizeof(char *) * static_cast<size_t>(room)));
    if (env->names == nullptr || env->values == nullptr) return PF_ENOMEM;
  }
  const char *equals = std::strchr(word, '=');
  char *name = cli_text_copy(word);
  if (name == nullptr) return PF_ENOMEM;
  name[equals - word] = '\0';
  env->names[env->count] = name;
  env->count++;
  return set_text(&env->values[env->count - 1], equals + 1);
}

// Without a tail the request is an old client's.
void old_client_defaults(PfMessage *m) {
  std::strcpy(m->params.service, "dazizar");
  m->version = 0;
  m->params.names = {};
  m->params.names.version = 50;
  m->params.names.extra = 1;
  m->has_peer = 0;
}

// The words after the user: version, options, settings, "-f", the tail.
int text_words(char **words, int count, int at, PfMessage *m) {
  if (at < count) PF_TRY(set_text(&m->params.version, words[at++]));
  if (at < count) {
    int used = option_words(words, at, count, &m->options);
    if (used < 0) return used;
    at += 1 + used;
    m->holder_kind = 1;
  }
  pf_set_format(&m->format, nullptr);
  const char *tail = nullptr;
  for (int i = at; i < count; ++i) {
    int group = group_words(words, i, count, &m->options);
    if (group < 0) return group;
    if (group > 0) {
      i += group - 1;
    } else if (words[i][0] == ':') {
      tail = words[i] + 1;
    } else if (words[i][0] == '-' && words[i][1] == 'f') {
      pf_set_format(&m->format, words[i] + 2);
    } else if (words[i][0] != '-' && std::strchr(words[i], '=') != nullptr) {
      PF_TRY(add_env(&m->env, words[i], count));
    }
  }
  if (tail == nullptr) {
    old_client_defaults(m);
    return 0;
  }
  // The tail's own mode and flags stand beside those of the words.
  ConnectOptions words_options = m->options;
  int code = pf_tail_decode(tail, static_cast<int>(std::strlen(tail)), m);
  m->options.mode = words_options.mode;
  m->options.flags = words_options.flags;
  return code;
}

int decode_text(const uint8_t *packet, int len, PfMessage *m) {
  if (len < 1 || packet[len - 1] != '\0') return PF_EBAD;
  char *text = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(len)));
  char **words = static_cast<char **>(mem_alloc_zero_quiet(sizeof(char *) * MAX_WORDS));
  int code = PF_ENOMEM;
  if (text != nullptr && words != nullptr) {
    std::memcpy(text, packet, static_cast<size_t>(len));
    int count = split_words(text, words);
    code = PF_EBAD;
    if (count >= 2) {
      std::strncpy(m->params.service, words[0], sizeof m->params.service - 1);
      code = set_text(&m->params.user, words[1]);
      int at = 2;
      if (code == 0 && at < count && words[at][0] == '-' && words[at][1] == 'p' && count > 3) {
        code = set_text(&m->params.password, words[at] + 2);
        m->params.identity = 1;
        at++;
      }
      if (code == 0) code = text_words(words, count, at, m);
    }
  }
  mem_free_and_null(&text);
  mem_free_and_null(&words);
  return code;
}

}  // namespace

int pf_request_decode(const uint8_t *packet, int len, PfMessage *m) {
  pf_message_free(m);
  int code = PF_EBAD;
  if (len >= 4 && packet[0] == 0 && packet[1] == 'd' && packet[2] == 0 && packet[3] == 'e')
    code = pf_binary_decode(packet, len, m);
  else if (len >= 1 && packet[0] >= 'a' && packet[0] <= 'z')
    code = decode_text(packet, len, m);
  if (code != 0) pf_message_free(m);
  return code;
}

int pf_reply_packet(const PfReplyRequest *r, uint8_t *packet, int *kind) {
  PfPacket p = {packet, 0, PF_PACKET_SIZE};
  *kind = 0;
  if (r->version >= PF_VERSION) {
    PfSections sections = {};
    sections.reply = r->reply;
    sections.peer = r->peer;
    PF_TRY(pf_binary_encode(&p, r->version, r->params, &sections));
    return p.pos;
  }
  if (r->reply->subkind != 2 && r->reply->subkind != 1) return PF_EREPLY_KIND;
  // Old peers: the session layer's prefix tells an accepted status
  // (kind 1) from the rest (kind 2).
  bool status = r->reply->subkind == 2 && r->mode != PF_MODE_NO_DATABASE && r->mode != PF_MODE_LIST;
  *kind = status ? 1 : 2;
  PF_TRY(pf_sqli_reply_write(&p, r->mode, r->reply));
  return p.pos;
}
