/*
 * Points the global display facts at the test server of a given depth and loads the messages the
 * colour code prints.
 */
#include "graphics/tests/colour_display.h"

#include "graphics/tests/device_fixture.h"
#include "graphics/xdisplay.h"
#include "shell/display_facts.h"

bool colour_display_use(int depth) {
  Display *d = test_display(depth);
  if (d == nullptr) return false;
  // Reached only with a connection, so a failure leaves the old facts in place.
  xdisplay = XDisplayFacts{};
  DisplayOptions options{96, 96, false, 9999};
  read_display_facts(d, &options);
  return true;
}

void colour_messages_load() { test_messages_load(); }
