// The shell's side of the foundation's hooks (foundation/hooks.h), of
// the model's (sheet/user_hooks.h, sheet/print_hooks.h, sheet/repaint.h),
// of the graphics kernel's arrow (graphics/arrow_hook.h) and image
// decoders (graphics/img_decode.h), of named events
// (script/named_event_hooks.h), of the debugger's palettes
// (script/debugger_palette_hooks.h, script/debugger_window_hooks.h), of
// the command dispatcher (script/dispatch_hooks.h) and of the windows'
// command executors (shell/window_executors.h).
#ifndef VORLA_SHELL_FOUNDATION_HOOKS_H
#define VORLA_SHELL_FOUNDATION_HOOKS_H

// Points every foundation hook at the subsystem that serves it: message
// boxes, script error handlers, bundles, URLs, input sources, the browser,
// named sets, the string heap, the clock and the product settings; the
// model's questions and notices at the message boxes, and those at the
// native boxes; the model's repaint requests at the worksheet windows; the
// cursor at the X cursor shapes; the clipboard at the X selections; the
// windows' toolkit side at the Motif windows; the screen's pixel copies
// and caret at the X side; the image decoders that read through the X
// libraries; the kernel's arrows and the sheets' painted objects at the
// drawing objects; named events and the debugger's stop loop at the event
// loop; printing at the print layer; and the windows' commands at their
// executors.
// Called first thing at start-up, before any data file is read.
void shell_install_foundation_hooks();

#endif
