// The Motif message and progress boxes on a real X server with mwm: the
// buttons of each type and their answers, Escape, the interrupt keys and
// the window manager's close, wrapping, the progress bar's steps, and a
// question asked as script text answered by the button clicked.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <X11/keysym.h>
#include <Xm/MessageB.h>
#include <Xm/ScrollBar.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/deps_fixture.h"
#include "formula/value_stack.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "graphics/port.h"
#include "script/run_script.h"
#include "shell/app_shell.h"
#include "shell/event_loop.h"
#include "shell/idle_tick.h"
#include "shell/interrupt_keys.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/motif_box_impl.h"
#include "shell/motif_box_print.h"
#include "shell/native_busy.h"
#include "shell/progress_box.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/tests/event_fixture.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_input.h"

namespace {

class MotifBoxX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    box_ops = native_box_ops;
    window_options = 0;
    interrupt_flag = 0;
  }
  void TearDown() override {
    when_box_up_end();
    EXPECT_EQ(boxes_forced_down, 0) << "a box had to be taken down by the timeout";
    boxes_forced_down = 0;
    test_menu_bar_put_away();
    interrupt_flag = 0;
    window_options = 0;
  }
};

// The labels of the buttons shown, in order.
std::vector<std::string> shown_labels() {
  std::vector<std::string> labels;
  for (Widget button : motif_box.buttons)
    if (XtIsManaged(button)) labels.push_back(label_of(button));
  return labels;
}

void send_key(Widget widget, KeySym keysym, unsigned state) {
  Display *display = XtDisplayOfObject(widget);
  XKeyEvent key{};
  key.display = display;
  key.window = XtWindowOfObject(widget);
  key.root = DefaultRootWindow(display);
  key.state = state;
  key.keycode = XKeysymToKeycode(display, keysym);
  key.same_screen = True;
  for (int type : {KeyPress, KeyRelease}) {
    key.type = type;
    XSendEvent(display, key.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent *>(&key));
  }
  XFlush(display);
}

// What the focused button sees of a key.
void press_key(KeySym keysym, unsigned state = 0) {
  send_key(motif_box.buttons[motif_box.focus_index], keysym, state);
}

// A real click in the middle of a button, through the server.
void click_object(Widget button) {
  Dimension width = 0, height = 0;
  XtVaGetValues(button, XmNwidth, &width, XmNheight, &height, nullptr);
  // Asked of the server: the toolkit's idea of where a shell is may lag
  // behind the window manager's placing it. Buttons are gadgets: the
  // position is within their parent's window.
  Position gx = 0, gy = 0;
  XtVaGetValues(button, XmNx, &gx, XmNy, &gy, nullptr);
  Display *display = XtDisplayOfObject(button);
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, XtWindowOfObject(button), DefaultRootWindow(display),
                        gx + width / 2, gy + height / 2, &x, &y, &child);
  const std::string command =
      "xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void click(int index) { click_object(motif_box.buttons[index]); }

// The window manager's close of the box's shell.
void close_by_window_manager() {
  Widget shell = XtParent(motif_box.box);
  x_send_wm_delete(XtDisplay(shell), XtWindow(shell));
}

struct TypeCase {
  int type;
  std::vector<std::string> labels;
  std::vector<int> values;
};

const std::vector<TypeCase> kTypes = {
    {-1, {"OK"}, {1}},
    {0, {"OK"}, {1}},
    {1, {"OK"}, {1}},
    {2, {"OK", "Cancel"}, {1, 2}},
    {3, {"Save", "Don't Save", "Cancel"}, {1, 3, 2}},
    {4, {"Yes", "Cancel"}, {1, 2}},
    {5, {"OK", "Cancel"}, {1, 2}},
    {6, {"Save Changes", "Don't Save", "Cancel"}, {1, 3, 2}},
    {7, {"OK"}, {1}},
    {8, {"Continue"}, {1}},
};

TEST_F(MotifBoxX, EachTypeShowsItsButtonsAndAnswersWithTheirValues) {
  for (const TypeCase &c : kTypes) {
    for (size_t i = 0; i < c.values.size(); i++) {
      std::vector<std::string> labels;
      uint16_t busy = 0;
      Widget focus = nullptr;
      const bool *ran = when_box_up([&] {
        labels = shown_labels();
        busy = native_dialog_busy;
        focus = XmGetFocusWidget(motif_box.box);
        click(static_cast<int>(i));
      });
      EXPECT_EQ(message_box("Choose one", "Question", c.type), c.values[i])
          << "type " << c.type << " button " << i;
      ASSERT_TRUE(*ran) << "type " << c.type;
      EXPECT_EQ(labels, c.labels) << "type " << c.type;
      EXPECT_TRUE(busy & NATIVE_BUSY_MESSAGE_BOX);
      EXPECT_EQ(focus, motif_box.buttons[c.type == 5 ? 1 : 0]) << "type " << c.type;
    }
  }
  EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_MESSAGE_BOX, 0);
  EXPECT_EQ(message_box(nullptr, nullptr, 0), 0);
}

