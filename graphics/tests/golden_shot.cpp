/*
 * Opens a bare X window as a drawing port, captures what was drawn there as a PNG and compares it
 * with a stored golden image. A caller opens the window, draws through the device table, captures,
 * matches and closes; the shared display connection must already be open. The capture pipes xwd's
 * dump through convert, both run under golden_run's time limit. Matching compares decoded pixels,
 * and a mismatch leaves the capture in the working directory for inspection.
 */
#include "graphics/tests/golden_shot.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "graphics/device.h"
#include "graphics/tests/golden_run.h"
#include "graphics/xdisplay.h"

namespace {

constexpr int kShowTimeoutMs = 10000;
constexpr ColorSpec kUnsentColor = {0xff, 0xff, 0xff, 0xff};

// Waits until the server has exposed the window; false after the timeout.
bool wait_until_shown(Display *d, Window window) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so a stream of unrelated events cannot extend the wait.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kShowTimeoutMs);
  XEvent event;
  // The check comes before the poll because Xlib may already have read the event into its own
  // queue, where the socket would no longer show it.
  while (!XCheckWindowEvent(d, window, ExposureMask, &event)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // The result can be ignored: after a timeout, an interruption or other traffic the loop checks
    // for the event and the deadline again.
    poll(&p, 1, static_cast<int>(left.count()));
  }
  return true;
}

// A window port as the program's plain windows have it (no scroll bars),
// at 72 dpi so that pens and corners do not follow the server's size.
void open_port(GoldenWindow *w) {
  Port &p = w->port;
  p = Port{};
  p.drawable = w->window;
  p.window_flags = PORT_NO_HORIZONTAL_BAR | PORT_NO_VERTICAL_BAR;
  p.resolution_x = p.resolution_y = 72;
  p.width = static_cast<int16_t>(w->width);
  p.height = static_cast<int16_t>(w->height);
  p.pen_color = p.pen_background = p.fill_color = p.fill_background = kUnsentColor;
  p.text_color = COLOR_BLACK;
  dev_ops->open_port(&p);
  dev_ops->set_port(&p);
  // Set after the device calls, so that these values replace whatever opening and selecting the
  // port put there.
  p.zoomed_screen_resolution_x = p.zoomed_screen_resolution_y = 72;
}

std::string golden_path(const std::string &name) {
  return std::string(VORLA_TEST_DATA_DIR) + "/golden/" + name + ".png";
}

// Falls back to a relative path when getcwd fails, for instance because the directory name does
// not fit the buffer.
std::string actual_path(const std::string &name) {
  char dir[4096];
  std::string base = getcwd(dir, sizeof dir) != nullptr ? dir : ".";
  return base + "/golden_" + name + "_actual.png";
}

bool write_file(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// Only the exact value 1 counts; unset, empty or other values leave the golden files untouched.
bool update_requested() {
  const char *flag = std::getenv("VORLA_UPDATE_GOLDEN");
  return flag != nullptr && std::strcmp(flag, "1") == 0;
}

// Raw RGB, 8 bits a sample: of a file by name, or of PNG bytes given on
// standard input (`source` "png:-").
bool decode_rgb(const std::string &source, const std::string &input, std::string *rgb,
                std::string *error) {
  // The output has no header, just three bytes a pixel, so equal pictures compare equal even if
  // their PNG files are compressed differently.
  return golden_run({"convert", source, "-depth", "8", "rgb:-"}, input, rgb, error);
}

std::string describe_pixel(const std::string &rgb, size_t pixel) {
  char text[16];
  // Through unsigned char a sample of 0xff prints as ff; a signed char would be sign-extended and
  // print as ffffffff.
  const auto *p = reinterpret_cast<const unsigned char *>(rgb.data()) + 3 * pixel;
  std::snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
  return text;
}

// Where the two streams differ: the count and the first pixel, by index.
std::string describe_difference(const std::string &expected, const std::string &actual, int width) {
  // Handled first because the loop below reads both streams up to the same index.
  if (expected.size() != actual.size())
    return "sizes differ: " + std::to_string(expected.size() / 3) + " golden pixels, " +
           std::to_string(actual.size() / 3) + " drawn";
  size_t count = 0, first = 0;
  for (size_t i = 0; i < expected.size() / 3; i++) {
    if (expected.compare(3 * i, 3, actual, 3 * i, 3) == 0) continue;
    // The old count is tested, so only the first mismatch sets the index, while later ones just
    // add to the count.
    if (count++ == 0) first = i;
  }
  const size_t w = static_cast<size_t>(width);
  // The index runs row by row: with a width of 200, pixel 405 is at (5, 2).
  return std::to_string(count) + " pixels differ, the first at (" + std::to_string(first % w) +
         ", " + std::to_string(first / w) + "): golden " + describe_pixel(expected, first) +
         ", drawn " + describe_pixel(actual, first);
}

}  // namespace

