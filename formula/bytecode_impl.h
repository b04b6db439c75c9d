// What the verifier's passes share inside formula/ (bytecode.cpp and
// bytecode_depth.cpp).
#ifndef VORLA_FORMULA_BYTECODE_IMPL_H
#define VORLA_FORMULA_BYTECODE_IMPL_H

#include <cstddef>
#include <cstdint>

// The solve expressions of a block: from the instruction after 30 up to
// and including its 156, in code order; they never nest.
struct BytecodeSolveSpans {
  const size_t (*spans)[2];
  size_t count;
};

// The stack-depth pass over a block whose instructions, jumps, ends and
// solve expressions have been checked (`starts` marks the instruction
// starts). Returns BYTECODE_OK or the fault, with the offending
// instruction's offset in *at.
int bytecode_check_depth(const uint8_t *code, size_t length, const uint8_t *starts,
                         BytecodeSolveSpans solve, size_t *at);

#endif
