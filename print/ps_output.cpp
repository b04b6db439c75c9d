/*
 * Keeps the single PostScript device and appends to its text. Formatted and raw writes both close
 * the open text run, put out the waiting clip levels and then make room, so neither can land in
 * the middle of a run. Once the text cannot grow, later writes add nothing until ps_out_reset
 * clears the mark.
 */
#include "print/ps_output.h"

#include <cstring>

#include "foundation/errors.h"
#include "foundation/memory.h"

namespace {

constexpr int32_t kSpare = 3333;
constexpr int32_t kStep = 10000;

PsDevice device = [] {
  PsDevice d{};
  d.closed_at = -1;
  return d;
}();

// Room for `needed` bytes, growing geometrically so that a long document
// costs linear time.
int grow_to(int64_t needed) {
  PsDevice &d = device;
  if (d.failed) return 0;
  if (needed < d.capacity) return 1;
  // An empty device starts at 10,000 bytes and grows to 20,000, 30,000, 45,000 and then by half.
  // The strict comparisons keep one byte for the terminator.
  int64_t capacity = d.capacity > 0 ? d.capacity : kStep;
  while (capacity <= needed) capacity += capacity > kStep ? capacity / 2 : kStep;
  if (capacity > INT32_MAX / 2 || !mem_bulk_fits(uint64_t(capacity))) capacity = 0;
  void *block = capacity > 0 ? mem_alloc_zero_quiet(size_t(capacity)) : nullptr;
  if (block == nullptr) {
    d.failed = 1;
    report_error(ERR_OUT_OF_MEMORY);
    return 0;
  }
  if (d.text != nullptr) std::memcpy(block, d.text, size_t(d.length) + 1);
  mem_free_and_null(&d.text);
  d.text = static_cast<char *>(block);
  d.capacity = int32_t(capacity);
  return 1;
}

}  // namespace

PsDevice *ps_device() { return &device; }

int ps_out_reserve(int32_t n) { return grow_to(int64_t{n} + device.length + kSpare); }

void ps_clip_write_waiting() {
  PsDevice &d = device;
  if (d.holding != 0 || d.written_depth >= d.clip_depth) return;
  // The ps_out calls below come back into this function; the hold makes them return at once.
  const PsClipHold hold;
  while (d.written_depth < d.clip_depth) {
    PsSavedState &s = d.saved[d.written_depth++];
    // GR brings back the state in force at its GS, so the tracker is recorded just before the GS
    // is written.
    s.line_width = d.tracker.line_width;
    s.pattern_pending = d.tracker.pattern_pending;
    s.colour = d.tracker.colour;
    s.font_size = d.tracker.font_size;
    std::memcpy(s.font_name, d.tracker.font_name, sizeof s.font_name);
    ps_out_reserve(100);
    ps_out("GS\n");
    if (s.clip_waiting)
      ps_out("%d %d %d %d CR\n", s.clip_box[0], s.clip_box[1], s.clip_box[2], s.clip_box[3]);
  }
}

void ps_out_args(const char *format, const FormatArg *args, int count) {
  PsDevice &d = device;
  ps_run_close();
  ps_clip_write_waiting();
  if (!grow_to(int64_t{d.length} + kSpare)) return;
  for (;;) {
    const size_t room = size_t(d.capacity - d.length);
    const int written = format_text_args(d.text + d.length, room, format, args, count);
    // Output that fills the room may be cut short, so it is dropped and formatted again in a block
    // more than twice as large.
    if (size_t(written) + 1 < room) {
      d.length += written;
      return;
    }
    d.text[d.length] = '\0';
    if (!grow_to(int64_t{d.capacity} * 2)) return;
  }
}

void ps_out_bytes(const char *bytes, int32_t count) {
  PsDevice &d = device;
  if (count <= 0) return;
  ps_run_close();
  ps_clip_write_waiting();
  if (!grow_to(int64_t{d.length} + count + 1)) return;
  std::memcpy(d.text + d.length, bytes, size_t(count));
  d.length += count;
  d.text[d.length] = '\0';
}

void ps_out_reset() {
  mem_free_and_null(&device.text);
  device.length = device.capacity = 0;
  device.failed = 0;
  // The old value was an offset into the text just freed.
  device.closed_at = -1;
  device.run.open = 0;
}

char *ps_out_take(int32_t *length) {
  ps_run_close();
  char *text = device.failed ? nullptr : device.text;
  *length = text != nullptr ? device.length : 0;
  // Detached first, because the reset frees whatever text the device still holds.
  if (text != nullptr) device.text = nullptr;
  ps_out_reset();
  return text;
}

// The values 10, 22, 34, 40 give false, false, true, false: 22 teaches the step 12, 34 repeats it
// and 40 changes it to 6.
bool ps_steps_take(PsSteps *steps, int32_t value) {
  const bool stepped = steps->step_set && value - steps->last == steps->step;
  if (!stepped && steps->last_set) {
    steps->step = value - steps->last;
    steps->step_set = 1;
  }
  steps->last = value;
  steps->last_set = 1;
  return stepped;
}

void ps_tracker_reset() {
  device.run.shown_count = -1;
  device.run.lines = PsSteps{};
  device.band_set = 0;
  device.band_tops = PsSteps{};
  PsTracker &t = device.tracker;
  // page_setup writes 1.0 LW right after this reset, so the two widths must stay equal.
  t.line_width = 1.0;
  t.colour = ColorSpec{0, 0, 0, 0};
  t.pattern_pending = 0;
  t.font_name[0] = 0;
  t.font_name[1] = 0;
  t.font_size = 0.0;
}
