/*
 * Checks how one pending error is stored, worded and shown. Posting fills a single slot with a
 * code and a length-prefixed text; a later flush hands it to the script's error handler or to a
 * message box, or holds it back. The fixture swaps the hooks to the upper layers for doubles that
 * answer from the variables below, so a test sets a variable, posts, flushes and then looks at the
 * slot, the boxes and the event count. Slot and hooks are global, so the fixture resets them
 * around each test.
 */
#include "foundation/errors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "foundation/tests/core_messages_fixture.h"

namespace {

// A LenString keeps its length in the first byte and its characters after it, so no terminator is
// needed to read it.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Doubles of the layers above: a running script with or without a free
// error handler, a window being defined, an interrupt key, and the message
// box. They record what reached them.
bool script_running = false;
// Has an effect only while script_running is set too; the script_takes_error hook in SetUp joins
// the two.
bool script_has_free_handler = false;
bool defining_window = false;
bool interrupt_pending = false;
int fired = 0;
std::vector<std::string> boxes;
// Buttons of the latest box. SetUp does not clear it, so it means something only after a box was
// shown in the same test.
int box_buttons;

void fire_event_double() { fired++; }

int message_box_double(const char *text, const char *title, int buttons) {
  EXPECT_EQ(title, nullptr);
  box_buttons = buttons;
  boxes.emplace_back(text);
  return 1;
}

// The box's nested event loop runs idle ticks, which flush again.
int reentrant_message_box_double(const char *text, const char *title, int buttons) {
  // The box is recorded before the nested flush. If that flush showed the error again, the calls
  // would recurse without end.
  message_box_double(text, title, buttons);
  report_flush_error();
  return 1;
}

class PendingErrorSlot : public ::testing::Test {
 protected:
  void SetUp() override {
    foundation_hooks.message_box = message_box_double;
    foundation_hooks.fire_script_error = fire_event_double;
    // The lambdas read the variables at the time of the call, so a test may change an answer
    // between two flushes.
    foundation_hooks.script_running = [] { return script_running; };
    foundation_hooks.script_takes_error = [] { return script_running && script_has_free_handler; };
    foundation_hooks.window_being_defined = [] { return defining_window; };
    foundation_hooks.interrupt_pending = [] { return interrupt_pending; };
    pending_error = PendingError{};
    fired = 0;
    boxes.clear();
  }
  // The four flags are cleared here and not in SetUp, so a test that leaves one set does not pass
  // it on to the next.
  void TearDown() override {
    foundation_hooks = foundation_quiet_hooks;
    pending_error = PendingError{};
    interrupt_pending = false;
    defining_window = false;
    script_running = false;
    script_has_free_handler = false;
  }

