// Text runs: the plain texts of one line written as strings shown at the
// x positions the run before used, when they are the same. A row of cells
// repeats its column positions line after line.
#include <cstring>

#include "print/ps_output.h"

namespace {

bool same_xs(const PsTextRun &run) {
  return run.count == run.shown_count &&
         std::memcmp(run.x, run.shown_x, sizeof run.x[0] * size_t(run.count)) == 0;
}

// The run's own writes: no clip level is written between its parts.
struct RunWriting {
  PsClipHold hold;
  RunWriting() { ps_device()->run.writing = 1; }
  ~RunWriting() { ps_device()->run.writing = 0; }
  RunWriting(const RunWriting &) = delete;
  RunWriting &operator=(const RunWriting &) = delete;
};

}  // namespace

void ps_run_add(int32_t x, int32_t y, const char *escaped) {
  PsDevice *d = ps_device();
  PsTextRun &run = d->run;
  const bool clips_waiting = d->holding == 0 && d->written_depth < d->clip_depth;
  if (run.open && (run.y != y || run.count == PS_RUN_MOST || clips_waiting)) ps_run_close();
  if (!run.open) {
    ps_clip_write_waiting();
    run.stepped = int16_t(ps_steps_take(&run.lines, y));
    run.open = 1;
    run.y = y;
    run.count = 0;
  }
  const RunWriting writing;
  ps_out_reserve(int32_t(std::strlen(escaped)) + 10);
  ps_out("(%s)", escaped);
  run.x[run.count++] = x;
}

void ps_run_close() {
  PsTextRun &run = ps_device()->run;
  if (!run.open || run.writing) return;
  const RunWriting writing;
  run.open = 0;
  const bool new_xs = !same_xs(run);
  if (new_xs) {
    ps_out_reserve(run.count * 12 + 10);
    ps_out("[");
    for (int16_t i = run.count - 1; i >= 0; i--)
      ps_out(i == run.count - 1 ? "%d" : " %d", run.x[i]);
    ps_out("]");
  }
  if (run.stepped)
    ps_out("RN%s\n", new_xs ? "X" : "");
  else
    ps_out(" %d R%s\n", run.y, new_xs ? "X" : "");
  if (!new_xs) return;
  run.shown_count = run.count;
  std::memcpy(run.shown_x, run.x, sizeof run.x[0] * size_t(run.count));
}