TEST_F(MotifBoxX, EscapeTheInterruptKeysAndTheWindowManagerCancelQuestions) {
  // Escape answers 2 also where the cancel button's own value is 3.
  for (int type : {2, 3, 4, 5, 6}) {
    when_box_up([] { press_key(XK_Escape); });
    EXPECT_EQ(message_box("Escape?", nullptr, type), 2) << "type " << type;
  }
  // Closed without a button: questions answer 2, the others their default.
  for (const TypeCase &c : kTypes) {
    when_box_up(close_by_window_manager);
    EXPECT_EQ(message_box("Closed", nullptr, c.type), c.type >= 2 && c.type <= 6 ? 2 : 1)
        << "type " << c.type;
  }
  // Control-period closes the box and, with the interrupt keys on,
  // interrupts what runs; Control-slash leaves it up.
  app_option_word |= OPTION_INTERRUPT_KEYS;
  when_box_up([] {
    press_key(XK_slash, ControlMask);
    press_key(XK_period, ControlMask);
  });
  EXPECT_EQ(message_box("Interrupt?", nullptr, 3), 2);
  EXPECT_EQ(interrupt_flag, 1);
  interrupt_flag = 0;
  app_option_word &= static_cast<uint16_t>(~OPTION_INTERRUPT_KEYS);
}

TEST_F(MotifBoxX, ThePolicyShowsOneBoxAtATime) {
  int nested = -1;
  when_box_up([&] {
    nested = win_message_box("Again?", nullptr, MSGBOX_SAVE);
    close_by_window_manager();
  });
  EXPECT_EQ(win_message_box("Save the changes?", nullptr, MSGBOX_SAVE), 2);
  EXPECT_EQ(nested, 2);  // answered at once, no second box
  when_box_up([] { click(0); });
  EXPECT_EQ(win_message_box("Save the changes?", nullptr, MSGBOX_SAVE), 1);
  EXPECT_EQ(window_options & WINDOW_OPTION_BOX_UP, 0);
}

// A document window under the window manager for the box to belong to:
// mapped, framed and first of the front list.
class MotifBoxOverWindowX : public MotifBoxX {
 protected:
  void SetUp() override {
    MotifBoxX::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(screen_device_start());
    window_ = recording_window_open(300, 200);
    ASSERT_NE(window_, nullptr);
    window_->flags |= WIN_REALIZED;
    auto *shell = static_cast<Widget>(window_->shell.widget);
    XtMapWidget(shell);
    const Window document = XtWindow(shell);
    ASSERT_TRUE(
        run_until([&] { return viewable(document) && frame_of(document) != document; }, 5000));
  }
  void TearDown() override {
    if (window_ != nullptr) recording_window_close(window_);
    MotifBoxX::TearDown();
  }
  Window document() const { return XtWindow(static_cast<Widget>(window_->shell.widget)); }

  WindowRecord *window_ = nullptr;
};

// Whether the root's child `upper` is stacked above its child `lower`.
bool stacked_above(Display *display, Window upper, Window lower) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return false;
  int upper_at = -1, lower_at = -1;
  for (unsigned i = 0; i < count; i++) {
    if (children[i] == upper) upper_at = static_cast<int>(i);
    if (children[i] == lower) lower_at = static_cast<int>(i);
  }
  if (children != nullptr) XFree(children);
  return upper_at > lower_at && lower_at >= 0;
}

TEST_F(MotifBoxOverWindowX, AClickOnTheWindowLeavesTheQuestionAboveItAndTakingKeys) {
  Display *display = XtDisplay(menu_bar_widget);
  ASSERT_TRUE(xtest_ready(display));
  Window transient_for = 0;
  bool buried = true;
  when_box_up([&] {
    const Window box = XtWindow(XtParent(motif_box.box));
    XGetTransientForHint(display, box, &transient_for);
    xtest_click(display, document(), 20, 20);
    // The manager raises at once a window it lets the user work in.
    buried = run_until([&] { return stacked_above(display, frame_of(document()), frame_of(box)); },
                       1000);
    // The key reaches the box: it answers, no timeout takes it down.
    xtest_key(display, XK_Escape);
  });
  EXPECT_EQ(win_message_box("Save the changes?", nullptr, MSGBOX_SAVE), 2);
  EXPECT_EQ(transient_for, document());
  EXPECT_FALSE(buried);
}

