// Print configurations: the printer part (code 29), with the printer
// settings record in versions up to 2, and the oldest layout (code 31,
// read only).
#include <algorithm>
#include <cstdint>

#include "docfile/serial_variant.h"
#include "sheet/print_config.h"

namespace {

// Versions up to 2 store margins 20 times larger (unless the printer
// record is of the paper kind).
constexpr int OLD_MARGIN_SCALE = 20;

bool old_margins(const RecCall *call, const PrintConfig *config) {
  return call->version <= 2 && config->printer_kind != PRINTER_KIND_PAPER;
}

// The product is formed in 64 bits and then clamped, so a large margin saturates instead of
// wrapping: 200,000,000 becomes 2,147,483,647.
int32_t scaled_margin(int32_t margin) {
  int64_t scaled = int64_t{margin} * OLD_MARGIN_SCALE;
  return static_cast<int32_t>(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

}  // namespace

// Scaling and the change of kind are done on a copy, so the caller's configuration keeps its own
// margins and kind.
int rvar_printer_write(RecCall *call, const PrintConfig *config) {
  PrintConfig copy = *config;
  if (old_margins(call, config)) {
    for (int32_t &margin : copy.margins) margin = scaled_margin(margin);
  }
  if (call->version <= 3 && copy.printer_kind == PRINTER_KIND_10)
    copy.printer_kind = PRINTER_KIND_9;
  if (!rvar_nested_write(call, &copy, &rvar_print_printer_binding, 1)) return 0;
  if (call->version > 2) return 1;
  int ok = print_config_write_printer(&copy, rec_io.write_callback, call->version);
  // The printer record goes out through the callback, not through call->out, so the position is
  // taken again from rec_io; the next field would otherwise land at a stale place.
  call->out = rec_io.out_pos;
  return ok;
}

int rvar_printer_read(RecCall *call, PrintConfig *config) {
  if (!rvar_nested_read(call, config, &rvar_print_printer_binding, 1)) return 0;
  if (old_margins(call, config)) {
    // Adding half the scale rounds a positive margin to the nearest unit: 1449 gives 72, 1450
    // gives 73.
    for (int32_t &margin : config->margins) margin = (margin + 10) / OLD_MARGIN_SCALE;
  }
  if (call->version > 2) return 1;
  return print_config_read_printer(config, rec_io.read_callback);
}

int rvar_old_printer_read(RecCall *call, PrintConfig *config) {
  int16_t first = 0, second = 0, count = 0, kind = 0;
  if (!rec_get_i16(call, &first) || !rec_get_i16(call, &second) || !rec_get_i16(call, &count) ||
      !rec_get_i16(call, &kind)) {
    return 0;
  }
  config->margins[0] = first;
  config->margins[1] = second;
  if (count < 0) return 0;
  if (kind != PRINTER_KIND_OLDEST) {
    config->printer_size = 0;
    config->printer_kind = 0;
    // A record of another kind is read and dropped byte by byte, which leaves the input just after
    // it.
    uint8_t skipped;
    for (int i = 0; i < count; i++) {
      if (!rec_get_u8(call, &skipped)) return 0;
    }
    return 1;
  }
  int16_t values[3];
  if (count < 6 || !rec_get_i16(call, &values[0]) || !rec_get_i16(call, &values[1]) ||
      !rec_get_i16(call, &values[2])) {
    return 0;
  }
  config->resolution_h = values[0];
  config->resolution_v = values[1];
  config->options = static_cast<uint16_t>(values[2] + 4);
  // The count includes the 6 bytes of the three values just read, so 126 leaves 120 for the
  // printer record.
  config->printer_size = static_cast<int16_t>(count - 6);
  config->printer_kind = kind;
  return print_config_read_printer(config, rec_io.read_callback);
}
