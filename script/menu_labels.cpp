// Menu labels: a tilde marks the next character as the mnemonic and two
// tildes stand for one; labels compare without mnemonic markers or case.
#include <cstring>

#include "foundation/chartables.h"
#include "script/menu_bar.h"
#include "script/menu_bar_impl.h"

namespace {

constexpr unsigned char TILDE = '~';
constexpr int TEMPLATE_MAX = 256;

// Walks a label: skips single tildes (only the first one when
// `first_only`), reports a doubled one as a pair.
struct LabelWalk {
  const unsigned char *text;
  int length, at;
  bool pair;  // the character read stands for a doubled tilde
  bool first_only, skipped;
};

// The next character, or -1 at the end.
int label_next(LabelWalk *w) {
  w->pair = false;
  if (w->at < w->length && w->text[w->at] == TILDE) {
    if (w->at + 1 < w->length && w->text[w->at + 1] == TILDE) {
      w->at += 2;
      w->pair = true;
      return TILDE;
    }
    if (!(w->first_only && w->skipped)) {
      w->skipped = true;
      w->at++;
    }
  }
  return w->at < w->length ? w->text[w->at++] : -1;
}

LabelWalk walk_of(const LenString *label, bool first_only) {
  if (label == nullptr) return {nullptr, 0, 0, false, first_only, false};
  return {label + 1, label[0], 0, false, first_only, false};
}

}  // namespace

int label_compare(const LenString *a, const LenString *b) {
  // The mnemonic marker is the first single tilde; a later one is text.
  LabelWalk wa = walk_of(a, true), wb = walk_of(b, true);
  for (;;) {
    const int ca = label_next(&wa), cb = label_next(&wb);
    if (ca < 0 || cb < 0) return ca == cb ? 0 : (ca < 0 ? -1 : 1);
    if (wa.pair != wb.pair) return wa.pair ? 1 : -1;
    const int ua = UpperCaseTable[ca], ub = UpperCaseTable[cb];
    if (ua != ub) return ua < ub ? -1 : 1;
  }
}

void label_strip_tildes(const LenString *label, LenString *out) {
  LabelWalk w = walk_of(label, false);
  int n = 0;
  for (int c = label_next(&w); c >= 0; c = label_next(&w)) out[++n] = static_cast<unsigned char>(c);
  out[0] = static_cast<unsigned char>(n);
}

int label_mnemonic(const LenString *label) {
  LabelWalk w = walk_of(label, true);
  for (int c = label_next(&w); c >= 0; c = label_next(&w))
    if (w.skipped) return c;
  return 0;
}

void label_mark_mnemonic(const LenString *text, int mnemonic, LenString *out) {
  pstr_copy_n(out, text, PSTR_MAX_LEN);
  if (text[0] >= PSTR_MAX_LEN) return;
  LabelWalk w = walk_of(text, false);
  const int wanted = UpperCaseTable[static_cast<unsigned char>(mnemonic)];
  for (int start = 0, c = label_next(&w); c >= 0; start = w.at, c = label_next(&w)) {
    if (w.pair || UpperCaseTable[c] != wanted) continue;
    std::memmove(out + 2 + start, out + 1 + start, text[0] - start);
    out[1 + start] = TILDE;
    out[0] = static_cast<unsigned char>(text[0] + 1);
    return;
  }
}

void label_double_tildes(const LenString *text, LenString *out) {
  int n = 0;
  for (int i = 1; i <= text[0] && n < PSTR_MAX_LEN; i++) {
    if (text[i] == TILDE) {
      if (n + 2 > PSTR_MAX_LEN) break;
      out[++n] = TILDE;
    }
    out[++n] = text[i];
  }
  out[0] = static_cast<unsigned char>(n);
}

bool label_fill_template(const LenString *template_text, const LenString *text, LenString *out) {
  const unsigned char *hash = pstr_find_char(template_text, '#');
  if (hash == nullptr) {
    pstr_copy_n(out, template_text, PSTR_MAX_LEN);
    return true;
  }
  if (template_text[0] + text[0] > TEMPLATE_MAX) return false;
  const int before = static_cast<int>(hash - (template_text + 1));
  const int after = template_text[0] - before - 1;
  if (before + text[0] + after > PSTR_MAX_LEN) return false;
  std::memcpy(out + 1, template_text + 1, before);
  std::memcpy(out + 1 + before, text + 1, text[0]);
  std::memcpy(out + 1 + before + text[0], hash + 1, after);
  out[0] = static_cast<unsigned char>(before + text[0] + after);
  return true;
}
