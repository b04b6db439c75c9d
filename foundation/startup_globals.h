// What start-up keeps for the rest of the program: the places along the
// data-file search path, the descriptor table size and the locking switch.
// Filled by the start-up code from the environment and the options; until
// then every place is empty and locking is on.
#ifndef VORLA_FOUNDATION_STARTUP_GLOBALS_H
#define VORLA_FOUNDATION_STARTUP_GLOBALS_H

struct StartupGlobals {
  char *start_dir;            // mem_ block: working directory at start-up, or null
                              // (then the current working directory is used)
  char *home_dir;             // value of HOME; null: taken from the environment
  char *search_dir;           // configured search directory; null or "" when unset
  char *product_dir;          // VORLA3, else TALMORANDIR, else the default
  int descriptor_table_size;  // 0 until start-up measures it
  short locking;              // 1 unless started with -noLocking
};

extern StartupGlobals startup_globals;

#endif
