// The print preview's page: fitted into the area beside the buttons,
// drawn on a light grey sheet with its printable area white, and painted
// by the source's page painter through a scaled mapping from the printer's
// dots to the preview's pixels.
#include <algorithm>

#include "foundation/messages.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "graphics/xdisplay.h"
#include "graphics/zoom.h"
#include "objects/control.h"
#include "print/page_layout.h"
#include "print/preview_impl.h"
#include "print/print_config.h"
#include "print/print_preview.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "shell/dialog_window.h"
#include "shell/message_box.h"
#include "shell/window_registry.h"

namespace {

enum { MSG_EMPTY_PRINTABLE_AREA = 1353 };
constexpr uint32_t DESK_GREY = 0x808080;
constexpr uint32_t PAGE_GREY = 0xe8e8e8;
constexpr uint32_t EDGE_GREY = 0x606060;
// What monochrome displays show instead of the greys: black on white in a
// half-tone checker for the desk, sparse dots for the paper.
constexpr ColorSpec DESK_PATTERN = color_spec(0x000000, 4);
constexpr ColorSpec PAGE_PATTERN = color_spec(0x000000, 22);
constexpr int32_t PEN_TWIPS = 5;
// Notices (button set 7).
constexpr int NOTICE_BOX = 7;

bool colour_display() { return xdisplay.depth > 1 && !xdisplay.mono; }

// How the port draws text: outline fonts scaled to the port while the
// page is drawn, screen fonts for the buttons.
void set_font_modes(Port &port, int16_t kind, int16_t source, int16_t unit) {
  port.font_kind = kind;
  port.metric_source = source;
  port.metric_unit = unit;
}

void fill(ColorSpec colour, const Rect &r) {
  dev_ops->set_fill(colour, COLOR_WHITE);
  dev_ops->rect(r.top, r.left, r.bottom, r.right, 1, 0);
}

void fill(uint32_t rgb, const Rect &r) { fill(color_spec(rgb, PATTERN_SOLID), r); }

const PageSetup *source_setup() {
  const WorksheetDocument *document = win_document(preview.source);
  return document != nullptr ? document->page_setups : nullptr;
}

// The page rectangle of `page_w` x `page_h` units in the area, keeping
// its proportions, centred.
Rect fit_into(const Rect &area, int32_t page_h, int32_t page_w) {
  const double area_w = area.right - area.left + 1, area_h = area.bottom - area.top + 1;
  const double s = std::min(area_w / page_w, area_h / page_h);
  const int32_t w = std::max(int32_t(page_w * s), 1), h = std::max(int32_t(page_h * s), 1);
  const int32_t left = area.left + int32_t(area_w - w) / 2;
  const int32_t top = area.top + int32_t(area_h - h) / 2;
  return Rect{top, left, top + h - 1, left + w - 1};
}

// Fitting the page (before each paint). False when the printer settings
// could not be applied.
bool fit_page() {
  int32_t *p = preview.paper;
  if (!printer_apply_settings(preview.source, p, preview.config, 0)) return false;
  const int16_t was_empty = preview.empty_area;
  if (p[1] >= p[3] || p[0] >= p[2]) {
    p[0] = p[1] = 0;
    p[2] = p[4] - 1;
    p[3] = p[5] - 1;
    preview.empty_area = 1;
    if (!was_empty) preview.notice_shown = 0;
  } else {
    preview.empty_area = 0;
  }
  const Port &own = preview.window->port;
  const int32_t dpi_h = own.resolution_x > 0 ? own.resolution_x : xdisplay.dpi_x;
  const int32_t dpi_v = own.resolution_y > 0 ? own.resolution_y : xdisplay.dpi_y;
  const Rect &view = own.view;
  preview.area = Rect{view.top + dpi_v / 8, view.left + preview.button_width + 1 + dpi_h / 4,
                      view.bottom - dpi_v / 8, view.right - dpi_h / 8};
  preview.page_px = fit_into(preview.area, p[4], p[5]);
  const double s = double(preview.page_px.right - preview.page_px.left + 1) / p[5];
  const Rect &page = preview.page_px;
  preview.printable_px = Rect{page.top + int32_t(p[0] * s), page.left + int32_t(p[1] * s),
                              page.top + int32_t(p[2] * s), page.left + int32_t(p[3] * s)};
  const PageSetup *setup = source_setup();
  preview.zoom =
      preview.source->kind == WINDOW_KIND_WORKSHEET && setup != nullptr && setup->zoom > 0
          ? setup->zoom
          : 100;
  preview.printer_h = print_resolution(preview.config, 0);
  preview.printer_v = print_resolution(preview.config, 1);
  const Rect &pp = preview.printable_px;
  print_preview_scale =
      (double(pp.right - pp.left + 1) / dpi_h) / (double(p[3] - p[1] + 1) / preview.printer_h);
  return true;
}

// The sheet at 100%: grey paper (patterns on monochrome displays), the
// printable area's edges drawn across the page where they lie inside it,
// the printable area white.
void draw_paper() {
  const Rect &page = preview.page_px, &in = preview.printable_px;
  const bool colour = colour_display();
  if (!colour) fill(DESK_PATTERN, preview.window->port.view);
  fill(colour ? color_spec(PAGE_GREY, PATTERN_SOLID) : PAGE_PATTERN, page);
  dev_ops->set_pen(colour ? color_spec(EDGE_GREY, PATTERN_SOLID) : DESK_PATTERN, COLOR_WHITE,
                   PEN_TWIPS);
  if (in.top - page.top > 1) gfx_draw_line(in.top - 1, page.left, in.top - 1, page.right);
  if (page.bottom - in.bottom > 1)
    gfx_draw_line(in.bottom + 1, page.left, in.bottom + 1, page.right);
  if (in.left - page.left > 1) gfx_draw_line(page.top, in.left - 1, page.bottom, in.left - 1);
  if (page.right - in.right > 1) gfx_draw_line(page.top, in.right + 1, page.bottom, in.right + 1);
  fill(0xffffff, in);
  dev_ops->clip_rect(in.top, in.left, in.bottom, in.right);
}

// The source's drawing state lent to the preview while its painter draws.
struct Lent {
  WorksheetDocument *document;
  void *tail;
  int16_t kind, port_kind, colour;
};

Lent lend_source(WindowRecord *w) {
  Lent kept{w->document, w->tail, w->kind, w->port.window_kind, w->port.color_flag};
  w->document = preview.source->document;
  w->tail = preview.source->tail;
  w->kind = preview.source->kind;
  w->port.window_kind = preview.source->kind;
  const PageSetup *setup = source_setup();
  const int colour = setup != nullptr ? setup->print_flag_b
                                      : preview.config != nullptr &&
                                            (preview.config->options & PRINT_OPTION_COLOR) != 0;
  w->port.color_flag = int16_t(colour != 0 && colour_display());
  w->port.page_options = preview.page_options;
  if ((preview.source->flags2 & WIN2_CONTROLS_ACTIVE) == 0)
    w->flags2 &= uint16_t(~WIN2_CONTROLS_ACTIVE);
  return kept;
}

void take_back(WindowRecord *w, const Lent &kept) {
  w->document = kept.document;
  w->tail = kept.tail;
  w->kind = kept.kind;
  w->port.window_kind = kept.port_kind;
  w->port.color_flag = kept.colour;
  w->port.page_options = 0;
  w->flags2 |= WIN2_CONTROLS_ACTIVE;
}

// The page through a mapping from the printable area at the printer's
// resolution to its place in the preview at the zoomed resolution.
int paint_mapped(WindowRecord *w) {
  Port &port = w->port;
  const int32_t *p = preview.paper;
  const Rect source{0, 0, p[2] - p[0], p[3] - p[1]};
  const Point printer{preview.printer_v, preview.printer_h};
  const Point zoomed{(preview.zoom * port.resolution_y + 50) / 100,
                     (preview.zoom * port.resolution_x + 50) / 100};
  zoom_free_mappings(&port);
  zoom_push_mapping(&port, &source, &printer, &printer, &preview.printable_px, &zoomed);
  port_set_zoom(preview.zoom);
  const Lent kept = lend_source(w);
  int32_t page = preview.page;
  const int more = preview.painter(w, &page);
  preview.page = page;
  take_back(w, kept);
  if (!preview_window_alive()) return more;
  zoom_free_mappings(&port);
  device_set_port(w);
  port_set_zoom(100);
  return more;
}

void enable(PreviewButton &button, bool on) {
  if (button.control == nullptr) return;
  if (on)
    button.control->flags &= uint16_t(~CONTROL_DISABLED);
  else
    button.control->flags |= CONTROL_DISABLED;
}

}  // namespace

