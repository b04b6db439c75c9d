// The picker popups on the tests' X server, answered with XTest input: an
// entry chosen, a press outside, a grab another client holds, a menu that
// never comes up, the colour popup's answers in both of its forms, the
// variant pickers taking the chosen entry, and the picker images.
#include <gtest/gtest.h>
// After gtest: the X headers define None.
#include <X11/IntrinsicP.h>
// After the private Intrinsics header, which it needs.
#include <X11/CompositeP.h>
#include <X11/Shell.h>
#include <Xm/MenuShell.h>
#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "foundation/pstring.h"
#include "graphics/colour_alloc.h"
#include "graphics/dialog_font.h"
#include "graphics/xdisplay.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"
#include "sheetwin/pointer.h"
#include "shell/core_init.h"
#include "shell/display_facts.h"
#include "shell/event_loop.h"
#include "shell/picker_images.h"
#include "shell/popup.h"
#include "shell/process_start.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/tests/screen_window.h"
#include "testsupport/x_input.h"
#include "testsupport/x_pixels.h"

namespace {

constexpr int kTimeoutMs = 8000;
constexpr unsigned long kPollMs = 20;
constexpr int kOpenV = 40, kOpenH = 50;  // where the press opens the popup

using Clock = std::chrono::steady_clock;

// The posted popup menu of the application shell, or null. The newest
// menu shell is taken: shells an earlier case made (a box, another menu)
// stay the application shell's popups.
Widget shown_menu() {
  if (app_shell == nullptr) return nullptr;
  for (Cardinal i = app_shell->core.num_popups; i-- > 0;) {
    Widget shell = app_shell->core.popup_list[i];
    auto *composite = reinterpret_cast<CompositeWidget>(shell);
    if (!XmIsMenuShell(shell) || !XtIsRealized(shell) || composite->composite.num_children == 0)
      continue;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &attributes) &&
        attributes.map_state == IsViewable)
      return composite->composite.children[0];
  }
  return nullptr;
}

Widget entry_of(Widget menu, int position) {
  auto *composite = reinterpret_cast<CompositeWidget>(menu);
  if (position < 0 || static_cast<Cardinal>(position) >= composite->composite.num_children)
    return nullptr;
  return composite->composite.children[position];
}

void move_to_entry(Widget entry) {
  Dimension width = 0, height = 0;
  XtVaGetValues(entry, XmNwidth, &width, XmNheight, &height, nullptr);
  xtest_move(XtDisplay(entry), XtWindow(entry), width / 2, height / 2);
}

// What the test does once the popup is up (inside its run).
std::function<void(Widget menu)> answer;
bool answered;
Clock::time_point watch_start;
// The timer of the case that is armed, removed by the teardown so that
// it cannot fire in the next case; 0: none.
XtIntervalId armed;

void watch_popup(XtPointer, XtIntervalId *) {
  armed = 0;
  if (answered) return;
  if (Widget menu = shown_menu()) {
    answered = true;
    answer(menu);
    return;
  }
  const auto waited =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - watch_start);
  if (waited.count() < kTimeoutMs)
    armed = XtAppAddTimeOut(app_context, kPollMs, watch_popup, nullptr);
}

// Presses and releases over the root's far corner, which closes the popup
// without a choice.
void click_outside(Display *display) {
  xtest_move(display, xdisplay.root, xdisplay.screen_width - 2, xdisplay.screen_height - 2);
  xtest_button(display, Button1, false);
  xtest_button(display, Button1, true);
  xtest_button(display, Button1, false);
}

// Chooses the entry at `position` by releasing the button over it; a
// missing entry fails the case and closes the popup, so the case ends.
void choose(int position) {
  answer = [position](Widget menu) {
    Widget entry = entry_of(menu, position);
    if (entry == nullptr) {
      ADD_FAILURE() << "no entry " << position;
      click_outside(XtDisplay(menu));
      return;
    }
    move_to_entry(entry);
    xtest_button(XtDisplay(menu), Button1, false);
  };
}

// Leaves the button over the root's far corner and presses there.
void press_outside() {
  answer = [](Widget menu) { click_outside(XtDisplay(menu)); };
}

// The popup the window's press opens, and its answer.
std::function<void(int32_t v, int32_t h)> open_popup;
int16_t result;
uint32_t colour_word;

void press_opens_popup(WindowRecord *, int v, int h, int) { open_popup(v, h); }

// The releases the window got (its paints are recorded too).
std::vector<HandlerCall> releases() {
  std::vector<HandlerCall> found;
  for (const HandlerCall &call : handler_calls)
    if (call.slot == 10) found.push_back(call);
  return found;
}

void record_release(WindowRecord *window, int v, int h, int flags) {
  handler_calls.push_back({window, 10, v, h, flags, 0});
}

