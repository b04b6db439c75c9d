// The keyword vocabularies of the statement compiler, grouped by initial
// letter: a word is compared only with the keywords of its own letter and
// still yields its keyword number (its place among the words of the
// message it came from). Built once from core messages, before the first
// script is compiled.
#ifndef VORLA_FORMULA_KEYWORD_INDEX_H
#define VORLA_FORMULA_KEYWORD_INDEX_H

#include <cstddef>
#include <cstdint>

constexpr int KEYWORD_LETTERS = 26;     // groups A to Z
constexpr int KEYWORD_TEXT_MAX = 255;   // bytes of text in one list
constexpr int KEYWORD_WORDS_MAX = 128;  // a 255-byte text holds no more

// One letter's group: `count` words from byte `offset` of the word list,
// whose keyword numbers start at ordinal `position`.
struct KeywordLetter {
  uint32_t count;
  uint32_t offset;
  uint32_t position;
};

// A vocabulary: the upper-cased words as NUL-terminated strings grouped by
// letter (inside a group the later word of the message comes first), the
// keyword number of each word in list order, and the letter index.
struct KeywordVocabulary {
  char words[KEYWORD_TEXT_MAX + 2];
  uint8_t ordinals[KEYWORD_WORDS_MAX];
  KeywordLetter letters[KEYWORD_LETTERS];
};

extern KeywordVocabulary keyword_primary;
extern KeywordVocabulary keyword_secondary;
// The vocabulary the statement lexer looks words up in: the primary one,
// except while the statement compiler reads event-kind names.
extern KeywordVocabulary *keyword_vocabulary;

// Building

// Builds both vocabularies from the core messages (secondary first). A
// word that does not begin with a letter A to Z after upper-casing is left
// out but keeps its number, so the words after it keep theirs; a joined
// text longer than 255 bytes is cut at the last blank that fits.
void keyword_index_build();
// Whether the primary vocabulary has been built (its word list is not
// empty): the statement compiler builds on its first script.
bool keyword_index_built();

// Looking up

// The keyword number of the `length` bytes at `word` (compared through the
// upper-case table), or -1 when the vocabulary does not hold it.
int keyword_index_find(const KeywordVocabulary *vocabulary, const char *word, size_t length);

#endif
