#include "bench/sheet_window_bench.h"

#include <X11/Intrinsic.h>

#include <algorithm>
#include <string>

#include "bench/workload_entry.h"
#include "formula/recalc.h"
#include "foundation/pstring.h"
#include "graphics/output_context.h"
#include "graphics/xdisplay.h"
#include "print/range_picture.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheetwin/repaint.h"
#include "sheetwin/worksheet_window.h"
#include "shell/foundation_hooks.h"
#include "shell/ui_init_defaults.h"
#include "shell/window_executors.h"
#include "shell/window_geometry.h"
#include "testsupport/x_session.h"

namespace {

constexpr int kShowTimeoutMs = 5000;

int32_t twips(int pixels, int dpi) { return pixels * 1440 / dpi; }

}  // namespace

bool sheet_bench_document(SheetBenchWindow *out) {
  *out = SheetBenchWindow{};
  // The printing the model reaches, installed before the screen device
  // starts, as start-up does: the start installs the PostScript device
  // through its hook.
  print_install_model_hooks();
  // The window layers' hooks (the toolkit's windows among them), which a
  // benchmark run alone otherwise lacks.
  shell_install_foundation_hooks();
  if (event_display() == nullptr || !screen_device_start() || !workload_commands_loaded())
    return false;
  ui_fill_defaults(nullptr, 0);  // the colour pairs new documents start from, as start-up does
  window_executors_install();    // the windows' commands, as start-up installs them
  // A worksheet document with the settings of a new one (grid, formats,
  // zoom, no titles), current as the workloads' documents are.
  LenString name[PSTR_MAX_LEN + 2];
  if (doc_create_for_file(c_to_pstr("Bench", name), 1, &out->document, 0, 0, 1) != 1) return false;
  out->document->auto_recalc = 1;
  current_document = out->document;
  current_sheet = 0;
  recalc_switches.automatic = recalc_switches.automatic_background = 0;
  recalc_state.foreground = 1;
  return true;
}

bool sheet_bench_open(SheetBenchWindow *bench, int width, int height) {
  const WindowRect rect{0, 0, twips(width, screen_dpi_horizontal),
                        twips(height, screen_dpi_vertical)};
  bench->window = open_worksheet_window(bench->document, &rect, 0, SHEETWIN_DEFAULT_TYPE);
  if (bench->window == nullptr || win_shell_widget(bench->window) == nullptr) return false;
  const Window shell = XtWindow(static_cast<Widget>(win_shell_widget(bench->window)));
  if (!run_until([&] { return viewable(shell); }, kShowTimeoutMs)) return false;
  force_update_sheet_windows();
  return true;
}

void sheet_bench_sync() { XSync(xdisplay.display, False); }

void sheet_bench_close(SheetBenchWindow *bench) {
  if (bench->window != nullptr) worksheet_window_forget(bench->window);
  if (bench->document != nullptr) doc_free(bench->document, 1);
  *bench = SheetBenchWindow{};
}

const char *sheet_bench_start(SheetBenchWindow *bench, int width, int height,
                              void (*fill)(WorksheetDocument *document)) {
  if (!sheet_bench_document(bench)) return "no display";
  fill(bench->document);
  if (sheet_bench_open(bench, width, height)) return nullptr;
  sheet_bench_close(bench);
  return "the window did not show";
}

void sheet_bench_fill_numbers(WorksheetDocument *document) {
  constexpr int rows = 32000, columns = 20;
  for (int r = 0; r < rows; r++)
    for (int c = 0; c < columns; c++)
      workload_enter_cell(document, r, c, std::to_string(r * columns + c).c_str());
}

double sheet_bench_quantile(std::vector<double> times, double q) {
  std::sort(times.begin(), times.end());
  return times[static_cast<size_t>(q * static_cast<double>(times.size() - 1))];
}
