#include "shell/message_box.h"

#include <cstdio>

// Until the Motif boxes exist the text goes to standard error and the first
// button is taken.
int win_message_box(const char *text, const char *title, int) {
  std::fprintf(stderr, "%s%s%s\n", title ? title : "", title ? ": " : "", text);
  return 1;
}
