// The converter table between the function names of SYLK formula text and
// the native opcodes, shared by the R1C1 compiler and lister.
#ifndef VORLA_FORMATS_SYLK_R1C1_NAMES_H
#define VORLA_FORMATS_SYLK_R1C1_NAMES_H

#include <cstddef>

struct SylkFunctionName {
  const char *name;
  int op;
};

// The rows in their search order.
extern const SylkFunctionName SylkFunctionNames[];
extern const size_t SylkFunctionNameCount;

// The opcode of the first row whose name is the `length` characters at
// `name` (case ignored), or -1.
int sylk_function_by_name(const char *name, size_t length);
// The name of the first row of opcode `op`, or null.
const char *sylk_function_name(int op);
// Whether the `length` characters at `name` (case ignored) are the
// function form of text concatenation, which ours writes as "&".
bool sylk_is_concatenate(const char *name, size_t length);

// Arguments that count from 1 in SYLK text and from 0 in the program: 1
// when argument `index` (from 0) of `count` of a call of `op` is one.
bool sylk_argument_counts_from_one(int op, int index, int count);

#endif
