// The function codes of 1-2-3 formulas (0x1F to 0x89), shared by the
// formula decoder and encoder: argument counts, the native opcode each
// stands for, and the texts of the functions that have no native opcode.
#ifndef VORLA_FORMATS_LOTUS_LOTUS_FORMULA_TABLE_H
#define VORLA_FORMATS_LOTUS_LOTUS_FORMULA_TABLE_H

#include <cstdint>

constexpr int LOTUS_FIRST_FUNCTION = 0x1F;
constexpr int LOTUS_LAST_FUNCTION = 0x79;              // WKS and WK1
constexpr int LOTUS_LAST_MULTI_SHEET_FUNCTION = 0x89;  // multi-sheet files
constexpr int LOTUS_FUNCTION_COUNT = LOTUS_LAST_MULTI_SHEET_FUNCTION - LOTUS_FIRST_FUNCTION + 1;

// Argument count entry of a function whose count byte follows the code.
constexpr int8_t LOTUS_VARIABLE_ARGS = -1;
// Native opcode entries that are no opcode.
constexpr uint8_t LOTUS_NOT_CONVERTED = 0;
constexpr uint8_t LOTUS_TEXT_ENTRY = 254;  // the name is lotus_function_texts'

// Indexed by code minus LOTUS_FIRST_FUNCTION.
extern const int8_t lotus_function_args[LOTUS_FUNCTION_COUNT];
extern const uint8_t lotus_function_opcodes[LOTUS_FUNCTION_COUNT];
// Null for the entries with a native opcode.
extern const char *const lotus_function_texts[LOTUS_FUNCTION_COUNT];

#endif
