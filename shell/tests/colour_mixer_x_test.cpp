// The colour mixer on a real X server with mwm: the sliders kept in step,
// the swatches' text colour, the colour's number, what OK, Cancel, the
// window manager's close and the old swatch hand back, the kept dialog
// starting again from a new colour, and a colour picker's centre cell
// asking it through its script text.
#include <gtest/gtest.h>
// gtest before the X headers, whose None macro it would trip on.
#include <Xm/PushB.h>
#include <Xm/Scale.h>

#include <array>
#include <chrono>
#include <functional>
#include <string>

#include "extern/colour_mixer_buttons.h"
#include "formula/keyword_index.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "sheet/tests/model_fixture.h"
#include "shell/colour_mixer.h"
#include "shell/event_loop.h"
#include "shell/native_busy.h"
#include "shell/process_start.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/tests/command_block.h"
#include "shell/window_exec.h"
#include "testsupport/x_input.h"
#include "testsupport/x_session.h"

namespace {

using Rgb = std::array<uint8_t, 3>;
using Clock = std::chrono::steady_clock;

// Counted from the start of a run, so it covers both the wait for the dialog and the time the
// action's effects take. The wait for the old swatch uses it as well.
constexpr int kUpTimeoutMs = 5000;
constexpr unsigned long kMixerPollMs = 20;

// Arms a poll that runs `action` inside the run once the dialog is
// viewable; a dialog that does not come up in time, or that the action
// leaves up, is cancelled by the timeout.
struct UpWatch {
  std::function<void()> action;
  Clock::time_point start;
  bool ran;
  bool timed_out;
};
// The Xt timeout gets no client data, so the poll finds its state here. Each armed run overwrites
// it, hence a second watch must not be set up while an action is still running.
UpWatch mixer_watch;

// The window manager maps the shell, not the dialog inside it, so the parent's window is the one
// asked. Before the dialog is realised there is no window to ask about.
bool dialog_viewable() {
  Widget dialog = colour_mixer.dialog;
  return dialog != nullptr && XtIsRealized(dialog) && viewable(XtWindow(XtParent(dialog)));
}

// Setting done ends the mixer's loop, so a stuck case fails in run_mixer's checks instead of
// hanging.
void give_up() {
  mixer_watch.timed_out = true;
  colour_mixer.done = 1;
}

void poll_up(XtPointer, XtIntervalId *) {
  const long waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - mixer_watch.start)
          .count();
  // Once the run is over the poll stops here, without acting or arming another.
  if (colour_mixer.done != 0) return;
  if (!mixer_watch.ran && dialog_viewable()) {
    // Marked before the call, so that a poll arriving while the action handles events cannot start
    // it a second time.
    mixer_watch.ran = true;
    mixer_watch.action();
  }
  // An action that calls the OK callback has ended the run by now. A real click has not: its event
  // still has to be read, so the poll goes on.
  if (colour_mixer.done != 0) return;
  if (waited >= kUpTimeoutMs) {
    give_up();
    return;
  }
  // An Xt timeout fires once, so each poll arms the next.
  XtAppAddTimeOut(app_context, kMixerPollMs, poll_up, nullptr);
}

// ran is what colour_mixer_run returned and has_result what colour_mixer_result returned, so a
// case can tell a dialog that ran from a result that merely exists.
struct RunResult {
  int ran;
  int has_result;
  Rgb result;
};

// The watch is filled and the timer armed first, because colour_mixer_run returns only when the
// dialog is done and the poll fires from the event loop inside it.
RunResult run_mixer(Rgb start, std::function<void()> action, const LenString *title = nullptr) {
  mixer_watch = UpWatch{std::move(action), Clock::now(), false, false};
  XtAppAddTimeOut(app_context, kMixerPollMs, poll_up, nullptr);
  RunResult r{};
  r.ran = colour_mixer_run(start.data(), title);
  r.has_result = colour_mixer_result(r.result.data());
  EXPECT_TRUE(mixer_watch.ran) << "the dialog did not come up";
  EXPECT_FALSE(mixer_watch.timed_out) << "the dialog had to be taken down by the timeout";
  return r;
}

