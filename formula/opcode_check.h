// The start-up check of the opcode table of the commands file, and the
// opcode class table it builds: one class byte per extended opcode, read by
// the dependency scanner (the compiler and the lister read the class from
// the descriptor itself).
#ifndef VORLA_FORMULA_OPCODE_CHECK_H
#define VORLA_FORMULA_OPCODE_CHECK_H

#include <cstdint>

#include "data/opcodes.h"  // OPCODE_COUNT

// Class of a number that has no descriptor: no operands and no reference
// in it, as every reader takes a free number (the interpreter stops on it
// with error 35).
constexpr uint8_t OPCODE_CLASS_UNUSED = 58;

// OPCODE_COUNT + 1 bytes (the last 0) once the check has passed; null
// before. Owned here; lives until the process ends.
extern uint8_t *opcode_class_table;

// Checks the loaded commands file's opcode table: OPCODE_COUNT numbers,
// and the pages end exactly at their limits (467, 595 and 815 have
// descriptors; 468, 596 and 816 have none). On success builds
// opcode_class_table from byte 2 of every descriptor and gives 1; else
// error 699 (error 21 when memory runs out) and 0, the previous class
// table kept.
int opcode_table_check();
// Frees the class table (tests).
void opcode_class_table_free();

#endif
