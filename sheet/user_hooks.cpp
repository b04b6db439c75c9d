/*
 * Supplies the answers the model gets while no interface is installed. Small functions that do
 * nothing or decline fill one constant table, and several entries share a function where signature
 * and answer agree. Calls go through a writable copy of that table, so entries can be replaced
 * while the constant stays intact.
 */
#include "sheet/user_hooks.h"

#include "data/messages.h"
#include "foundation/errors.h"

namespace {

int no_answer(const char *, int) { return 0; }
int no_notice(const char *) { return 0; }
// Leaves the path and the mode or type unwritten.
int no_file(LenString *, const LenString *const *, const LenString *const *, int, int *,
            const LenString *) {
  return 0;
}
int no_colour(const uint8_t *, const LenString *) { return 0; }
void leave_cursor(int) {}
bool never() { return false; }
bool no_text(const char *, const char *, char *, size_t) { return false; }
void leave_windows() {}
// The function returns nothing, so -1 must be stored, or the caller would read an unset index.
void no_choice(int32_t, int32_t, LenString *const *, int, int16_t *result) { *result = -1; }
void no_symbol(int32_t, int32_t, int16_t *result) { *result = -1; }
void no_width(int32_t, int32_t, const LineWidthEntry *, int, int16_t *result) { *result = -1; }
// Masking clears the top byte, which means none, and keeps the RGB: 0x04123456 gives 0x123456.
uint32_t no_palette_colour(int32_t, int32_t, uint32_t word) { return word & 0xffffff; }
const WorksheetDocument *none_shown(bool (*)(const WorksheetDocument *, const void *),
                                    const void *) {
  return nullptr;
}
void leave_shown(const WorksheetDocument *) {}
void leave_view(SheetView *) {}
void leave_pointer_box(SheetView *, int) {}
void leave_document(WorksheetDocument *) {}
int no_help(const LenString *) {
  report_error(ERR_NOT_AVAILABLE);
  return 0;
}

}  // namespace

// The header's extern declaration gives this constant external linkage.
constexpr UserHooks user_quiet_hooks = {
    .ask = no_answer,
    .notice = no_notice,
    .choose_file_to_open = no_file,
    .choose_file_to_save = no_file,
    .choose_colour = no_colour,
    .set_cursor = leave_cursor,
    .busy_suppressed = never,
    .input_waiting = never,
    .repaint_exposed = leave_windows,
    .raise_interrupt = leave_windows,
    .choose_text = no_choice,
    .choose_marker = no_symbol,
    .choose_pattern = no_symbol,
    .choose_line_width = no_width,
    .choose_palette_colour = no_palette_colour,
    .open_help = no_help,
    .beep = leave_windows,
    .shown_document = none_shown,
    .reveal = leave_shown,
    .repaint_active_now = leave_windows,
    .repaint_all_now = leave_windows,
    .retitle = leave_document,
    .ask_go_to = leave_view,
    .ask_sort = leave_view,
    .ask_control_link = leave_view,
    .ask_text = no_text,
    .place_pointer_box = leave_pointer_box,
};

// Initialised from a constant expression, so the entries are callable even during other files'
// static initialisation.
UserHooks user_hooks = user_quiet_hooks;
