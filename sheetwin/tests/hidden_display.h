// A case that runs as without a display: no display facts, no screen or
// PostScript device, so a window it opens is a record without a toolkit
// side, also when a suite before left the shared display and its devices
// up; else the case would draw on real windows or not by the order the
// suites run in. Everything is put back when the case ends.
#ifndef VORLA_SHEETWIN_TESTS_HIDDEN_DISPLAY_H
#define VORLA_SHEETWIN_TESTS_HIDDEN_DISPLAY_H

#include "graphics/device.h"
#include "graphics/xdisplay.h"

class HiddenDisplay {
 public:
  HiddenDisplay() {
    xdisplay = XDisplayFacts{};
    device_tables[DEVICE_SCREEN] = device_tables[DEVICE_POSTSCRIPT] = DeviceOps{};
  }
  ~HiddenDisplay() {
    xdisplay = found_display_;
    device_tables[DEVICE_SCREEN] = found_screen_;
    device_tables[DEVICE_POSTSCRIPT] = found_postscript_;
  }
  HiddenDisplay(const HiddenDisplay &) = delete;
  HiddenDisplay &operator=(const HiddenDisplay &) = delete;

 private:
  const XDisplayFacts found_display_ = xdisplay;
  const DeviceOps found_screen_ = device_tables[DEVICE_SCREEN];
  const DeviceOps found_postscript_ = device_tables[DEVICE_POSTSCRIPT];
};

#endif
