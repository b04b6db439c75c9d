/*
 * Alternates between eating blanks and eating whole brace groups until neither moves the cursor,
 * so blanks that follow a comment are skipped too.
 */
#include "foundation/blank_skip.h"

#include "foundation/chartables.h"
#include "foundation/pstring.h"

const char **text_skip_blanks_comments(const char **cursor) {
  for (;;) {
    while (**cursor != '\0' && (CharClassTable[static_cast<unsigned char>(**cursor)] & CC_BLANK)) {
      (*cursor)++;
    }
    if (**cursor != '{') return cursor;
    const char *group = *cursor;
    if (text_skip_brace_group(&group) != 0) return cursor;  // unclosed: stay on "{"
    *cursor = group;
  }
}
