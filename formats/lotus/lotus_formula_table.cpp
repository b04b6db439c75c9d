#include "formats/lotus/lotus_formula_table.h"

namespace {
constexpr int8_t V = LOTUS_VARIABLE_ARGS;
constexpr uint8_t T = LOTUS_TEXT_ENTRY;
}  // namespace

// Code 0x7A, the add-in call, carries its own count and name; 0x83 is
// read as 0x37 before the table is consulted.

const int8_t lotus_function_args[LOTUS_FUNCTION_COUNT] = {
    0, 0, 1, 1, 1, 1, 1, 0,  // 0x1F
    1, 1, 1, 2, 1, 1, 1, 1,  // 0x27
    2, V, 1, 1, 0, 0, 0, 3,  // 0x2F
    0, 3, 3, 3, 3, 1, 1, 1,  // 0x37
    2, 3, 1, 1, 1, 1, 1, 1,  // 0x3F
    1, 2, 3, 1, 1, 3, 1, 1,  // 0x47
    1, V, V, V, V, V, 3, 2,  // 0x4F
    V, V, 2, 3, 3, 3, 3, 3,  // 0x57
    3, 3, 3, 3, 1, 1, 2, 1,  // 0x5F
    1, 2, 2, 4, 1, 2, 1, 1,  // 0x67
    1, 1, 2, 0, 1, 3, 3, 3,  // 0x6F
    3, 4, 4, 0, 1, 1, V, 1,  // 0x77
    V, V, 4, 0, 0, V, V, V,  // 0x7F
    V, V, 2,                 // 0x87
};

const uint8_t lotus_function_opcodes[LOTUS_FUNCTION_COUNT] = {
    145, 144, 147, 149, 196, 194, 193, 78,   // 0x1F
    203, 200, 204, 205, 199, 198, 197, 192,  // 0x27
    154, 143, 80,  79,  73,  74,  157, 108,  // 0x2F
    95,  123, 125, 119, 142, 99,  101, 103,  // 0x37
    155, 117, 109, 110, 111, 81,  82,  173,  // 0x3F
    177, 185, 190, 171, 172, 188, 98,  112,  // 0x47
    T,   167, 161, 162, 164, 163, 215, 135,  // 0x4F
    169, 165, 134, 213, 91,  85,  86,  88,   // 0x57
    87,  93,  89,  214, 208, 209, 187, 180,  // 0x5F
    174, 183, 184, 191, 179, T,   176, 176,  // 0x67
    231, 232, 181, 0,   210, 127, 129, 118,  // 0x6F
    128, 131, 130, 0,   T,   T,   T,   T,    // 0x77
    T,   T,   T,   0,   0,   T,   T,   T,    // 0x7F
    T,   T,   T,                             // 0x87
};

const char *const lotus_function_texts[LOTUS_FUNCTION_COUNT] = {
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x1F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x23
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x27
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x2B
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x2F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x33
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x37
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x3B
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x3F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x43
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x47
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x4B
    "@cellpointer", nullptr,   nullptr,       nullptr,     // 0x4F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x53
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x57
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x5B
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x5F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x63
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x67
    nullptr,        "@cell",   nullptr,       nullptr,     // 0x6B
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x6F
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x73
    nullptr,        nullptr,   nullptr,       nullptr,     // 0x77
    "@sheets",      "@info",   "@sumproduct", "@isrange",  // 0x7B
    "@dget",        "@dquery", "@coord",      nullptr,     // 0x7F
    nullptr,        "@vdb",    "@dvars",      "@dstds",    // 0x83
    "@vars",        "@stds",   "@d360",                    // 0x87
};
