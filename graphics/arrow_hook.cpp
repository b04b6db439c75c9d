/*
 * Holds one drawer pointer for the whole program and passes arrow requests to it while it is set.
 */
#include "graphics/arrow_hook.h"

namespace {

GfxArrowDrawer arrow_drawer = nullptr;

}  // namespace

void gfx_set_arrow_drawer(GfxArrowDrawer drawer) { arrow_drawer = drawer; }

void gfx_draw_arrow(int32_t size, int32_t top, int32_t left, int32_t bottom, int32_t right) {
  if (arrow_drawer != nullptr) arrow_drawer(size, top, left, bottom, right);
}
