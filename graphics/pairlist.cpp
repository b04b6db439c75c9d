/*
 * Scans keyword lines in place and builds a linked list of name and value pairs from them.
 * pairlist_next_line sets the shared `position`, and the word, keyword and quote functions move it
 * along the line, some writing NULs into the text. pairlist_parse drives them line by line, and
 * parse_entry copies the quoted texts to the heap so that the nodes do not point into the line. As
 * the scanner is module state, only one line can be scanned at a time.
 */
#include "graphics/pairlist.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/blank_skip.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/text_reader.h"

int32_t prdesc_line_counter = 0;

namespace {

// Where the scanner stands in the current line; null without a line.
char *position = nullptr;

// Longest word copied for a keyword test.
constexpr int kKeywordCopy = 127;

bool is_blank(char c) { return (CharClassTable[static_cast<unsigned char>(c)] & CC_BLANK) != 0; }

// Moves the caller's *at past blanks and brace comments.
void skip_blanks(char **at) { text_skip_blanks_comments(const_cast<const char **>(at)); }

// A heap LenString of the C text; null when it is longer than a LenString
// holds or memory runs out.
LenString *pair_text(const char *text) {
  size_t length = strlen(text);
  if (length > PSTR_MAX_LEN) return nullptr;
  // Two bytes more than the text: the length byte in front and a NUL behind, which the zeroed
  // block supplies. "Arial" takes 7 bytes, the first being 5.
  auto *copy = static_cast<LenString *>(mem_alloc_zero(length + 2));
  if (copy == nullptr) return nullptr;
  copy[0] = static_cast<unsigned char>(length);
  memcpy(copy + 1, text, length);
  return copy;
}

// Reads the rest of one entry (after its keyword) into a new node; null on
// any failure.
NamePair *parse_entry() {
  if (!pairlist_expect_keyword(MSG_PAIRLIST_NAME)) return nullptr;
  const char *name = pairlist_next_quoted();
  if (name == nullptr) return nullptr;
  LenString *name_text = pair_text(name);
  if (name_text == nullptr) return nullptr;
  const char *value = nullptr;
  if (pairlist_expect_keyword(MSG_PAIRLIST_VALUE)) value = pairlist_next_quoted();
  LenString *value_text = value != nullptr ? pair_text(value) : nullptr;
  auto *node =
      value_text != nullptr ? static_cast<NamePair *>(mem_alloc_zero(sizeof(NamePair))) : nullptr;
  // A missing value, a value too long and a failed allocation all end here, so value_text may
  // still be null while name_text is always set.
  if (node == nullptr) {
    mem_free_and_null(&name_text);
    mem_free_and_null(&value_text);
    return nullptr;
  }
  node->name = name_text;
  node->value = value_text;
  return node;
}

}  // namespace

char *pairlist_next_line(TextReader *reader) {
  // Cleared first, so that at the end of the text no scanner function goes on with the old line.
  position = nullptr;
  while (char *line = textreader_next_line(reader)) {
    // Skipped empty and comment lines count too, which keeps the number in step with the file.
    prdesc_line_counter++;
    char *first = line;
    skip_blanks(&first);
    if (*first != '\0' && *first != '#') {
      position = first;
      return line;
    }
  }
  return nullptr;
}

// Only a blank or the end stops it, so a quote or brace that touches a word is part of that word.
char *pairlist_skip_word(char *at) {
  while (*at != '\0' && !is_blank(*at)) at++;
  return at;
}

void pairlist_upcase_word(char *text) {
  for (; *text != '\0' && *text != '"'; text++)
    *text = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(*text)]);
}

char *pairlist_next_word() {
  if (position == nullptr) return nullptr;
  char *word = position;
  skip_blanks(&word);
  char *end = pairlist_skip_word(word);
  if (end == word) {
    position = end;
    return nullptr;
  }
  // Steps over the delimiter about to be overwritten, but never past the end: in "ab cd" the NUL
  // goes to index 2 and the position to 3.
  position = *end != '\0' ? end + 1 : end;
  *end = '\0';
  return word;
}

int pairlist_match_keyword(int n) {
  if (position == nullptr) return 0;
  char *word = position;
  skip_blanks(&word);
  char *end = pairlist_skip_word(word);
  if (end == word) return 0;
  // The test runs on a copy, so a word that does not match keeps its case and stays uncut for the
  // next test. Words over 127 characters are compared by their first 127.
  char copy[kKeywordCopy + 1];
  size_t length = static_cast<size_t>(end - word);
  if (length > kKeywordCopy) length = kKeywordCopy;
  memcpy(copy, word, length);
  copy[length] = '\0';
  pairlist_upcase_word(copy);
  if (strcmp(copy, msgfile_cstr(n)) != 0) return 0;
  position = end;
  return 1;
}

int pairlist_expect_keyword(int n) {
  // Unlike pairlist_match_keyword, this consumes the word even when it does not match.
  char *word = pairlist_next_word();
  if (word == nullptr) return 0;
  pairlist_upcase_word(word);
  if (strcmp(word, msgfile_cstr(n)) != 0) return 0;
  skip_blanks(&position);
  return 1;
}

char *pairlist_next_quoted() {
  if (position == nullptr) return nullptr;
  char *open = position;
  skip_blanks(&open);
  if (*open != '"') return nullptr;
  char *close = strchr(open + 1, '"');
  if (close == nullptr) return nullptr;
  *close = '\0';
  // The position moves only when both quotes are found. The result points into the line; "" gives
  // an empty text, not null.
  position = close + 1;
  return open + 1;
}

NamePair *pairlist_parse(TextReader *reader) {
  if (pairlist_next_line(reader) == nullptr) return nullptr;
  // The header is optional: without a match the position is unchanged, and the same line is tried
  // as the first entry.
  if (pairlist_match_keyword(MSG_PAIRLIST_HEADER) && pairlist_next_line(reader) == nullptr)
    return nullptr;
  NamePair *first = nullptr;
  NamePair **tail = &first;
  // The first line that is not an entry ends the list without an error, and the pairs read so far
  // are returned.
  while (position != nullptr && pairlist_match_keyword(MSG_PAIRLIST_ENTRY)) {
    NamePair *node = parse_entry();
    if (node == nullptr) {
      name_pairs_free(first);
      return nullptr;
    }
    *tail = node;
    // The tail points at the last node's next field, so each pair is appended in file order
    // without walking the list.
    tail = &node->next;
    pairlist_next_line(reader);
  }
  position = nullptr;
  return first;
}

void name_pairs_free(NamePair *list) {
  while (list != nullptr) {
    // Read before the node is freed, as the link goes with it.
    NamePair *next = list->next;
    mem_free_and_null(&list->name);
    mem_free_and_null(&list->value);
    mem_free_and_null(&list);
    list = next;
  }
}
