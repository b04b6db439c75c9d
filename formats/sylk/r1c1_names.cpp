// The converter table of SYLK function names. A native function listed
// under two names is written under the first; "column" and "row" stand
// first for the forms without argument.
#include "formats/sylk/r1c1_names.h"

#include <strings.h>

#include <cstring>

#include "data/opcodes.h"

// Maps the names in formula text to opcodes and back by scanning one table from the top, so the
// order of the rows decides wherever a name or an opcode occurs twice. "int" and "trunc" both read
// as 149, but 149 is written as "int", the earlier row. "column" reads as 206, while 402 is still
// written as "column" through its later row. Concatenation is tested apart from the table, and so
// are the arguments that need their base shifted.
const SylkFunctionName SylkFunctionNames[] = {
    {"abs", 147},       {"and", 54},      {"atan", 199},     {"average", 161}, {"cos", 200},
    {"count", 162},     {"exp", 192},     {"false", 73},     {"if", 142},      {"int", 149},
    {"iserr", 79},      {"isna", 80},     {"len", 173},      {"ln", 193},      {"log10", 194},
    {"max", 163},       {"mid", 190},     {"min", 164},      {"mod", 154},     {"na", 145},
    {"not", 56},        {"npv", 135},     {"or", 55},        {"pi", 78},       {"rept", 187},
    {"round", 155},     {"sin", 203},     {"sqrt", 196},     {"stdev", 166},   {"sum", 167},
    {"tan", 204},       {"true", 74},     {"value", 177},    {"acos", 197},    {"asin", 198},
    {"atan2", 205},     {"char", 171},    {"choose", 143},   {"code", 172},    {"columns", 208},
    {"column", 206},    {"date", 108},    {"datevalue", 98}, {"daverage", 85}, {"day", 99},
    {"month", 101},     {"year", 103},    {"dcount", 86},    {"ddb", 130},     {"dmax", 87},
    {"dmin", 88},       {"dstdev", 90},   {"dstdevp", 89},   {"dvar", 94},     {"dvarp", 93},
    {"dsum", 91},       {"exact", 181},   {"exp", 192},      {"fact", 148},    {"find", 188},
    {"search", 188},    {"hlookup", 213}, {"vlookup", 215},  {"hour", 109},    {"minute", 110},
    {"second", 111},    {"isblank", 83},  {"isnumber", 81},  {"istext", 82},   {"left", 183},
    {"log", 195},       {"lower", 174},   {"n", 232},        {"now", 95},      {"proper", 179},
    {"rand", 157},      {"replace", 191}, {"right", 184},    {"rows", 209},    {"row", 207},
    {"sign", 150},      {"sln", 128},     {"stdevp", 165},   {"syd", 131},     {"time", 117},
    {"timevalue", 112}, {"trim", 176},    {"upper", 180},    {"var", 170},     {"varp", 169},
    {"fixed", 185},     {"trunc", 149},   {"isref", 295},    {"column", 402},  {"row", 403},
};

const size_t SylkFunctionNameCount = sizeof SylkFunctionNames / sizeof SylkFunctionNames[0];

int sylk_function_by_name(const char *name, size_t length) {
  for (const SylkFunctionName &row : SylkFunctionNames) {
    // `name` need not end at `length`, so the lengths are compared first; without that, "n" with
    // length 1 would match the earlier row "na".
    if (std::strlen(row.name) == length && strncasecmp(row.name, name, length) == 0) return row.op;
  }
  return -1;
}

bool sylk_is_concatenate(const char *name, size_t length) {
  static constexpr char CONCATENATE[] = "concatenate";
  // sizeof counts the terminating zero: 12 - 1 = 11 characters.
  return length == sizeof CONCATENATE - 1 && strncasecmp(name, CONCATENATE, length) == 0;
}

const char *sylk_function_name(int op) {
  for (const SylkFunctionName &row : SylkFunctionNames) {
    if (row.op == op) return row.name;
  }
  return nullptr;
}

bool sylk_argument_counts_from_one(int op, int index, int count) {
  // The range test needs the database opcodes to stay together: the table has daverage at 85, dvar
  // at 94 and the others between them. Their second argument, the field, is the one shifted.
  if (op >= OP_DAVERAGE && op <= OP_DVAR) return index == 1;
  switch (op) {
    case OP_MID:
    case OP_REPLACE:
      return index == 1;
    case OP_CHOOSE:
      return index == 0;
    case OP_HLOOKUP:
    case OP_VLOOKUP:
      // The last argument is the shifted one, index 2 in a call of three, so `count` must be the
      // whole number of arguments.
      return index == count - 1;
    default:
      return false;
  }
}
