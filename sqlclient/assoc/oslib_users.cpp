// User, group and shadow entries, and the thin C library wrappers.
#include <crypt.h>
#include <grp.h>
#include <netdb.h>
#include <pwd.h>
#include <shadow.h>

#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_auth.h"

namespace {

void copy_field(char *dst, int size, const char *src) {
  std::snprintf(dst, static_cast<size_t>(size), "%s", src != nullptr ? src : "");
}

// Copies the fields out because the passwd entry sits in the C library's static storage, which the
// next lookup may overwrite. A null entry, from an unknown user or a failed lookup alike, leaves
// rec untouched.
int fill_user(const passwd *entry, UserRecord *rec) {
  if (entry == nullptr) return -1;
  copy_field(rec->name, AUTH_NAME_SIZE, entry->pw_name);
  copy_field(rec->pwhash, AUTH_NAME_SIZE, entry->pw_passwd);
  rec->uid = entry->pw_uid;
  rec->gid = entry->pw_gid;
  copy_field(rec->home, AUTH_HOME_SIZE, entry->pw_dir);
  copy_field(rec->shell, AUTH_SHELL_SIZE, entry->pw_shell);
  return 0;
}

int member_count(char **members) {
  int n = 0;
  while (members != nullptr && members[n] != nullptr) ++n;
  return n;
}

}  // namespace

char *do_crypt(const char *key, const char *salt) { return crypt(key, salt); }
char *do_strtok(char *s, const char *delim) { return std::strtok(s, delim); }
passwd *do_getpwnam(const char *name) { return getpwnam(name); }
// Full user ids: cutting them to 16 bits would name another user.
passwd *do_getpwuid(uid_t uid) { return getpwuid(uid); }
spwd *do_getspnam(const char *name) { return getspnam(name); }
hostent *do_gethostbyname(const char *name) { return gethostbyname(name); }
hostent *do_gethostbyaddr(const void *addr, int len, int type) {
  return gethostbyaddr(addr, static_cast<socklen_t>(len), type);
}
servent *do_getservbyname(const char *name, const char *protocol) {
  return getservbyname(name, protocol);
}

int user_by_name(const char *name, UserRecord *rec) {
  return name != nullptr ? fill_user(do_getpwnam(name), rec) : -1;
}

int user_by_uid(uid_t uid, UserRecord *rec) { return fill_user(do_getpwuid(uid), rec); }

// The key is copied out first, so the lookup does not depend on the field that fill_user
// overwrites.
int user_fill_from_name(UserRecord *rec) {
  char name[AUTH_NAME_SIZE];
  copy_field(name, AUTH_NAME_SIZE, rec->name);
  return user_by_name(name, rec);
}

// Sets only the name and the hash; the other fields of rec keep what they held.
int shadow_by_name(const char *name, UserRecord *rec) {
  const spwd *entry = name != nullptr ? do_getspnam(name) : nullptr;
  if (entry == nullptr) return -1;
  copy_field(rec->name, AUTH_NAME_SIZE, entry->sp_namp);
  copy_field(rec->pwhash, AUTH_NAME_SIZE, entry->sp_pwdp);
  return 0;
}

// dst must hold AUTH_NAME_SIZE bytes. It stays untouched when the file cannot be opened and is
// emptied once it is. A line "user1:xyz:1:2" is cut at its first colon to compare "user1", then at
// the second to give "xyz".
int shadow_password(const char *name, char *dst) {
  FILE *file = std::fopen("/etc/shadow", "r");
  if (file == nullptr) return -1;
  dst[0] = '\0';
  char line[512];
  int result = -1;
  while (result != 0 && std::fgets(line, sizeof line, file) != nullptr) {
    char *colon = std::strchr(line, ':');
    if (colon == nullptr) continue;
    *colon = '\0';
    if (std::strcmp(line, name) != 0) continue;
    char *end = std::strchr(colon + 1, ':');
    if (end != nullptr) *end = '\0';
    copy_field(dst, AUTH_NAME_SIZE, colon + 1);
    result = 0;
  }
  std::fclose(file);
  return result;
}

// *count is read as well as written: new ids go after those already counted, so the caller must
// set it beforehand. The walk ends at AUTH_MAX_GROUPS. Only member lists are searched, so a
// primary group that does not list the user is not added.
int user_groups(const char *user, int *count, gid_t *gids) {
  setgrent();
  for (const group *g = getgrent(); g != nullptr && *count < AUTH_MAX_GROUPS; g = getgrent()) {
    for (char **m = g->gr_mem; m != nullptr && *m != nullptr; ++m) {
      if (std::strcmp(*m, user) == 0) {
        gids[(*count)++] = g->gr_gid;
        break;
      }
    }
  }
  endgrent();
  return 0;
}

int group_by_gid(gid_t gid, GroupRecord *rec) {
  const group *g = getgrgid(gid);
  if (g == nullptr) return -1;
  int n = member_count(g->gr_mem);
  // One slot more than there are members: the zeroed last name stays empty and ends the list, so 3
  // members take 4 slots. Allocating before rec is written leaves rec unchanged on failure.
  auto *members = static_cast<char(*)[AUTH_NAME_SIZE]>(
      mem_alloc_zero_quiet(static_cast<size_t>(n + 1) * AUTH_NAME_SIZE));
  if (members == nullptr) return -1;
  for (int i = 0; i < n; ++i) copy_field(members[i], AUTH_NAME_SIZE, g->gr_mem[i]);
  copy_field(rec->name, AUTH_NAME_SIZE, g->gr_name);
  copy_field(rec->password, AUTH_NAME_SIZE, g->gr_passwd);
  rec->gid = g->gr_gid;
  rec->members = members;
  return 0;
}

GroupRecord *group_new_by_gid(gid_t gid) {
  auto *rec = static_cast<GroupRecord *>(mem_alloc_zero_quiet(sizeof(GroupRecord)));
  // Freeing through &rec also nulls it, so a failed lookup returns null.
  if (rec != nullptr && group_by_gid(gid, rec) != 0) mem_free_and_null(&rec);
  return rec;
}

void group_free(GroupRecord *rec) {
  if (rec == nullptr) return;
  mem_free_and_null(&rec->members);
  mem_free_and_null(&rec);
}
