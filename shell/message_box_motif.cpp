// The native boxes in the form they have until the Motif application
// shell exists: no box can be made, so each answers 0 and the policy
// gives the caller the answer of a box that could not be shown. The
// message goes to standard error so that it is not lost.
#include "shell/message_box_motif.h"

#include <cstdio>

int message_box(const char *text, const char *title, int /*type*/) {
  if (text == nullptr) return 0;
  std::fprintf(stderr, "%s%s%s\n", title ? title : "", title ? ": " : "", text);
  return 0;
}

int progress_box_show(const char *, const char *) { return 0; }

void progress_box_update(int32_t, int32_t) {}

void progress_box_hide() {}

const BoxOps native_box_ops = {message_box, progress_box_show, progress_box_update,
                               progress_box_hide};
BoxOps box_ops = {message_box, progress_box_show, progress_box_update, progress_box_hide};
