// The feedback of a 3D chart turning under the mouse: the plot's 3D box
// as a wire frame and three arrows along its edges from the corner the
// arrow angle picks, drawn in exclusive-or so that drawing the same
// feedback again takes it away.
#ifndef VORLA_VT_PLOT_ROTATION_FEEDBACK_H
#define VORLA_VT_PLOT_ROTATION_FEEDBACK_H

#include "vt/base/geometry.h"

class VtDisplayDriver;
class VtRenderDriverBase;

// Arrows no longer than this, heads a fifth of the shaft deep and 150
// wide, drawn with a grey pen this wide.
constexpr int VT_FEEDBACK_EXTENT_CAP = 650;
constexpr int VT_FEEDBACK_HEAD_HALF_WIDTH = 75;

// The arrows with a grey pen, then the frame with the selection pen,
// through the render driver's current view, with the display driver in
// exclusive-or mode (its mode restored afterwards). The display driver may
// be null: the drawing mode is then left alone.
void vt_draw_rotation_feedback(VtDisplayDriver *display, VtRenderDriverBase *render,
                               const VtBox3f &box, float arrowAngle);

#endif
