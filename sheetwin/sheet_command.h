// The sheet command: selecting, deleting, renaming, inserting and moving
// the sheets of the front worksheet window's document, and two settings
// of the tabs.
#ifndef VORLA_SHEETWIN_SHEET_COMMAND_H
#define VORLA_SHEETWIN_SHEET_COMMAND_H

#include <cstdint>

// Sub-commands, the statement's first byte.
enum {
  SHEET_SELECT = 1,
  SHEET_DELETE = 2,
  SHEET_RENAME = 3,
  SHEET_INSERT = 4,
  SHEET_SHOW = 5,
  SHEET_DEFAULT_COUNT = 6,
  SHEET_MOVE = 7,
  SHEET_REFUSED = 8,
  SHEET_END_SHOW = 9,
  SHEET_TAB_SCROLL = 10,
  SHEET_PURGE = 11,
};

// 1 on success; 0 after posting an error, or for an unknown sub-command
// or option byte.
int sheet_command(const uint8_t *block);

#endif
