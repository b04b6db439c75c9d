// TEST-ONLY FAKE until the native reader lands (its branch defines these):
// the program-wide inputs of the reader and its recovery notice, which
// the record readers use. Delete this file when the reader is merged.
#include <cstdio>

#include "docfile/native_reader.h"

int16_t native_recovery_mode;
LenString native_open_password[17];
int16_t native_reader_errors;
int16_t native_add_runtime_module;

// Shows the text as the recovery alert's message box would (on standard
// error without a display) and goes on when the test has asked it to.
int fake_recovery_answer = 1;
int confirm_recovery_notice(const char *text) {
  std::fprintf(stderr, "%s\n", text);
  return fake_recovery_answer;
}