class PopupX : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { test_menu_bar_put_away(); }
  static void SetUpTestSuite() {
    ASSERT_NE(test_menu_bar(), nullptr);
    ASSERT_TRUE(screen_device_start());
    if (app_shell == nullptr) {
      app_shell = XtAppCreateShell("vorlaPro", "VorlaPro", applicationShellWidgetClass,
                                   event_display(), nullptr, 0);
      XtSetMappedWhenManaged(app_shell, False);
      XtRealizeWidget(app_shell);
    }
  }
  void SetUp() override {
    if (!xtest_ready(event_display())) GTEST_SKIP() << "no XTest";
    window_ = screen_window_open(200, 150);
    ASSERT_NE(window_, nullptr);
    window_->handlers.pointer_pressed = press_opens_popup;
    window_->handlers.pointer_released = record_release;
    window_->handlers.pointer_moved = nullptr;
    pointer_state_reset();
    object_drag_active = 0;
    answered = false;
    result = 0;
  }
  void TearDown() override {
    if (armed != 0) XtRemoveTimeOut(armed);
    armed = 0;
    if (window_ == nullptr) return;
    // A popup the answer did not take down goes now.
    if (Widget menu = shown_menu()) XtUnmanageChild(menu);
    xtest_button(event_display(), Button1, false);
    x_drain(kTimeoutMs);
    pointer_state_reset();
    object_drag_active = 0;
    screen_window_close(window_);
  }
  // Presses at the opening point: the popup runs and is answered; true
  // once the window got the release that ends the press.
  bool press_and_answer() {
    watch_start = Clock::now();
    armed = XtAppAddTimeOut(app_context, kPollMs, watch_popup, nullptr);
    Display *display = event_display();
    xtest_move(display, window_->port.drawable, kOpenH, kOpenV);
    xtest_button(display, Button1, true);
    return run_until([] { return !releases().empty(); }, kTimeoutMs);
  }
  WindowRecord *window_ = nullptr;
};

TEST_F(PopupX, ChosenEntryReleasesAtTheOpeningPoint) {
  open_popup = [](int32_t v, int32_t h) { popup_markers(v, h, &result); };
  choose(3);
  ASSERT_TRUE(press_and_answer());
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, 3);
  ASSERT_EQ(releases().size(), 1u);
  EXPECT_EQ(releases()[0].a, kOpenV);
  EXPECT_EQ(releases()[0].b, kOpenH);
  EXPECT_EQ(object_drag_active, 0);
  EXPECT_EQ(popup_pending, 0);  // cleared once the release was handled
}

TEST_F(PopupX, PressOutsideClosesWithoutChoice) {
  open_popup = [](int32_t v, int32_t h) { popup_patterns(v, h, &result); };
  press_outside();
  ASSERT_TRUE(press_and_answer());
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, -1);
  ASSERT_EQ(releases().size(), 1u);
  EXPECT_EQ(releases()[0].a, -100);
  EXPECT_EQ(releases()[0].b, -100);
  EXPECT_EQ(object_drag_active, 1);
}

TEST_F(PopupX, RefusedGrabEndsWithoutChoice) {
  Display *other = XOpenDisplay(DisplayString(event_display()));
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(XGrabPointer(other, DefaultRootWindow(other), False, ButtonPressMask, GrabModeAsync,
                         GrabModeAsync, 0, 0, CurrentTime),
            GrabSuccess);
  XSync(other, False);
  // Should the run not end by itself, the test takes the menu down.
  armed = XtAppAddTimeOut(
      app_context, kTimeoutMs,
      [](XtPointer, XtIntervalId *) {
        armed = 0;
        if (Widget menu = shown_menu()) XtUnmanageChild(menu);
        popup_running = 0;
      },
      nullptr);
  device_set_port(window_);
  popup_markers(kOpenV, kOpenH, &result);
  XUngrabPointer(other, CurrentTime);
  XCloseDisplay(other);
  EXPECT_EQ(result, -1);
  EXPECT_NE(armed, 0u) << "the run ended only when the test took the menu down";
  EXPECT_EQ(object_drag_active, 1);
  EXPECT_EQ(popup_pending, 0);
  EXPECT_EQ(shown_menu(), nullptr);
}

// A menu that never comes up (here: a row column in a shell that is never
// shown) ends the run after a short wait, with no choice.
TEST_F(PopupX, MenuNeverShownEndsWithoutChoice) {
  Widget hidden =
      XtAppCreateShell("hidden", "VorlaPro", topLevelShellWidgetClass, event_display(), nullptr, 0);
  Widget menu = XmCreateRowColumn(hidden, const_cast<char *>("menu"), nullptr, 0);
  XtAddCallback(menu, XmNunmapCallback, popup_unmapped, nullptr);
  // A fresh server time, as a press would give, so that the pointer can
  // be had and the menu is posted.
  xtest_move(event_display(), window_->port.drawable, kOpenH, kOpenV);
  x_drain(kTimeoutMs);
  device_set_port(window_);
  result = -1;
  popup_run(menu, kOpenV, kOpenH);
  // Posted, waited for, taken down again.
  EXPECT_FALSE(XtIsManaged(menu));
  XtDestroyWidget(hidden);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(popup_chosen, 0);
  EXPECT_EQ(object_drag_active, 1);
  EXPECT_EQ(popup_pending, 0);
}

