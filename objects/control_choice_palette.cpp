// The start-up state of the pickers: the colour choice's palette, and the
// flag the typed-value dialogs answer through.
#include "objects/control_pickers.h"
#include "objects/control_pickers_impl.h"
#include "sheet/color_spec.h"

namespace {

constexpr uint32_t chosen(uint32_t red, uint32_t green, uint32_t blue) {
  return red | green << 8 | blue << 16 | uint32_t{PATTERN_SOLID} << COLOUR_KIND_SHIFT;
}

// In cell order; the user's colour starts white.
constexpr uint32_t STANDARD_COLOURS[CHOICE_CELL_COUNT] = {
    chosen(255, 0, 0),   chosen(0, 255, 0),     chosen(0, 0, 255),
    chosen(0, 0, 0),     chosen(255, 255, 255), chosen(255, 255, 255),
    chosen(0, 255, 255), chosen(255, 0, 255),   chosen(255, 255, 0)};

}  // namespace

uint32_t choice_picker_palette[CHOICE_CELL_COUNT];
int16_t dialog_answer_flag;

void ctl_init_palette() {
  for (int i = 0; i < CHOICE_CELL_COUNT; i++) choice_picker_palette[i] = STANDARD_COLOURS[i];
}
