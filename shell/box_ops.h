// The boxes the message-box policy (message_box.h) shows, as a table: the
// native ones (message_box_motif.h) once the shell installs them at
// start-up (shell/foundation_hooks.h); until then, and in programs without
// a display, none can be made, so each box answers as none shown.
#ifndef VORLA_SHELL_BOX_OPS_H
#define VORLA_SHELL_BOX_OPS_H

#include <cstdint>

// Each shows its box modally and returns the button pressed, or 0 when
// the text is null or no box can be created.
struct BoxOps {
  int (*message_box)(const char *text, const char *title, int type);
  int (*progress_box_show)(const char *text, const char *title);
  void (*progress_box_update)(int64_t done, int64_t total);
  void (*progress_box_hide)();
};

// The boxes in use; tests put others here.
extern BoxOps box_ops;
// No box: every show answers 0.
extern const BoxOps no_box_ops;

#endif
