// The script's alert statement: the values joined into the message, the
// title, the button set, the answer, and the notice and error switches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "script/run_script.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

struct Shown {
  std::string text, title;
  int set;
};
// The boxes asked for, oldest first. The list outlives a single test, so SetUp empties it.
std::vector<Shown> boxes;
// The button record_box reports as pressed.
int click;

int record_box(const char *text, const char *title, int set) {
  // A null title is recorded as a marker, since a std::string cannot be made from null and the
  // tests need to see that no title was given.
  boxes.push_back({text, title != nullptr ? title : "(default)", set});
  return click;
}

// Puts record_box in place of the native message box, so alerts are answered at once without a
// window.
class AlertTest : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    boxes.clear();
    click = 1;
    // The whole table is copied first, so the operations other than the message box stay native.
    box_ops = native_box_ops;
    box_ops.message_box = record_box;
  }
  void TearDown() override {
    box_ops = native_box_ops;
    // Scripts change these switches, and one left off would silence the boxes of later tests.
    notices_enabled = alerts_enabled = 1;
    DepsTest::TearDown();
  }
};

TEST_F(AlertTest, JoinsTheValuesAndTakesTheTitleAndSet) {
  click = 2;
  EXPECT_EQ(run_script_text("ALERT YESNO \"Sum: \", 1+2, \" rows\" TITLE \"Check\""), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Sum: 3 rows");
  EXPECT_EQ(boxes[0].title, "Check");
  EXPECT_EQ(boxes[0].set, MSGBOX_YES_NO);
  EXPECT_EQ(box_last_result(), 2);
  EXPECT_EQ(run_script_text("ALERT CONTINUE \"Done\""), 1);
  EXPECT_EQ(boxes.back().title, "(default)");
  EXPECT_EQ(boxes.back().set, MSGBOX_CONTINUE);
}

// msgboxanswer() gives the script the button of the box: questions asked
// through boxes act on it.
TEST_F(AlertTest, TheScriptReadsTheButtonChosen) {
  for (int button : {1, 2}) {
    click = button;
    // Cleared in each round, so the first round's 10 cannot pass for the second round's answer.
    vm_set_result(0);
    EXPECT_EQ(run_script_text("CALL Ask()\rPROCEDURE Ask()\rALERT YESNO \"Go on?\"\r"
                              "RETURN msgboxanswer() * 10\rEND PROCEDURE"),
              1);
    ASSERT_EQ(vm_result.tag, VAL_NUMBER) << button;
    EXPECT_EQ(vm_result.number, button * 10);
  }
  vm_set_result(0);
}

TEST_F(AlertTest, ALongMessageIsCutAt255Characters) {
  const std::string text =
      "ALERT INFORMATION \"" + std::string(200, 'a') + "\", \"" + std::string(200, 'b') + "\"";
  EXPECT_EQ(run_script_text(text.c_str()), 1);
  ASSERT_EQ(boxes.size(), 1u);
  // The two values make 400 characters; the cut leaves all 200 of the first and 55 of the second.
  EXPECT_EQ(boxes[0].text, std::string(200, 'a') + std::string(55, 'b'));
}

TEST_F(AlertTest, SwitchedOffNoticesAndErrorsShowNoBox) {
  EXPECT_EQ(run_script_text("ALERT NOTICES OFF"), 1);
  EXPECT_EQ(run_script_text("ALERT NOTICE \"n\""), 1);
  EXPECT_EQ(run_script_text("ALERT ERRORS OFF"), 1);
  EXPECT_EQ(run_script_text("ALERT ERROR \"e\""), 1);
  EXPECT_TRUE(boxes.empty());
  // The answer reads 1 although record_box was not called.
  EXPECT_EQ(box_last_result(), 1);
  EXPECT_EQ(run_script_text("ALERT NOTICES ON"), 1);
  EXPECT_EQ(run_script_text("ALERT ERRORS ON"), 1);
  EXPECT_EQ(run_script_text("ALERT ERROR \"e\""), 1);
  EXPECT_EQ(run_script_text("ALERT NOTICE \"n\""), 1);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].set, MSGBOX_ERROR);
  EXPECT_EQ(boxes[1].set, MSGBOX_NOTICE);
}

}  // namespace
