// Slot 12: text lying in a face of the 3D box, measured in the scaled font
// of 3D charts and placed through the current 3D view.
#include "graphics/turned_text.h"
#include "graphics/turned_text_impl.h"
#include "graphics/view3d.h"
#include "graphics/xdev_ops.h"

int gfx_draw_text_rotated(const TurnedText *text) {
  if (text == nullptr || text->text == nullptr) return 0;
  const ScaledFont3D *font = gfx_scaled_font();
  const PlaneTextFont measures{gfx_text_width_scaled(text->text), font->size, font->ascent,
                               font->descent};
  return turned_text_in_plane(text, measures, PlaneProjection{gfx_project_point, gfx_map_point_3d});
}
