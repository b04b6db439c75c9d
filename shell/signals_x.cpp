/*
 * Decides what happens when Xlib or Xt reports an error. Protocol errors only leave their code in
 * last_x_error, while I/O errors and Xt errors build one line of text and pass it to
 * process_exit_with_line. The Xlib handlers hold for the whole process, the Xt ones for a single
 * application context.
 */
#include "shell/signals_x.h"

#include <cstdio>

#include "foundation/format_text.h"
#include "shell/process_exit.h"

// Nothing here resets it on success, and errors arrive asynchronously: a reader has to clear it,
// make its requests and sync before the value says anything about them.
int last_x_error;

namespace {

constexpr size_t kTextSize = 1000;
constexpr Cardinal kMaxParams = 10;

}  // namespace

int x_error_handler(Display *, XErrorEvent *event) {
  // Returning lets the program go on, where Xlib's default handler would end it; Xlib ignores the
  // return value.
  last_x_error = event->error_code;
  return 0;
}

int x_io_error_handler(Display *) {
  process_exit_with_line("Fatal X error!\n");
  // Serves the signature only: Xlib ends the process itself if an I/O error handler returns.
  return 0;
}

char *xt_error_text(const char *database_text, const String *params, Cardinal count, char *out,
                    size_t out_size) {
  FormatArg args[kMaxParams];
  // Parameters past the limit are dropped: with 12, the first 10 are formatted.
  Cardinal n = count < kMaxParams ? count : kMaxParams;
  for (Cardinal i = 0; i < n; i++) args[i] = fmt_arg(static_cast<const char *>(params[i]));
  format_text_args(out, out_size, database_text, args, static_cast<int>(n));
  return out;
}

void xt_error_msg_handler(String name, String type, String class_name, String default_text,
                          String *params, Cardinal *param_count) {
  char text[kTextSize];
  XtGetErrorDatabaseText(name, type, class_name, default_text, text, sizeof text);
  Cardinal count = param_count != nullptr ? *param_count : 0;
  // The extra 32 bytes hold the fixed words: 999 characters of text, 16 of prefix, a newline and
  // the terminator make 1017 of 1032.
  char line[kTextSize + 32];
  if (count == 0 || params == nullptr) {
    std::snprintf(line, sizeof line, "Fatal Xt error: %s\n", text);
  } else {
    char formatted[kTextSize];
    xt_error_text(text, params, count, formatted, sizeof formatted);
    std::snprintf(line, sizeof line, "Fatal Xt error %s \n", formatted);
  }
  process_exit_with_line(line);
}

void xt_error_handler(String message) {
  char line[kTextSize + 32];
  std::snprintf(line, sizeof line, "Fatal Xt error:%s\n", message != nullptr ? message : "");
  process_exit_with_line(line);
}

void xt_warning_msg_ignore(String, String, String, String, String *, Cardinal *) {}
void xt_warning_ignore(String) {}

void x_error_handlers_install() {
  XSetErrorHandler(x_error_handler);
  XSetIOErrorHandler(x_io_error_handler);
}

void xt_error_handlers_install(XtAppContext context) {
  XtAppSetWarningMsgHandler(context, xt_warning_msg_ignore);
  XtAppSetWarningHandler(context, xt_warning_ignore);
  XtAppSetErrorMsgHandler(context, xt_error_msg_handler);
  XtAppSetErrorHandler(context, xt_error_handler);
}
