// The start-up of the chart graphics: gives the named defaults that are
// not constants (the library default font) their values. The named
// colours, brushes and pens are constants from the program's start.
#ifndef VORLA_VT_GRAPHICS_GRAPHICS_STARTUP_H
#define VORLA_VT_GRAPHICS_GRAPHICS_STARTUP_H

// Runs once, before any chart is built; later calls do nothing.
void vt_graphics_startup();

#endif
