// Arguments of external function calls as the tests make them.
#ifndef VORLA_EXTERN_TESTS_CALL_VALUES_H
#define VORLA_EXTERN_TESTS_CALL_VALUES_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/tests/stream_test_util.h"
#include "foundation/value.h"

namespace call_values {

// A function name as formulas pass it: a zero byte, then the name.
struct Fn {
  LenString b[258] = {};
  explicit Fn(const std::string &name) {
    b[0] = static_cast<LenString>(name.size() + 1);
    memcpy(b + 2, name.data(), name.size());
  }
  operator const LenString *() const { return b; }
};

inline ValueRecord number(double n) {
  ValueRecord v{};
  v.number = n;
  return v;
}

inline ValueRecord text(const std::string &s) {
  ValueRecord v{};
  EXPECT_EQ(val_set_text_copy(&v, stream_test::P(s)), 1);
  return v;
}

}  // namespace call_values

#endif
