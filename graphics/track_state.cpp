#include "graphics/track_state.h"

namespace {

// The tracking word while no loop level tracks.
uint16_t base_track_word;

}  // namespace

uint16_t *track_state = &base_track_word;
uint16_t *outer_track_state;
