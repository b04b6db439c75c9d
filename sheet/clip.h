// The clipboard as the program's own code uses it: putting and fetching
// text and pictures, asking what is on offer, owning and giving up the X
// selections PRIMARY and CLIPBOARD, and dropping the private copies that
// carry more than plain text (cells and objects of a worksheet, styled
// text) between the program's own windows.
#ifndef VORLA_SHEET_CLIP_H
#define VORLA_SHEET_CLIP_H

#include <cstdint>

struct PictRecord;

// Kinds of clipboard content.
enum {
  CLIP_AWAITING = -1,  // a conversion request waits for its answer
  CLIP_NONE = 0,
  CLIP_TEXT = 1,
  CLIP_PIXMAP = 2,
  CLIP_EPS = 3,
  CLIP_EPS_PREVIEW = 4,
};

// The operations behind the clip_* calls: the held clipboard (which
// reaches the X selections through shell/clip_held.h), installed by the
// shell at start-up, or a test double.
struct ClipOps {
  int (*put)(const char *data, int32_t length, int kind);
  int (*put_picture)(const PictRecord *picture, int kind);
  char *(*get)(int32_t *length, int kind, int flags);
  int (*get_picture)(PictRecord **picture, int kind, int32_t size[2]);
  int (*content_type)();
  int (*has_owner)();
  int (*take_ownership)(int kind);
  void (*release)();
};
// The table in use. Until start-up installs one there is no clipboard:
// nothing is taken, nothing is on offer, nobody owns the selections.
extern const ClipOps *clip_ops;
extern const ClipOps clip_none_ops;

// Puts `length` (0 or more) bytes of text (kind 1; `data` may be null
// only when there are none) on the clipboard and owns the selections; 1,
// or 0 when it could not take them.
int clip_put(const char *data, int32_t length, int kind);
// Puts the picture's element of `kind` (2 its bitmap as a pixmap, 3 and 4
// its EPS text; no other kind) on the clipboard; 1, or 0 when the picture
// has no such element or the clipboard could not take it.
int clip_put_picture(const PictRecord *picture, int kind);
// The clipboard's text in a new block the caller frees (mem_free_and_null),
// NUL-terminated, line ends turned into CR, its length in *length; null
// when there is none or memory ran out. `flags` is 0.
char *clip_get(int32_t *length, int kind, int flags);
// The clipboard's picture of `kind` (2 to 4) as a new PictRecord the
// caller frees; `size` (optional) gets its height and width. 1 or 0.
int clip_get_picture(PictRecord **picture, int kind, int32_t size[2]);
// The kind on offer (CLIP_*), asking a foreign owner when another program
// holds the selections.
int clip_content_type();
// 1 when PRIMARY or CLIPBOARD has an owner.
int clip_has_owner();
// Owns PRIMARY and CLIPBOARD offering `kind`; 1 when either is owned.
int clip_take_ownership(int kind);
// Gives up the selections the program owns and clears the held data.
void clip_release();
// Frees the private cell and object copy and the private styled copy.
void clip_discard_private_copy();
// With `flag` set, has the private clipboard supply its text.
void clip_export_text(int flag);

#endif
