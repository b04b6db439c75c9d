// Window creation on the tests' X server with mwm: the widgets and scroll
// bars of each kind, the size hints, starting iconic, the manager's close
// request, and the teardown of the toolkit side.
#include <gtest/gtest.h>
// After gtest: the X headers define None and friends.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <Xm/BulletinB.h>
#include <Xm/MainW.h>
#include <Xm/ScrollBar.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "extern/bundle.h"
#include "extern/runtime_descriptor.h"
#include "extern/tests/bundle_maker.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "script/doctype.h"
#include "shell/event_loop.h"
#include "shell/native_busy.h"
#include "shell/process_icons.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/tests/app_shell_fixture.h"
#include "shell/tests/screen_window.h"
#include "shell/window_create.h"
#include "shell/window_icon.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// Tally shared by count_close, which goes into a window's close slot, and the test that polls it.
// The slot takes a plain function, so the count lives outside the fixture; SetUp sets it back to 0
// for each case.
int close_calls;
int count_close(WindowRecord *) { return ++close_calls; }

// Fixture that owns the records its cases build. blank() enters a record in made_ before any
// creation is tried, and TearDown takes down the toolkit side and frees the memory, so a case may
// return early or have its creation refused. A case may also call win_destroy_toolkit itself, so
// that function has to bear a second call on the same record.
class WindowCreate : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_NE(test_menu_bar(), nullptr);
    ASSERT_TRUE(screen_device_start());
  }
  static void TearDownTestSuite() { test_menu_bar_put_away(); }
  // A leftover modal_window or native_dialog_busy would turn a manager's close into a beep, so
  // both are cleared before a case as well as after it.
  void SetUp() override {
    close_calls = 0;
    modal_window = nullptr;
    native_dialog_busy = 0;
  }
  void TearDown() override {
    // Newest first: a dialog is transient for the window in front when it
    // was made, and Motif reads that shell when the dialog goes.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      WindowRecord *w = *it;
      // A record whose creation was refused never got WIN_REALIZED, so win_remove is skipped for
      // it while the toolkit teardown and the free still run.
      if ((w->flags & WIN_REALIZED) != 0) win_remove(w);
      win_destroy_toolkit(w);
      mem_free_and_null(&w);
    }
    modal_window = nullptr;
    native_dialog_busy = 0;
    // These globals may still point at records freed just above; the next case must not find them.
    current_window = event_window = palette_window = nullptr;
  }
  // A zeroed record of `kind`, as the registry defines one.
  WindowRecord *blank(int kind) {
    // The zeroing matters: creation and teardown start from null widgets, null regions and clear
    // flags, and the refusal test checks that they stay that way.
    auto *w = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
    w->kind = static_cast<int16_t>(kind);
    w->window_type = win_type_of_kind(kind);
    made_.push_back(w);
    return w;
  }
  // Creates a window of `kind` and returns its record even when creation fails, since EXPECT only
  // records the failure. Rectangles run top, left, bottom, right with both ends included: the
  // default is 399 - 100 + 1 = 300 high and 499 - 100 + 1 = 400 wide.
  WindowRecord *document(int kind, int flags = 0, const int32_t *rect = nullptr) {
    static const int32_t kRect[4] = {100, 100, 399, 499};
    WindowRecord *w = blank(kind);
    LenString name[PSTR_MAX_LEN + 2];
    EXPECT_EQ(win_create(w, rect != nullptr ? rect : kRect, c_to_pstr("Book1", name), nullptr,
                         nullptr, kind, flags),
              1);
    return w;
  }
  static Widget shell_of(const WindowRecord *w) { return static_cast<Widget>(w->shell.widget); }
  // Index 0 is the horizontal bar and 1 the vertical; a kind without that bar has null here.
  static Widget bar(const WindowRecord *w, int which) {
    return static_cast<Widget>(w->shell.scroll_bars[which]);
  }
  // Reads the hints back from the window's property on the server, so a test sees what the window
  // manager sees and not what the toolkit was asked for.
  static XSizeHints hints_of(const WindowRecord *w) {
    XSizeHints hints{};
    long supplied = 0;
    XGetWMNormalHints(xdisplay.display, XtWindow(shell_of(w)), &hints, &supplied);
    return hints;
  }
  // The WM_STATE the manager gave the shell's window, or -1.
  static long wm_state(const WindowRecord *w) {
    Atom atom = XInternAtom(xdisplay.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    // The property's type is the WM_STATE atom itself. Asking for two items covers the state and
    // the icon window that follows it.
    XGetWindowProperty(xdisplay.display, XtWindow(shell_of(w)), atom, 0, 2, False, atom, &type,
                       &format, &count, &after, &data);
    // Xlib hands format 32 data back as an array of long, whatever the size of long, hence the
    // cast. Until the manager has written the property the count is 0 and the answer is -1, which
    // lets callers poll.
    long state = count > 0 && data != nullptr ? *reinterpret_cast<long *>(data) : -1;
    if (data != nullptr) XFree(data);
    return state;
  }
  // The window manager's close, as mwm sends it.
  static void send_delete(const WindowRecord *w) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = XtWindow(shell_of(w));
    event.xclient.message_type = XInternAtom(xdisplay.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(xdisplay.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, here the test's own connection, so it arrives through the normal event loop. The
    // flush is needed because nothing after it waits for a reply.
    XSendEvent(xdisplay.display, event.xclient.window, False, NoEventMask, &event);
    XFlush(xdisplay.display);
  }

  std::vector<WindowRecord *> made_;
};

// Bells rung on the server, heard through a second connection.
class BellCounter {
 public:
  BellCounter() {
    int major = XkbMajorVersion, minor = XkbMinorVersion, reason = 0;
    // The version numbers go in as the ones compiled against. The call stores the extension's
    // event code in event_base_, which count() compares with.
    display_ = XkbOpenDisplay(DisplayString(xdisplay.display), &event_base_, nullptr, &major,
                              &minor, &reason);
    if (display_ != nullptr)
      XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    // Requests on two connections have no order between them. The round trip makes sure the server
    // has taken the selection before the other connection can ring a bell.
    if (display_ != nullptr) XSync(display_, False);
  }
  ~BellCounter() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  // Has to be checked before count(), which uses the display without testing it.
  bool ready() const { return display_ != nullptr; }
  // Drains what has arrived without blocking and returns the running total, not the number since
  // the last call. A caller waiting for a second bell therefore waits for 2.
  int count() {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      // XKB events share this one event code and tell their kind in a field of their own; the
      // constructor selected bell notifications.
      if (event.type == event_base_) bells_++;
    }
    return bells_;
  }

 private:
  Display *display_ = nullptr;
  int event_base_ = 0;
  int bells_ = 0;
};

