// The core initialisation of start-up: what the formula language needs
// before any document is opened.
#ifndef VORLA_SHELL_CORE_INIT_H
#define VORLA_SHELL_CORE_INIT_H

// Checks the loaded commands file's opcode table (building the opcode
// class table) and seeds the random generator from the time of day. 1, or
// 0 with the error posted (699 for an opcode table that is not this
// program's).
int core_init();

#endif
