// Find and replace in a text box. The search runs over a gap buffer kept
// at the search position, so that replacing every match of a large text
// moves each character a bounded number of times instead of moving the
// rest of the text per replacement. A text in one style takes the result
// as one edit; a text with several styles is edited per replacement, so
// its style runs move as each edit moves them.
#include "objects/text_find.h"

#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "objects/text_caret.h"
#include "objects/text_commands_impl.h"
#include "objects/text_layout.h"
#include "objects/textbox_draw.h"

namespace {

constexpr TextRedraw HOOK = text_commands_note_redraw;

// The search defaults kept in text_state_flags.
enum : uint16_t {
  SEARCH_WRAP = 0x1000,
  SEARCH_BACKWARD = 0x2000,
  SEARCH_CASE = 0x4000,
  SEARCH_WORDS = 0x8000,
};

// The defaults overridden letter by letter; read from the last letter to
// the first, so that of two letters for one option the earlier wins.
uint16_t search_options(const LenString *letters) {
  uint16_t options =
      text_state_flags & (SEARCH_WRAP | SEARCH_BACKWARD | SEARCH_CASE | SEARCH_WORDS);
  for (int i = letters != nullptr ? letters[0] : 0; i >= 1; i--) {
    const unsigned char c = letters[i];
    const bool on = UpperCaseTable[c] == c;
    uint16_t bit = 0;
    switch (UpperCaseTable[c]) {
      case 'A':
        bit = SEARCH_WRAP;
        break;
      case 'B':
        bit = SEARCH_BACKWARD;
        break;
      case 'F':
        bit = SEARCH_BACKWARD;
        break;
      case 'C':
        bit = SEARCH_CASE;
        break;
      case 'W':
        bit = SEARCH_WORDS;
        break;
      default:
        continue;
    }
    const bool set = UpperCaseTable[c] == 'F' ? !on : on;
    options = static_cast<uint16_t>(set ? options | bit : options & ~bit);
  }
  return options;
}

// The text as a gap buffer: [0, front) and [back, capacity) of `chars`.
struct GapText {
  char *chars;
  int32_t capacity;
  int32_t front;
  int32_t back;
};

int32_t gap_length(const GapText &g) { return g.front + g.capacity - g.back; }

unsigned char gap_at(const GapText &g, int32_t i) {
  return static_cast<unsigned char>(i < g.front ? g.chars[i] : g.chars[g.back + i - g.front]);
}

int gap_init(GapText *g, const char *chars, int32_t length) {
  g->capacity = length + length / 2 + 256;
  g->chars = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(g->capacity)));
  if (g->chars == nullptr) return 0;
  g->front = 0;
  g->back = g->capacity - length;
  std::memcpy(g->chars + g->back, chars, static_cast<size_t>(length));
  return 1;
}

void gap_move(GapText *g, int32_t to) {
  if (to < g->front) {
    const int32_t k = g->front - to;
    std::memmove(g->chars + g->back - k, g->chars + to, static_cast<size_t>(k));
    g->front = to;
    g->back -= k;
  } else if (to > g->front) {
    const int32_t k = to - g->front;
    std::memmove(g->chars + g->front, g->chars + g->back, static_cast<size_t>(k));
    g->front = to;
    g->back += k;
  }
}

// Replaces [p, p + n) by `r`; the gap ends up after the replacement.
int gap_replace(GapText *g, int32_t p, int32_t n, const char *r, int32_t m) {
  gap_move(g, p + n);
  g->front -= n;
  if (g->back - g->front < m) {
    const int32_t after = g->capacity - g->back;
    const int32_t grown = g->capacity + g->capacity / 2 + m;
    if (!mem_resize(&g->chars, static_cast<size_t>(g->capacity), static_cast<size_t>(grown))) {
      g->front += n;
      return 0;
    }
    std::memmove(g->chars + grown - after, g->chars + g->back, static_cast<size_t>(after));
    g->back = grown - after;
    g->capacity = grown;
  }
  std::memcpy(g->chars + g->front, r, static_cast<size_t>(m));
  g->front += m;
  return 1;
}