// Moves a slider as the user's drag ends there.
void move(MixerSlider which, int v) {
  Widget scale = colour_mixer.scales[which];
  // Setting a scale's value from the program does not call its callbacks, so the mixer would not
  // hear of the move without the explicit call below.
  XmScaleSetValue(scale, v);
  XmScaleCallbackStruct info{};
  info.reason = XmCR_VALUE_CHANGED;
  info.value = v;
  XtCallCallbacks(scale, XmNvalueChangedCallback, &info);
}

int slider(MixerSlider which) {
  int v = -1;
  XmScaleGetValue(colour_mixer.scales[which], &v);
  return v;
}

// The order is that of MixerSlider: red, green, blue from 0 to 255, the hue in degrees, then
// saturation and value in percent.
std::array<int, 6> sliders() {
  std::array<int, 6> all{};
  for (int i = 0; i < MIXER_SLIDER_COUNT; i++) all[i] = slider(static_cast<MixerSlider>(i));
  return all;
}

// The working colour while the dialog is up, as against the result fields that colour_mixer_result
// reads.
Rgb mixed() { return {colour_mixer.red, colour_mixer.green, colour_mixer.blue}; }

// Motif hands out a copy of the compound string, and the extracted text is allocated too, so both
// are freed once the characters are in the result.
std::string text_of(Widget w, const char *resource) {
  XmString s = nullptr;
  XtVaGetValues(w, resource, &s, nullptr);
  char *text = nullptr;
  XmStringGetLtoR(s, const_cast<char *>("ISO8859-1"), &text);
  std::string result = text != nullptr ? text : "";
  XtFree(text);
  XmStringFree(s);
  return result;
}

Pixel foreground(Widget w) {
  Pixel p = 0;
  XtVaGetValues(w, XmNforeground, &p, nullptr);
  return p;
}

// A real click in the middle of a widget, through the server.
void click_widget(Widget w) {
  // The sizes must be of type Dimension, since XtVaGetValues writes through the pointers at the
  // resource's own size.
  Dimension width = 0, height = 0;
  XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
  // The click goes to the server and has no effect until the event loop reads it back, so a caller
  // must not expect the change on return.
  xtest_click(XtDisplay(w), XtWindow(w), width / 2, height / 2);
}

// Looks among the dialog's direct children by the label shown. The child list belongs to the
// dialog and is not freed; null means no push button has that label.
Widget child_named_button(const char *label) {
  WidgetList children = nullptr;
  Cardinal count = 0;
  XtVaGetValues(colour_mixer.dialog, XmNchildren, &children, XmNnumChildren, &count, nullptr);
  for (Cardinal i = 0; i < count; i++)
    if (XmIsPushButton(children[i]) && text_of(children[i], XmNlabelString) == label)
      return children[i];
  return nullptr;
}

// Calls the callback directly, so the run is marked as done before this returns, with no event to
// wait for.
void press_ok() { XtCallCallbacks(child_named_button("OK"), XmNactivateCallback, nullptr); }

// The colour last chosen, put back when a case ends: the colour functions'
// cases expect none chosen when no run of theirs came first.
class MixerResultKept {
 public:
  MixerResultKept()
      : red_(colour_mixer.result_red),
        green_(colour_mixer.result_green),
        blue_(colour_mixer.result_blue),
        valid_(colour_mixer.result_valid) {}
  ~MixerResultKept() {
    colour_mixer.result_red = red_;
    colour_mixer.result_green = green_;
    colour_mixer.result_blue = blue_;
    colour_mixer.result_valid = valid_;
  }
  // A copy would put the saved colour back a second time, at a moment of its own.
  MixerResultKept(const MixerResultKept &) = delete;
  MixerResultKept &operator=(const MixerResultKept &) = delete;

 private:
  uint8_t red_, green_, blue_, valid_;
};

class ColourMixerX : public ::testing::Test {
 protected:
  // As a member it is built before SetUp and destroyed after TearDown, so it encloses every run of
  // the case.
  MixerResultKept kept_result_;
  void SetUp() override {
    // Without a display the first test fails and the menu bar is not asked for at all.
    if (!screen_device_start() || test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
  }
  void TearDown() override { test_menu_bar_put_away(); }
};

// Needs no display. The process may already have run the mixer in another case, and then there is
// nothing to check.
TEST(ColourMixerResult, BeforeAnyRunWritesNothing) {
  if (colour_mixer.result_valid) GTEST_SKIP() << "a run came first in this process";
  uint8_t out[3] = {7, 8, 9};
  EXPECT_EQ(colour_mixer_result(out), 0);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 8);
  EXPECT_EQ(out[2], 9);
}