// The idle tick draws into the box's stand-in window, a record of the
// box's own frame; the caller's port is current again afterwards.
TEST_F(MotifBoxOverWindowX, TheCallersPortIsCurrentAgainAfterTheBox) {
  device_set_port(window_);
  Port *caller = current_port;
  ASSERT_NE(caller, nullptr);
  bool tick_set_the_box_port = false;
  when_box_up([&] {
    // The tick runs once the queue is empty; it is called here as its
    // timer would, so that a loaded machine cannot starve the timer.
    tick_set_the_box_port = run_until(
        [] {
          idle_tick(nullptr, nullptr);
          return current_port == win_port(modal_window);
        },
        10000);
    press_key(XK_Escape);
  });
  EXPECT_EQ(message_box("Save?", nullptr, 3), 2);
  EXPECT_TRUE(tick_set_the_box_port);
  EXPECT_EQ(current_port, caller);
}

int line_count(XmString s) { return XmStringLineCount(s); }

// Where the box's middle is on the screen, asked of the server.
void box_middle(int middle[2]) {
  Widget box = motif_box.box;
  Dimension width = 0, height = 0;
  XtVaGetValues(box, XmNwidth, &width, XmNheight, &height, nullptr);
  Display *display = XtDisplay(box);
  Window child = 0;
  XTranslateCoordinates(display, XtWindow(box), DefaultRootWindow(display), width / 2, height / 2,
                        &middle[0], &middle[1], &child);
}

TEST_F(MotifBoxX, EveryBoxIsCentredOnTheScreenWhateverItsMessage) {
  std::string long_text;
  while (long_text.size() < 400) long_text += "a message much longer than the last ";
  Screen *screen = XtScreen(menu_bar_widget);
  // The frame's title bar may move the box down by its height.
  const int slack = 40;
  for (const std::string &text : {std::string("Short"), long_text, std::string("Short")}) {
    int middle[2] = {0, 0};
    when_box_up([&] {
      box_middle(middle);
      click(0);
    });
    message_box(text.c_str(), nullptr, 0);
    EXPECT_NEAR(middle[0], WidthOfScreen(screen) / 2, slack) << text.size();
    EXPECT_NEAR(middle[1], HeightOfScreen(screen) / 2, slack) << text.size();
  }
}

TEST_F(MotifBoxX, TextWrapsAtSeventyPercentOfTheScreen) {
  Screen *screen = XtScreen(menu_bar_widget);
  XmString two = message_to_compound_string("First line\nSecond line", menu_bar_widget);
  EXPECT_EQ(line_count(two), 2);
  XmStringFree(two);
  std::string words;
  while (words.size() < 1000) words += "wrap these words ";
  XmString wrapped = message_to_compound_string(words.c_str(), menu_bar_widget);
  XFontStruct *font = XLoadQueryFont(DisplayOfScreen(screen), "fixed");
  ASSERT_NE(font, nullptr);
  XmFontList fonts = message_box_fonts(menu_bar_widget);
  const int limit = static_cast<int>(0.7 * WidthOfScreen(screen));
  EXPECT_GT(line_count(wrapped), 1);
  EXPECT_LE(XmStringWidth(fonts, wrapped), limit + font->max_bounds.width);
  EXPECT_GT(XmStringWidth(fonts, wrapped), limit - 10 * font->max_bounds.width);
  XmStringFree(wrapped);
  XFreeFont(DisplayOfScreen(screen), font);
}

int slider_size() {
  int size = 0;
  XtVaGetValues(motif_box.bar, XmNsliderSize, &size, nullptr);
  return size;
}

