// The native boxes the message-box policy (message_box.h) shows: the
// message box and the progress box. Both are modal and return the button
// pressed, or 0 when the text is null or no box can be created. Reached
// only through box_ops, which tests replace.
#ifndef VORLA_SHELL_MESSAGE_BOX_MOTIF_H
#define VORLA_SHELL_MESSAGE_BOX_MOTIF_H

#include <cstdint>

int message_box(const char *text, const char *title, int type);
int progress_box_show(const char *text, const char *title);
// Sets the bar to done x 100 / total percent; done 0 resets it.
void progress_box_update(int32_t done, int32_t total);
// Takes the progress box down, so that a running progress_box_show returns.
void progress_box_hide();

struct BoxOps {
  int (*message_box)(const char *text, const char *title, int type);
  int (*progress_box_show)(const char *text, const char *title);
  void (*progress_box_update)(int32_t done, int32_t total);
  void (*progress_box_hide)();
};

// The boxes in use; the native ones unless a test put others here.
extern BoxOps box_ops;
extern const BoxOps native_box_ops;

#endif