TEST_F(ColourMixerX, RgbAndHsvSlidersStayInStep) {
  std::array<int, 6> at_start{}, after_red{}, after_hue{};
  Rgb after_hue_colour{};
  uint16_t busy = 0;
  RunResult r = run_mixer({255, 0, 0}, [&] {
    // Read inside the run, as the busy bit is set only while the dialog is up; the checks after
    // the run expect it cleared.
    busy = native_dialog_busy;
    at_start = sliders();
    // Full red and full green make hue 60, with saturation and value still at 100.
    move(MIXER_GREEN, 255);  // yellow
    after_red = sliders();
    // With saturation and value at 100 the hue alone fixes the colour, so red and green fall to 0
    // and blue rises to 255.
    move(MIXER_HUE, 240);  // blue at full saturation and value
    after_hue = sliders();
    after_hue_colour = mixed();
    press_ok();
  });
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(at_start, (std::array<int, 6>{255, 0, 0, 0, 100, 100}));
  EXPECT_EQ(after_red, (std::array<int, 6>{255, 255, 0, 60, 100, 100}));
  EXPECT_EQ(after_hue, (std::array<int, 6>{0, 0, 255, 240, 100, 100}));
  EXPECT_EQ(after_hue_colour, (Rgb{0, 0, 255}));
  EXPECT_EQ(r.has_result, 1);
  EXPECT_EQ(r.result, (Rgb{0, 0, 255}));
  EXPECT_TRUE(busy & NATIVE_BUSY_COLOUR_MIXER);
  EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_COLOUR_MIXER, 0);
  // The colour cells of both swatches must be given back by the end of the run.
  EXPECT_EQ(colour_mixer.old_allocated, 0);
  EXPECT_EQ(colour_mixer.new_allocated, 0);
}

TEST_F(ColourMixerX, AGreyKeepsTheHueItWasGiven) {
  Rgb after_hue{};
  int hue_slider_after_grey = -1;
  int16_t hue_after_grey = 0;
  Rgb raised{};
  RunResult r = run_mixer({128, 128, 128}, [&] {
    // Grey: moving the hue changes nothing but the hue to come.
    move(MIXER_HUE, 120);
    after_hue = mixed();
    // Raising the saturation uses that hue: green.
    move(MIXER_SATURATION, 100);
    raised = mixed();
    // Saturation 0 makes the hue undefined but leaves its slider.
    move(MIXER_SATURATION, 0);
    // The field and the slider part here: the field takes the marker for no hue, while the slider
    // stays at 120.
    hue_after_grey = colour_mixer.hue;
    hue_slider_after_grey = slider(MIXER_HUE);
    press_ok();
  });
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(after_hue, (Rgb{128, 128, 128}));
  EXPECT_EQ(raised[0], 0);
  EXPECT_GT(raised[1], 0);
  EXPECT_EQ(raised[2], 0);
  EXPECT_EQ(hue_after_grey, MIXER_NO_HUE);
  EXPECT_EQ(hue_slider_after_grey, 120);
  EXPECT_EQ(r.result[0], r.result[1]);
  EXPECT_EQ(r.result[1], r.result[2]);
}

TEST_F(ColourMixerX, SwatchTextFollowsTheColoursLightness) {
  struct Case {
    Rgb colour;
    bool black;
  };
  // The sum of the components decides: from 450 the text is black, below that white. The first two
  // colours sit on either side of that limit.
  const Case cases[] = {
      {{150, 150, 150}, true},   // 450
      {{149, 150, 150}, false},  // 449
      {{255, 255, 255}, true},
      {{0, 0, 0}, false},
  };
  for (const Case &c : cases) {
    Pixel old_text = 0, new_text = 0;
    run_mixer(c.colour, [&] {
      old_text = foreground(colour_mixer.old_swatch);
      // The mixed swatch follows a move back to the same colour.
      move(MIXER_RED, c.colour[0]);
      new_text = foreground(colour_mixer.new_swatch);
      // Cancelling through the callback ends the run at once; its client data is the mixer itself.
      colour_mixer_cancel(nullptr, &colour_mixer, nullptr);
    });
    const Pixel want = c.black ? xdisplay.black_pixel : xdisplay.white_pixel;
    EXPECT_EQ(old_text, want) << int(c.colour[0]);
    EXPECT_EQ(new_text, want) << int(c.colour[0]);
  }
}

