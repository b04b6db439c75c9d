// The X and Xt error handlers: protocol errors are recorded and ignored,
// X I/O and Xt errors end the process with status 1, Xt warnings are
// silent.
#ifndef VORLA_SHELL_SIGNALS_X_H
#define VORLA_SHELL_SIGNALS_X_H

#include <X11/Intrinsic.h>

// The error code of the last failed X request (read by the selection code
// after its property requests).
extern int last_x_error;

int x_error_handler(Display *display, XErrorEvent *event);
int x_io_error_handler(Display *display);
void xt_error_msg_handler(String name, String type, String class_name, String default_text,
                          String *params, Cardinal *param_count);
void xt_error_handler(String message);
void xt_warning_msg_ignore(String, String, String, String, String *, Cardinal *);
void xt_warning_ignore(String message);

// Installs the two Xlib handlers (for every display).
void x_error_handlers_install();
// Installs the Xt handlers of `context`, warnings first; a new context
// starts with Xt's own, so this follows its creation at once.
void xt_error_handlers_install(XtAppContext context);

// The text of an Xt error: the database text formatted with up to ten
// parameters through the program's formatter (never as a C format).
// Returns `out`.
char *xt_error_text(const char *database_text, const String *params, Cardinal count, char *out,
                    size_t out_size);

#endif