// Whether the character at `i` continues a word for the whole-word test
// (the word scanner started on letters, digits and operators).
bool continues_word(const GapText &g, int32_t i) {
  const char one[2] = {static_cast<char>(gap_at(g, i)), 0};
  int state = 12;
  return text_word_step(one, 0, &state) == 0;
}

struct Search {
  TextEditState *text;
  GapText g;
  const unsigned char *s;  // the search text
  int32_t n;
  const char *r;  // the replacement, its line ends made CR
  int32_t m;
  uint16_t options;
  bool per_edit;       // several styles: each replacement edits the text
  int32_t first_edit;  // where the first changed character lies
  int32_t kept_tail;   // characters at the end no replacement touched
  int32_t replaced;    // replacements made
};

bool matches_at(const Search &k, int32_t p) {
  const GapText &g = k.g;
  if (k.options & SEARCH_WORDS) {
    if (p > 0 && continues_word(g, p - 1)) return false;
    if (p + k.n < gap_length(g) && continues_word(g, p + k.n)) return false;
  }
  for (int32_t i = 0; i < k.n; i++) {
    const unsigned char a = gap_at(g, p + i), b = k.s[i];
    if (a != b && ((k.options & SEARCH_CASE) || UpperCaseTable[a] != UpperCaseTable[b])) {
      return false;
    }
  }
  return true;
}

// One replacement at p; false when it fails (out of memory, past the
// text's maximum length or its line limit).
bool replace_at(Search *k, int32_t p) {
  TextEditState *text = k->text;
  const int32_t length = gap_length(k->g);
  if (text->max_length != 0 && int64_t{length} - k->n + k->m > text->max_length) return false;
  if (!gap_replace(&k->g, p, k->n, k->r, k->m)) return false;
  if (k->per_edit && !text_replace_range(text, p, p + k->n, k->r, k->m, 1, nullptr)) return false;
  k->first_edit = k->replaced == 0 ? p : std::min(k->first_edit, p);
  k->kept_tail = k->replaced == 0 ? length - p - k->n : std::min(k->kept_tail, length - p - k->n);
  k->replaced++;
  return true;
}

// Gives a one-style text the replaced characters as one edit.
bool apply_replacements(Search *k) {
  if (k->per_edit || k->replaced == 0) return true;
  TextEditState *text = k->text;
  const int32_t length = gap_length(k->g);
  gap_move(&k->g, length);
  const int32_t old_end = text->length - k->kept_tail, new_end = length - k->kept_tail;
  return text_replace_range(text, k->first_edit, old_end, k->g.chars + k->first_edit,
                            new_end - k->first_edit, 1, HOOK) != 0;
}

enum class Outcome { NO_MATCH, FOUND, ENDED, STOPPED, FAILED, INTERRUPTED };

// The search loop: finds (count 0) or replaces up to `count` matches;
// *at is where it ended.
Outcome run_search(Search *k, int32_t count, int32_t *at) {
  const bool forward = (k->options & SEARCH_BACKWARD) == 0;
  const bool wrap = (k->options & SEARCH_WRAP) != 0;
  const int32_t n = k->n;
  int32_t p = forward ? k->text->sel_end : k->text->sel_start - n;
  int32_t origin = p;
  *at = std::max(p, 0);
  bool wrapped = false;
  Outcome ended = Outcome::NO_MATCH;
  for (;;) {
    const int32_t length = gap_length(k->g);
    if (forward ? p > length - n : p < 0) {
      if (!wrap || wrapped) return ended;
      wrapped = true;
      if (foundation_hooks.poll_interrupt()) return Outcome::INTERRUPTED;
      p = forward ? 0 : length - n;
      continue;
    }
    if (wrapped && (forward ? p >= origin : p <= origin)) return ended;
    if (!matches_at(*k, p)) {
      p += forward ? 1 : -1;
      continue;
    }
    *at = p;
    if (count == 0) return Outcome::FOUND;
    if (foundation_hooks.poll_interrupt()) return Outcome::INTERRUPTED;
    if (!replace_at(k, p)) return Outcome::FAILED;
    ended = Outcome::ENDED;
    if (origin > p) origin += k->m - n;
    *at = p + k->m;
    if (gap_length(k->g) == 0 || --count == 0) return Outcome::STOPPED;
    p = forward ? p + k->m : p - n;
  }
}

