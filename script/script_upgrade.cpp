#include "script/script_upgrade.h"

#include <cstring>
#include <iterator>
#include <string_view>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/name_boundary.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "script/script_window.h"

namespace {

// Old names and their replacements, applied in this order; the last four
// turn the old timed-execution statements into comments that the closing
// mark ends.
struct Rename {
  const char *old_text;  // lower case
  const char *new_text;
};
const Rename renames[] = {
    {"createqueues", "rt:CreateQueues"},
    {"removequeues", "rt:RemoveQueues"},
    {"getrtdata", "rt:GetRtData"},
    {"putrtdata", "rt:PutRtData"},
    {"getshmdata", "rt:GetSHMData"},
    {"putshmdata", "rt:PutSHMData"},
    {"validrtserver", "rt:ValidRtServer"},
    {"ddeget", "rt:DDeget"},
    {"ddeget3", "rt:DDeget3"},
    {"ddeget4", "rt:DDeget4"},
    {"adeconnect", "rt:AdeConnect"},
    {"adedisconnect", "rt:AdeDisconnect"},
    {"aderegisterservice", "rt:AdeRegisterService"},
    {"adeunregisterservice", "rt:AdeUnregisterService"},
    {"aderegistername", "rt:AdeRegisterName"},
    {"adereregistername", "rt:AdeReRegisterName"},
    {"adeunregistername", "rt:AdeUnregisterName"},
    {"adegetitem", "rt:AdeGetItem"},
    {"adeputitem", "rt:AdePutItem"},
    {"rtseterr", "rt:RtSetErr"},
    {"adegetqid", "rt:AdeGetQid"},
    {"ddeput", "rt:DDeput"},
    {"rterrtext", "rt:RtErrText"},
    {"dataqueuesize", "rt:DataQueueSize"},
    {"validadeservice", "rt:ValidAdeService"},
    {"rtfmtprice", "rt:RtFmtPrice"},
    {"rtstats", "rt:RtStats"},
    {"getqid", "rt:GetQid"},
    {"eventqueuesize", "rt:EventQueueSize"},
    {"eventcount", "rt:NOT_SUPPORTED_EventCount"},
    {"makeevent", "POSTEVENTNOW"},
    {"cancelevent", "rt:NOT_SUPPORTED_CancelEvent"},
    {"execute after", "{== execute after"},
    {"execute at", "{== execute at"},
    {"execute every", "{== execute every"},
    {"cancel execute", "{== cancel execute"},
};

// Ends the comments the last renames open.
constexpr char closing_mark[] = "==}\r";
constexpr size_t CLOSING_MARK_LENGTH = sizeof closing_mark - 1;

// A NUL-terminated text in a block of its own.
struct Text {
  char *data;
  size_t length;
  size_t capacity;  // bytes of the block, the NUL included
};

bool text_reserve(Text *t, size_t more) {
  size_t need = t->length + more + 1;
  if (need <= t->capacity) return true;
  size_t capacity = t->capacity * 2 > need ? t->capacity * 2 : need;
  void *grown = mem_realloc(t->data, capacity);
  if (grown == nullptr) return false;
  t->data = static_cast<char *>(grown);
  t->capacity = capacity;
  return true;
}

bool text_append(Text *t, const char *s, size_t n) {
  if (!text_reserve(t, n)) return false;
  std::memcpy(t->data + t->length, s, n);
  t->length += n;
  t->data[t->length] = '\0';
  return true;
}

// The lower-case copy that searches run over.
bool lower_copy(const Text &t, Text *lower) {
  *lower = Text{nullptr, 0, 0};
  if (!text_reserve(lower, t.length)) return false;
  for (size_t i = 0; i <= t.length; i++) {
    lower->data[i] = static_cast<char>(LowerCaseTable[static_cast<unsigned char>(t.data[i])]);
  }
  lower->length = t.length;
  return true;
}

// The edits of one pass: each at a position of the text as it was, in
// increasing order, replacing `removed` bytes by `insert`.
struct Edit {
  size_t at;
  size_t removed;
};

// Rebuilds `t` with every edit found by `next` (which answers false when
// there is none left) applied in one pass. -1 when memory ran out, else
// the number of edits.
template <typename Next>
long rewrite(Text *t, const char *insert, Next next) {
  Text lower;
  if (!lower_copy(*t, &lower)) return -1;
  Text out{nullptr, 0, 0};
  const size_t insert_length = std::strlen(insert);
  size_t copied = 0;
  long edits = 0;
  Edit e{};
  bool ok = text_reserve(&out, t->length);
  while (ok && next(lower, &e)) {
    ok = text_append(&out, t->data + copied, e.at - copied) &&
         text_append(&out, insert, insert_length);
    copied = e.at + e.removed;
    edits++;
  }
  ok = ok && text_append(&out, t->data + copied, t->length - copied);
  mem_free_and_null(&lower.data);
  if (!ok) {
    mem_free_and_null(&out.data);
    return -1;
  }
  if (edits == 0) {
    mem_free_and_null(&out.data);
    return 0;
  }
  mem_free_and_null(&t->data);
  *t = out;
  return edits;
}

// Where `what` next occurs in the text at or after `from`, or npos. Bounded
// by the text's length, so repeated searches stay one pass.
size_t find(const Text &t, std::string_view what, size_t from) {
  return std::string_view(t.data, t.length).find(what, from);
}

bool is_blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// Past blanks and {...} comments (a comment without its end runs to the
// end of the text).
size_t skip_blanks_and_comments(const Text &t, size_t at) {
  for (;;) {
    while (at < t.length && is_blank(t.data[at])) at++;
    if (at >= t.length || t.data[at] != '{') return at;
    const size_t end = find(t, "}", at);
    at = end == std::string_view::npos ? t.length : end + 1;
  }
}

bool is_argument_char(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || c == '.' || c == ':' || c == '_';
}

// Past one argument: a quoted text ("" standing for a quote) or a run of
// letters, digits, ".", ":" and "_".
size_t skip_argument(const Text &t, size_t at) {
  if (at < t.length && t.data[at] == '"') {
    at++;
    while (at < t.length) {
      if (t.data[at] == '"' && !(at + 1 < t.length && t.data[at + 1] == '"')) return at + 1;
      at += t.data[at] == '"' ? 2 : 1;
    }
    return at;
  }
  while (at < t.length && is_argument_char(t.data[at])) at++;
  return at;
}

// The closing mark before the last character of every "execute ...
// command" clause (the clause's arguments joined by "&").
long mark_execute_clauses(Text *t) {
  size_t from = 0;
  return rewrite(t, closing_mark, [&](const Text &lower, Edit *e) {
    const size_t execute = find(lower, "execute", from);
    if (execute == std::string_view::npos) return false;
    const size_t command = find(lower, "command", execute);
    if (command == std::string_view::npos) return false;
    size_t at = command + 7;
    for (;;) {
      at = skip_argument(lower, skip_blanks_and_comments(lower, at));
      at = skip_blanks_and_comments(lower, at);
      if (at >= lower.length || lower.data[at] != '&') break;
      at++;
    }
    *e = Edit{at - 1, 0};
    from = at - 1;
    return true;
  });
}

// The closing mark at the end of every line holding `clause`.
long mark_clause_lines(Text *t, const char *clause) {
  size_t from = 0;
  return rewrite(t, closing_mark, [&](const Text &lower, Edit *e) {
    const size_t found = find(lower, clause, from);
    if (found == std::string_view::npos) return false;
    const size_t end = find(lower, "\r", found);
    const size_t at = end == std::string_view::npos ? lower.length : end;
    *e = Edit{at, 0};
    from = at;
    return true;
  });
}

// Every occurrence of the row's old text that names stand apart from.
long rename_row(Text *t, const Rename &row) {
  const size_t n = std::strlen(row.old_text);
  size_t from = 0;
  return rewrite(t, row.new_text, [&](const Text &lower, Edit *e) {
    for (;;) {
      const size_t at = find(lower, row.old_text, from);
      if (at == std::string_view::npos) return false;
      from = at + n;
      if ((at == 0 || is_name_boundary(lower.data[at - 1])) &&
          is_name_boundary(lower.data[at + n])) {
        *e = Edit{at, n};
        return true;
      }
    }
  });
}

// The kinds of change made to the text, or -1 when memory ran out.
long upgrade_text(Text *t) {
  long count = 0;
  long executes = mark_execute_clauses(t);
  if (executes < 0) return -1;
  long lines = 0;
  for (const char *clause : {"get server", "remove server"}) {
    long marked = mark_clause_lines(t, clause);
    if (marked < 0) return -1;
    lines += marked;
  }
  count += (executes > 0) + (lines > 0);
  for (const Rename &row : renames) {
    long replaced = rename_row(t, row);
    if (replaced < 0) return -1;
    count += replaced > 0;
  }
  return count;
}

}  // namespace

int upgrade_script_text(ScriptObject *script) {
  if (script == nullptr || script->source == nullptr || script->source_length <= 0) return 0;
  Text t{nullptr, 0, 0};
  if (!text_append(&t, script->source, std::strlen(script->source))) return 0;
  const long count = upgrade_text(&t);
  if (count <= 0) {
    mem_free_and_null(&t.data);
    return 0;
  }
  mem_free_and_null(&script->source);
  script->source = t.data;
  script->source_length = static_cast<int32_t>(t.length + 1);
  // Old code's references name their procedures in the old layout.
  if (script->references != nullptr && script->version <= SCRIPT_VERSION_OLD) {
    script_free_link_tables(script);
  }
  script->version = SCRIPT_VERSION_CURRENT;
  script->header_flags &= static_cast<uint16_t>(~SCRIPT_HDR_OLD_CODE);
  script->flags |= SCRIPT_KEEP_FILE;  // compile again from the source
  script_compile_window(script, 0);
  return static_cast<int>(count);
}
