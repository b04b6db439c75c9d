// Cursor kinds on a real X server: what reaches X, and the drawn cursors
// as the server shows them (read back through XFixes, loaded with
// platform_dl_open).
// gtest comes before Xlib, whose None macro would break it.
// clang-format off
#include <gtest/gtest.h>
#include <X11/extensions/Xfixes.h>
// clang-format on

#include "graphics/cursor_shapes.h"

#include "graphics/port.h"
#include "graphics/xdisplay.h"
#include "graphics/xlayer.h"
#include "platform/dynload.h"
#include "shell/create_cursors.h"
#include "shell/cursor.h"
#include "shell/event_loop.h"
#include "testsupport/xvfb_fixture.h"

namespace {

// One connection and one set of cursors serve the whole suite, while windows, port and tracking
// state are made afresh for each test. If no server starts, display_ stays null and the assertion
// in SetUp reports it.
class CursorShapesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    saved_facts_ = xdisplay;
    if (!xvfb_use(XVFB_TRUECOLOR)) return;
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    xdisplay.display = display_;
    xdisplay.root = DefaultRootWindow(display_);
    create_cursors();
  }

  static void TearDownTestSuite() {
    if (display_ != nullptr) XCloseDisplay(display_);
    display_ = nullptr;
    xdisplay = saved_facts_;
  }

  void SetUp() override {
    ASSERT_NE(display_, nullptr) << "no X server for the test";
    saved_port_ = current_port;
    first_ = make_window(0);
    second_ = make_window(100);
    port_.drawable = first_;
    current_port = &port_;
    // The last window and kind are remembered to suppress repeated requests. Window 0 and kind -1
    // match nothing the tests ask for first, so a test's first request isn't swallowed because of
    // an earlier test.
    cursor_last_window = 0;
    cursor_last_kind = -1;
    *track_state = 0;
  }

  void TearDown() override {
    current_port = saved_port_;
    *track_state = 0;
    XDestroyWindow(display_, first_);
    XDestroyWindow(display_, second_);
    XSync(display_, False);
  }

  Window make_window(int x) {
    Window w = XCreateSimpleWindow(display_, xdisplay.root, x, 0, 64, 64, 0, 0, 0);
    XMapWindow(display_, w);
    return w;
  }

  // X requests that asking for the kind cost.
  uint64_t requests_for(int kind) {
    uint64_t before = xl_call_count;
    set_x_cursor_shape(kind);
    return xl_call_count - before;
  }

  static Display *display_;
  static XDisplayFacts saved_facts_;
  Port port_{};
  Port *saved_port_ = nullptr;
  Window first_ = 0, second_ = 0;
};

Display *CursorShapesTest::display_ = nullptr;
XDisplayFacts CursorShapesTest::saved_facts_;

TEST_F(CursorShapesTest, EveryKindButEightHasACursor) {
  for (int kind = 0; kind < CURSOR_KIND_COUNT; kind++) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    // Compares two truth values, so it fails both for a missing cursor and for one made for the
    // unchanged kind.
    EXPECT_EQ(cursor_table[kind] != 0, kind != CURSOR_UNCHANGED);
  }
  EXPECT_NE(cursor_left_pointer, 0u);
}

TEST_F(CursorShapesTest, SameKindInTheSameWindowSendsOneRequest) {
  EXPECT_EQ(requests_for(CURSOR_PLUS), 1u);
  EXPECT_EQ(requests_for(CURSOR_PLUS), 0u);
  EXPECT_EQ(requests_for(CURSOR_TEXT), 1u);
  // The memory covers window and kind together: a new window needs its own request even for the
  // kind shown last.
  port_.drawable = second_;
  EXPECT_EQ(requests_for(CURSOR_TEXT), 1u);
}

TEST_F(CursorShapesTest, KindEightRecordsTheWindowWithoutDefining) {
  EXPECT_EQ(requests_for(CURSOR_UNCHANGED), 0u);
  port_.drawable = second_;
  EXPECT_EQ(requests_for(CURSOR_UNCHANGED), 0u);
  // The window is recorded although no request was sent, so later comparisons are made against the
  // second window.
  EXPECT_EQ(cursor_last_window, second_);
  EXPECT_EQ(cursor_last_kind, CURSOR_UNCHANGED);
}

TEST_F(CursorShapesTest, KindsWithoutAShapeAreOnlyRemembered) {
  // The braces convert CURSOR_NORMAL to int, because all elements of the list must have one type.
  for (int kind : {22, int{CURSOR_NORMAL}, -7}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    EXPECT_EQ(requests_for(kind), 0u);
    EXPECT_EQ(cursor_last_kind, kind);
  }
  // The shapeless kinds replaced the remembered one, and a real kind after them is still sent.
  EXPECT_EQ(requests_for(CURSOR_BUSY), 1u);
}