bool golden_window_open(int width, int height, GoldenWindow *w) {
  Display *d = xdisplay.display;
  XSetWindowAttributes a{};
  // Keeps the window manager from placing, resizing or framing the window, which would change the
  // captured pixels.
  a.override_redirect = True;
  a.background_pixel = xdisplay.white_pixel;
  a.event_mask = ExposureMask;
  a.colormap = xdisplay.colormap;
  w->width = width;
  w->height = height;
  w->window =
      XCreateWindow(d, xdisplay.root, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, xdisplay.depth, InputOutput, xdisplay.visual,
                    CWOverrideRedirect | CWBackPixel | CWEventMask | CWColormap, &a);
  XMapRaised(d, w->window);
  // Sends the buffered requests, since the window cannot be exposed before the server has the map
  // request.
  XFlush(d);
  if (!wait_until_shown(d, w->window)) return false;
  open_port(w);
  return true;
}

// A window of 0 means already closed, so a second call does nothing. The port is closed while its
// drawable still exists, and only then is the window destroyed.
void golden_window_close(GoldenWindow *w) {
  if (w->window == 0) return;
  dev_ops->close_port(&w->port);
  XDestroyWindow(xdisplay.display, w->window);
  XSync(xdisplay.display, False);
  w->window = 0;
}

bool golden_capture(const GoldenWindow &w, std::string *png, std::string *error) {
  Display *d = xdisplay.display;
  XSync(d, False);  // every drawing request reached the server before xwd asks
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", w.window);
  std::string xwd;
  if (!golden_run({"xwd", "-display", DisplayString(d), "-id", id, "-silent"}, "", &xwd, error))
    return false;
  // Stripping drops metadata such as timestamps, so a rewritten golden file does not change for
  // that reason alone.
  return golden_run({"convert", "xwd:-", "-strip", "png:-"}, xwd, png, error);
}

::testing::AssertionResult golden_match(const std::string &name, const std::string &png,
                                        int width) {
  const std::string golden = golden_path(name);
  std::string error;
  // Update mode stores the capture as the new golden and succeeds without comparing anything.
  if (update_requested()) {
    if (!write_file(golden, png)) return ::testing::AssertionFailure() << "cannot write " << golden;
    std::fprintf(stderr, "rewrote %s\n", golden.c_str());
    return ::testing::AssertionSuccess();
  }
  std::string drawn, expected;
  if (!decode_rgb("png:-", png, &drawn, &error))
    return ::testing::AssertionFailure() << "cannot decode the capture: " << error;
  // A missing or unreadable golden does not return at once: the capture is still saved below, so a
  // new scene can be looked at before it is accepted.
  bool have_golden = decode_rgb(golden, "", &expected, &error);
  if (have_golden && drawn == expected) return ::testing::AssertionSuccess();
  const std::string actual = actual_path(name);
  write_file(actual, png);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  if (!have_golden)
    failure << "no golden " << golden << " (" << error << "); VORLA_UPDATE_GOLDEN=1 makes it";
  else
    failure << name << " differs from " << golden << ": "
            << describe_difference(expected, drawn, width);
  return failure << "; the capture is in " << actual;
}
