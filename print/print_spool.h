// Handing a rendered document over: into a file the user chose, or into a
// private spool file that the print program receives with the job's
// arguments. The program is started without a shell and not waited for;
// it removes the spool file when done.
#ifndef VORLA_PRINT_PRINT_SPOOL_H
#define VORLA_PRINT_PRINT_SPOOL_H

#include <sys/types.h>

#include <cstdint>

// What the print program is told about the job, in argument order.
struct SpoolJob {
  const char *print_argument;    // always passed, even when empty
  const char *printer_argument;  // passed only when not empty
  const char *copies_argument;   // passed only when not empty
  const char *type_word;         // printer type
  const char *colour_word;       // colour or monochrome
  int32_t paper_width_twips, paper_height_twips;
  int32_t resolution;
  const char *install_dir;
};

constexpr int SPOOL_ARGS_MAX = 12;
constexpr int SPOOL_TEXT_MAX = 1024;

// The argument list of one run of the print program: `argv` points into
// `texts` and ends with a null.
struct SpoolArgv {
  char texts[SPOOL_ARGS_MAX][SPOOL_TEXT_MAX];
  char *argv[SPOOL_ARGS_MAX + 1];
  int count;
};

// Writes `length` bytes into `path` (made anew, truncating what was there).
// With an empty path a new private file (mode 0600, created exclusively)
// under TMPDIR, else the system's temporary directory, is made and its
// name stored into `path` (`path_size` bytes). Every write and the close
// are checked: on failure the file is removed, the stream error reported,
// and 0 returned.
int print_spool_write(const char *text, int32_t length, char *path, size_t path_size);
// The print program's path into `out`: message 4000 as it stands when it
// holds a '/', else the program in the product directory's bin folder
// (message 4001) when there, else the program in an absolute directory of
// PATH (never the working directory). 0 when nothing executable is found.
int print_spool_program(char *out, size_t out_size);
// The argument list for the program and the spool file.
void print_spool_argv(const SpoolJob *job, const char *program, const char *spool_file,
                      SpoolArgv *out);
// Starts the program with the arguments, hands the child to the reaper and
// returns without waiting; 0 with message 2014 posted when it cannot start.
int print_spool_start(const SpoolArgv *args, pid_t *child);

#endif
