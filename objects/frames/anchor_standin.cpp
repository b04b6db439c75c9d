// Anchor cells of a pixel rectangle, until the object model's frame
// arithmetic takes their place.
#include "objects/frames/anchor.h"
#include "sheetwin/axis.h"

// Looks up each edge separately, cell and fraction together, then normalises the result. The edges
// must come in order, since anchor_normalize compares left with right and top with bottom.
void rect_to_anchor(int32_t top, int32_t left, int32_t bottom, int32_t right, AnchorCells *anchor) {
  sheetwin_y_to_row(top, &anchor->top_row, &anchor->fractions[ANCHOR_TOP]);
  sheetwin_y_to_row(bottom, &anchor->bottom_row, &anchor->fractions[ANCHOR_BOTTOM]);
  sheetwin_x_to_col(left, &anchor->left_column, &anchor->fractions[ANCHOR_LEFT]);
  sheetwin_x_to_col(right, &anchor->right_column, &anchor->fractions[ANCHOR_RIGHT]);
  anchor_normalize(anchor);
}

void anchor_normalize(AnchorCells *anchor) {
  // A left edge in column 3 with fraction 255 and a right edge in column 5 becomes column 4,
  // fraction 0. With both edges in column 3 it stays, or left would pass right.
  if (anchor->fractions[ANCHOR_LEFT] == FRACTION_BEYOND &&
      anchor->left_column < anchor->right_column) {
    anchor->left_column++;
    anchor->fractions[ANCHOR_LEFT] = 0;
  }
  if (anchor->fractions[ANCHOR_TOP] == FRACTION_BEYOND && anchor->top_row < anchor->bottom_row) {
    anchor->top_row++;
    anchor->fractions[ANCHOR_TOP] = 0;
  }
}