TEST_F(ColourMixerX, TheNumberLabelShowsTheColoursNumber) {
  std::string red, blue, mixed_number;
  run_mixer({255, 0, 0}, [&] {
    red = text_of(colour_mixer.number_label, XmNlabelString);
    move(MIXER_RED, 0);
    move(MIXER_BLUE, 255);
    blue = text_of(colour_mixer.number_label, XmNlabelString);
    // Blue gives 255 * 65536 = 16711680, and green 2 adds 2 * 256 = 512.
    move(MIXER_GREEN, 2);
    mixed_number = text_of(colour_mixer.number_label, XmNlabelString);
    press_ok();
  });
  EXPECT_EQ(red, "255");
  EXPECT_EQ(blue, "16711680");
  EXPECT_EQ(mixed_number, "16712192");
}

TEST_F(ColourMixerX, CancelHandsBackTheStartingColourAndOkTheMixedOne) {
  // Cancel and the window manager's close, clicked and sent for real.
  RunResult cancelled = run_mixer({10, 20, 30}, [] {
    // The colour is moved first, so that a cancel handing back the mixed colour would be noticed.
    move(MIXER_RED, 200);
    click_widget(child_named_button("Cancel"));
  });
  EXPECT_EQ(cancelled.result, (Rgb{10, 20, 30}));
  RunResult closed = run_mixer({40, 50, 60}, [] {
    move(MIXER_VALUE, 100);
    Widget shell = XtParent(colour_mixer.dialog);
    // The close request goes to the shell, the window the window manager deals with, not to the
    // dialog widget.
    x_send_wm_delete(XtDisplay(shell), XtWindow(shell));
  });
  EXPECT_EQ(closed.result, (Rgb{40, 50, 60}));
  RunResult ok = run_mixer({10, 20, 30}, [] {
    move(MIXER_RED, 200);
    click_widget(child_named_button("OK"));
  });
  EXPECT_EQ(ok.result, (Rgb{200, 20, 30}));
}

TEST_F(ColourMixerX, TheOldSwatchGoesBackToTheStartingColourExactly) {
  std::array<int, 6> before{}, after{};
  Rgb reverted{};
  RunResult r = run_mixer({10, 20, 30}, [&] {
    before = sliders();
    move(MIXER_HUE, 300);
    // Red must be away from 10 before the click, because its return to 10 is the sign that the
    // click was handled.
    move(MIXER_RED, 250);
    click_widget(colour_mixer.old_swatch);
    // The click is still on its way through the server, so events are handled here until it takes
    // effect or the time is up.
    run_until([] { return colour_mixer.red == 10; }, kUpTimeoutMs);
    reverted = mixed();
    after = sliders();
    press_ok();
  });
  EXPECT_EQ(reverted, (Rgb{10, 20, 30}));
  // The hue, saturation and value sliders have to return as well, not just the three components.
  EXPECT_EQ(after, before);
  EXPECT_EQ(r.result, (Rgb{10, 20, 30}));
}

