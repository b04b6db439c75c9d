// The printed page. Until printers are described the paper is a Letter
// sheet (8.5 x 11 inches) less the current page setup's margins, measured
// at the printer's resolution.
#include "print/page_layout.h"

#include <algorithm>

#include "graphics/units.h"
#include "print/page_window.h"
#include "print/print_config.h"
#include "sheet/document.h"
#include "sheetwin/page_setup.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t kPaperWidthTwips = 12240;
constexpr int32_t kPaperHeightTwips = 15840;
constexpr int32_t kDefaultDpi = 300;
constexpr int32_t kMaxDpi = 10000;

enum { MARGIN_TOP, MARGIN_LEFT, MARGIN_BOTTOM, MARGIN_RIGHT };

int32_t pixels(int32_t dpi, int32_t twips) { return twips_to_pixels(dpi, std::max(twips, 0)); }

}  // namespace

int32_t print_resolution(const PrintConfig *config, int is_row) {
  const int32_t dpi = config == nullptr ? 0 : is_row ? config->resolution_v : config->resolution_h;
  // A stored resolution out of all reason (a damaged or foreign document)
  // prints at the printer's own.
  return dpi >= 1 && dpi <= kMaxDpi ? dpi : kDefaultDpi;
}

int printer_apply_settings(WindowRecord *window, int32_t printable[6], const PrintConfig *config,
                           int) {
  if (window == nullptr) return 0;
  const WorksheetDocument *document = win_document(window);
  if (document == nullptr && config == nullptr) return 0;
  // A worksheet's page setup gives the margins; other windows (scripts)
  // print with their configuration's, which are in points.
  const PageSetup *setup = document != nullptr ? document->page_setups : nullptr;
  int32_t margins[4] = {0, 0, 0, 0};
  if (setup != nullptr)
    std::copy(setup->margins, setup->margins + 4, margins);
  else if (document == nullptr)
    for (int i = 0; i < 4; i++) margins[i] = config->margins[i] * 20;
  const int32_t v = print_resolution(config, 1);
  const int32_t h = print_resolution(config, 0);
  const int32_t height = pixels(v, kPaperHeightTwips);
  const int32_t width = pixels(h, kPaperWidthTwips);
  const int32_t body_height =
      std::max(pixels(v, kPaperHeightTwips - margins[MARGIN_TOP] - margins[MARGIN_BOTTOM]), 1);
  const int32_t body_width =
      std::max(pixels(h, kPaperWidthTwips - margins[MARGIN_LEFT] - margins[MARGIN_RIGHT]), 1);
  const int32_t top = pixels(v, margins[MARGIN_TOP]);
  const int32_t left = pixels(h, margins[MARGIN_LEFT]);
  printable[0] = top;
  printable[1] = left;
  printable[2] = top + body_height - 1;
  printable[3] = left + body_width - 1;
  printable[4] = height;
  printable[5] = width;
  Port &port = window->port;
  page_window_set_resolution(window, h, v, port.zoom_percent > 0 ? port.zoom_percent : 100);
  port.view = Rect{0, 0, body_height - 1, body_width - 1};
  port.view_height = body_height;
  port.view_width = body_width;
  return 1;
}