TEST_F(WindowCreate, EachKindGetsItsWidgetsAndScrollBars) {
  struct Case {
    int kind;
    bool horizontal, vertical;
    uint16_t hidden_bars;
    int16_t type;
  } const cases[] = {
      {0, true, true, 0, WINDOW_TYPE_MAIN},
      {3, false, false, WIN_NO_HSCROLL | WIN_NO_VSCROLL, WINDOW_TYPE_MAIN},
      {4, false, true, WIN_NO_HSCROLL, WINDOW_TYPE_MAIN},
      {7, true, true, 0, WINDOW_TYPE_MAIN},
      {14, true, true, 0, WINDOW_TYPE_PALETTE},
  };
  for (const Case &c : cases) {
    WindowRecord *w = document(c.kind);
    SCOPED_TRACE(c.kind);
    ASSERT_NE(shell_of(w), nullptr);
    EXPECT_TRUE(XtIsSubclass(shell_of(w), topLevelShellWidgetClass));
    EXPECT_TRUE(XmIsMainWindow(static_cast<Widget>(w->shell.main_widget)));
    EXPECT_NE(w->port.drawable, 0u);
    EXPECT_EQ(bar(w, 0) != nullptr, c.horizontal);
    EXPECT_EQ(bar(w, 1) != nullptr, c.vertical);
    if (bar(w, 1) != nullptr) {
      EXPECT_TRUE(XmIsScrollBar(bar(w, 1)));
    }
    EXPECT_EQ(w->flags & (WIN_NO_HSCROLL | WIN_NO_VSCROLL), c.hidden_bars);
    // Fresh bars start out stale, and just those the kind has: kind 4 has a vertical bar alone, so
    // the value is SCROLL_V_STALE, and kind 3 gives 0.
    EXPECT_EQ(w->wm.scroll_flags,
              (c.vertical ? SCROLL_V_STALE : 0) | (c.horizontal ? SCROLL_H_STALE : 0));
    EXPECT_EQ(w->window_type, c.type);
    EXPECT_NE(w->flags & WIN_REALIZED, 0);
    EXPECT_NE(w->port.clip_region, nullptr);
  }
  WindowRecord *modeless = blank(WINDOW_KIND_MODELESS_DIALOG);
  const int32_t rect[4] = {10, 10, 109, 209};
  ASSERT_EQ(create_modeless_window(modeless, rect, nullptr, nullptr), 1);
  EXPECT_EQ(modeless->window_type, WINDOW_TYPE_MODELESS);
  EXPECT_EQ(bar(modeless, 0), nullptr);
  EXPECT_EQ(bar(modeless, 1), nullptr);
  EXPECT_EQ(modeless->flags & (WIN_NO_HSCROLL | WIN_NO_VSCROLL), WIN_NO_HSCROLL | WIN_NO_VSCROLL);
  // The right edge is included: 209 - 10 + 1 = 200.
  EXPECT_EQ(modeless->shell.width, 200);
}

