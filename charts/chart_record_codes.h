// The codes an old chart record holds for what a library chart holds:
// chart types and the placements of the title and the footnote.
#ifndef VORLA_CHARTS_CHART_RECORD_CODES_H
#define VORLA_CHARTS_CHART_RECORD_CODES_H

#include <cstdint>

// The placement of a hidden title or footnote.
constexpr uint8_t CHART_PLACEMENT_HIDDEN = 5;

// The old chart type a library type 0 to 26 is stored as; 0 (bar 2D) for
// any other.
int16_t chart_old_type_of(int library_type);
// The library type an old type 0 to 32 reads as; -1 for any other, which
// no version of the program writes.
int chart_library_type_of(int old_type);
// The section position a placement byte reads as (`footnote` 1 for the
// footnote's column); -1 for hidden, which placements above 5 are too.
int chart_position_of_placement(uint8_t placement, int footnote);
// The placement written for a section: hidden when not shown; else the
// section's default code (title 4, footnote 1) when it reads back as the
// position, else the first code that does, else the default.
uint8_t chart_placement_of_position(int position, int shown, int footnote);

#endif
