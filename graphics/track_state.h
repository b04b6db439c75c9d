// The mouse-tracking words of the event loop's levels: the windows'
// pointer handling and the drags of the drawing objects and the sheet read
// and set them, and the pointer shapes leave the cursor alone in a drag.
#ifndef VORLA_GRAPHICS_TRACK_STATE_H
#define VORLA_GRAPHICS_TRACK_STATE_H

#include <cstdint>

// One word per loop level that tracks: track_state points at the
// innermost level's word, outer_track_state at the next outer one (null
// when there is none). Outside every loop track_state points at a word of
// its own, never null.
extern uint16_t *track_state;
extern uint16_t *outer_track_state;
enum : uint16_t {
  TRACK_ACTIVE_BITS = 0x0340,  // a button is being tracked
  TRACK_STOP_BITS = 0x9000,    // a window operation asks to end the drag
  TRACK_KEEP_POSITION = 0x4000,
  TRACK_MULTI_CLICK = 0x2000,  // inside a multi-click sequence
  TRACK_DISTURBED = 0x1000,    // a modal dialog came in the way of the drag
};

#endif