TEST_F(WindowCreate, DocumentsAreAtLeast60By60AndDialogsAtLeast1By1) {
  const int32_t tiny[4] = {-20, -30, -11, -21};  // 10 x 10 at a negative place
  WindowRecord *w = document(0, 0, tiny);
  // Mapped, the window manager may make it wider for its title bar.
  EXPECT_GE(w->shell.width, 60);
  EXPECT_GE(w->shell.height, 60);
  XSizeHints hints = hints_of(w);
  EXPECT_NE(hints.flags & PMinSize, 0);
  EXPECT_EQ(hints.min_width, 60);
  EXPECT_EQ(hints.min_height, 60);
  EXPECT_GE(w->shell.x, 0);  // the negative place became 0
  WindowRecord *dialog = blank(WINDOW_KIND_MODAL_DIALOG);
  // Equal edges still span one pixel, 5 - 5 + 1 = 1, so this is the smallest rectangle that is not
  // inverted.
  const int32_t point[4] = {5, 5, 5, 5};
  int width = 0, height = 0;
  ASSERT_NE(win_content_size(point, 1, &width, &height), 0);
  EXPECT_EQ(width, 1);
  EXPECT_EQ(height, 1);
  ASSERT_EQ(create_modal_dialog_window(dialog, point, nullptr, nullptr), 1);
  EXPECT_TRUE(XmIsBulletinBoard(static_cast<Widget>(dialog->shell.main_widget)));
  EXPECT_EQ(dialog->port.drawable, XtWindow(static_cast<Widget>(dialog->shell.main_widget)));
  ASSERT_NE(dialog->name, nullptr);
  // A null title becomes an empty counted string, whose length byte is 0, and not a null name.
  EXPECT_EQ(dialog->name[0], 0);
  win_remove(dialog);
  modal_window = nullptr;
}

TEST_F(WindowCreate, Flag40StartsIconic) {
  WindowRecord *w = document(0, WIN_ICONIFIED);
  // The hint is what the program asked for and can be read at once. WM_STATE is the manager's
  // answer and comes later, so it is polled.
  XWMHints *hints = XGetWMHints(xdisplay.display, XtWindow(shell_of(w)));
  ASSERT_NE(hints, nullptr);
  EXPECT_EQ(hints->initial_state, IconicState);
  XFree(hints);
  EXPECT_TRUE(run_until([w] { return wm_state(w) == IconicState; }, kXWaitMs));
}

TEST_F(WindowCreate, TheManagersCloseCallsTheCloseSlotAndBeepsWhileModal) {
  BellCounter bells;
  ASSERT_TRUE(bells.ready());
  WindowRecord *w = document(0);
  w->handlers.close = count_close;
  XSync(xdisplay.display, False);
  send_delete(w);
  EXPECT_TRUE(run_until([] { return close_calls == 1; }, kXWaitMs));
  // Never created as a window: a non-null modal_window is all the case needs. It lives on the
  // stack, so the global is cleared before the test ends.
  WindowRecord other{};
  modal_window = &other;
  send_delete(w);
  EXPECT_TRUE(run_until([&bells] { return bells.count() == 1; }, kXWaitMs));
  // Cleared first so that the second bell can come from native_dialog_busy alone.
  modal_window = nullptr;
  native_dialog_busy = NATIVE_BUSY_MESSAGE_BOX;
  send_delete(w);
  EXPECT_TRUE(run_until([&bells] { return bells.count() == 2; }, kXWaitMs));
  native_dialog_busy = 0;
  XSync(xdisplay.display, False);
  // Looks again after both refusals: no extra bell was heard, and neither refused request reached
  // the close slot.
  EXPECT_EQ(bells.count(), 2);
  EXPECT_EQ(close_calls, 1);
}

