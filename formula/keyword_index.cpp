#include "formula/keyword_index.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/messages.h"

KeywordVocabulary keyword_primary;
KeywordVocabulary keyword_secondary;
KeywordVocabulary *keyword_vocabulary = &keyword_primary;

namespace {

bool is_blank(unsigned char c) { return c != 0 && (CharClassTable[c] & CC_BLANK) != 0; }

// Copies `n` bytes of `text` upper-cased into `out` (room for 256) as a C
// string. Text beyond 255 bytes is cut at the last blank that fits, so no
// keyword is kept half.
void upper_text(const unsigned char *text, size_t n, char *out) {
  if (n > static_cast<size_t>(KEYWORD_TEXT_MAX)) {
    size_t cut = KEYWORD_TEXT_MAX;
    while (cut > 0 && !is_blank(text[cut])) cut--;
    n = cut;
  }
  for (size_t i = 0; i < n; i++) out[i] = static_cast<char>(UpperCaseTable[text[i]]);
  out[n] = '\0';
}

// Files one word into the vocabulary: at the head of its letter's group,
// shifting the later groups and their ordinals up.
void file_word(KeywordVocabulary *v, const char *word, size_t length, int number, size_t *used,
               int *filed) {
  int letter = static_cast<unsigned char>(word[0]) - 'A';
  KeywordLetter *group = &v->letters[letter];
  size_t n = length + 1;
  size_t o = group->offset;
  size_t k = group->position;
  std::memmove(v->words + o + n, v->words + o, *used - o);
  std::memcpy(v->words + o, word, length);
  v->words[o + length] = '\0';
  std::memmove(v->ordinals + k + 1, v->ordinals + k, static_cast<size_t>(*filed) - k);
  v->ordinals[k] = static_cast<uint8_t>(number);
  for (int later = letter + 1; later < KEYWORD_LETTERS; later++) {
    v->letters[later].offset += static_cast<uint32_t>(n);
    v->letters[later].position += 1;
  }
  group->count++;
  *used += n;
  (*filed)++;
}

// Builds one vocabulary from a text of blank-separated words.
void build_vocabulary(KeywordVocabulary *v, const unsigned char *text, size_t n) {
  std::memset(v, 0, sizeof *v);
  char source[KEYWORD_TEXT_MAX + 1];
  upper_text(text, n, source);
  size_t used = 0;
  int filed = 0;
  int number = 0;
  const char *p = source;
  for (;;) {
    while (is_blank(static_cast<unsigned char>(*p))) p++;
    if (*p == '\0') break;
    const char *word = p;
    while (*p != '\0' && !is_blank(static_cast<unsigned char>(*p))) p++;
    if (*word >= 'A' && *word <= 'Z') {
      file_word(v, word, static_cast<size_t>(p - word), number, &used, &filed);
    }
    number++;
  }
}

}  // namespace

void keyword_index_build() {
  // The event-kind names span two messages, joined by one blank.
  unsigned char joined[2 * PSTR_MAX_LEN + 1];
  const LenString *first = msg_lookup(MSG_EVENT_NAMES);
  const LenString *second = msg_lookup(MSG_EVENT_NAMES_MORE);
  std::memcpy(joined, first + 1, first[0]);
  joined[first[0]] = ' ';
  std::memcpy(joined + first[0] + 1, second + 1, second[0]);
  build_vocabulary(&keyword_secondary, joined, first[0] + 1u + second[0]);

  const LenString *primary = msg_lookup(MSG_KEYWORDS_PRIMARY);
  build_vocabulary(&keyword_primary, primary + 1, primary[0]);
}

bool keyword_index_built() { return keyword_primary.words[0] != '\0'; }

int keyword_index_find(const KeywordVocabulary *vocabulary, const char *word, size_t length) {
  if (length == 0) return -1;
  int letter = UpperCaseTable[static_cast<unsigned char>(word[0])] - 'A';
  if (letter < 0 || letter >= KEYWORD_LETTERS) return -1;
  const KeywordLetter &group = vocabulary->letters[letter];
  const char *candidate = vocabulary->words + group.offset;
  for (uint32_t j = 0; j < group.count; j++) {
    size_t candidate_length = std::strlen(candidate);
    if (candidate_length == length) {
      size_t i = 0;
      while (i < length && UpperCaseTable[static_cast<unsigned char>(word[i])] ==
                               static_cast<unsigned char>(candidate[i])) {
        i++;
      }
      if (i == length) return vocabulary->ordinals[group.position + j];
    }
    candidate += candidate_length + 1;
  }
  return -1;
}
