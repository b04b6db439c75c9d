// Copying a script for a copied drawing object or control: the copy owns
// every block, is linked on its own, and a failed copy leaves nothing.
#include "script/script_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "foundation/mem_fault.h"
#include "script/tests/script_fixture.h"

namespace {

class ScriptCopyTest : public ScriptTest {
 protected:
  // The sample script, named, with source and a settings block, linked and
  // held `uses` times; listed when `listed`.
  ScriptObject *source(int uses, bool listed) {
    ScriptObject *s = new_test_script(sample_code(false), SCRIPT_VERSION_CURRENT, "Origin", "x=1");
    static const uint8_t settings[] = {1, 2, 3, 4, 5};
    mem_dup_block(settings, reinterpret_cast<void **>(&s->settings), sizeof settings);
    s->settings_length = sizeof settings;
    EXPECT_EQ(script_link(s), 1) << pending();
    s->use_count = static_cast<uint16_t>(uses);
    s->event_busy[3] = 1;
    if (listed) {
      s->flags |= SCRIPT_LOAD_LIST;
      script_list_push(s);
    }
    return s;
  }
  static void drop(ScriptObject *s) {
    s->use_count = 1;
    script_release(&s);
  }
};

TEST_F(ScriptCopyTest, TheCopyOwnsItsBlocksAndIsLinkedOnItsOwn) {
  struct Case {
    int uses;
    bool listed;
    int copy_uses;
  } cases[] = {{3, false, 1}, {1, false, 1}, {2, true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "uses " << c.uses << " listed " << c.listed);
    ScriptObject *s = source(c.uses, c.listed);
    ScriptObject *after = c.listed ? nullptr : s->next;
    ScriptObject *copy = nullptr;
    ASSERT_EQ(script_copy_object(s, &copy), 1);
    EXPECT_EQ(copy->use_count, c.copy_uses);
    for (auto [mine, theirs, n] :
         {std::tuple<const void *, const void *, int32_t>{copy->source, s->source,
                                                          s->source_length},
          {copy->code, s->code, s->code_length},
          {copy->settings, s->settings, s->settings_length},
          {copy->file.base_name, s->file.base_name, s->file.base_name[0] + 1}}) {
      EXPECT_NE(mine, theirs);
      EXPECT_EQ(std::memcmp(mine, theirs, static_cast<size_t>(n)), 0);
    }
    EXPECT_NE(copy->globals, s->globals) << "globals of its own";
    EXPECT_NE(copy->serial, s->serial) << "call sites tell the two apart";
    EXPECT_NE(copy->flags & SCRIPT_LINKED, 0u);
    EXPECT_EQ(copy->event_busy[3], 0);
    if (c.listed) {
      EXPECT_EQ(s->next, copy) << "right after its source";
      EXPECT_EQ(copy->previous, s);
    } else {
      EXPECT_EQ(s->next, after);
      EXPECT_FALSE(script_list_contains(copy));
    }
    drop(copy);
    drop(s);
  }
}

// Each allocation failing in turn: 0, the out pointer untouched, and the
// sanitizer finds nothing left of the partial copy.
TEST_F(ScriptCopyTest, AFailedCopyLeavesNothingAllocated) {
  ScriptObject *s = source(2, true);
  ScriptObject *const next = s->next;
  bool completed = false;
  for (long nth = 1; nth < 64 && !completed; nth++) {
    ScriptObject *copy = nullptr;
    mem_fault_arm(nth, false);
    const int done = script_copy_object(s, &copy);
    completed = mem_fault_disarm() == 0;
    if (completed) {
      ASSERT_EQ(done, 1);
      drop(copy);
    } else {
      EXPECT_EQ(done, 0) << nth;
      EXPECT_EQ(copy, nullptr) << nth;
      EXPECT_EQ(s->next, next) << "nothing joined the list";
    }
  }
  EXPECT_TRUE(completed);
  drop(s);
}

}  // namespace
