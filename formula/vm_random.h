// The random generator of the worksheet functions: one multiplicative
// congruential sequence for the whole process, seeded once at start-up
// from the time of day.
#ifndef VORLA_FORMULA_VM_RANDOM_H
#define VORLA_FORMULA_VM_RANDOM_H

#include <cstdint>

// The generator's only state. Tests set it to replay a sequence.
extern int32_t vm_random_seed;

// Steps the generator and gives its output: (seed mod 1073823) / 1073823,
// in [0, 1). The seed is multiplied by 8703125 modulo 2^32 and made
// positive; the most negative seed stays negative, and so does that one
// output.
double vm_random_next();

// Seeds the generator from a time of day given in hundredths of a second
// since midnight: 367293 times the time with its lowest bit set, modulo
// 2^32 (never 0, so the sequence never sticks).
void vm_random_seed_from_time(int32_t hundredths);
// vm_random_seed_from_time of the local time now (start-up).
void vm_random_seed_now();

#endif
