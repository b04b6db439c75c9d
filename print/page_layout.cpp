// Measuring the printed page. Until the printing layout is built the page
// is a Letter sheet (8.5 x 11 inches) less the current page setup's
// margins, measured at the printer's resolution; the grid is the
// document's grid line.
#include "print/page_layout.h"

#include <algorithm>

#include "graphics/units.h"
#include "print/print_config.h"
#include "sheet/document.h"
#include "sheetwin/page_setup.h"

namespace {

constexpr int32_t kPaperWidthTwips = 12240;
constexpr int32_t kPaperHeightTwips = 15840;
constexpr int32_t kDefaultDpi = 300;

enum { MARGIN_TOP, MARGIN_LEFT, MARGIN_BOTTOM, MARGIN_RIGHT };

int32_t body_pixels(int32_t dpi, int32_t paper, int32_t before, int32_t after) {
  return twips_to_pixels(dpi, std::max<int32_t>(paper - before - after, 1));
}

}  // namespace

int32_t print_resolution(const PrintConfig *config, int is_row) {
  const int32_t dpi = config == nullptr ? 0 : is_row ? config->resolution_v : config->resolution_h;
  return dpi > 0 ? dpi : kDefaultDpi;
}

int print_page_layout_prepare(WorksheetDocument *document, int mode) {
  if (document == nullptr) return 0;
  (void)mode;
  const PageSetup *setup = document->page_setups;
  int32_t margins[4] = {0, 0, 0, 0};
  if (setup != nullptr) std::copy(setup->margins, setup->margins + 4, margins);
  document->page_body_height =
      body_pixels(print_resolution(&document->print_config, 1), kPaperHeightTwips,
                  margins[MARGIN_TOP], margins[MARGIN_BOTTOM]);
  document->page_body_width =
      body_pixels(print_resolution(&document->print_config, 0), kPaperWidthTwips,
                  margins[MARGIN_LEFT], margins[MARGIN_RIGHT]);
  document->page_grid_height = document->page_grid_width = document->grid_width;
  return 1;
}
