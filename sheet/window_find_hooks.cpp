#include "sheet/window_find_hooks.h"

namespace {

WindowRecord *none() { return nullptr; }
WindowRecord *none_of_kind(int) { return nullptr; }
WindowRecord *none_showing(const WorksheetDocument *) { return nullptr; }
bool never_open(const WindowRecord *) { return false; }

}  // namespace

const WindowFindHooks window_find_none = {
    .active = none,
    .current = none,
    .command_target = none,
    .front_document = none,
    .event_target = none,
    .event_dialog = none,
    .of_kind = none_of_kind,
    .showing = none_showing,
    .is_open = never_open,
};

WindowFindHooks window_find_hooks = window_find_none;
