// Admitting a user who comes from a host: by password, or by the
// trusted-host files.
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_auth.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

// The first two verdicts end the search through the file; LINE_GOES_ON leaves the decision to the
// next line.
enum LineVerdict { LINE_ADMITS, LINE_REFUSES, LINE_GOES_ON };

// One line's host and user fields decide for `host` and `user`.
LineVerdict judge_line(const char *line, const char *host, const char *user) {
  char host_field[AUTH_HOST_SIZE] = "";
  char user_field[AUTH_NAME_SIZE + 1] = "";
  // The widths leave room for the NUL in each field. A blank line yields no field and decides
  // nothing.
  if (std::sscanf(line, "%255s %32s", host_field, user_field) < 1) return LINE_GOES_ON;
  // A "-host" entry refuses that host whatever its user field says.
  if (host_field[0] == '-' && std::strcmp(host_field + 1, host) == 0) return LINE_REFUSES;
  if (std::strcmp(host_field, "+") != 0 && std::strcmp(host_field, host) != 0) return LINE_GOES_ON;
  // A line with no user field admits whichever user was asked for. "hosta -bob" refuses bob from
  // hosta, but for alice it goes on to the next line.
  if (user_field[0] == '\0' || std::strcmp(user_field, "+") == 0 ||
      std::strcmp(user_field, user) == 0)
    return LINE_ADMITS;
  if (user_field[0] == '-' && std::strcmp(user_field + 1, user) == 0) return LINE_REFUSES;
  return LINE_GOES_ON;
}

// Step 4: the given password against the stored one.
int check_password(const UserRecord *rec, const char *password) {
  bool stored = rec->pwhash[0] != '\0';
  bool given = password[0] != '\0';
  // When just one of the two is empty they cannot match, so no hash is computed.
  if (stored != given) return AUTH_EPASSWORD;
  // The stored hash also serves as the salt argument, so the same password yields the same text.
  const char *hashed = do_crypt(password, rec->pwhash);
  if (hashed == nullptr || std::strcmp(hashed, rec->pwhash) != 0) return AUTH_EPASSWORD;
  return 0;
}

// Step 5: no password, so the peer's host decides.
int check_host(const UserRecord *rec, const char *host, int flags) {
  char local[257];
  if (cli_host_name(local, sizeof local) != 0) return -1;
  // The local host is admitted without reading a file, whatever the flags.
  if (std::strcmp(host, local) == 0 || std::strcmp(host, "localhost") == 0) return 0;
  // User id 0 skips the system-wide file, so from another host it can be admitted only through its
  // own .rhosts.
  if (rec->uid != 0 && (flags & AUTH_HOSTS_EQUIV) != 0 &&
      trusted_file_admits("/etc/hosts.equiv", host, rec->name))
    return 0;
  if ((flags & AUTH_RHOSTS) != 0) {
    char rhosts[AUTH_HOME_SIZE + 16];
    std::snprintf(rhosts, sizeof rhosts, "%s/.rhosts", rec->home);
    if (trusted_file_admits(rhosts, host, rec->name)) return 0;
  }
  return AUTH_EHOST;
}

}  // namespace

// The first line that admits or refuses wins, so the order of lines matters. A file that cannot be
// opened, or that ends without a verdict, admits nobody.
int trusted_file_admits(const char *path, const char *host, const char *user) {
  FILE *file = std::fopen(path, "r");
  if (file == nullptr) return 0;
  char remote[AUTH_HOST_SIZE];
  std::snprintf(remote, sizeof remote, "%s", host);
  // Hosts are compared exactly, so trailing blanks must go; the trimming works on a copy and
  // leaves the caller's text alone.
  size_t len = std::strlen(remote);
  while (len > 0 && (remote[len - 1] == ' ' || remote[len - 1] == '\t' || remote[len - 1] == '\n'))
    remote[--len] = '\0';
  char line[512];
  LineVerdict verdict = LINE_GOES_ON;
  while (verdict == LINE_GOES_ON && std::fgets(line, sizeof line, file) != nullptr) {
    if (line[0] != '#') verdict = judge_line(line, remote, user);
  }
  std::fclose(file);
  return verdict == LINE_ADMITS ? 1 : 0;
}

// A null password selects the host check, whereas an empty one still goes through the password
// check. The id and home outputs are filled before either check, so a refused user's values are
// written too and callers must go by the result.
int user_admit(const char *user, const char *password, const char *host, const int *flags,
               uid_t *uid, gid_t *gid, char *home) {
  // 1. A host and a record.
  if (host == nullptr) return AUTH_ENOHOST;
  auto *rec = static_cast<UserRecord *>(mem_alloc_zero_quiet(sizeof(UserRecord)));
  if (rec == nullptr) return AUTH_ENOMEM;
  // 2. The password entry, then the shadow password when readable.
  int result = user_by_name(user, rec) == 0 ? 0 : AUTH_EUSER;
  if (result == 0) {
    shadow_password(rec->name, rec->pwhash);
    // 3. What the caller asked for.
    if (uid != nullptr) *uid = rec->uid;
    if (gid != nullptr) *gid = rec->gid;
    if (home != nullptr) std::snprintf(home, AUTH_HOME_SIZE, "%s", rec->home);
    // 4. and 5.
    result = password != nullptr ? check_password(rec, password)
                                 : check_host(rec, host, flags != nullptr ? *flags : 0);
  }
  // The hash is wiped before the block is freed, for admitted, refused and unknown users alike.
  std::memset(rec->pwhash, 0, sizeof rec->pwhash);
  mem_free_and_null(&rec);
  return result;
}
