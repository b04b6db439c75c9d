#include "vt/graphics/pick_render_driver.h"

#include "vt/graphics/brush.h"
#include "vt/graphics/path3f.h"
#include "vt/graphics/pen.h"

VtPickRenderDriver::VtPickRenderDriver(VtBaseTextDriver *text, VtDisplayDriver *display)
    : VtRenderDriver(text, &pick), pick(text, display) {}

int VtPickRenderDriver::DrawPicture(intptr_t, int, const VtRect2i &rect) {
  return DrawRectF(VtRect2fFromInt(rect), VtBrush::SolidBlack, VtPen::Null);
}

// The box is the one the drawing render driver hands the device for the
// text: the measured width along x, from the descent to the ascent. Text
// is drawn whichever way its plane faces, so the box is tested so too.
int VtPickRenderDriver::DrawTextPlane(const char *text) {
  if (GetTextMode(-1) == 0) return -1;
  const VtFontMetrics *m = GetFontMetrics(0);
  const float w = MeasureText(text, 0, 0) * GetTwipsPerPixel();
  VtPath3f box;
  if (box.Start(VtPoint3f(0, -m->descent, 0), 4) != VT_OK ||
      box.AddPoint(VtPoint3f(w, -m->descent, 0)) != VT_OK ||
      box.AddPoint(VtPoint3f(w, m->ascent, 0)) != VT_OK ||
      box.AddPoint(VtPoint3f(0, m->ascent, 0)) != VT_OK) {
    return Fail(VT_NO_MEMORY);
  }
  VtPath2i projected;
  return FillProjected(box, VtBrush::SolidBlack, VtPen::Null, 0x10000, projected);
}
