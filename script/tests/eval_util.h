// Evaluating one formula on the value stack as a cell does, for tests of
// the worksheet functions: the value as a number, a text, an error code or
// the texts of an array.
#ifndef VORLA_SCRIPT_TESTS_EVAL_UTIL_H
#define VORLA_SCRIPT_TESTS_EVAL_UTIL_H

#include <string>
#include <vector>

#include "formula/stmt_compile.h"
#include "formula/value_stack.h"
#include "foundation/tests/pstr_util.h"
#include "foundation/value.h"
#include "script/script_call.h"
#include "script/script_object.h"

// The value of `formula`, copied out of the stack; the owner frees it.
struct Evaluated {
  explicit Evaluated(const std::string &formula) {
    ValueRecord compiled{};
    ScriptObject *e = compile_string(formula.c_str(), &compiled);
    if (e == nullptr) {
      value = compiled;
      return;
    }
    const uint32_t sp = vstack_index(vm_sp);
    if (script_run_expression(e, sp + 1)) value = *vstack_at(sp + 1);
    compiled_expr_free(&e);
    if (const LenString *t = val_text(&value)) {
      text_copy = from_pstr(t);
      value.tag = VAL_EMPTY;
      is_text = true;
    }
  }
  ~Evaluated() { val_clear(&value); }
  Evaluated(const Evaluated &) = delete;
  Evaluated &operator=(const Evaluated &) = delete;

  int error() const { return value.tag == VAL_ERROR ? value.error : 0; }
  double number() const { return value.tag == VAL_NUMBER ? value.number : -12345; }
  std::string text() const { return is_text ? text_copy : "<not a text>"; }
  // The elements of a one-dimensional array as texts (numbers printed).
  std::vector<std::string> elements() const {
    std::vector<std::string> out;
    if (value.tag != VAL_ARRAY) return out;
    for (uint16_t i = 0; i < value.array.extent[0]; i++) {
      const uint16_t subs[3] = {i, 0, 0};
      ValueRecord e{};
      val_array_get(&value, subs, &e);
      const LenString *t = val_text(&e);
      out.push_back(t != nullptr          ? from_pstr(t)
                    : e.tag == VAL_NUMBER ? std::to_string(e.number)
                                          : "<" + std::to_string(e.tag) + ">");
    }
    return out;
  }

  ValueRecord value{};
  std::string text_copy;
  bool is_text = false;
};

#endif
