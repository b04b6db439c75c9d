/*
 * Starts postscript_hooks as a copy of a constant table of do-nothing functions, so that callers
 * need no null test before printing installs its own.
 */
#include "graphics/postscript_hooks.h"

namespace {

void quiet_install_device() {}

char *quiet_render_pages(Port *, void (*)(Port *, void *), void *, int, int32_t, int32_t) {
  return nullptr;
}

void own_face(LenString *, int) {}

}  // namespace

constexpr PostScriptHooks postscript_quiet_hooks = {
    .install_device = quiet_install_device,
    .render_pages = quiet_render_pages,
    .font_face_name = own_face,
};

PostScriptHooks postscript_hooks = postscript_quiet_hooks;