TEST_F(WindowCreate, DestroyingTheToolkitSideFreesRegionsAndClosesThePort) {
  // Kind 7 has both scroll bars, so the teardown has every widget pointer to clear. The record
  // itself outlives it and is freed in TearDown.
  WindowRecord *w = document(7);
  ASSERT_NE(w->port.font_name, nullptr);  // the port is open
  win_remove(w);
  win_destroy_toolkit(w);
  EXPECT_EQ(w->shell.widget, nullptr);
  EXPECT_EQ(w->shell.main_widget, nullptr);
  EXPECT_EQ(w->shell.scroll_bars[0], nullptr);
  EXPECT_EQ(w->port.clip_region, nullptr);
  EXPECT_EQ(w->port.update_region, nullptr);
  EXPECT_EQ(w->port.scratch_region, nullptr);
  EXPECT_EQ(w->port.font_name, nullptr);
  EXPECT_EQ(w->port.drawable, 0u);
  EXPECT_EQ(w->name, nullptr);
}

TEST_F(WindowCreate, ARefusedRegistrationLeavesNothingBuilt) {
  debugger_state = DEBUG_NESTED_LOOP;  // a modal script state forbids new windows
  WindowRecord *w = blank(0);
  const int32_t rect[4] = {0, 0, 199, 199};
  EXPECT_EQ(win_create(w, rect, nullptr, nullptr, nullptr, 0, 0), 0);
  // Put back before the checks, so a failure cannot leave later cases with windows forbidden; the
  // error state is cleared for the same reason.
  debugger_state = 0;
  pending_error = PendingError{};
  EXPECT_EQ(w->shell.widget, nullptr);
  EXPECT_EQ(w->port.clip_region, nullptr);
  EXPECT_EQ(w->port.drawable, 0u);
  EXPECT_EQ(w->flags & WIN_REALIZED, 0);
}

TEST_F(WindowCreate, ANegativeKindWithoutANamedItemStaysAsItIs) {
  WindowRecord *w = document(-9);
  // Compare the declared icon test, where a defined item class turns into kind 0 with the negative
  // number in sub_kind. Nothing is defined under -9, so no such change is made.
  EXPECT_EQ(w->kind, -9);
  EXPECT_EQ(w->shell.sub_kind, 0);
}

