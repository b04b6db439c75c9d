// Start-up's failure and usage lines: message-file texts printed on
// standard error as text, never used as C formats, so a message file
// cannot make start-up read arguments it was not given.
#ifndef VORLA_SHELL_PROCESS_MESSAGES_H
#define VORLA_SHELL_PROCESS_MESSAGES_H

// Message-file numbers of start-up.
enum : int {
  MSG_START_NO_MEMORY = 2000,
  MSG_START_NO_BREAK = 2009,
  MSG_START_NO_DATA_LIMIT = 2010,
  MSG_START_NO_HOME = 2011,
  MSG_START_NO_CWD = 2012,
  MSG_START_NO_DISPLAY = 2013,
  MSG_START_BAD_OPTION = 2021,
  MSG_USAGE_FIRST = 7500,  // the usage line, with the program's name
  MSG_USAGE_LAST = 7510,
};

// Prints message `n` as it stands.
void print_startup_message(int n);
// Prints message `n` formatted by the program's formatter with one text
// argument.
void print_startup_message_with(int n, const char *argument);

#endif
