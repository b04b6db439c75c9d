#include "bench/sheet_window_bench.h"

#include <X11/Intrinsic.h>

#include "bench/workload_entry.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "sheet/document.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kShowTimeoutMs = 5000;

int32_t twips(int pixels, int dpi) { return pixels * 1440 / dpi; }

}  // namespace

bool sheet_bench_document(SheetBenchWindow *out) {
  *out = SheetBenchWindow{};
  if (event_display() == nullptr || !screen_device_start() || !workload_commands_loaded())
    return false;
  out->document = workload_new_document("Bench");
  return out->document != nullptr;
}

bool sheet_bench_open(SheetBenchWindow *bench, int width, int height) {
  const WindowRect rect{0, 0, twips(width, screen_dpi_horizontal),
                        twips(height, screen_dpi_vertical)};
  bench->window = open_worksheet_window(bench->document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  if (bench->window == nullptr || win_shell_widget(bench->window) == nullptr) return false;
  const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(bench->window)));
  return run_until([&] { return viewable(shell); }, kShowTimeoutMs);
}

void sheet_bench_sync() { XSync(xdisplay.display, False); }

void sheet_bench_close(SheetBenchWindow *bench) {
  if (bench->window != nullptr) worksheet_window_forget(bench->window);
  if (bench->document != nullptr) doc_free(bench->document, 1);
  *bench = SheetBenchWindow{};
}