int preview_mappings_off() {
  Port *port = preview.window != nullptr ? &preview.window->port : nullptr;
  int levels = 0;
  while (port != nullptr && zoom_depth(port) >= 1) {
    zoom_pop_mapping(port);
    levels++;
  }
  return levels;
}

void preview_mappings_on(int levels) {
  for (int i = 0; i < levels && preview.window != nullptr; i++)
    zoom_push_mapping(&preview.window->port, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int preview_draw_page() {
  WindowRecord *w = preview.window;
  device_set_port(w);
  print_preview_drawing = 1;
  dev_ops->push_clip();
  const int levels = preview_mappings_off();
  if (colour_display()) fill(DESK_GREY, w->port.view);
  if (!fit_page()) {
    preview_mappings_on(levels);
    dev_ops->pop_clip();
    print_preview_drawing = 0;
    return 0;
  }
  set_font_modes(w->port, FONT_KIND_OUTLINE, METRIC_SOURCE_OUTLINE, METRIC_UNIT_ALTERNATE);
  // The page is measured in the printer's dots, as its painter lays it out.
  w->port.alternate_resolution_x = preview.printer_h;
  w->port.alternate_resolution_y = preview.printer_v;
  draw_paper();
  const int more = paint_mapped(w);
  if (preview_window_alive()) {
    dev_ops->pop_clip();
    device_set_port(w);
  }
  print_preview_drawing = 0;
  if (preview.empty_area && !preview.notice_shown) {
    preview.notice_shown = 1;
    win_message_box(msg_cstr(MSG_EMPTY_PRINTABLE_AREA), nullptr, NOTICE_BOX);
  }
  return more;
}

void preview_paint(WindowRecord *window, int top, int left, int bottom, int right) {
  if (window != preview.window) return;
  preview.more = int16_t(preview_draw_page() != 0);
  if (!preview_check_window()) return;
  PreviewButton *b = preview.buttons;
  enable(b[PREVIEW_NEXT], preview.more != 0);
  enable(b[PREVIEW_PREVIOUS], preview.page > 1);
  enable(b[PREVIEW_GO_TO], preview.more != 0 || preview.page > 1);
  const int32_t area[4] = {top, left, bottom, right};
  preview_buttons_draw(area);
}
