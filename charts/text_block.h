// Text blocks (a TitleRecord: backdrop, lines, rotation, margin rule,
// placement, rectangle) measured and drawn on the current device: the
// page header and footer, and the old chart record's titles.
#ifndef VORLA_CHARTS_TEXT_BLOCK_H
#define VORLA_CHARTS_TEXT_BLOCK_H

#include <cstdint>

#include "docfile/title_record.h"

// size[0] the height, size[1] the width, frame insets and margins
// included (twips while the graphics mapping is on, else port units).
// 1 when a line with text has a font size above 0; else 0.
int text_block_measure(const TitleRecord *block, int32_t size[2]);
// Draws the block into its rectangle: frame, then the lines set in by the
// insets and margins. 0 when the block is null, has no lines, is hidden
// or lies outside the repainted part of the window; else 1.
int text_block_draw(const TitleRecord *block);

#endif
