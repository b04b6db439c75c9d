// The printed page: the printer's paper in the orientation of the
// configuration's printer record, less its margins, in printer pixels.
#include "print/page_layout.h"

#include <algorithm>

#include "print/page_window.h"
#include "print/print_config.h"
#include "print/printer_descriptions.h"
#include "print/printer_list.h"
#include "shell/window_registry.h"

namespace {

constexpr int32_t kDefaultDpi = 300;
constexpr int32_t kMaxDpi = 10000;
// The built-in description's paper, for a record no printer can serve.
constexpr uint16_t kLetterTwips[2] = {12240, 15840};

enum { MARGIN_TOP, MARGIN_LEFT, MARGIN_BOTTOM, MARGIN_RIGHT };
enum { PAPER_BOTTOM = 2, PAPER_RIGHT = 3 };

struct PageGeometry {
  int32_t paper[4];      // top, left, bottom, right
  int32_t printable[4];  // top, left, bottom, right
};

bool reasonable_dpi(int32_t dpi) { return dpi >= 1 && dpi <= kMaxDpi; }

// The record's printer, its index and paper number brought back into the
// printer list (an older description may have had more).
const PrinterEntry *record_printer(PrinterRecord *record) {
  const PrinterDescription &d = printer_description;
  if (record->printer_index < 0 || record->printer_index >= d.printer_count)
    record->printer_index = 0;
  if (d.printer_count == 0) return nullptr;
  const PrinterEntry *printer = &d.printers[record->printer_index];
  if (record->paper_number < 1 || record->paper_number > printer->printer_class->papers->count)
    record->paper_number = 1;
  return printer;
}

// The record's resolution; one out of all reason (a damaged or foreign
// document: 0 would divide by zero) is replaced by the printer's.
int32_t record_resolution(const PrinterRecord *record, const PrinterEntry *printer) {
  if (reasonable_dpi(record->resolution)) return record->resolution;
  if (printer == nullptr) return kDefaultDpi;
  int32_t across = 0, down = 0;
  printer_resolution_dots(printer, printer->resolution_index, &across, &down);
  return reasonable_dpi(across) ? across : kDefaultDpi;
}

// Products are truncated toward zero, as the printer's page is.
PageGeometry page_geometry(const PrintConfig *config, const PrinterRecord *record,
                           const PrinterEntry *printer, int32_t r) {
  const uint16_t *twips = kLetterTwips;
  uint16_t sizes[2];
  if (printer != nullptr) {
    const MeasureEntry &paper = printer->printer_class->papers->entries[record->paper_number - 1];
    sizes[0] = paper.across;
    sizes[1] = paper.down;
    twips = sizes;
  }
  const double d = r / 1440.0;
  const auto width = int32_t(d * twips[0]), height = int32_t(d * twips[1]);
  const bool portrait = record->orientation == PRINTER_PORTRAIT;
  PageGeometry g{};
  g.paper[PAPER_BOTTOM] = (portrait ? height : width) - 1;
  g.paper[PAPER_RIGHT] = (portrait ? width : height) - 1;
  const double h = r / 72.0;
  const int32_t *m = config->margins;
  g.printable[0] = int32_t(h * m[MARGIN_TOP]);
  g.printable[1] = int32_t(h * m[MARGIN_LEFT]);
  g.printable[2] = int32_t(g.paper[PAPER_BOTTOM] - h * m[MARGIN_BOTTOM]);
  g.printable[3] = int32_t(g.paper[PAPER_RIGHT] - h * m[MARGIN_RIGHT]);
  return g;
}

// The page window's view: the printable area, at least a pixel.
void show_printable(WindowRecord *window, const int32_t printable[4]) {
  const int32_t height = std::max(printable[2] - printable[0] + 1, 1);
  const int32_t width = std::max(printable[3] - printable[1] + 1, 1);
  Port &port = window->port;
  port.view = Rect{0, 0, height - 1, width - 1};
  port.view_height = height;
  port.view_width = width;
}

// The port's page options as the configuration has them; the port's
// other bits stay.
uint16_t port_page_options(uint16_t port_bits, uint16_t config_options) {
  uint16_t bits =
      port_bits & uint16_t(~(PORT_PAGE_MONOCHROME | PORT_PAGE_CENTRED | PORT_PAGE_FLAG_A));
  if ((config_options & PRINT_OPTION_COLOR) == 0) bits |= PORT_PAGE_MONOCHROME;
  if ((config_options & PRINT_OPTION_CENTRED) != 0) bits |= PORT_PAGE_CENTRED;
  if ((config_options & PRINT_OPTION_FLAG_A) != 0) bits |= PORT_PAGE_FLAG_A;
  return bits;
}

}  // namespace

int32_t print_resolution(const PrintConfig *config, int is_row) {
  const int32_t dpi = config == nullptr ? 0 : is_row ? config->resolution_v : config->resolution_h;
  // A stored resolution out of all reason prints at the printer's own.
  return reasonable_dpi(dpi) ? dpi : kDefaultDpi;
}

int printer_apply_settings(WindowRecord *window, int32_t printable[6], PrintConfig *config,
                           int quiet) {
  if (print_config_record(config) == nullptr && !print_config_ensure_printer(config, quiet))
    return 0;
  PrinterRecord *record = print_config_record(config);
  const PrinterEntry *printer = record_printer(record);
  const int32_t r = record_resolution(record, printer);
  config->resolution_h = config->resolution_v = r;
  if (window != nullptr) {
    Port &port = window->port;
    port.page_options = port_page_options(port.page_options, config->options);
    page_window_set_resolution(window, r, r, port.zoom_percent > 0 ? port.zoom_percent : 100);
  }
  const PageGeometry g = page_geometry(config, record, printer, r);
  std::copy(g.paper + 2, g.paper + 4, printer_state.paper + 2);
  std::copy(g.printable, g.printable + 4, printer_state.printable);
  if (printable != nullptr) {
    std::copy(g.printable, g.printable + 4, printable);
    printable[4] = g.paper[PAPER_BOTTOM] + 1;
    printable[5] = g.paper[PAPER_RIGHT] + 1;
  }
  if (window != nullptr) show_printable(window, g.printable);
  return 1;
}
