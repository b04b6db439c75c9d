/*
 * Fills the box table with functions that show nothing, so callers can go through it before
 * installation without testing for null pointers.
 */
#include "shell/box_ops.h"

namespace {

int no_message_box(const char *, const char *, int) { return 0; }
int no_progress_box(const char *, const char *) { return 0; }
void no_progress(int64_t, int64_t) {}
void no_box_to_hide() {}

}  // namespace

constexpr BoxOps no_box_ops = {
    .message_box = no_message_box,
    .progress_box_show = no_progress_box,
    .progress_box_update = no_progress,
    .progress_box_hide = no_box_to_hide,
};

BoxOps box_ops = no_box_ops;
