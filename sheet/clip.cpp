/*
 * Routes putting, fetching and ownership calls through one shared table pointer, so callers need
 * not know which clipboard is installed. The table it starts with takes nothing and offers
 * nothing, which lets these calls run before another is set. The last two functions bypass the
 * table: one drops the private copies kept in globals, the other asks the clipboard code for its
 * text.
 */
#include "sheet/clip.h"

#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/object_window_hooks.h"

namespace {

int take_nothing(const char *, int32_t, int) { return 0; }
int take_no_picture(const PictRecord *, int) { return 0; }
// Sets the length as well as returning null, so no old count is left with the caller.
char *no_text(int32_t *length, int, int) {
  *length = 0;
  return nullptr;
}
int no_picture(PictRecord **picture, int, int32_t[2]) {
  *picture = nullptr;
  return 0;
}
int nothing() { return 0; }
int own_nothing(int) { return 0; }
void release_nothing() {}

}  // namespace

const ClipOps clip_none_ops = {
    .put = take_nothing,
    .put_picture = take_no_picture,
    .get = no_text,
    .get_picture = no_picture,
    .content_type = nothing,
    .has_owner = nothing,
    .take_ownership = own_nothing,
    .release = release_nothing,
};

// The wrappers call through this without a null check, so a replacement table must fill every
// member.
const ClipOps *clip_ops = &clip_none_ops;

int clip_put(const char *data, int32_t length, int kind) {
  return clip_ops->put(data, length, kind);
}
int clip_put_picture(const PictRecord *picture, int kind) {
  return clip_ops->put_picture(picture, kind);
}
char *clip_get(int32_t *length, int kind, int flags) { return clip_ops->get(length, kind, flags); }
int clip_get_picture(PictRecord **picture, int kind, int32_t size[2]) {
  return clip_ops->get_picture(picture, kind, size);
}
int clip_content_type() { return clip_ops->content_type(); }
int clip_has_owner() { return clip_ops->has_owner(); }
int clip_take_ownership(int kind) { return clip_ops->take_ownership(kind); }
void clip_release() { clip_ops->release(); }

void clip_discard_private_copy() {
  list_free_all(&clipboard_selection);
  clipboard_selection = SelectionItem{};
  doc_free(clipboard_document, 1);
  // A null document is what makes clipboard_paste turn to another program's content.
  clipboard_document = nullptr;
  clipboard_cut_source = nullptr;
  object_window_hooks.discard_styled_copy();
}

void clip_export_text(int flag) {
  if (flag != 0) clipboard_convert(CLIP_TEXT);
}