TEST_F(PopupX, TextChoicesAnswerTheIndex) {
  static LenString one[8], two[8], empty[2];
  c_to_pstr("One", one);
  c_to_pstr("Two", two);
  empty[0] = 0;
  static LenString *const choices[] = {one, empty, two};
  open_popup = [](int32_t v, int32_t h) { popup_text_choices(v, h, choices, 3, &result); };
  choose(2);
  ASSERT_TRUE(press_and_answer());
  EXPECT_EQ(result, 2);
}

TEST_F(PopupX, LineWidthsOfferATypedWidthLast) {
  static const PopupWidth widths[] = {{0, 0}, {20, 1}, {100, 5}};
  open_popup = [](int32_t v, int32_t h) { popup_line_widths(v, h, widths, 3, &result); };
  choose(3);
  ASSERT_TRUE(press_and_answer());
  EXPECT_EQ(result, 3);
}

struct ColourCase {
  const char *name;
  int position;  // -1: a press outside
  uint32_t answer;
};

constexpr uint32_t kGiven = 0x123456;

TEST_F(PopupX, ColourPaletteAnswersInTheTopByte) {
  const ColourCase cases[] = {
      {"red", 0, 0x010000ffu},
      {"yellow", 8, 0x0100ffffu},
      {"centre", 4, 0x04000000u | kGiven},
      {"none", -1, kGiven},
  };
  for (const ColourCase &c : cases) {
    SCOPED_TRACE(c.name);
    handler_calls.clear();
    answered = false;
    open_popup = [](int32_t v, int32_t h) {
      colour_word = popup_colours(v, h, 0x07000000u | kGiven);
    };
    if (c.position < 0)
      press_outside();
    else
      choose(c.position);
    ASSERT_TRUE(press_and_answer());
    EXPECT_EQ(colour_word, c.answer);
    x_drain(kTimeoutMs);
  }
}

// The variant pickers through their own handlers: the press pops the set
// up, the release takes the entry chosen.
struct VariantCase {
  const char *name;
  ControlRecord *(*make)();
  int position;
  int chosen;
};

ControlRecord *picker;

TEST_F(PopupX, VariantPickersTakeTheChosenEntryOnRelease) {
  ctl_init_palette();
  const VariantCase cases[] = {
      {"marker", [] { return create_marker_picker(1, nullptr); }, 3, 3},
      {"pattern", [] { return create_pattern_picker(1, nullptr); }, 7, 7},
      {"colour", [] { return create_choice_picker(1, nullptr); }, 8, 8},
      {"width",
       [] {
         ControlRecord *c = create_size_picker(1);
         const int32_t widths[] = {20, 40, 60};
         EXPECT_EQ(sizepicker_add_values(c, widths, 3), 1);
         return c;
       },
       2, 2},
  };
  for (const VariantCase &c : cases) {
    SCOPED_TRACE(c.name);
    handler_calls.clear();
    answered = false;
    picker = c.make();
    ASSERT_NE(picker, nullptr);
    ctl_set_bounds(picker, 0, 0, 20, 60);
    open_popup = [](int32_t v, int32_t h) {
      control_type_handlers.press[picker->type](picker, v, h, 0, nullptr);
    };
    choose(c.position);
    EXPECT_TRUE(press_and_answer());
    control_type_handlers.release[picker->type](picker, kOpenV, kOpenH, 0, nullptr);
    EXPECT_EQ(ctl_current_item(picker), c.chosen);
    if (picker->type == CONTROL_CHOICE_PICKER) {
      EXPECT_EQ(choice_colour(picker), 0x0100ffffu);
    }
    ctl_destroy(nullptr, &picker);
    x_drain(kTimeoutMs);
  }
}

