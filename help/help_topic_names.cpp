// Topics by name: the topic-name table searched by halving under a
// comparison that skips blanks and folds case, and the keyword index
// searched the same way in its collation order.
#include <cstring>

#include "foundation/chartables.h"
#include "foundation/collate_order.h"
#include "help/help_command.h"
#include "help/help_navigation.h"
#include "help/help_window.h"
#include "shell/window_registry.h"

namespace {

// Finds topics and keywords by name in a help window's resident tables and goes to what it finds.
// Both searches run through halve, which needs the table sorted in the same order that its
// comparison uses. A topic name leads to a topic number and on to help_go_to_topic; a keyword
// leads to its place in the flattened list and on to help_show_entry.
constexpr uint16_t CLASS_BLANK = 0x0040;

bool blank(uint8_t c) { return (CharClassTable[c] & CLASS_BLANK) != 0; }

// Halving over `count` entries; the index whose comparison is 0, or -1.
template <typename Compare>
int32_t halve(int32_t count, Compare compare) {
  int32_t low = 0, high = count - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int c = compare(middle);
    if (c == 0) return middle;
    // Negative means the entry sorts before the one sought. For 5 entries the first probe is 2,
    // and after a negative result 3.
    if (c < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

// The flattened list's entry of keyword k.
int32_t flat_entry_of(const HelpWindow *h, const HelpKeywordEntry *keyword) {
  // Matched by address, since sub-keywords shift the positions: when keyword 0 has two, keyword 1
  // is entry 3.
  for (int32_t n = 0; n < h->flat_count; n++)
    if (h->flat_keywords[n] == keyword) return n;
  return -1;
}

}  // namespace

int help_compare_topic_names(const LenString *a, const LenString *b) {
  int i = 1, j = 1;
  // Element 0 holds the length, so the characters run from 1 up to, but not including, these ends.
  const int a_end = a[0] + 1, b_end = b[0] + 1;
  for (;;) {
    while (i < a_end && blank(a[i])) i++;
    while (j < b_end && blank(b[j])) j++;
    if (i >= a_end || j >= b_end) break;
    const int diff = int(UpperCaseTable[a[i]]) - int(UpperCaseTable[b[j]]);
    if (diff != 0) return diff;
    i++;
    j++;
  }
  // Whichever name has characters left sorts later: "go" against "go to" gives 0 - 2 = -2, while
  // "Go To" and "goto" give 0.
  return (a_end - i) - (b_end - j);
}

int32_t help_topic_named(const HelpWindow *h, const LenString *name) {
  const int32_t found = halve(h->file.name_count, [&](int32_t n) {
    const LenString *entry = help_file_topic_name(&h->file, &h->file.names[n]);
    return entry != nullptr ? help_compare_topic_names(entry, name) : 1;
  });
  return found < 0 ? -1 : h->file.names[found].topic;
}

int help_goto_topic_name(WindowRecord *window, const LenString *name) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return 0;
  const int32_t topic = help_topic_named(h, name);
  // An unknown name counts as handled: the window stays as it is and the result is 1.
  if (topic < 0) return 1;
  if (!help_go_to_topic(window, topic)) return 0;
  const Rect &v = window->port.view;
  if (window->handlers.paint != nullptr && window->port.drawable != 0)
    window->handlers.paint(window, v.top, v.left, v.bottom, v.right);
  return 1;
}

void help_show_keyword(WindowRecord *window, const LenString *text) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || h->file.keyword_count == 0) return;
  LenString name[PSTR_MAX_LEN + 2];
  const int32_t found = halve(h->file.keyword_count, [&](int32_t n) {
    const char *keyword = help_file_keyword_name(&h->file, &h->file.keywords[n]);
    return keyword != nullptr ? collate_compare(c_to_pstr_buf(keyword, name), text) : 1;
  });
  // Sub-keywords are not searched, and an unknown keyword changes nothing.
  if (found < 0) return;
  const int32_t entry = flat_entry_of(h, &h->file.keywords[found]);
  if (entry >= 0) help_show_entry(window, entry);
}
