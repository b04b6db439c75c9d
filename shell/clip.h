// The clipboard as the program's own code uses it: putting and fetching
// text, asking what it holds, giving up ownership, and dropping the
// private copies that carry more than plain text (cells and objects of a
// worksheet, styled text) between the program's own windows.
#ifndef VORLA_SHELL_CLIP_H
#define VORLA_SHELL_CLIP_H

#include <cstdint>

// Kinds of clipboard content.
enum { CLIP_NONE = 0, CLIP_TEXT = 1 };

// Puts `length` bytes of `kind` on the clipboard; 1, or 0 when it could
// not take them.
int clip_put(const char *data, int32_t length, int kind);
// The clipboard's content of `kind` in a new block the caller frees
// (mem_free_and_null), NUL-terminated, its length in *length; null when
// there is none or memory ran out. `flags` is 0.
char *clip_get(int32_t *length, int kind, int flags);
// CLIP_TEXT when the clipboard holds text, else CLIP_NONE.
int clip_content_type();
// Gives up ownership of the clipboard.
void clip_release();
// Frees the private cell and object copy and the private styled copy.
void clip_discard_private_copy();
// Claims the X selections for the program's text (`form` 1) so that a
// paste in another program asks for it.
void clip_export_text(int form);

#endif
