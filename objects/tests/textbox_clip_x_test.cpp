// A text box's Cut, Copy and Paste exchange plain text with another X
// client (xclip) through the program's selections on the tests' server.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/Xatom.h>

#include "objects/tests/typing_fixture.h"
#include "objects/text_typing.h"
#include "sheet/clip.h"
#include "shell/clip_impl.h"
#include "testsupport/x_clients.h"

namespace {

class TextBoxClipX : public TypingTest {
 protected:
  void SetUp() override {
    TypingTest::SetUp();
    ASSERT_TRUE(x_selection_window_ready()) << "no X server for the test";
  }
  void TearDown() override {
    x_client_stop(&owner_);
    TypingTest::TearDown();
    x_drain(kClientMs);
  }
  XClient owner_;
};

TEST_F(TextBoxClipX, CopyAndCutReachAnotherProgram) {
  set("hello world");
  select(0, 5);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_COPY, nullptr), 1);
  EXPECT_EQ(x_client_output({"xclip", "-o", "-selection", "clipboard", "-t", "STRING"}), "hello");
  select(6, 11);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_CUT, nullptr), 1);
  EXPECT_EQ(real(), "hello ");
  EXPECT_EQ(x_client_output({"xclip", "-o", "-t", "STRING"}), "world");
}

TEST_F(TextBoxClipX, PasteTakesTheTextOfAnotherProgram) {
  set("ab");
  owner_ = x_client_start(
      {"xclip", "-quiet", "-loops", "1", "-selection", "clipboard", "-t", "STRING", "-i"},
      "x\r\ny");
  Display *display = event_display();
  const Atom board = XInternAtom(display, "CLIPBOARD", False);
  ASSERT_TRUE(run_until(
      [&] {
        x_client_pump(&owner_);
        const Window owner = XGetSelectionOwner(display, board);
        return owner != None && owner != clip_window();
      },
      kClientMs));
  select(1, 1);
  ASSERT_EQ(text_clipboard_command(&text_, TEXT_CLIP_PASTE, nullptr), 1);
  EXPECT_EQ(real(), "ax\ryb");
}

}  // namespace
