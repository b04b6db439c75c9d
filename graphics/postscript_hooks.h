// What the screen device asks of the PostScript device, which printing
// defines: filling the PostScript device table once the screen's is filled
// (it copies the screen's shared entries), and rendering a port's drawing
// as an EPS page for a picture, and naming a font's faces as the current
// printer's font set does (the screen's outline fonts are those faces).
// Printing installs its entries at start-up with the shell's hooks
// (print_install_model_hooks). Until then, and in a program without
// printing, there is no PostScript device: its table stays empty, a
// drawing renders to no text (no EPS picture is made) and a family name
// is its own face.
#ifndef VORLA_GRAPHICS_POSTSCRIPT_HOOKS_H
#define VORLA_GRAPHICS_POSTSCRIPT_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct Port;

struct PostScriptHooks {
  // Fills the PostScript device table from the screen's, at the start of
  // the screen device.
  void (*install_device)();
  // Renders `draw` on the port as one EPS page of the size in points, with
  // a preview section when asked: the text (NUL-terminated, the caller
  // owns it) or null. Selects device tables while it runs.
  char *(*render_pages)(Port *port, void (*draw)(Port *port, void *user), void *user,
                        int with_preview, int32_t width_points, int32_t height_points);
  // Rewrites the family name in `name` (a 256-byte buffer) as the face of
  // the style (printer_font_face_name, print/font_face_name.h).
  void (*font_face_name)(LenString *name, int style);
};

extern PostScriptHooks postscript_hooks;

// The quiet defaults, as before start-up.
extern const PostScriptHooks postscript_quiet_hooks;

#endif
