// The open statement (command 0): new documents, scripts and windows,
// opening files in their ways, the open dialog, revert, inserting a text
// file, the link mode and refreshing links, runtime bundles.
#ifndef VORLA_DOCFILE_OPEN_COMMAND_H
#define VORLA_DOCFILE_OPEN_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"

// Sub-commands (the byte after the command number). Stored in compiled
// scripts: do not renumber.
enum OpenSubcommand : uint8_t {
  OPEN_SUB_NEW_SHEET = 0,
  OPEN_SUB_NEW_SCRIPT = 1,
  OPEN_SUB_NEW_WINDOW = 2,
  OPEN_SUB_FILE = 3,
  OPEN_SUB_DIALOG = 4,
  OPEN_SUB_REVERT = 5,
  OPEN_SUB_INSERT_TEXT = 6,
  OPEN_SUB_PICTURE = 7,
  OPEN_SUB_PICTURE_8 = 8,
  OPEN_SUB_ALL_LINKED = 9,
  OPEN_SUB_LINK_MODE = 10,
  OPEN_SUB_REFRESH = 11,
  OPEN_SUB_REFRESH_FROM = 12,
  OPEN_SUB_SAVE_DIALOG = 13,
  OPEN_SUB_AS_TYPE = 14,
  OPEN_SUB_NEW_OF_TYPE = 15,
  OPEN_SUB_TEXT = 16,
  OPEN_SUB_NEW_SCRIPT_OPTIONS = 17,
  OPEN_SUB_RECOVER = 18,
  OPEN_SUB_BUNDLE = 19,
  OPEN_SUB_CLOSE_BUNDLE = 20,
  OPEN_SUB_NEW_WORKBOOK = 21,
};

// Option kinds of the option list (kind byte, value; 0 ends the list).
enum : uint8_t {
  OPEN_OPT_END = 0,
  OPEN_OPT_RECT = 1,
  OPEN_OPT_TEXT = 2,
  OPEN_OPT_LETTERS = 3,
  OPEN_OPT_INTEGER = 4,
  OPEN_OPT_LIST = 5,
};

// Executes one open statement on its argument bytes (the sub-command
// first). 1 on success, 0 with the error posted; on failure the window and
// document current before are current again.
int open_command(const uint8_t *block, const uint8_t **saved_pc);

// The command text the open dialog runs for the chosen `path`: the
// keyword of dialog kind `kind` and filter `choice`, then the path as a
// quoted literal. 0 with error 4306 when the text would pass 253
// characters: nothing is cut, nothing opened.
int open_dialog_command_text(int kind, int choice, const LenString *path, char *out, int size);

// The name of a new document: `first` when no document has it, else
// `numbered` formatted with 2, 3, ... (up to `limit`; 0 for none). 0 with
// error 68 when every number is taken.
int new_document_name(const LenString *first, const char *numbered, int limit, LenString *out);

#endif
