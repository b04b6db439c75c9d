// The day, month and era name lists of the client's message files
// (messages 1200, 1201, 1206 and 1207, names separated by '|'), and the
// month whose name begins a text's word.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_NAMELISTS_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_NAMELISTS_H

#include <cstdint>

enum { SQLVAL_NAME_LISTS = 4, SQLVAL_NAMES_MAX = 12 };

// The lists as loaded: each message text split in place.
struct SqlvalNameLists {
  char *texts[SQLVAL_NAME_LISTS];  // owned
  const char *names[SQLVAL_NAME_LISTS][SQLVAL_NAMES_MAX];
  int32_t loads;  // complete loads so far
};

// Loads the four lists (7 day names, 12 month names, 6 and 6 era names),
// stopping at the first message that cannot be read: 0 or its error;
// -1211 without memory.
int sqlval_load_name_lists();
// The first month (1 to 12) whose name's first three characters occur in
// `text`, in any case; -1 when none does or the names cannot be loaded.
int sqlval_find_month_pattern(const char *text, int *month);

#endif
