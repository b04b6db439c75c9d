#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "sqlclient/assoc/oslib_os.h"

namespace {

constexpr char kMarker[] = "NNNXXXXX";
enum { SEQUENCE_LETTERS = 3, SEQUENCE_SIZE = 26 * 26 * 26 };

// The process-wide position of the three-letter sequence: aaa is 0, and
// every try takes one step, starting again at aaa after zzz.
int next_sequence = 0;

void put_sequence(char *at, int value) {
  for (int i = SEQUENCE_LETTERS - 1; i >= 0; i--, value /= 26)
    at[i] = static_cast<char>('a' + value % 26);
}

bool name_exists(const char *path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

}  // namespace

char *cli_temp_name(char *templ) {
  cli_errno = CLI_OK;
  if (templ == nullptr) {
    cli_errno = CLI_ENULL;
    return nullptr;
  }
  char *marker = std::strstr(templ, kMarker);
  if (marker == nullptr) {
    cli_errno = CLI_ENOTHING;
    return nullptr;
  }
  char digits[8];
  std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(getpid() % 100000));
  std::memcpy(marker + SEQUENCE_LETTERS, digits, 5);
  // Every name of the sequence taken: give up rather than loop forever.
  for (int tries = 0; tries < SEQUENCE_SIZE; tries++) {
    put_sequence(marker, next_sequence);
    next_sequence = (next_sequence + 1) % SEQUENCE_SIZE;
    if (!name_exists(templ)) return templ;
  }
  cli_errno = CLI_ENOTFOUND;
  return nullptr;
}