  // Message texts for these tests. 30 takes a number, 410 joins an error's text and a name, and
  // 500 is long enough for the joined text to pass 255 characters.
  CoreMessages messages_{{
      {5, "Error five"},
      {7, "Error seven"},
      {21, "Out of memory"},
      {30, "Index %d out of range"},
      {410, "%p: %p"},
      {500, std::string(200, 'e')},
  }};
};

TEST_F(PendingErrorSlot, FirstErrorWinsAndEveryPostCounts) {
  report_error(5);
  // The second post changes neither code nor text, yet it raises error_count to 2.
  report_error(7);
  EXPECT_EQ(pending_error.pending_code, 5);
  EXPECT_EQ(pending_error.last_code, 5);
  EXPECT_EQ(pending_error.error_count, 2);
  EXPECT_EQ(text_of(pending_error.text), "Error five");
  // Read as a C string as well: this short text is followed by a zero.
  EXPECT_STREQ(reinterpret_cast<char *>(pending_error.text + 1), "Error five");
}

// Damaged input keeps where it was found only with the error it posted:
// the first error wins with its place, and an error of another kind has
// none.
TEST_F(PendingErrorSlot, DamagedInputKeepsItsRecordAndOffsetWithItsError) {
  const struct {
    const char *what;
    int earlier;  // an error posted before the damage; 0 none
    int16_t code;
    int32_t record;
    int32_t offset;
  } cases[] = {
      {"alone", 0, 7, 0x0203, 4020},
      {"after another error", 5, 5, -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    pending_error = PendingError{};
    // With error 5 already in the slot, the damage report for 7 loses: the code stays 5, and
    // record and offset stay -1.
    if (c.earlier != 0) report_error(c.earlier);
    EXPECT_EQ(report_damaged_input(7, 0x0203, 4020), 0);
    EXPECT_EQ(pending_error.pending_code, c.code);
    EXPECT_EQ(pending_error.damage_record, c.record);
    EXPECT_EQ(pending_error.damage_offset, c.offset);
  }
  // A later error of another kind, once the slot is free, has no place.
  pending_error.pending_code = 0;
  report_error(5);
  EXPECT_EQ(pending_error.damage_record, -1);
  EXPECT_EQ(pending_error.damage_offset, -1);
}

TEST_F(PendingErrorSlot, OutOfMemoryIsError21) {
  mem_report_out_of_memory();
  EXPECT_EQ(pending_error.pending_code, 21);
  EXPECT_EQ(text_of(pending_error.text), "Out of memory");
}

TEST_F(PendingErrorSlot, NamedErrorFormatsMessage410) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the b of
  // budget is one.
  LenString name[] =
      "\x06"
      "budget";
  report_error_named(name, 5);
  EXPECT_EQ(pending_error.pending_code, 5);
  EXPECT_EQ(text_of(pending_error.text), "Error five: budget");
}

TEST_F(PendingErrorSlot, NamedErrorWithoutANameIsTheErrorsOwnText) {
  // A length byte of 0 is an empty name. It is treated like a null pointer: neither the colon nor
  // the format of message 410 shows.
  const LenString empty[] = {0, 0};
  const LenString *names[] = {nullptr, empty};
  for (const LenString *name : names) {
    pending_error = PendingError{};
    report_error_named(name, 7);
    EXPECT_EQ(text_of(pending_error.text), "Error seven");
  }
}

TEST_F(PendingErrorSlot, NamedErrorIsCutAt255Characters) {
  std::string long_name(200, 'n');
  LenString name[PSTR_MAX_LEN + 1];
  name[0] = 200;
  std::memcpy(name + 1, long_name.data(), 200);
  report_error_named(name, 500);
  // 200 characters of message, 2 of separator and 53 of the name make 255, the most that one
  // length byte can count.
  std::string expected = std::string(200, 'e') + ": " + std::string(53, 'n');
  EXPECT_EQ(pending_error.text[0], 255);
  EXPECT_EQ(text_of(pending_error.text), expected);
}

TEST_F(PendingErrorSlot, NumberErrorTakesTheSecondValueWhenNegative) {
  // A negative second value replaces the first; 0 or more leaves the first in use. 70000 is then
  // cut to 16 bits: 70000 - 65536 = 4464.
  struct Case {
    int first, second;
    const char *text;
  } cases[] = {{7, 0, "Index 7 out of range"},
               {7, -2, "Index -2 out of range"},
               {70000, 3, "Index 4464 out of range"}};  // a 16-bit value
  for (const Case &c : cases) {
    pending_error = PendingError{};
    report_error_number(c.first, c.second, 30);
    EXPECT_EQ(text_of(pending_error.text), c.text);
  }
}

TEST_F(PendingErrorSlot, A255CharacterTextIsStoredWholeWithoutNul) {
  LenString text[PSTR_MAX_LEN + 1];
  text[0] = 255;
  std::memset(text + 1, 'x', 255);
  report_error_text(text, 9);
  // The 256 bytes compared are the length byte and the 255 characters.
  EXPECT_EQ(std::memcmp(pending_error.text, text, 256), 0);
}

TEST_F(PendingErrorSlot, CStringTextIsClippedAt255) {
  std::string long_text(300, 'c');
  report_error_cstr(long_text.c_str(), 9);
  EXPECT_EQ(text_of(pending_error.text), std::string(255, 'c'));
}

TEST_F(PendingErrorSlot, FlushWithNothingPendingDoesNothing) {
  report_flush_error();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(fired, 0);
}

TEST_F(PendingErrorSlot, FlushShowsOnceInABoxAndFreesTheSlot) {
  report_error(5);
  report_flush_error();
  ASSERT_EQ(boxes, std::vector<std::string>{"Error five"});
  EXPECT_EQ(box_buttons, MSGBOX_OK);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(pending_error.last_code, 5);
  // Equal counts mean that no posted error is still waiting to be shown.
  EXPECT_EQ(pending_error.shown_count, pending_error.error_count);
  report_flush_error();
  EXPECT_EQ(boxes.size(), 1u);
  report_error(7);  // the slot is free again
  EXPECT_EQ(pending_error.pending_code, 7);
}

TEST_F(PendingErrorSlot, FlushFromTheBoxsOwnEventLoopShowsNothingMore) {
  foundation_hooks.message_box = reentrant_message_box_double;
  report_error(5);
  report_flush_error();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(PendingErrorSlot, PendingInterruptHoldsTheErrorBack) {
  report_error(5);
  // The interrupt delays the error without dropping it: the same error is shown by the first flush
  // after the flag is cleared.
  interrupt_pending = true;
  report_flush_error();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(pending_error.pending_code, 5);
  interrupt_pending = false;
  report_flush_error();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PendingErrorSlot, ScriptErrorHandlerReceivesTheError) {
  script_running = true;
  script_has_free_handler = true;
  report_error(5);
  report_flush_error();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(boxes.empty());
  // Still pending while the script runs, and not delivered twice.
  report_flush_error();
  EXPECT_EQ(pending_error.pending_code, 5);
  EXPECT_EQ(fired, 1);
  // Once the script has ended the next flush frees the slot silently.
  script_running = false;
  report_flush_error();
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PendingErrorSlot, BoxWhenTheScriptHasNoFreeErrorHandler) {
  script_running = true;
  script_has_free_handler = false;
  report_error(7);
  report_flush_error();
  // Without a free handler the box appears although a script is running, but the slot is not freed
  // by showing it.
  EXPECT_EQ(boxes, std::vector<std::string>{"Error seven"});
  EXPECT_EQ(pending_error.pending_code, 7);  // kept while the script runs
  EXPECT_EQ(fired, 0);
}

TEST_F(PendingErrorSlot, NothingShownWhileAScriptDefinesAWindow) {
  defining_window = true;
  report_error(5);
  report_flush_error();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(pending_error.pending_code, 5);
  // The counts still differ, which marks the error as not yet shown, so the flush after the
  // definition shows it.
  EXPECT_NE(pending_error.shown_count, pending_error.error_count);
  defining_window = false;
  report_flush_error();
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
