/*
 * Loads four '|'-separated name lists from the message files into the value context, and finds a
 * month name inside a text. Each list has one owned text block, cut up in place, and an array of
 * pointers into it, so the names live no longer than the block. The month search loads the lists
 * on first use and then tries the names of the second list.
 */
#include "sqlclient/values/sqlval_namelists.h"

#include <cctype>
#include <cstring>

#include "foundation/memory.h"
#include "locale/mbwide.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"
#include "sqlclient/values/sqlval_match.h"
#include "sqlclient/values/sqlval_message.h"

namespace {

struct ListMessage {
  int32_t number;
  int count;
};

const ListMessage LIST_MESSAGES[SQLVAL_NAME_LISTS] = {{1200, 7}, {1201, 12}, {1206, 6}, {1207, 6}};

// The message's text in a new block: first into 120 bytes, then into one
// of its exact size when it did not fit.
int message_block(int32_t number, char **out) {
  char text[120];
  int length = 0;
  int error = sqlval_message_get(number, text, sizeof text, &length);
  // A text of 150 bytes is cut by the first call but reports length 150, so the second call gets a
  // block of 151.
  if (error == -1232) {
    *out = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(length) + 1));
    if (!*out) return -1211;
    error = sqlval_message_get(number, *out, length + 1, &length);
    if (error) mem_free_and_null(out);
    return error;
  }
  // On failure `text` may hold a fallback sentence; returning here keeps it from being split into
  // names.
  if (error) return error;
  *out = static_cast<char *>(mem_alloc_zero_quiet(strlen(text) + 1));
  if (!*out) return -1211;
  memcpy(*out, text, strlen(text) + 1);
  return 0;
}

// Splits `text` at '|' into `count` names; missing ones are empty.
void split_names(char *text, int count, const char **names) {
  // With a count of 4, "a||c" gives "a", "", "c" and "". The last has no text left and points at a
  // literal, so names must not be freed one by one.
  char *p = text;
  for (int i = 0; i < count; ++i) {
    names[i] = p;
    char *bar = p ? strchr(p, '|') : nullptr;
    if (bar) *bar = '\0';
    p = bar ? bar + 1 : nullptr;
    if (!names[i]) names[i] = "";
  }
}

// The bytes of the first `count` characters of `text`.
size_t first_characters(const char *text, int count) {
  LocaleContext *ctx = sqlval_client_locale();
  const size_t length = strlen(text);
  size_t at = 0;
  for (int i = 0; i < count && at < length; ++i) {
    // Without a locale, or when the length is not positive, one byte is taken, so the loop still
    // moves on.
    const int32_t step = ctx ? gl_mblen(ctx, text + at, static_cast<int32_t>(length - at)) : 1;
    at += step > 0 ? static_cast<size_t>(step) : 1;
  }
  return at;
}

void lower_into(const char *text, char *out, size_t n) {
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<char>(tolower(static_cast<unsigned char>(text[i])));
  out[n] = '\0';
}

}  // namespace

int sqlval_load_name_lists() {
  ValueContext *vc = sqlval_context();
  if (!vc) return SQLVAL_NO_CONTEXT;
  SqlvalNameLists &lists = vc->name_lists;
  for (int k = 0; k < SQLVAL_NAME_LISTS; ++k) {
    // Every list is cleared before the first is read, so that after a failure no name points into
    // a freed block.
    mem_free_and_null(&lists.texts[k]);
    for (const char *&name : lists.names[k]) name = nullptr;
  }
  for (int k = 0; k < SQLVAL_NAME_LISTS; ++k) {
    const int error = message_block(LIST_MESSAGES[k].number, &lists.texts[k]);
    if (error) return error == -1211 ? sqlval_set_status(-1211) : error;
    split_names(lists.texts[k], LIST_MESSAGES[k].count, lists.names[k]);
  }
  ++lists.loads;
  return 0;
}

int sqlval_find_month_pattern(const char *text, int *month) {
  ValueContext *vc = sqlval_context();
  if (!vc || (!vc->name_lists.texts[1] && sqlval_load_name_lists())) return -1;
  const size_t length = strlen(text);
  char *lowered = static_cast<char *>(mem_alloc_zero_quiet(length + 1));
  if (!lowered) return -1;
  lower_into(text, lowered, length);
  int found = -1;
  // The first month in list order wins, not the one that stands first in the text.
  for (int m = 0; m < 12 && found < 0; ++m) {
    const char *name = vc->name_lists.names[1][m];
    char pattern[32] = "*****";
    const size_t n = first_characters(name, 3);
    // Room is needed for the name's bytes, two stars and the NUL: "January" becomes "*jan*", five
    // bytes and the NUL.
    if (n + 3 > sizeof pattern) continue;
    lower_into(name, pattern + 1, n);
    pattern[n + 1] = '*';
    pattern[n + 2] = '\0';
    // An empty name would leave a pattern of stars alone, so it is passed over.
    if (n > 0 && sqlval_match_mbs(lowered, pattern, '*', '?') == 1) found = m + 1;
  }
  mem_free_and_null(&lowered);
  if (found < 0) return -1;
  *month = found;
  return 0;
}
