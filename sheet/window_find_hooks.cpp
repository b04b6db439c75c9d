/*
 * Supplies the window lookups that answer "no window" and starts the live table as a copy of them,
 * so every slot can be called before the window layer installs its own.
 */
#include "sheet/window_find_hooks.h"

namespace {

WindowRecord *none() { return nullptr; }
WindowRecord *none_of_kind(int) { return nullptr; }
WindowRecord *none_showing(const WorksheetDocument *) { return nullptr; }
// Null also for a null argument, so a walk over the windows ends before its first step.
WindowRecord *none_after(const WindowRecord *) { return nullptr; }
bool never_open(const WindowRecord *) { return false; }
// Not 0, which is the kind of a worksheet window.
int no_kind(const WindowRecord *) { return -1; }
WorksheetDocument *no_document(const WindowRecord *) { return nullptr; }
const LenString *no_name(const WindowRecord *) { return nullptr; }
int no_doc_type(const WindowRecord *) { return 0; }
// Writes nothing, so the caller must fill the rectangle beforehand if it reads it afterwards.
void no_rect(const WindowRecord *, int32_t[4]) {}
Port *no_port(WindowRecord *) { return nullptr; }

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
    .next = none_after,
    .is_open = never_open,
    .kind_of = no_kind,
    .document_of = no_document,
    .name_of = no_name,
    .doc_type_of = no_doc_type,
    .rect_twips_of = no_rect,
    .port_of = no_port,
};

WindowFindHooks window_find_hooks = window_find_none;
