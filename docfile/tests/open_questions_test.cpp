// The questions of the open path ask through message boxes: the buttons a
// user presses give each question's answer, and boxes that cannot be shown
// (a batch run) give the batch answers. A text file answered "commas" is
// read apart at its commas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "docfile/detect_file_type.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "sheet/cell_store.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"

namespace {

// The buttons the user presses, one box after another; 0 once they run
// out: no box can be shown. The texts of the boxes shown.
std::vector<int> presses;
size_t next_press;
std::vector<std::string> shown;

int press_as_user(const char *text, const char *, int) {
  shown.emplace_back(text);
  return next_press < presses.size() ? presses[next_press++] : 0;
}

class OpenQuestionsTest : public OpenFilesTest {
 protected:
  void SetUp() override {
    OpenFilesTest::SetUp();
    saved_ops_ = box_ops;
    box_ops.message_box = press_as_user;
    presses.clear();
    next_press = 0;
    shown.clear();
  }
  void TearDown() override {
    box_ops = saved_ops_;
    OpenFilesTest::TearDown();
  }
  // Asks question `n` about the two texts, the user pressing `buttons`.
  static QuestionAnswer ask(int n, const std::vector<int> &buttons, const char *first,
                            const char *second = "") {
    presses = buttons;
    next_press = 0;
    shown.clear();
    QuestionAnswer answer{};
    LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    EXPECT_EQ(open_question_ask(n, to_pstr(first, a), to_pstr(second, b), &answer), 1) << n;
    return answer;
  }
  static std::string text_of(const QuestionAnswer &answer) { return from_pstr(answer.text); }

  BoxOps saved_ops_{};
};

TEST_F(OpenQuestionsTest, TheTextImportQuestionAnswersTheKindChosen) {
  const struct {
    std::vector<int> buttons;
    const char *answer;
    size_t boxes;
  } cases[] = {
      {{}, "1,1,0", 4},            // no box can be shown: tabs, every line
      {{1}, "1,1,0", 1},           // tabs
      {{2, 1}, "2,1,0", 2},        // commas
      {{2, 2, 1}, "3,1,0", 3},     // runs of blanks
      {{2, 2, 2, 1}, "6,1,0", 4},  // HTML tables
      {{2, 2, 2, 2}, "1,1,0", 4},  // none of them: tabs
  };
  for (const auto &c : cases) {
    const QuestionAnswer answer = ask(MSG_ASK_TEXT_IMPORT, c.buttons, "/tmp/list.txt");
    EXPECT_EQ(text_of(answer), c.answer) << c.buttons.size();
    EXPECT_EQ(shown.size(), c.boxes) << c.buttons.size();
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown[0].find("/tmp/list.txt"), std::string::npos) << shown[0];
}

TEST_F(OpenQuestionsTest, TheLinkQuestionAnswersWhatToDoWithTheLink) {
  const struct {
    std::vector<int> buttons;
    double answer;
  } cases[] = {
      {{}, 3},         // no box can be shown: skip every link
      {{1}, 2},        // open it
      {{2, 1}, 1},     // its values only
      {{2, 2, 1}, 0},  // skip it, ask about the others
      {{2, 2, 2}, 3},  // skip them all
  };
  for (const auto &c : cases) {
    QuestionAnswer answer = ask(MSG_ASK_LINKED, c.buttons, "b.vpd", "a.vpd");
    EXPECT_EQ(answer.number, c.answer) << c.buttons.size();
    EXPECT_EQ(text_of(answer), "") << c.buttons.size();
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown[0].find("b.vpd"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("a.vpd"), std::string::npos) << shown[0];
}

// A missing linked file and a name taken by an open document are told,
// and the link is left as it is.
TEST_F(OpenQuestionsTest, MissingAndClashingFilesAreToldAndLeft) {
  for (int n : {MSG_ASK_MISSING, MSG_ASK_NAME_CLASH}) {
    QuestionAnswer answer{};
    c_to_pstr_buf("not changed", answer.text);
    LenString a[PSTR_MAX_LEN + 2], b[PSTR_MAX_LEN + 2];
    shown.clear();
    ASSERT_EQ(open_question_ask(n, to_pstr("/d/b.vpd", a), to_pstr("/e/b.vpd", b), &answer), 1);
    EXPECT_EQ(text_of(answer), "") << n;
    ASSERT_EQ(shown.size(), 1u) << n;
    EXPECT_NE(shown[0].find("/d/b.vpd"), std::string::npos) << shown[0];
  }
}

TEST_F(OpenQuestionsTest, ATextFileAnsweredCommasIsReadApartAtThem) {
  const std::string path = write_file("list.txt", "1,2\n3,4\n");
  presses = {2, 1};
  LenString buf[PSTR_MAX_LEN + 2];
  OpenRequest request;
  ASSERT_EQ(detect_file_type(to_pstr(path, buf), 0, &request), DETECT_READ);
  double value = 0;
  cell_number_value(current_document, SHEET_CURRENT, 1, 1, &value);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
