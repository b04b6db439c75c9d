// The SQL client's operating-system helpers. Each reports through one
// status word, `cli_errno`, which it clears first (unless said otherwise).
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_OS_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_OS_H

#include <cstddef>

// Values of `cli_errno`; after unlink and rename it holds the C library's
// errno instead.
enum CliStatus {
  CLI_OK = 0,
  CLI_ENOMEM = -2,
  CLI_ENOTFOUND = -3,  // not found or nothing to return
  CLI_ENOTHING = -4,   // nothing to do: every input empty
  CLI_EUNKNOWN = -5,   // an unknown environment variable
  CLI_EEMPTY = -6,     // an empty text argument
  CLI_ENULL = -7,      // a null argument
};

extern int cli_errno;

// Files
int cli_unlink(const char *path);
int cli_rename(const char *from, const char *to);
// 1 when the path is readable, through the file-system code set.
int cli_readable(const char *path);

// Path texts: each result is a new text the caller frees (mem_free_and_null).
// dir + "/" + name + suffix, absent parts skipped, the "/" only with dir.
char *cli_path_join(const char *dir, const char *name, const char *suffix);
char *cli_path_join2(const char *dir, const char *name);
char *cli_path_join_colon(const char *a, const char *b);
// The next piece of a ':'-separated list; *p moves past its ':'.
char *cli_path_list_next(const char **p);
// The part after the last '/', cut where the rest equals `suffix`.
char *cli_file_base(const char *path, const char *suffix);
// The part before the last '/' ("/" for a path directly under the root).
char *cli_file_dir(const char *path);
// Fills the template's "NNNXXXXX" in place with a three-letter sequence and
// the process id's last five digits, trying until the name is free.
char *cli_temp_name(char *templ);

// The process and its host
const char *cli_home_dir();
const char *cli_login_name();
int cli_host_name(char *buf, int size);
enum { CLI_CWD_SIZE = 1026 };
// getcwd into a CLI_CWD_SIZE buffer, in the client code set.
int cli_getcwd(char *buf);
int cli_fd_table_size();
void *cli_calloc(int unused, size_t n);
int cli_free(int unused, void *p);
void cli_sleep(unsigned seconds);

// Locks: the client is single-threaded, so each succeeds and does nothing;
// the association layer and the multiplexer call them around shared
// records.
int cli_lock_create(void *lock, const char *name);
int cli_lock_destroy(void *lock);
int cli_lock_acquire(void *lock);
int cli_lock_release(void *lock);
int cli_lock_wait(int *out, const char *name);

#endif
