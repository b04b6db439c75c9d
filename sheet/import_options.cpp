/*
 * Turns a comma-separated answer into a heap record of import options, and frees such records. The
 * parser cuts a private copy of the answer into tokens in place, reads the first three as numbers
 * and passes the rest to the list filler, which stores them according to the kind. When filling
 * fails, the parser releases the half-built record through the same function callers use, so the
 * record's count must match the texts stored so far.
 */
#include "sheet/import_options.h"

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

// Tokens of a text-import answer: kind, two numbers, then the list.
constexpr int ANSWER_HEAD_TOKENS = 3;
constexpr int ANSWER_MAX_TOKENS = 256;

// Splits `text` (a copy owned by the caller) at commas; the token count.
int split_tokens(char *text, char **tokens) {
  int n = 0;
  char *p = text;
  // An empty stretch between commas still counts as a token: "5,1,,8" gives four, the third empty.
  // Text after the 256th token is left out.
  while (n < ANSWER_MAX_TOKENS) {
    tokens[n++] = p;
    char *comma = std::strchr(p, ',');
    if (comma == nullptr) break;
    *comma = '\0';
    p = comma + 1;
  }
  return n;
}

// Text with no leading number reads as 0, and characters after the digits are ignored.
int32_t token_int(const char *token) {
  return static_cast<int32_t>(std::strtol(token, nullptr, 10));
}

bool fill_list(TextImportOptions *options, char **tokens, int count) {
  if (count <= 0) return true;
  if (options->kind == IMPORT_KIND_LIST_INTEGERS) {
    options->integers = static_cast<int32_t *>(mem_alloc_zero(sizeof(int32_t) * count));
    if (options->integers == nullptr) return false;
    for (int i = 0; i < count; i++) options->integers[i] = token_int(tokens[i]);
  } else if (options->kind == IMPORT_KIND_LIST_TEXTS) {
    for (int i = 0; i < count; i++) {
      if (std::strlen(tokens[i]) > PSTR_MAX_LEN) {
        report_error(ERR_IMPORT_TEXT_TOO_LONG);
        return false;
      }
    }
    options->texts = static_cast<LenString **>(mem_alloc_zero(sizeof(LenString *) * count));
    if (options->texts == nullptr) return false;
    for (int i = 0; i < count; i++) {
      LenString text[PSTR_MAX_LEN + 2];
      options->texts[i] = pstr_dup(c_to_pstr_buf(tokens[i], text));
      if (options->texts[i] == nullptr) return false;
      // Counted as each text is stored, so that freeing after a later failure reaches every text
      // made.
      options->list_count = static_cast<int16_t>(i + 1);
    }
  } else {
    // Other kinds keep no list: further tokens are ignored and list_count stays 0.
    return true;
  }
  options->list_count = static_cast<int16_t>(count);
  return true;
}

}  // namespace

TextImportOptions *import_options_new(int kind) {
  auto *options = static_cast<TextImportOptions *>(mem_alloc_zero(sizeof(TextImportOptions)));
  if (options != nullptr) options->kind = static_cast<int16_t>(kind);
  return options;
}

void import_options_free(TextImportOptions **options) {
  TextImportOptions *o = *options;
  if (o == nullptr) return;
  if (o->texts != nullptr) {
    for (int i = 0; i < o->list_count; i++) mem_free_and_null(&o->texts[i]);
    mem_free_and_null(&o->texts);
  }
  mem_free_and_null(&o->integers);
  mem_free_and_null(options);
}

TextImportOptions *import_options_parse(const char *answer) {
  const size_t length = std::strlen(answer);
  char *copy = static_cast<char *>(mem_alloc_raw(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, answer, length + 1);
  char *tokens[ANSWER_MAX_TOKENS];
  const int count = split_tokens(copy, tokens);
  TextImportOptions *options = nullptr;
  if (count >= ANSWER_HEAD_TOKENS) options = import_options_new(token_int(tokens[0]));
  if (options != nullptr) {
    options->first_number = token_int(tokens[1]);
    options->second_number = token_int(tokens[2]);
    if (!fill_list(options, tokens + ANSWER_HEAD_TOKENS, count - ANSWER_HEAD_TOKENS)) {
      import_options_free(&options);
    }
  }
  // The record holds converted numbers and duplicated texts, not pointers into the copy.
  mem_free_and_null(&copy);
  return options;
}
