// Building command blocks for the argument decoder tests: items written
// by the encoder, expressions compiled by the expression compiler.
#ifndef VORLA_SCRIPT_TESTS_ARG_TEST_UTIL_H
#define VORLA_SCRIPT_TESTS_ARG_TEST_UTIL_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/arg_encode.h"
#include "formula/compile.h"
#include "foundation/tests/pstr_util.h"

// A command block under construction.
struct ArgBlock {
  std::vector<uint8_t> bytes;

  ArgBlock &raw(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  ArgBlock &byte(int b) {
    bytes.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  ArgBlock &number(double x) {
    uint8_t item[ARG_NUMBER_ITEM_MAX];
    bytes.insert(bytes.end(), item, item + arg_encode_number(item, x));
    return *this;
  }
  ArgBlock &text(const std::string &s) {
    LenString pstr[PSTR_MAX_LEN + 2];
    uint8_t item[ARG_TEXT_ITEM_MAX];
    bytes.insert(bytes.end(), item, item + arg_encode_text(item, to_pstr(s, pstr)));
    return *this;
  }
  ArgBlock &point(int horizontal, int vertical) {
    uint8_t item[ARG_POINT_MAX];
    bytes.insert(bytes.end(), item,
                 item + arg_encode_point(item, ARG_POINT_ABSOLUTE, horizontal, vertical));
    return *this;
  }
  // An item written with the text flag.
  ArgBlock &flagged_text(const std::string &s) {
    size_t at = bytes.size();
    text(s);
    arg_set_text_flag(&bytes[at]);
    return *this;
  }
  ArgBlock &code(const std::vector<uint8_t> &code) {
    std::vector<uint8_t> item(code.size() + ARG_EXPR_LONG_HEADER);
    size_t n = arg_encode_expression(item.data(), code.data(), code.size());
    EXPECT_GT(n, 0u);
    bytes.insert(bytes.end(), item.begin(), item.begin() + n);
    return *this;
  }
  // An expression compiled as a value, or with its first operand as a
  // reference.
  ArgBlock &expr(const char *source, bool reference = false) {
    compile_error = 0;
    int length = reference ? compile_arg_expression(source) : compile_formula_text(source);
    EXPECT_GT(length, 0) << source << ": compile error " << compile_error;
    if (length <= 0) return *this;
    return code(std::vector<uint8_t>(compile_code_start, compile_code_start + length));
  }
  const uint8_t *data() const { return bytes.data(); }
  const uint8_t *end() const { return bytes.data() + bytes.size(); }
};

#endif
