// The client's message files: one file per component of the product
// family, found under the installation directory by language and client
// locale, with an index of numbers that points at each text. One file is
// open at a time and its index is read a few entries at a time.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_MSGFILE_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_MSGFILE_H

#include <cstdint>

enum {
  SQLVAL_MSG_CANNOT_OPEN = -1227,
  SQLVAL_MSG_NOT_FOUND = -1228,
  SQLVAL_MSG_NOT_MESSAGE_FILE = -1229,
  SQLVAL_MSG_NO_PATH = -1230,
  SQLVAL_MSG_BAD_INDEX = -1231,
  SQLVAL_MSG_CUT = -1232,
};

// The file that holds `number` (by its absolute value); "os.iem" when no
// component claims it.
const char *sqlval_msgfile_for_number(int32_t number);

// The file a lookup of `number` reads: the override, else by number.
const char *sqlval_msgfile_name_of(int32_t number);

// The first readable candidate for file `name`, in the context's path
// buffer (empty when none is readable); null when the name cannot fit or
// there is no context. `locale`, when given, replaces CLIENT_LOCALE.
const char *sqlval_msgfile_path(const char *name, const char *locale);
// Every later lookup reads this one file.
void sqlval_set_msgfile(const char *name);
// Closes the open file and forgets its name and cached entries.
void sqlval_msgfile_close();

// Finds `number` in its file (opened as needed): 0 with *length set and
// the file positioned at the text, or -406, -1227 to -1231.
int sqlval_message_locate(int32_t number, const char *locale, int *length);
// Reads `count` bytes of the located text: the bytes read, or -1.
int sqlval_message_read(char *out, int count);

#endif
