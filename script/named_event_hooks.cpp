/*
 * Supplies the hook table that named events and the wait statement call, filled with defaults that
 * refuse each registration and leave windows and waiting alone. The live table starts as a copy of
 * the constant one, which stays available for restoring that state.
 */
#include "script/named_event_hooks.h"

namespace {

int cannot_arm_timer(NamedEvent *, int32_t) { return 0; }
int cannot_watch(NamedEvent *, int32_t, int) { return 0; }
int cannot_watch_signal(NamedEvent *, int32_t) { return 0; }
void nothing_armed(NamedEvent *) {}
// Clears both pointers, so the caller's uninitialised record is defined when it is handed back to
// restore_focus.
void keep_focus(NamedEventFocus *focus) { *focus = {}; }
void leave_document(WorksheetDocument *) {}
void leave_focus(const NamedEventFocus *) {}
void no_base() {}
void no_wait(int64_t, int) {}

}  // namespace

constexpr NamedEventHooks named_event_quiet_hooks = {
    .arm_timer = cannot_arm_timer,
    .watch_descriptor = cannot_watch,
    .watch_signal = cannot_watch_signal,
    .disarm = nothing_armed,
    .save_focus = keep_focus,
    .focus_document = leave_document,
    .restore_focus = leave_focus,
    .set_wait_base = no_base,
    .repaint_before_wait = no_base,
    .wait = no_wait,
};

NamedEventHooks named_event_hooks = named_event_quiet_hooks;