TEST_F(MotifBoxX, ProgressMovesInStepsOfAtLeastFivePercent) {
  std::vector<int> sizes;
  bool shown_before_update = true;
  std::vector<std::string> labels;
  when_box_up([&] {
    labels = shown_labels();
    shown_before_update = XtIsManaged(motif_box.bar);
    for (int64_t done : {1, 3, 6, 8, 50}) {
      progress_set_value(done, 100);
      sizes.push_back(slider_size());
    }
    progress_set_value(0, 0);  // a reset leaves the bar as it is
    sizes.push_back(slider_size());
    progress_set_value(2, 100);
    sizes.push_back(slider_size());
    progress_set_value(5, 0);  // no total: no bar change
    progress_set_value(int64_t{1} << 40, int64_t{1} << 41);
    sizes.push_back(slider_size());
    progress_close();
  });
  win_progress_box("Loading", nullptr);
  EXPECT_FALSE(shown_before_update);
  EXPECT_EQ(labels, std::vector<std::string>{"Continue"});
  EXPECT_EQ(sizes, (std::vector<int>{1, 1, 6, 6, 50, 50, 2, 50}));
  // The button answers 1.
  when_box_up([] { click(0); });
  EXPECT_EQ(progress_box_show("Loading", nullptr), 1);
}

}  // namespace

namespace {

Widget print_box_stop_button() {
  Widget box = XtNameToWidget(XtParent(menu_bar_widget), "*Message Box");
  return box != nullptr ? XmMessageBoxGetChild(box, XmDIALOG_OK_BUTTON) : nullptr;
}

bool print_box_viewable() {
  Widget stop = print_box_stop_button();
  if (stop == nullptr || !XtIsRealized(XtParent(XtParent(stop)))) return false;
  XWindowAttributes attributes;
  return XGetWindowAttributes(XtDisplayOfObject(stop), XtWindowOfObject(stop), &attributes) &&
         attributes.map_state == IsViewable;
}

TEST_F(MotifBoxX, ThePrintingBoxHandlesOnlyItsOwnEventsBetweenPages) {
  ASSERT_EQ(print_box_show(1), 1);
  ASSERT_TRUE(run_until(print_box_viewable, 5000));
  Widget stop = print_box_stop_button();
  EXPECT_EQ(label_of(stop), "Stop");
  // A key for another window stays queued while the box's click is taken.
  Display *display = XtDisplay(menu_bar_widget);
  Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, other, KeyPressMask);
  XKeyEvent key{};
  key.type = KeyPress;
  key.display = display;
  key.window = other;
  key.keycode = XKeysymToKeycode(display, XK_a);
  XSendEvent(display, other, False, KeyPressMask, reinterpret_cast<XEvent *>(&key));
  // mwm keeps the click that gives the box the focus: a second one stops.
  // On a loaded machine the window manager passes a click on late, so the
  // box is asked again as input arrives and clicked again now and then,
  // for at most five seconds.
  int going_on = 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (int tries = 0; going_on == 1 && std::chrono::steady_clock::now() < deadline; tries++) {
    if (tries % 4 == 0) click_object(stop);
    XSync(display, False);
    going_on = print_box_update(2);
    pollfd readable{ConnectionNumber(display), POLLIN, 0};
    if (going_on == 1) poll(&readable, 1, 100);
  }
  EXPECT_EQ(going_on, 0);
  XEvent queued;
  EXPECT_TRUE(XCheckTypedWindowEvent(display, other, KeyPress, &queued));
  print_box_hide();
  EXPECT_EQ(print_box_show(3), 1);  // a new job goes on
  print_box_hide();
  XDestroyWindow(display, other);
}

// A question of the open path asked as script text through the boxes: the
// button clicked is the script's answer.
class QuestionBoxX : public DepsTest {
 protected:
  void SetUp() override {
    DepsTest::SetUp();
    if (test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    box_ops = native_box_ops;
    window_options = 0;
  }
  void TearDown() override {
    when_box_up_end();
    EXPECT_EQ(boxes_forced_down, 0) << "a box had to be taken down by the timeout";
    boxes_forced_down = 0;
    test_menu_bar_put_away();
    window_options = 0;
    vm_set_result(0);
    DepsTest::TearDown();
  }
};

TEST_F(QuestionBoxX, TheLinkQuestionAnswersTheButtonClicked) {
  char question[PSTR_MAX_LEN * 3];
  format_text(question, sizeof question, msg_cstr(MSG_ASK_LINKED), "\"b.vpd\"", "\"a.vpd\"");
  const bool *ran = when_box_up([] { click(0); });  // Yes: open it
  vm_set_result(0);
  ASSERT_EQ(run_script_text_ex(question, 1), 1);
  EXPECT_TRUE(*ran);
  ASSERT_EQ(vm_result.tag, VAL_NUMBER);
  EXPECT_EQ(vm_result.number, 2);
}

}  // namespace
