// The handlers of the worksheet functions, found by extended opcode.
//
// Each function module owns its rows: it defines one array of
// FunctionEntry and a FunctionList naming it, declared below, e.g. in
// fn_base.cpp:
//
//   const FunctionEntry fn_base_functions[] = {
//       {OP_SUM, fn_sum},
//       ...
//   };
//   const FunctionList fn_base_function_list = {fn_base_functions,
//                                               std::size(fn_base_functions)};
//
// function_table.cpp lists the modules once; the first lookup folds their
// rows into one table indexed by extended opcode. An opcode belongs to one
// module only (a second row for it is a programming error).
#ifndef VORLA_FORMULA_FUNCTION_TABLE_H
#define VORLA_FORMULA_FUNCTION_TABLE_H

#include <cstddef>
#include <cstdint>

#include "foundation/value.h"

// A worksheet function. `top` is the stack top (the last argument; the
// first argument lies argc - 1 entries below it); `*cursor` points just
// past the opcode (past the id for page functions), at the function's own
// operand bytes (a count byte for a variable argument count), and the
// handler moves it past them. `opcode` is the extended opcode, so one
// handler may serve several. Returns the new top: the result is left in the
// first argument's slot (a function without arguments pushes it, checking
// the push with vstack_push).
typedef ValueRecord *(*FunctionHandler)(ValueRecord *top, const uint8_t **cursor, int opcode);

struct FunctionEntry {
  uint16_t opcode;  // extended opcode number (formula/bytecode.h)
  FunctionHandler handler;
};

struct FunctionList {
  const FunctionEntry *entries;
  size_t count;
};

// The rows of each function module (defined in the module's .cpp).
extern const FunctionList fn_base_function_list;         // formula/fn_base.cpp
extern const FunctionList fn_lookup_text_function_list;  // formula/fn_lookup_text.cpp
extern const FunctionList fn_finance_function_list;      // formula/fn_finance.cpp
extern const FunctionList fn_stats_function_list;        // formula/fn_stats.cpp
extern const FunctionList document_function_list;        // formula/fn_documents.cpp

// Adds the rows of a module of a layer above, which this layer cannot
// name: the script layer's through model_hooks_install
// (docfile/model_hooks.h), the windows' from shell/foundation_hooks.cpp,
// at start-up. Installing a list twice adds it once.
void function_table_install(const FunctionList *list);

// The handler of extended opcode `opcode`, or null when no module
// provides it (the interpreter then gives the function's "not provided"
// error, vm_unsupported_function).
FunctionHandler function_table_handler(int opcode);

#endif