TEST_F(ColourMixerX, ASecondRunReusesTheDialogFromItsNewColour) {
  run_mixer({255, 0, 0}, press_ok);
  Widget first = colour_mixer.dialog;
  std::array<int, 6> at_start{};
  std::string number, title;
  LenString given[PSTR_MAX_LEN + 2];
  c_to_pstr("Pick a colour", given);
  RunResult r = run_mixer(
      {0, 128, 255},
      [&] {
        at_start = sliders();
        number = text_of(colour_mixer.number_label, XmNlabelString);
        title = text_of(colour_mixer.dialog, XmNdialogTitle);
        press_ok();
      },
      given);
  // The widget is created once and kept, so everything the first run left in it has to be set
  // anew.
  EXPECT_EQ(colour_mixer.dialog, first);
  EXPECT_EQ(at_start[0], 0);
  EXPECT_EQ(at_start[1], 128);
  EXPECT_EQ(at_start[2], 255);
  // Blue is largest and red least, so the hue is 240 - 60 * 128 / 255, about 209.9.
  EXPECT_EQ(at_start[3], 209);  // 209.9 degrees, truncated
  EXPECT_EQ(at_start[4], 100);
  EXPECT_EQ(at_start[5], 100);
  EXPECT_EQ(number, std::to_string(128 * 256 + 255 * 65536));
  EXPECT_EQ(title, "Pick a colour");
  EXPECT_EQ(r.result, (Rgb{0, 128, 255}));
  // Without a title the mixer's own.
  run_mixer({0, 0, 0}, [&] {
    title = text_of(colour_mixer.dialog, XmNdialogTitle);
    press_ok();
  });
  EXPECT_EQ(title, "Colour Mixer");
}

TEST_F(ColourMixerX, WithoutAnApplicationShellNothingRunsButTheResultIsTheStart) {
  Widget dialog = colour_mixer.dialog;
  Widget shell = app_shell;
  // The kept dialog is hidden along with the shell, so the run finds neither a dialog nor a parent
  // to make one under.
  colour_mixer.dialog = nullptr;
  app_shell = nullptr;
  const Rgb start{1, 2, 3};
  const int ran = colour_mixer_run(start.data(), nullptr);
  // Both are put back before the checks, since later cases use the same dialog and shell.
  app_shell = shell;
  colour_mixer.dialog = dialog;
  Rgb out{};
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(colour_mixer_result(out.data()), 1);
  EXPECT_EQ(out, start);
  EXPECT_EQ(colour_mixer.old_allocated, 0);
  EXPECT_EQ(native_dialog_busy & NATIVE_BUSY_COLOUR_MIXER, 0);
}

TEST_F(ColourMixerX, ARunFromInsideARunIsRefused) {
  // Starts at a value that is not an answer, so a refusal, 0, differs from a call that was not
  // made.
  int nested = -1;
  Rgb nested_result{};
  RunResult r = run_mixer({5, 6, 7}, [&] {
    const Rgb other{200, 200, 200};
    // Called directly, because run_mixer would replace the watch whose action is running at this
    // moment.
    nested = colour_mixer_run(other.data(), nullptr);
    colour_mixer_result(nested_result.data());
    move(MIXER_BLUE, 70);
    press_ok();
  });
  EXPECT_EQ(nested, 0);
  // The result already holds the outer run's starting colour while its dialog is up.
  EXPECT_EQ(nested_result, (Rgb{5, 6, 7}));  // the outer run's, untouched
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(r.result, (Rgb{5, 6, 70}));
}

TEST_F(ColourMixerX, ADragTheRunInterruptedIsMarked) {
  const uint16_t saved = *track_state;
  *track_state = 0x0040;  // a button being tracked
  run_mixer({0, 0, 0}, press_ok);
  const uint16_t after = *track_state;
  *track_state = saved;
  // The run adds 0x1000 to the state it found and leaves the tracking bit 0x0040 set.
  EXPECT_EQ(after, 0x1040);
}

struct WindowBlock : CommandBlock<WindowBlock> {
  int run() { return exec_window_command(bytes.data()); }
};

TEST_F(ColourMixerX, TheWindowCommandsColourDialogRunsTheMixer) {
  // The colour as a number, red in the low byte; then a titled run.
  std::string title;
  int ran = 0;
  // The watch is armed by hand, as the command starts the mixer here and not run_mixer.
  mixer_watch = UpWatch{[&] {
                          title = text_of(colour_mixer.dialog, XmNdialogTitle);
                          move(MIXER_RED, 1);
                          press_ok();
                        },
                        Clock::now(), false, false};
  XtAppAddTimeOut(app_context, kMixerPollMs, poll_up, nullptr);
  ran = WindowBlock().byte(21).number(0x00ff00).byte(1).text("Fill colour").run();
  EXPECT_TRUE(mixer_watch.ran);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(title, "Fill colour");
  Rgb out{};
  EXPECT_EQ(colour_mixer_result(out.data()), 1);
  // The number 0x00ff00 starts the mixer at green 255, and the move then sets red to 1.
  EXPECT_EQ(out, (Rgb{1, 255, 0}));
}

