// A worksheet window on the benchmarks' private X server, on a new
// document the caller fills through cell entry.
#ifndef VORLA_BENCH_SHEET_WINDOW_BENCH_H
#define VORLA_BENCH_SHEET_WINDOW_BENCH_H

#include <vector>

struct WindowRecord;
struct WorksheetDocument;

struct SheetBenchWindow {
  WorksheetDocument *document;
  WindowRecord *window;
};

// A new document "Bench" (false without a display, the device or the
// commands file); cells are entered before the window opens.
bool sheet_bench_document(SheetBenchWindow *out);
// Opens the window of `width` x `height` pixels on the document, shown
// and laid out; false when it cannot be made.
bool sheet_bench_open(SheetBenchWindow *bench, int width, int height);
// Waits for the server to have drawn everything asked so far.
void sheet_bench_sync();
void sheet_bench_close(SheetBenchWindow *bench);
// A document filled by `fill` and its window opened; the reason it could
// not be made, or null.
const char *sheet_bench_start(SheetBenchWindow *bench, int width, int height,
                              void (*fill)(WorksheetDocument *document));

// 32,000 rows by 20 columns of numbers (row * 20 + column), entered as
// typed: the sheet the window benchmarks page, scroll and type over.
void sheet_bench_fill_numbers(WorksheetDocument *document);
// The `q` quantile (0.5 the median) of per-step times.
double sheet_bench_quantile(std::vector<double> times, double q);

#endif
