/*
 * Provides the printing hooks in force until others are installed: small functions that print
 * nothing fill a constant table, and the changeable table starts as its copy. The two dialog
 * entries are null, so callers must test them before calling.
 */
#include "sheet/print_hooks.h"

#include "sheet/page_setup.h"

namespace {

int16_t print_nothing(WorksheetDocument *, int) { return 0; }

// The status render_range_picture gives when it could not render.
constexpr int16_t PICTURE_FAILED = 2;

int16_t no_picture(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                   const uint8_t *, PictRecord **picture, int) {
  *picture = nullptr;
  return PICTURE_FAILED;
}

int no_printer(PageSetup *setup) {
  page_setup_clear_printer(setup);
  return 1;
}

void keep_printer(PrintConfig *, PageSetup *) {}

int holds_printer(PrintConfig *config) { return config->printer_record != nullptr; }

}  // namespace

// The header's extern declaration gives this constant external linkage, which constexpr alone
// would not.
constexpr PrintHooks print_quiet_hooks = {
    .print_document = print_nothing,
    .render_range_picture = no_picture,
    .init_setup_printer = no_printer,
    .take_page_setup = keep_printer,
    .take_printer = page_setup_take_record,
    .prepare_printer = holds_printer,
    .print_dialog = nullptr,
    .page_setup_dialog = nullptr,
};

PrintHooks print_hooks = print_quiet_hooks;