// A runtime descriptor declaring an icon for the windows of one named
// item class, an XPM file of three pixels: red, green, blue.
class DeclaredIcon : public WindowCreate {
 protected:
  void SetUp() override {
    WindowCreate::SetUp();
    char pattern[] = "/tmp/vorla_icon_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    icon_ = dir_ + "/orders.xpm";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before a window reads it. The header line gives 3 wide, 1 high, 3 colours, 1 character per
    // pixel.
    std::ofstream(icon_) << "/* XPM */\nstatic char *orders[] = {\n\"3 1 3 1\",\n"
                            "\"r c #FF0000\",\n\"g c #00FF00\",\n\"b c #0000FF\",\n\"rgb\"};\n";
    // Noted before the class is defined, since that adds to the same table. TearDown frees the
    // whole table and uses this to decide whether to load the built-in types again.
    had_builtin_types_ = doctype_entry(0) != nullptr;
    LenString name[PSTR_MAX_LEN + 2];
    kind_ = doctype_define_from_file(0, c_to_pstr("Orders", name));
    auto *pair = static_cast<WindowIconPair *>(mem_alloc_zero(sizeof(WindowIconPair)));
    // Allocated strings, not literals: the bundle test frees `file` and puts another in its place.
    pair->name = pstr_from_c_alloc("Orders");
    pair->file = pstr_from_c_alloc(icon_.c_str());
    runtime_descriptor.window_icons = pair;
    // With the ceiling at PRODUCT_MODE_FULL the declaration is ignored, as the last case of this
    // fixture checks.
    version_record.mode_ceiling = 0;
  }
  void TearDown() override {
    // The windows go first because their icons use the pixmap. The pixmap is then freed while the
    // descriptor still holds its id, before the descriptor is cleared.
    WindowCreate::TearDown();
    version_record.mode_ceiling = PRODUCT_MODE_FULL;
    if (WindowIconPair *pair = runtime_descriptor.window_icons; pair->pixmap != 0)
      XFreePixmap(xdisplay.display, pair->pixmap);
    runtime_descriptor_clear(&runtime_descriptor);
    doctype_free_all();
    if (had_builtin_types_) doctype_init();
    std::filesystem::remove_all(dir_);
  }
  // The icon window the shell's WM_HINTS name, or 0.
  static Window icon_window_of(const WindowRecord *w) {
    XWMHints *hints = XGetWMHints(xdisplay.display, XtWindow(shell_of(w)));
    if (hints == nullptr) return 0;
    // The icon_window field means something only when its flag is set.
    const Window icon = (hints->flags & IconWindowHint) != 0 ? hints->icon_window : 0;
    XFree(hints);
    return icon;
  }
  // The three pixels the icon window shows, read once it is shown and
  // painted: two readings in a row alike.
  static std::vector<unsigned long> shown_pixels(Window icon) {
    std::vector<unsigned long> pixels;
    XWindowAttributes a{};
    // A window that never becomes viewable gives an empty vector, so the caller's comparison fails
    // plainly; XGetImage on an unmapped window would raise an X error instead.
    if (!run_until(
            [icon, &a] {
              return XGetWindowAttributes(xdisplay.display, icon, &a) != 0 &&
                     a.map_state == IsViewable;
            },
            kXWaitMs))
      return pixels;
    std::vector<unsigned long> last;
    run_until(
        [icon, &pixels, &last] {
          // Moves the previous reading to `last` and takes a new one. On the first pass `last` is
          // empty, so it takes at least two readings to succeed.
          last = std::exchange(pixels, read_pixels(icon));
          return !pixels.empty() && pixels == last;
        },
        kXWaitMs);
    return pixels;
  }
  static std::vector<unsigned long> read_pixels(Window icon) {
    std::vector<unsigned long> pixels;
    XImage *image = XGetImage(xdisplay.display, icon, 0, 0, 3, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    // Keeps the 24 colour bits, so that padding or alpha bits above them cannot upset the
    // comparison with values such as 0xFF0000.
    for (int x = 0; x < 3; x++) pixels.push_back(XGetPixel(image, x, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixels;
  }

  std::string dir_, icon_;
  int kind_ = 0;
  bool had_builtin_types_ = false;
};

// The icon is read once and kept in the declaration: a later window of the
// class takes it though the file is gone. The manager shows it for an
// iconified window.
TEST_F(DeclaredIcon, AWindowOfTheNamedClassShowsTheDeclaredIcon) {
  ASSERT_LT(kind_, 0);
  // Opened iconified so that the manager maps the icon window, whose pixels are read below.
  WindowRecord *w = document(kind_, WIN_ICONIFIED);
  EXPECT_EQ(w->kind, 0);
  EXPECT_EQ(w->shell.sub_kind, kind_);
  const auto pixmap = static_cast<Pixmap>(runtime_descriptor.window_icons->pixmap);
  ASSERT_NE(pixmap, 0u) << "the declared icon was not read";
  unsigned width = 0, height = 0;
  drawable_size(xdisplay.display, pixmap, &width, &height);
  EXPECT_EQ(width, 3u);
  EXPECT_EQ(height, 1u);
  // The manager may grow the icon window to its least icon size: the
  // picture is tiled from its corner.
  const Window icon = icon_window_of(w);
  ASSERT_NE(icon, 0u);
  EXPECT_EQ(shown_pixels(icon), (std::vector<unsigned long>{0xFF0000, 0x00FF00, 0x0000FF}));

  // From here the file cannot be the source, so the second window's icon has to come from the
  // stored pixmap.
  std::filesystem::remove(icon_);
  WindowRecord *again = document(kind_);
  EXPECT_EQ(runtime_descriptor.window_icons->pixmap, pixmap) << "read again";
  EXPECT_NE(icon_window_of(again), 0u);
}

// The runtime player's icons come with its bundle: an icon file found only
// in an open bundle is read through a temporary copy, which goes again.
TEST_F(DeclaredIcon, AnIconInAnOpenBundleIsReadFromIt) {
  std::ifstream in(icon_);
  const std::string xpm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string bundle = dir_ + "/icons.brf";
  bundle_test::make_bundle(bundle, dir_, {{"bundled.xpm", xpm, 5}});
  // The contents are in `xpm` and the bundle by now; removing the loose file leaves the bundle as
  // the place to find the icon.
  std::filesystem::remove(icon_);
  LenString name[PSTR_MAX_LEN + 2];
  const int descriptor = open_bundle(c_to_pstr(bundle.c_str(), name), BUNDLE_LOAD_ALL);
  ASSERT_GE(descriptor, 0);
  WindowIconPair *pair = runtime_descriptor.window_icons;
  mem_free_and_null(&pair->file);
  pair->file = pstr_from_c_alloc("bundled.xpm");
  // An empty directory of its own for temporary files, so that the closing is_empty check sees any
  // copy left behind.
  const std::string temp_dir = dir_ + "/temp";
  std::filesystem::create_directory(temp_dir);
  const char *saved_tmpdir = std::getenv("TMPDIR");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string tmpdir = saved_tmpdir != nullptr ? saved_tmpdir : "";
  setenv("TMPDIR", temp_dir.c_str(), 1);
  const Window icon = icon_window_of(document(kind_));
  if (saved_tmpdir != nullptr) {
    setenv("TMPDIR", tmpdir.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  close_bundle(descriptor);
  // Checked after the bundle is closed: the pixmap does not depend on it staying open.
  ASSERT_NE(pair->pixmap, 0u);
  unsigned width = 0, height = 0;
  drawable_size(xdisplay.display, pair->pixmap, &width, &height);
  EXPECT_EQ(width, 3u);
  EXPECT_NE(icon, 0u);
  EXPECT_TRUE(std::filesystem::is_empty(temp_dir)) << "the temporary copy stayed";
}

// The full product and the classes the descriptor does not name keep
// their own icons: a named item of no built-in icon has none. A class name
// longer than the declared one is no match, and nothing is read past it.
TEST_F(DeclaredIcon, OnlyRuntimeModeAndTheDeclaredClassTakeIt) {
  version_record.mode_ceiling = PRODUCT_MODE_FULL;
  EXPECT_EQ(icon_window_of(document(kind_)), 0u);
  version_record.mode_ceiling = 0;
  LenString name[PSTR_MAX_LEN + 2];
  // "Invoices" has 8 characters against the 6 of "Orders", so the lengths already differ.
  const int other = doctype_define_from_file(0, c_to_pstr("Invoices", name));
  ASSERT_LT(other, 0);
  EXPECT_EQ(icon_window_of(document(other)), 0u);
  // Covers both windows above: neither the full mode nor the other class caused the icon file to
  // be read.
  EXPECT_EQ(runtime_descriptor.window_icons->pixmap, 0u) << "nothing was read";
}

TEST(WindowIcon, KindsChooseTheirIconNames) {
  // The mode word is global and chooses the names. The checks below are EXPECTs, which do not
  // leave the test, so the last line always restores it.
  const uint16_t saved = product_record.mode_word;
  product_record.mode_word = PRODUCT_MODE_FULL;
  EXPECT_STREQ(win_icon_name(0, 0), "ssi");
  EXPECT_STREQ(win_icon_name(0, -5), "mni");
  EXPECT_EQ(win_icon_name(0, -9), nullptr);
  EXPECT_STREQ(win_icon_name(4, 0), "hpi");
  EXPECT_STREQ(win_icon_name(7, 0), "sci");
  EXPECT_STREQ(win_icon_name(14, 0), "dbi");
  EXPECT_EQ(win_icon_name(3, 0), nullptr);
  product_record.mode_word = 0x100;
  EXPECT_STREQ(win_icon_name(9, 0), "vpfrm");
  EXPECT_EQ(win_icon_name(0, 0), nullptr);
  product_record.mode_word = saved;
}

TEST(WindowContentSize, SidesRiseToTheMinimumAndNothingWhileRestacking) {
  // Ten rows and a hundred columns: the width, 100, is over the minimum of 60 and stays, while the
  // height, 10, rises to 60.
  const int32_t rect[4] = {0, 0, 9, 99};
  int width = 0, height = 0;
  EXPECT_EQ(win_content_size(rect, 60, &width, &height), 1);
  EXPECT_EQ(width, 100);
  EXPECT_EQ(height, 60);
  window_restack_state = 1;
  // Zeroed so that the check on width shows that a refused call leaves it unwritten.
  width = height = 0;
  EXPECT_EQ(win_content_size(rect, 1, &width, &height), 0);
  EXPECT_EQ(width, 0);
  window_restack_state = 0;
}

}  // namespace
