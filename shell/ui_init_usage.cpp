/*
 * Prints the rejected argument, the usage lines in message order and then the option words, all
 * taken from numbered messages.
 */
#include <cstdio>
#include <cstring>

#include "foundation/messages.h"
#include "shell/option_words.h"
#include "shell/process_messages.h"
#include "shell/ui_init.h"

namespace {

// Each option word up to its "|", one a line.
void print_option_words() {
  // The first empty message ends the list, so a gap in the numbering would hide the words after
  // it.
  for (int n = OPTION_WORD_FIRST_MESSAGE;; n++) {
    const LenString *text = msg_lookup(n);
    if (text[0] == 0) return;
    // The first element is the length, which bounds the search.
    const void *bar = std::memchr(text + 1, '|', text[0]);
    int length = bar != nullptr ? static_cast<int>(static_cast<const LenString *>(bar) - (text + 1))
                                : text[0];
    std::fprintf(stderr, "\t%.*s\n", length, reinterpret_cast<const char *>(text + 1));
  }
}

}  // namespace

void ui_print_usage(const char *argument, const char *program) {
  print_startup_message_with(MSG_START_BAD_OPTION, argument);
  print_startup_message_with(MSG_USAGE_FIRST, program);
  for (int n = MSG_USAGE_FIRST + 1; n <= MSG_USAGE_LAST; n++) print_startup_message(n);
  print_option_words();
}
