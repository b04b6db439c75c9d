#include "graphics/tests/font_test_support.h"

#include <X11/Xlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "graphics/xdisplay.h"
#include "testsupport/xvfb_fixture.h"

bool font_test_use_display() {
  static Display *display = nullptr;
  if (display == nullptr) {
    const char *name = xvfb_display(XVFB_TRUECOLOR);
    display = name != nullptr ? XOpenDisplay(name) : nullptr;
    if (display == nullptr) return false;
  }
  int screen = DefaultScreen(display);
  xdisplay.display = display;
  xdisplay.screen = screen;
  xdisplay.root = RootWindow(display, screen);
  xdisplay.visual = DefaultVisual(display, screen);
  xdisplay.visual_class = xdisplay.visual->c_class;
  xdisplay.depth = DefaultDepth(display, screen);
  xdisplay.black_pixel = BlackPixel(display, screen);
  xdisplay.white_pixel = WhitePixel(display, screen);
  xdisplay.dpi_x = xdisplay.dpi_y = 96;
  return true;
}

std::string font_test_read(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void font_test_write(const std::string &dir, const std::string &name, const std::string &text) {
  std::ofstream out(dir + "/" + name, std::ios::binary);
  out << text;
}

std::string font_test_make_dir() {
  char dir[] = "/tmp/vorla_fonts_XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  return dir;
}

void font_test_remove_dir(const std::string &dir) { std::filesystem::remove_all(dir); }
