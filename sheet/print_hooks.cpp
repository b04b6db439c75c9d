#include "sheet/print_hooks.h"

namespace {

int16_t print_nothing(WorksheetDocument *, int) { return 0; }

// The status render_range_picture gives when it could not render.
constexpr int16_t PICTURE_FAILED = 2;

int16_t no_picture(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                   const uint8_t *, PictRecord **picture, int) {
  *picture = nullptr;
  return PICTURE_FAILED;
}

}  // namespace

constexpr PrintHooks print_quiet_hooks = {
    .print_document = print_nothing,
    .render_range_picture = no_picture,
};

PrintHooks print_hooks = print_quiet_hooks;