// The centre cell of a colour picker runs its other-colour script, which
// asks the mixer from the picker's colour: OK takes the mixed colour, a
// Cancel or OK on the same colour keeps the picker's colour and kind.
class PickerAsksX : public BuiltCommandsTest {
 protected:
  MixerResultKept kept_result_;
  void SetUp() override {
    if (!screen_device_start() || test_menu_bar() == nullptr) GTEST_SKIP() << "no X server";
    // The picker asks through script text, and its names are looked up in this index.
    keyword_index_build();
    ctl_init_palette();
    // Cleared first, so that an error count seen later comes from the case itself.
    pending_error = PendingError{};
    picker_ = create_choice_picker(0, nullptr);
    ASSERT_NE(picker_, nullptr);
    // The cells are laid out within these bounds, so they must be set before a cell's rectangle is
    // asked for.
    ctl_set_bounds(picker_, 0, 0, 200, 200);
  }
  void TearDown() override {
    ctl_destroy(nullptr, &picker_);
    test_menu_bar_put_away();
    pending_error = PendingError{};
  }
  // Presses and releases the centre cell while `action` answers the mixer;
  // the mixer's starting colour.
  Rgb click_centre(std::function<void()> action) {
    int32_t r[4];
    EXPECT_EQ(ctl_item_rect(picker_, CHOICE_OTHER_CELL, r), 1);
    // Rectangles run top, left, bottom, right, so the vertical middle comes from items 0 and 2.
    const int32_t v = (r[0] + r[2]) / 2, h = (r[1] + r[3]) / 2;
    Rgb start{};
    mixer_watch =
        UpWatch{[&start, action] {
                  // Taken before the answer moves a slider. The capture by reference holds because
                  // the poll runs while the click below is still being handled in this call.
                  start = {colour_mixer.old_red, colour_mixer.old_green, colour_mixer.old_blue};
                  action();
                },
                Clock::now(), false, false};
    XtAppAddTimeOut(app_context, kMixerPollMs, poll_up, nullptr);
    choice_press(picker_, v, h, 0, nullptr);
    choice_release(picker_, v, h, 0, nullptr);
    EXPECT_TRUE(mixer_watch.ran) << "the mixer did not come up";
    EXPECT_FALSE(mixer_watch.timed_out);
    return start;
  }

  ControlRecord *picker_ = nullptr;
};

TEST_F(PickerAsksX, TheCentreCellAsksTheMixerAndACancelKeepsTheColour) {
  struct Case {
    const char *what;
    std::function<void()> answer;
    uint32_t colour;
    int16_t flag;
  };
  // The cases build on one another. The first turns red 0x10 into 200, 0xc8, and leaves
  // 0x013020c8, which the other two must keep; the top byte survives throughout.
  const Case cases[] = {
      {"OK on a mixed colour",
       [] {
         move(MIXER_RED, 200);
         press_ok();
       },
       0x013020c8, 1},
      {"Cancel",
       [] {
         move(MIXER_RED, 9);
         click_widget(child_named_button("Cancel"));
       },
       0x013020c8, 0},
      {"OK on the same colour", press_ok, 0x013020c8, 0},
  };
  choice_set_colour(picker_, 0x01302010);
  for (const Case &k : cases) {
    const uint32_t before = choice_colour(picker_);
    // 7 is neither of the expected answers, so a flag that was not written shows up.
    dialog_answer_flag = 7;
    const Rgb start = click_centre(k.answer);
    // The mixer takes red from the low byte, then green and blue; the top byte plays no part.
    EXPECT_EQ(start, (Rgb{static_cast<uint8_t>(before), static_cast<uint8_t>(before >> 8),
                          static_cast<uint8_t>(before >> 16)}))
        << k.what;
    EXPECT_EQ(choice_colour(picker_), k.colour) << k.what;
    EXPECT_EQ(dialog_answer_flag, k.flag) << k.what;
    EXPECT_EQ(ctl_current_item(picker_), CHOICE_OTHER_CELL) << k.what;
    EXPECT_EQ(pending_error.error_count, 0) << k.what;
  }
}

}  // namespace
