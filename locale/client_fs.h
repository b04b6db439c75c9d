// File-name wrappers: each converts its path through the client's
// file-system conversion into a buffer of its own (128 bytes; fopen 129,
// chdir 1025, terminator included) and calls the system with the converted
// path. A path that does not convert or fit fails without calling the
// system. Without a conversion, or with gl_8bit_fsys_flag set, the path is
// passed unchanged.
#ifndef VORLA_LOCALE_CLIENT_FS_H
#define VORLA_LOCALE_CLIENT_FS_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdio>

// Nonzero: file names are used without code-set conversion. The client sets
// it from LKQ8BITFSYS.
extern int gl_8bit_fsys_flag;

int gl_fs_access(const char *path, int mode);
int gl_fs_stat(const char *path, struct stat *status);
int gl_fs_chdir(const char *path);
FILE *gl_fs_fopen(const char *path, const char *mode);
int gl_fs_rename(const char *old_path, const char *new_path);
int gl_fs_unlink(const char *path);
int gl_fs_creat(const char *path, mode_t mode);
// As open(2): the mode follows the flags when they create a file.
int gl_fs_open(const char *path, int flags, ...);

#endif
