// The tip a scroll-bar thumb drag shows: a box beside the bar with a label
// centred in it, kept so that the next label clears the last one and the
// release repaints the box.
#ifndef VORLA_SHEETWIN_THUMB_TIP_BOX_H
#define VORLA_SHEETWIN_THUMB_TIP_BOX_H

#include <cstdint>

#include "foundation/pstring.h"

struct ThumbTipBox {
  int16_t state;     // 0 no box, 1 box drawn, 2 box and label drawn
  int32_t box[4];    // {top, left, bottom, right}
  int32_t label[4];  // the label's last rectangle
  int32_t pending;   // the thumb's last position (or what it stands for), -1 none
};

// Clears the last label (state 2) and draws `label` in the current font,
// centred in the box for a font of line height `line`; notes its rectangle.
void thumb_tip_draw_label(ThumbTipBox *tip, const LenString *label, int32_t line);

#endif
