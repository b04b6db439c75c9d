// The colour tests' displays: a connection to the private Xvfb of a depth,
// opened once per depth, and the display facts pointed at it.
#ifndef VORLA_GRAPHICS_TESTS_COLOUR_DISPLAY_H
#define VORLA_GRAPHICS_TESTS_COLOUR_DISPLAY_H

// Fills the display facts from the server of `depth` (24 TrueColor, 8
// PseudoColor); false when no server could be started.
bool colour_display_use(int depth);
// Loads the built message file (once), for the messages on standard error.
void colour_messages_load();

#endif
