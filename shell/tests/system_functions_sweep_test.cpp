// Every system-information function of the program as the interpreter
// calls it, with arguments of each kind in turn: each id but the vacant
// ones has its function, leaves exactly one value in place of its
// arguments and gives the interpreter's stack top and code position back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/extended_dispatch.h"
#include "formula/function_table.h"
#include "formula/interpreter.h"
#include "formula/keyword_index.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_ref.h"
#include "formula/value_stack.h"
#include "foundation/tests/pstr_util.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

class SystemFunctionsSweepTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    keyword_index_build();
  }

  // A window of a kind, current while it lives.
  struct CurrentWindow {
    WindowRecord *window;
    CurrentWindow(int kind, WorksheetDocument *document) : window(win_register(kind, document)) {
      current_window = window;
    }
    ~CurrentWindow() {
      current_window = nullptr;
      if (window != nullptr) win_unregister(window);
    }
  };

  // The arguments id `id` is called with: `count` values made by `make`.
  static int argument_count(int id, bool *count_byte) {
    OpcodeDescriptor descriptor{};
    EXPECT_EQ(opcode_descriptor(OP_PAGE239_BASE + id, &descriptor), 1) << id;
    *count_byte = (descriptor.flags & OPFLAG_COUNT_BYTE) != 0;
    return descriptor.min_args;
  }

  // Calls id `id` on an empty stack with its fewest arguments, each made
  // by `make`; what the one value left reads as.
  void sweep(int id, const std::function<void(ValueRecord *)> &make) {
    SCOPED_TRACE(testing::Message() << "id " << id);
    bool count_byte = false;
    const int count = argument_count(id, &count_byte);
    ValueRecord *const base = vm_sp;
    const uint8_t code[] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(count), OP_END};
    vm_pc = code;
    ValueRecord *top = base;
    for (int i = 0; i < count; i++) {
      top = vstack_push(top);
      ASSERT_NE(top, nullptr);
      *top = ValueRecord{};
      make(top);
    }
    const uint32_t base_index = vstack_index(base);
    const uint8_t *cursor = code;
    ValueRecord *result = dispatch_extended_function(top, &cursor);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(vstack_index(result), base_index + 1);
    EXPECT_EQ(vm_sp, vstack_at(base_index));
    EXPECT_EQ(vm_pc, code);
    EXPECT_EQ(cursor, code + (count_byte ? 3 : 2));
    EXPECT_FALSE(result->tag == VAL_ERROR && result->error == VMERR_UNAVAILABLE);
    vm_release_value(result);
    val_clear(result);
    vm_sp = vstack_at(base_index);
  }

  void sweep_all(const std::function<void(ValueRecord *)> &make) {
    for (int id = EXTENDED_ID_FIRST; id <= EXTENDED_ID_LAST; id++) {
      if (extended_id_available(id)) sweep(id, make);
    }
  }
};

TEST_F(SystemFunctionsSweepTest, EveryIdButTheVacantOnesHasItsFunction) {
  for (int id = EXTENDED_ID_FIRST; id <= EXTENDED_ID_LAST; id++) {
    const bool vacant = id == 63 || id == 129 || id == 173 || id == 174;
    EXPECT_EQ(extended_id_available(id), !vacant) << id;
    if (!vacant) {
      EXPECT_NE(function_table_handler(OP_PAGE239_BASE + id), nullptr) << id;
    }
  }
}

// Arguments of every kind, with and without a worksheet window, never
// leave more or less than one value, nor error 35.
TEST_F(SystemFunctionsSweepTest, EachFunctionLeavesOneValueForArgumentsOfEveryKind) {
  const std::vector<std::function<void(ValueRecord *)>> kinds = {
      [](ValueRecord *v) { v->number = 1; },
      [](ValueRecord *v) { v->number = -1; },
      [](ValueRecord *v) { v->number = 1e10; },
      [](ValueRecord *v) { v->tag = VAL_EMPTY; },
      [](ValueRecord *v) { val_set_string(v, pstr_temp(std::string(PSTR_MAX_LEN, 'x').c_str())); },
      [](ValueRecord *v) {
        const uint16_t extents[1] = {2};
        ASSERT_EQ(val_make_array(v, 1, extents), 1);
      },
      [](ValueRecord *v) { val_set_error(v, 7); },
      [](ValueRecord *v) { val_set_string(v, pstr_temp("A1")); },
      [this](ValueRecord *v) {
        const RangeRef a1 = {0, 0, 0, 0, doc_, 0, 0};
        val_set_reference(v, &a1);
      },
  };
  for (const auto &make : kinds) sweep_all(make);
  for (int kind : {WINDOW_KIND_WORKSHEET, WINDOW_KIND_MODAL_DIALOG}) {
    const CurrentWindow shown(kind, kind == WINDOW_KIND_WORKSHEET ? doc_ : nullptr);
    ASSERT_NE(shown.window, nullptr);
    for (const auto &make : kinds) sweep_all(make);
  }
  // Without a document.
  current_document = nullptr;
  sweep_all([](ValueRecord *v) { v->number = 2; });
}

}  // namespace