// The replacement with LF and CR LF made CR, as every insertion does.
int32_t replacement_chars(const LenString *replacement, char *out) {
  int32_t m = 0;
  for (int i = 1; replacement != nullptr && i <= replacement[0]; i++) {
    const char c = static_cast<char>(replacement[i]);
    if (c == '\n' && m > 0 && out[m - 1] == '\r') continue;
    out[m++] = c == '\n' ? '\r' : c;
  }
  return m;
}

// Reports core message n formatted with one argument.
template <typename Arg>
void report_with(int n, const Arg &arg) {
  LenString message[PSTR_MAX_LEN + 2];
  char format[PSTR_MAX_LEN + 1];
  format_pstr(message, msg_copy_cstr(n, format), arg);
  report_error_text(message, n);
}

void report_count(int32_t count) { report_with(MSG_REPLACE_STOPPED, static_cast<int>(count)); }

// After replacing: the caret at the end of the last replacement, shown.
void place_after(TextEditState *text, int32_t at) {
  at = std::min(at, text->length);
  text->anchor = at;
  text_set_selection(text, at, at, HOOK);
  text_locate_caret(text);
  textbox_show_caret(text, 1, HOOK);
}

}  // namespace

int text_compare_nocase(const char *a, const char *b, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    if (UpperCaseTable[static_cast<unsigned char>(a[i])] !=
        UpperCaseTable[static_cast<unsigned char>(b[i])]) {
      return count - i;
    }
  }
  return 0;
}

int text_find_replace(TextEditState *text, const LenString *search, const LenString *replacement,
                      int32_t count, const LenString *options) {
  if (text->flags & TEXTF_MASKED) {
    report_error(MSG_TEXT_MASKED);
    return 0;
  }
  if (count != 0 && ((text->flags & TEXTF_LIVE_VALUES) || text_link_mode(text) == 1)) {
    report_error(MSG_REPLACE_READ_ONLY);
    return 0;
  }
  if (search == nullptr || search[0] == 0) return 1;
  char r[PSTR_MAX_LEN + 1];
  Search k{text,
           {},
           search + 1,
           search[0],
           r,
           replacement_chars(replacement, r),
           search_options(options),
           text->run_count >= 2,
           0,
           0,
           0};
  if (!gap_init(&k.g, text_real_chars(text), text->length)) return 0;
  int32_t at = 0;
  const Outcome outcome = run_search(&k, count < 0 ? 0 : count, &at);
  const bool applied = apply_replacements(&k);
  mem_free_and_null(&k.g.chars);
  switch (outcome) {
    case Outcome::NO_MATCH:
      report_with(ERR_SCRIPT_NOT_FOUND, search);
      return 0;
    case Outcome::FOUND:
      text->anchor = at + k.n;
      text_set_selection(text, at, at + k.n, HOOK);
      text_locate_caret(text);
      textbox_show_caret(text, 1, HOOK);
      return 1;
    case Outcome::FAILED:
      report_count(k.replaced);
      break;
    case Outcome::INTERRUPTED:
      if (k.replaced == 0) report_count(count);
      break;
    default:
      break;
  }
  if (!applied) {
    report_count(0);
    return 0;
  }
  if (k.per_edit && k.replaced > 0) {
    text_layout_all(text);
    textbox_redraw_all(text, HOOK);
  }
  place_after(text, at);
  return outcome == Outcome::INTERRUPTED && k.replaced == 0 ? 0 : 1;
}
