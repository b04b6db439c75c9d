// A user's login and password for a remote machine, from ~/.netrc.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sqlclient/assoc/nvc_zozudere.h"
#include "sqlclient/assoc/oslib_auth.h"

namespace {

// Opens the file unless others could read the passwords in it.
FILE *open_private(const char *path) {
  int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    close(fd);
    return nullptr;
  }
  FILE *file = fdopen(fd, "r");
  if (file == nullptr) close(fd);
  return file;
}

// A value cut to the field's size.
void copy_cut(char *field, const char *value) {
  size_t n = std::strlen(value);
  if (n > AUTH_NAME_SIZE - 1) n = AUTH_NAME_SIZE - 1;
  std::memcpy(field, value, n);
  field[n] = '\0';
}

// Skips a macro's body: everything up to an empty line.
void skip_macro(ZozudereReader *reader) {
  int previous = 0;
  for (int c = zoz_reader_getc(reader); c >= 0; c = zoz_reader_getc(reader)) {
    if (c == '\n' && previous == '\n') return;
    previous = c;
  }
}

// Words up to "machine" `host`: 0 when found, -1 at the end.
int find_machine(ZozudereReader *reader, const char *host) {
  char word[ZOZ_WORD_MAX + 1];
  bool machine = false;
  while (zoz_reader_word(reader, word, ZOZ_WORD_MAX) >= 0) {
    if (machine && std::strcmp(word, host) == 0) return 0;
    machine = std::strcmp(word, "machine") == 0;
  }
  return -1;
}

void read_entry(ZozudereReader *reader, char *login, char *password) {
  char word[ZOZ_WORD_MAX + 1];
  char value[ZOZ_WORD_MAX + 1];
  bool have_login = false;
  bool have_password = false;
  while (zoz_reader_word(reader, word, ZOZ_WORD_MAX) >= 0 && std::strcmp(word, "machine") != 0) {
    if (std::strcmp(word, "login") == 0 || std::strcmp(word, "password") == 0) {
      if (zoz_reader_word(reader, value, ZOZ_WORD_MAX) < 0) return;
      bool is_login = word[0] == 'l';
      bool &have = is_login ? have_login : have_password;
      if (!have) copy_cut(is_login ? login : password, value);
      have = true;
    } else if (std::strcmp(word, "account") == 0) {
      zoz_reader_word(reader, value, ZOZ_WORD_MAX);
    } else if (std::strcmp(word, "macdef") == 0) {
      zoz_reader_word(reader, value, ZOZ_WORD_MAX);
      skip_macro(reader);
    }
  }
  std::memset(value, 0, sizeof value);
}

// The user's home: HOME for the process's own user, as the shell and
// other network programs take it; the password entry's for others.
int home_of(const char *user, char *path, int size) {
  UserRecord rec;
  if (user_by_name(user, &rec) != 0) return -1;
  const char *home = rec.uid == getuid() ? std::getenv("HOME") : nullptr;
  if (home == nullptr || home[0] == '\0') home = rec.home;
  int n = std::snprintf(path, static_cast<size_t>(size), "%s/.netrc", home);
  return n > 0 && n < size ? 0 : -1;
}

}  // namespace

int netrc_lookup(const char *host, const char *user, char *login_out, char *password_out) {
  std::snprintf(login_out, AUTH_NAME_SIZE, "%s", user);
  char path[4096];
  if (home_of(user, path, sizeof path) != 0) return -1;
  FILE *file = open_private(path);
  if (file == nullptr) return -1;
  ZozudereReader reader;
  zoz_reader_init(&reader, file);
  int result = find_machine(&reader, host);
  if (result == 0) read_entry(&reader, login_out, password_out);
  std::memset(reader.buffer, 0, sizeof reader.buffer);
  std::fclose(file);
  return result;
}
