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
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "sheet/draw_object.h"
#include "sheetwin/tests/object_host_fixture.h"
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

  using Maker = std::function<void(ValueRecord *)>;

  // Calls id `id` on an empty stack with `count` arguments, argument i
  // made by `kinds[(first + i * step) % size]`, and checks what is left.
  void sweep(int id, int count, bool count_byte, const std::vector<Maker> &kinds, size_t first,
             size_t step) {
    SCOPED_TRACE(testing::Message() << "id " << id << " with " << count << " arguments");
    ValueRecord *const base = vm_sp;
    const uint8_t code[] = {static_cast<uint8_t>(id), 0, static_cast<uint8_t>(count), OP_END};
    vm_pc = code;
    ValueRecord *top = base;
    for (int i = 0; i < count; i++) {
      top = vstack_push(top);
      ASSERT_NE(top, nullptr);
      *top = ValueRecord{};
      kinds[(first + static_cast<size_t>(i) * step) % kinds.size()](top);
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

  // Every id with its fewest arguments and, where a count byte says how
  // many, with its most; all of one kind (step 0) or of kinds in turn.
  void sweep_all(const std::vector<Maker> &kinds, size_t step) {
    for (int id = EXTENDED_ID_FIRST; id <= EXTENDED_ID_LAST; id++) {
      OpcodeDescriptor d{};
      if (!extended_id_available(id)) continue;
      ASSERT_EQ(opcode_descriptor(OP_PAGE239_BASE + id, &d), 1) << id;
      const bool count_byte = (d.flags & OPFLAG_COUNT_BYTE) != 0;
      for (size_t first = 0; first < kinds.size(); first++) {
        sweep(id, d.min_args, count_byte, kinds, first, step);
        if (count_byte && d.max_args > d.min_args) {
          sweep(id, d.max_args, count_byte, kinds, first, step);
        }
      }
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

// Arguments of every kind and mix, with a worksheet window, a dialog, no
// window and no document, never leave more or less than one value, nor
// error 35.
TEST_F(SystemFunctionsSweepTest, EachFunctionLeavesOneValueForArgumentsOfEveryKind) {
  const std::vector<Maker> kinds = {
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
  const auto both = [&] {
    sweep_all(kinds, 0);
    sweep_all(kinds, 1);
  };
  both();
  // Objects for the item functions to find by number 1 and 2: a list box
  // of three items linked to A1, and a line.
  ControlRecord *box = create_list_box();
  ASSERT_NE(box, nullptr);
  LenString *texts[] = {pstr_dup(pstr_temp("a")), pstr_dup(pstr_temp("b")),
                        pstr_dup(pstr_temp("c"))};
  ASSERT_EQ(ctl_add_items(box, texts, 3), 1);
  for (LenString *&t : texts) mem_free_and_null(&t);
  box->link_flags = CONTROL_LINK_DRIVEN;
  DrawObject *host = new_control_host(box);
  host->id = 1;
  auto *line = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
  ASSERT_NE(line, nullptr);
  line->type = OBJECT_LINE;
  line->id = 2;
  host->next = line;
  doc_->sheets[0].objects = host;
  for (int kind : {WINDOW_KIND_WORKSHEET, WINDOW_KIND_MODAL_DIALOG}) {
    const CurrentWindow shown(kind, kind == WINDOW_KIND_WORKSHEET ? doc_ : nullptr);
    ASSERT_NE(shown.window, nullptr);
    both();
  }
  // Without a document.
  current_document = nullptr;
  both();
}

}  // namespace
