// Database paths, user admission and the user, group, host and service
// lookups of the association services. Nothing here logs or shows a
// password.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_AUTH_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_AUTH_H

#include <sys/types.h>

#include <cstdint>

enum {
  AUTH_NAME_SIZE = 32,
  AUTH_HOME_SIZE = 64,
  AUTH_SHELL_SIZE = 256,
  AUTH_HOST_SIZE = 256,
  AUTH_SERVICE_SIZE = 128,
  AUTH_PROTO_SIZE = 16,
  AUTH_MAX_GROUPS = 32,
  AUTH_PATH_SIZE = 129,  // an absolute database directory fits in this
};

// Results of user_admit.
enum {
  AUTH_ENOHOST = -954,
  AUTH_ENOMEM = -406,
  AUTH_EUSER = -951,
  AUTH_EPASSWORD = -952,
  AUTH_EHOST = -956,
};

// Admission flags, from the server entry's security bits.
enum {
  AUTH_HOSTS_EQUIV = 0x01,
  AUTH_RHOSTS = 0x02,
};

// Longer values than a field holds are cut.
struct UserRecord {
  char name[AUTH_NAME_SIZE];
  char pwhash[AUTH_NAME_SIZE];  // from /etc/shadow when readable
  uid_t uid;
  gid_t gid;
  char home[AUTH_HOME_SIZE];
  char shell[AUTH_SHELL_SIZE];
};

struct GroupRecord {
  char name[AUTH_NAME_SIZE];
  char password[AUTH_NAME_SIZE];
  gid_t gid;
  char (*members)[AUTH_NAME_SIZE];  // owned; ended by an empty name
};

struct HostRecord {
  char name[AUTH_HOST_SIZE];
  int32_t addrtype;
  int32_t length;
  unsigned char address[16];  // the first address's bytes
};

struct ServiceRecord {
  char name[AUTH_SERVICE_SIZE];
  int32_t port;  // network byte order, as the C library gives it
  char protocol[AUTH_PROTO_SIZE];
};

// Database paths: the absolute directory of database `name` into `out`.
// `remote` is always 0: every database lies on this host's file system.
int db_resolve_path(const char *name, char *out, int out_len, int *remote);

// Admission of `user` from `host`: 0 or one of the AUTH_ errors, -1 when
// the local host name cannot be read. `uid`, `gid` and `home`
// (AUTH_HOME_SIZE) are filled when given, once the user is known.
int user_admit(const char *user, const char *password, const char *host, const int *flags,
               uid_t *uid, gid_t *gid, char *home);
// One trusted-host file: 1 when it admits `user` from `host`, else 0.
int trusted_file_admits(const char *path, const char *host, const char *user);

// ~/.netrc of `user`: 0 when it has an entry for `host` (login and
// password, AUTH_NAME_SIZE each, filled from it), -1 otherwise (login is
// then `user`), -406 on memory. A .netrc that group or others may read is
// refused, as is one that is not a regular file.
int netrc_lookup(const char *host, const char *user, char *login_out, char *password_out);

// The password and group databases: 0 / -1.
int user_by_name(const char *name, UserRecord *rec);
int user_by_uid(uid_t uid, UserRecord *rec);
int user_fill_from_name(UserRecord *rec);
int shadow_by_name(const char *name, UserRecord *rec);
// The encrypted password of `name` from /etc/shadow into `dst`
// (AUTH_NAME_SIZE): 0; -1 when missing (dst emptied) or unreadable
// (dst unchanged).
int shadow_password(const char *name, char *dst);
int user_groups(const char *user, int *count, gid_t *gids);
int group_by_gid(gid_t gid, GroupRecord *rec);
GroupRecord *group_new_by_gid(gid_t gid);
void group_free(GroupRecord *rec);

// Hosts and services; lookups by name retry transient failures.
int host_by_name(HostRecord *rec);
int host_by_name_into(const char *name, HostRecord *rec);
int host_by_addr(HostRecord *rec);
int host_by_addr_into(const void *addr, int len, int type, HostRecord *rec);
int service_by_name(ServiceRecord *rec);
int service_by_name_into(const char *name, const char *protocol, ServiceRecord *rec);
void service_clear(ServiceRecord *rec);
void service_clear_errno(ServiceRecord *rec);

// Thin wrappers of the C library.
struct passwd;
struct spwd;
struct hostent;
struct servent;
char *do_crypt(const char *key, const char *salt);
char *do_strtok(char *s, const char *delim);
passwd *do_getpwnam(const char *name);
passwd *do_getpwuid(uid_t uid);
spwd *do_getspnam(const char *name);
hostent *do_gethostbyname(const char *name);
hostent *do_gethostbyaddr(const void *addr, int len, int type);
servent *do_getservbyname(const char *name, const char *protocol);

#endif