TEST_F(CursorShapesTest, NothingChangesWhileTrackingOrWithoutAWindow) {
  *track_state = 0x0100;
  EXPECT_EQ(requests_for(CURSOR_PLUS), 0u);
  *track_state = 0x0001;  // not a tracking-active bit
  EXPECT_EQ(requests_for(CURSOR_PLUS), 1u);
  *track_state = 0;
  port_.window_type = 3;  // a device context: a pixmap
  EXPECT_EQ(requests_for(CURSOR_HAND), 0u);
  current_port = nullptr;
  EXPECT_EQ(requests_for(CURSOR_HAND), 0u);
  // The blocked calls left the memory alone. Had they recorded the hand, a later request for it in
  // this window would be dropped as a repeat.
  EXPECT_EQ(cursor_last_kind, CURSOR_PLUS);
}

TEST_F(CursorShapesTest, SetCursorKindShowsTheShape) {
  // The fixture doesn't reset this global, so the test puts it back itself.
  int16_t saved = current_cursor_kind;
  set_cursor_kind(CURSOR_BUSY_NOW);
  // The busy-now kind is shown with the ordinary busy shape, so the kind remembered differs from
  // the one asked for.
  EXPECT_EQ(cursor_last_kind, CURSOR_BUSY);
  set_cursor_kind(CURSOR_ARROW_UP);
  EXPECT_EQ(cursor_last_kind, CURSOR_ARROW_UP);
  current_cursor_kind = saved;
}

// What the server shows: every drawn cursor, pixel for pixel, with its hot
// spot.
TEST_F(CursorShapesTest, ServerShowsTheDrawnCursors) {
  void *xfixes = platform_dl_open("libXfixes.so.3");
  ASSERT_NE(xfixes, nullptr) << platform_dl_error();
  // The header supplies only the types; the functions are looked up by name at run time, so the
  // test program needn't link against the library.
  auto query = reinterpret_cast<Status (*)(Display *, int *, int *)>(
      platform_dl_symbol(xfixes, "XFixesQueryVersion"));
  auto get_image = reinterpret_cast<XFixesCursorImage *(*)(Display *)>(
      platform_dl_symbol(xfixes, "XFixesGetCursorImage"));
  ASSERT_NE(query, nullptr);
  ASSERT_NE(get_image, nullptr);
  int major = 4, minor = 0;
  // XFixes expects the client to exchange versions before it makes other requests.
  ASSERT_TRUE(query(display_, &major, &minor));
  // The server reports the cursor now on screen, which depends on the window under the pointer.
  // The pointer must therefore be inside first_, the port's window.
  XWarpPointer(display_, None, first_, 0, 0, 0, 0, 20, 20);
  XSync(display_, False);

  int count = 0;
  const BitmapCursorArt *art = bitmap_cursor_art(&count);
  for (int i = 0; i < count; i++) {
    SCOPED_TRACE(testing::Message() << "kind " << art[i].kind);
    set_x_cursor_shape(art[i].kind);
    XSync(display_, False);
    XFixesCursorImage *image = get_image(display_);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 16);
    EXPECT_EQ(image->height, 16);
    EXPECT_EQ(image->xhot, art[i].hot_x);
    EXPECT_EQ(image->yhot, art[i].hot_y);
    int wrong = 0;
    // The size checks above don't end the test, so the loop repeats them before indexing the
    // pixels as 16 by 16.
    for (int row = 0; row < 16 && image->width == 16 && image->height == 16; row++) {
      for (int col = 0; col < 16; col++) {
        // Xlib hands over each 32-bit pixel in an unsigned long, which may be wider, so the cast
        // keeps the ARGB part.
        uint32_t argb = static_cast<uint32_t>(image->pixels[row * 16 + col]);
        char pixel = art[i].rows[row][col];
        uint32_t expected = pixel == '#' ? 0xff000000u : pixel == 'o' ? 0xffffffffu : 0u;
        // For a transparent pixel only the alpha counts, whatever its colour bits; the others must
        // match in full.
        if (pixel == '.' ? (argb >> 24) != 0 : argb != expected) wrong++;
      }
    }
    EXPECT_EQ(wrong, 0);
    XFree(image);
  }
  EXPECT_EQ(platform_dl_close(xfixes), 0);
}

}  // namespace
