#include "sheet/user_hooks.h"

namespace {

int no_answer(const char *, int) { return 0; }
int no_notice(const char *) { return 0; }
int no_file(LenString *, const LenString *const *, const LenString *const *, int, int *,
            const LenString *) {
  return 0;
}
int no_colour(const uint8_t *, const LenString *) { return 0; }
void leave_cursor(int) {}
bool never() { return false; }
void leave_windows() {}
void no_choice(int32_t, int32_t, LenString *const *, int, int16_t *result) { *result = -1; }

}  // namespace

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
};

UserHooks user_hooks = user_quiet_hooks;
