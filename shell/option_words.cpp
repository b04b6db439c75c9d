#include "shell/option_words.h"

#include <cstring>

#include "data/messages.h"
#include "formula/cmdfile.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"

namespace {

constexpr int kMaxOptionArguments = 2;
// Room for a command: a template and two quoted arguments, each a script
// literal of at most 255 characters.
constexpr size_t kCommandSize = 1024;
constexpr size_t kLiteralSize = PSTR_MAX_LEN + 1;

uint32_t flag_of_message(int n) {
  switch (n) {
    case MSG_OPTION_BATCH:
      return OPTION_FLAG_BATCH;
    case MSG_OPTION_NO_SPLASH:
      return OPTION_FLAG_NO_SPLASH;
    case MSG_OPTION_SYNC:
    case MSG_OPTION_SYNCHRONOUS:
      return OPTION_FLAG_SYNC;
    default:
      return 0;
  }
}

bool same_word_ignoring_case(const unsigned char *word, int length, const char *argument) {
  if (static_cast<int>(std::strlen(argument)) != length) return false;
  for (int i = 0; i < length; i++) {
    const auto c = static_cast<unsigned char>(argument[i]);
    if (UpperCaseTable[word[i]] != UpperCaseTable[c]) return false;
  }
  return true;
}

// The option message's parts: the word, the count of argument names
// before "|", and the template after "|" and the blanks that follow it.
bool split_option(const LenString *message, const char *argument, char *out, int *count) {
  const unsigned char *text = message + 1;
  const int length = message[0];
  const void *blank = std::memchr(text, ' ', length);
  if (blank == nullptr) return false;
  const int word_length = static_cast<int>(static_cast<const unsigned char *>(blank) - text);
  if (!same_word_ignoring_case(text, word_length, argument)) return false;
  int i = word_length;
  int names = 0;
  while (i < length && text[i] != '|') {
    while (i < length && text[i] == ' ') i++;
    if (i == length || text[i] == '|') break;
    names++;
    while (i < length && text[i] != ' ' && text[i] != '|') i++;
  }
  if (i < length) i++;  // the "|"
  while (i < length && text[i] == ' ') i++;
  std::memcpy(out, text + i, length - i);
  out[length - i] = '\0';
  *count = names < kMaxOptionArguments ? names : kMaxOptionArguments;
  return true;
}

// The argument as a script string literal; an argument too long to be one
// posts error 4306 rather than going in cut.
bool quote_argument(const char *argument, char *literal) {
  if (script_quote_cstr(argument, literal, kLiteralSize)) return true;
  report_error(ERR_FILE_NAME_TOO_LONG);
  return false;
}

// Formats the command of argument `i` into `command`; the number of the
// arguments after it that it used, or -1 when it cannot be formed (an
// error is then pending).
int command_for(int i, int argc, char **argv, char *command) {
  const char *argument = argv[i];
  char literals[kMaxOptionArguments][kLiteralSize] = {"\"\"", "\"\""};
  if (argument[0] == '\0') {
    command[0] = '\0';
    return 0;
  }
  if (argument[0] != '-') {
    if (!quote_argument(argument, literals[0])) return -1;
    format_text(command, kCommandSize, msg_cstr(MSG_OPEN_DOCUMENT_COMMAND), literals[0]);
    return 0;
  }
  char format[PSTR_MAX_LEN + 1];
  int count = 0;
  uint32_t ignored = 0;
  if (parse_option_word(argument, format, &count, &ignored) == nullptr) {
    report_error(ERR_UNKNOWN_COMMAND);
    return -1;
  }
  for (int k = 0; k < count && i + 1 + k < argc; k++) {
    if (!quote_argument(argv[i + 1 + k], literals[k])) return -1;
  }
  format_text(command, kCommandSize, format, literals[0], literals[1]);
  return count;
}

}  // namespace

const char *parse_option_word(const char *argument, char *out, int *count, uint32_t *flags) {
  for (int n = OPTION_WORD_FIRST_MESSAGE;; n++) {
    const LenString *message = msg_lookup(n);
    if (message[0] == 0) return nullptr;
    if (split_option(message, argument, out, count)) {
      *flags |= flag_of_message(n);
      return out;
    }
  }
}

int parse_command_line(const LenString *path, int argc, char **argv, uint32_t *flags) {
  if (!load_commands_file(path)) return -1;
  char format[PSTR_MAX_LEN + 1];
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] != '-') continue;
    int count = 0;
    if (parse_option_word(argv[i], format, &count, flags) == nullptr) return i;
    if (i + count >= argc) return i;
    i += count;
  }
  return 0;
}

int run_command_line(int argc, char **argv, uint32_t * /*flags*/) {
  pending_error.pending_code = 0;
  char command[kCommandSize];
  for (int i = 1; i < argc; i++) {
    const int used = command_for(i, argc, argv, command);
    if (used >= 0) {
      run_script_text(command);
      i += used;
    }
    if (pending_error.pending_code != 0) {
      report_flush_error();
      break;
    }
  }
  return 1;
}