TEST_F(PopupX, SmallColormapShowsNamesAndOther) {
  const char *names[CORE_COLOUR_NAME_COUNT] = {"Red",   "Green", "Blue",    "Black", "Other",
                                               "White", "Cyan",  "Magenta", "Yellow"};
  LenString texts[CORE_COLOUR_NAME_COUNT][16];
  for (int i = 0; i < CORE_COLOUR_NAME_COUNT; i++)
    core_colour_names[i] = c_to_pstr(names[i], texts[i]);
  const int saved_entries = xdisplay.map_entries;
  xdisplay.map_entries = 2;
  std::string labels[2];
  open_popup = [](int32_t v, int32_t h) { colour_word = popup_colours(v, h, kGiven); };
  answer = [&labels](Widget menu) {
    labels[0] = label_of(entry_of(menu, 4));
    labels[1] = label_of(entry_of(menu, 8));
    move_to_entry(entry_of(menu, 8));
    xtest_button(XtDisplay(menu), Button1, false);
  };
  const bool released = press_and_answer();
  xdisplay.map_entries = saved_entries;
  for (LenString *&name : core_colour_names) name = nullptr;
  ASSERT_TRUE(released);
  EXPECT_EQ(labels[0], "Yellow");
  EXPECT_EQ(labels[1], "Other...");
  EXPECT_EQ(colour_word, 0x04000000u | kGiven);
}

// The images: a zero width shows only its label; others draw their line.
TEST(PickerImages, ZeroWidthShowsOnlyItsLabel) {
  if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
  const PopupWidth widths[] = {{0, 0}, {100, 5}};
  Pixmap *images = make_line_width_images(widths, 2);
  ASSERT_NE(images, nullptr);
  Display *display = xdisplay.display;
  Window root;
  int x, y;
  unsigned width[2], height[2], border, depth;
  for (int i = 0; i < 2; i++)
    XGetGeometry(display, images[i], &root, &x, &y, &width[i], &height[i], &border, &depth);
  EXPECT_EQ(width[0], width[1]);
  const int line_end = static_cast<int>(width[0]) - 1;
  auto pixel = [&](int i, int px, int py) {
    XImage *image = XGetImage(display, images[i], px, py, 1, 1, AllPlanes, ZPixmap);
    unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return value;
  };
  EXPECT_EQ(pixel(0, line_end - 4, static_cast<int>(height[0]) / 2), xdisplay.white_pixel);
  EXPECT_EQ(pixel(1, line_end - 4, static_cast<int>(height[1]) / 2), xdisplay.black_pixel);
  // The label "0.00", drawn as the images draw it, is what the image shows.
  GC gc = XCreateGC(display, xdisplay.root, 0, nullptr);
  Pixmap expected = XCreatePixmap(display, xdisplay.root, width[0], height[0], depth);
  XImage *shown = XGetImage(display, images[0], 0, 0, width[0], height[0], AllPlanes, ZPixmap);
  XSetForeground(display, gc, xdisplay.white_pixel);
  XFillRectangle(display, expected, gc, 0, 0, width[0], height[0]);
  XSetForeground(display, gc, xdisplay.black_pixel);
  XFontStruct *font = dialog_x_font;
  if (font != nullptr)
    XSetFont(display, gc, font->fid);
  else
    font = XQueryFont(display, XGContextFromGC(gc));
  const int font_height = font->ascent + font->descent;
  XDrawString(display, expected, gc, 2,
              (static_cast<int>(height[0]) - font_height) / 2 + font->ascent, "0.00", 4);
  XImage *drawn = XGetImage(display, expected, 0, 0, width[0], height[0], AllPlanes, ZPixmap);
  int differing = 0, black = 0;
  for (unsigned py = 0; py < height[0]; py++)
    for (unsigned px = 0; px < width[0]; px++) {
      differing += XGetPixel(shown, px, py) != XGetPixel(drawn, px, py);
      black += XGetPixel(shown, px, py) == xdisplay.black_pixel;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(black, 0);
  XDestroyImage(shown);
  XDestroyImage(drawn);
  if (font != dialog_x_font) XFreeFontInfo(nullptr, font, 1);
  XFreePixmap(display, expected);
  XFreeGC(display, gc);
  free_line_width_images(images, 2);
}

TEST(PickerImages, ColourImagesShowThePaletteAndTheGivenColour) {
  if (event_display() == nullptr || !screen_device_start()) GTEST_SKIP() << "no X server";
  ASSERT_TRUE(make_colour_images(0x00ff00));
  auto rgb_at = [](Pixmap image, int px, int py) {
    XImage *read = XGetImage(xdisplay.display, image, px, py, 1, 1, AllPlanes, ZPixmap);
    unsigned long value = XGetPixel(read, 0, 0);
    XDestroyImage(read);
    return value;
  };
  EXPECT_EQ(rgb_at(colour_images[0], 16, 16), color_pixel(0x0000ff));  // red
  // The given colour shows at the corner, the rings inside it.
  EXPECT_EQ(rgb_at(colour_images[4], 0, 0), color_pixel(0x00ff00));
  EXPECT_EQ(rgb_at(colour_images[4], 16, 2), color_pixel(picker_colour_rgb(0)));
  EXPECT_TRUE(make_marker_images());
  EXPECT_TRUE(make_pattern_images());
}

}  // namespace
