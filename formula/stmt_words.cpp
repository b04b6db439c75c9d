// Statement words: the words that start statements and blocks, looked up
// in the statement or the handler vocabulary (formula/keyword_index.h).
#include <cstring>

#include "formula/keyword_index.h"
#include "formula/stmt_impl.h"
#include "foundation/blank_skip.h"
#include "foundation/chartables.h"

// Splits the text at stmt.cursor into upper-cased words and finds their kinds. A scan leaves its
// word and kind in these two variables and moves the cursor past the word, so both hold until the
// next scan. Handler words go through the same scanner with the vocabulary switched for the call.
char stmt_word[256];
int stmt_word_kind = -1;

namespace {

bool is_letter(unsigned char c) { return CharClassTable[c] & (CC_UPPER | CC_LOWER); }
bool is_digit(unsigned char c) { return CharClassTable[c] & CC_DIGIT; }
bool continues_word(unsigned char c) {
  return is_letter(c) || is_digit(c) || c == '-' || c == '.' || c == ':' || c == '_';
}

int not_found_kind(const KeywordVocabulary *vocabulary) {
  return vocabulary == &keyword_secondary ? static_cast<int>(HANDLER_UNKNOWN) : STMT_UNKNOWN;
}

int lookup(const KeywordVocabulary *vocabulary) {
  unsigned char first = static_cast<unsigned char>(stmt_word[0]);
  // Numbers, quoted words and single signs do not start with a capital and so are unknown without
  // a search.
  if (first < 'A' || first > 'Z') return not_found_kind(vocabulary);
  int kind = keyword_index_find(vocabulary, stmt_word, std::strlen(stmt_word));
  return kind < 0 ? not_found_kind(vocabulary) : kind;
}

}  // namespace

void skip_statement_blanks() { text_skip_blanks_comments(&stmt.cursor); }

bool at_statement_end() {
  skip_statement_blanks();
  return *stmt.cursor == '\0';
}

int scan_statement_word() {
  skip_statement_blanks();
  const char *p = stmt.cursor;
  size_t n = 0;
  stmt_word[0] = '\0';
  if (*p == '\0') {
    stmt_word_kind = -1;
    return stmt_word_kind;
  }
  unsigned char c = static_cast<unsigned char>(*p);
  bool quoted = c == '\'' && (is_letter(static_cast<unsigned char>(p[1])) ||
                              is_digit(static_cast<unsigned char>(p[1])));
  // Any other character is a word of its own, and is consumed.
  if (!quoted && !is_letter(c) && !is_digit(c)) {
    stmt_word[0] = static_cast<char>(c);
    stmt_word[1] = '\0';
    stmt.cursor = p + 1;
    stmt_word_kind = not_found_kind(keyword_vocabulary);
    return stmt_word_kind;
  }
  if (quoted) stmt_word[n++] = *p++;
  while (*p != '\0' && (continues_word(static_cast<unsigned char>(*p)) || (quoted && *p == ' '))) {
    // Characters past the buffer are dropped but still consumed.
    if (n < 255) stmt_word[n++] = static_cast<char>(UpperCaseTable[static_cast<unsigned char>(*p)]);
    p++;
  }
  if (quoted) {
    if (*p != '\'') {
      // Not closed: the token is the lone quote.
      stmt_word[0] = '\'';
      stmt_word[1] = '\0';
      // The cursor is still on the opening quote, so this passes the quote alone and the text
      // after it is scanned next.
      stmt.cursor = stmt.cursor + 1;
      stmt_word_kind = not_found_kind(keyword_vocabulary);
      return stmt_word_kind;
    }
    if (n < 255) stmt_word[n++] = '\'';
    p++;
  }
  stmt_word[n] = '\0';
  stmt.cursor = p;
  stmt_word_kind = lookup(keyword_vocabulary);
  return stmt_word_kind;
}

// Looks up the word already in stmt_word again, without moving the cursor or changing
// stmt_word_kind.
int handler_word_kind() { return lookup(&keyword_secondary); }

int scan_handler_word() {
  KeywordVocabulary *saved = keyword_vocabulary;
  keyword_vocabulary = &keyword_secondary;
  int kind = scan_statement_word();
  keyword_vocabulary = saved;
  // The end of the text, -1 from the scan, becomes an unknown handler word, though stmt_word_kind
  // stays -1.
  return kind < 0 ? HANDLER_UNKNOWN : kind;
}
