// The message files' state inside the value context: the installation
// directory and language once read, the one open message file with a
// small cache of its index, and the text of the last cached lookup.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_MSGSTATE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_MSGSTATE_H

#include <cstdint>

enum {
  SQLVAL_MSG_NAME_MAX = 128,  // file names and paths, terminator included
  SQLVAL_MSG_CACHE = 8,       // index entries kept from the last read
  SQLVAL_MSG_TEXT_MAX = 160,  // the cached text's buffer
};

// One index entry as read from the file.
struct MessageEntry {
  int32_t number;
  uint16_t length;
  uint32_t offset;
};

struct MessageFileState {
  bool dir_read;  // TALMORANDIR is read once
  char install_dir[SQLVAL_MSG_NAME_MAX];
  bool language_read;  // a language once found is kept
  char language[SQLVAL_MSG_NAME_MAX];
  char override_name[SQLVAL_MSG_NAME_MAX];  // empty: chosen by number
  bool open;
  int fd;
  int32_t entry_count;
  int entry_size;  // 8 for 'h' files, 10 for 'i'
  int64_t file_size;
  char open_name[SQLVAL_MSG_NAME_MAX];
  char path[SQLVAL_MSG_NAME_MAX];
  MessageEntry cache[SQLVAL_MSG_CACHE];
  int cached;            // valid entries in `cache`
  uint32_t text_offset;  // where the located text begins
  char text[SQLVAL_MSG_TEXT_MAX];
  int32_t text_number;
};

#endif
