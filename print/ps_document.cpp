#include "print/ps_document.h"

#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "print/print_preview.h"
#include "print/ps_compress.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "print/ps_picture.h"
#include "print/ps_prolog.h"
#include "print/ps_text.h"
#include "shell/window_kinds.h"

namespace {

const PsProgressOps *progress_ops;

bool interrupted() {
  return foundation_hooks.poll_interrupt != nullptr && foundation_hooks.poll_interrupt();
}

// What a rendering changes on the port, put back at its end.
struct PortSaved {
  int16_t metric_source, metric_unit;
};

void page_setup(const PsRenderRequest &r, int32_t page, double unit) {
  ps_out_reserve(255);
  ps_out("\n%%%%Page: %d %d\nsave\n2 setlinecap\n", page, page);
  if (r.landscape)
    ps_out("[-1 0 0 1 0 0] CN 90 RO\n%d %d TR\n", r.origin_x, r.origin_y);
  else
    ps_out("%d %d TR\n[1 0 0 -1 0 0] CN\n", r.origin_x, r.origin_y);
  ps_out("%.3z %.3z SL\n", unit, unit);
  ps_tracker_reset();
  ps_out("1.0 LW\n");
}

// The page's drawing, from `at` to the end of the text, replaced by its
// compressed form run by LZ when that is at least a quarter shorter: a
// short drawing gains too little to be worth decoding. It stays as it is
// when memory runs out.
void compress_drawing(int32_t at) {
  ps_run_close();
  PsDevice *d = ps_device();
  if (d->failed || d->length <= at) return;
  int32_t length = 0;
  char *compressed = ps_compress(d->text + at, d->length - at, &length);
  if (compressed == nullptr) return;
  if (int64_t{length} * 4 > int64_t{d->length - at} * 3) {
    mem_free_and_null(&compressed);
    return;
  }
  d->length = at;
  d->text[at] = '\0';
  const PsClipHold hold;
  ps_out("LZ\n");
  ps_out_bytes(compressed, length);
  mem_free_and_null(&compressed);
}

// The page loop; the number of pages written, or -1 when cancelled.
int write_pages(const PsRenderRequest &r, double unit) {
  int32_t page = r.first_page > 0 ? r.first_page : 1;
  int pages = 0;
  for (;;) {
    if (r.progress && !progress_ops->update(page)) return -1;
    page_setup(r, page, unit);
    const int32_t drawing_at = ps_device()->length;
    dev_ops->open_port(r.port);
    const int more = r.page_fn(r.port, &page, r.user);
    compress_drawing(drawing_at);
    page++;
    pages++;
    ps_out_reserve(255);
    ps_out("showpage\nrestore\n");
    ps_text_page_end();
    if (!more || interrupted() || page > r.last_page) return pages;
  }
}

}  // namespace

void ps_progress_install(const PsProgressOps *ops) { progress_ops = ops; }

char *ps_render_document(const PsRenderRequest *request, int32_t *length) {
  PsRenderRequest r = *request;
  if (progress_ops == nullptr) r.progress = 0;
  Port *port = r.port;
  const int32_t resolution = port->resolution_x > 0 ? port->resolution_x : 72;
  ps_page_scale = 72.0 / resolution;
  ps_rendering = 1;
  dev_select(DEVICE_POSTSCRIPT);
  dev_ops->open_port(port);
  const PortSaved saved{port->metric_source, port->metric_unit};
  port->metric_source = METRIC_SOURCE_OUTLINE;
  port->metric_unit = METRIC_UNIT_PORT;
  if (port->window_kind == WINDOW_KIND_WORKSHEET) {
    int32_t prepare = -1;
    r.page_fn(port, &prepare, r.user);
  }
  ps_out_reset();
  dev_ops->open_port(port);
  ps_write_header(r.box);
  if (r.preview) {
    // The preview draws the port through the screen device.
    ps_write_eps_preview(port, r.page_fn, r.user);
    dev_select(DEVICE_POSTSCRIPT);
    dev_ops->open_port(port);
  }
  ps_write_prolog(resolution / 72.0, port->color_flag);
  int pages = -1;
  if (!r.progress || progress_ops->show(r.first_page > 0 ? r.first_page : 1))
    pages = write_pages(r, 72.0 / resolution);
  if (r.progress) progress_ops->hide();
  char *text = nullptr;
  *length = 0;
  if (pages >= 0) {
    ps_write_trailer(pages);
    text = ps_out_take(length);
    if (pages != 1) ps_header_drop_eps_claim(text, length);
  } else {
    ps_out_reset();
  }
  ps_text_page_end();
  ps_page_scale = 1.0;
  port->metric_source = saved.metric_source;
  port->metric_unit = saved.metric_unit;
  dev_ops->close_port(port);
  ps_rendering = 0;
  return text;
}
