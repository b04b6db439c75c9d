// A lit 3D pie of twelve slices filling a square viewport of the current
// port, for the pixel tests and the benchmark.
#ifndef VORLA_GRAPHICS_TESTS_PIE_SCENE_H
#define VORLA_GRAPHICS_TESTS_PIE_SCENE_H

#include <cstdint>

#include "graphics/view3d.h"

constexpr int PIE_SCENE_SLICES = 12;
constexpr int32_t PIE_SCENE_RADIUS = 1000;
constexpr int32_t PIE_SCENE_TOP = 300;  // the slices stand from depth 0

// Pushes a graphics state with the viewport {0, 0, size, size} and sets the
// view (rotation 30, elevation 30, parallel) and one light over ambient
// 0.3.
void pie_scene_begin(int32_t size);
// Draws the slices without outlines or flat faces, each in its own fill.
void pie_scene_draw();
ColorPair pie_scene_fill(int slice);
// Back to the front view, full ambient and the bottom state.
void pie_scene_end();

#endif
