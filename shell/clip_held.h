// The clipboard's held data: what the program put, or what another
// program sent, kept inside the program. It works without a display; the
// X selections PRIMARY and CLIPBOARD (shell/clip_x.cpp) are reached only
// through the hooks below, which the shell installs at start-up. Until
// then the program is the clipboard's only client.
#ifndef VORLA_SHELL_CLIP_HELD_H
#define VORLA_SHELL_CLIP_HELD_H

#include <cstdint>

struct ClipOps;
struct ImageRecord;

// The data the program holds for the clipboard.
struct ClipHeld {
  char *bytes;     // owned, NUL after the last byte; for kind 2 the pixmap id
  int32_t length;  // bytes held
  int16_t kind;    // CLIP_*, CLIP_AWAITING while a request waits
  int16_t offered;
  unsigned long time;  // the selections' time of the data (0: current)
  bool own_pixmap;     // the pixmap was made here and is freed with the data
};
extern ClipHeld clip_held;

// What the held clipboard asks of the selections. The quiet defaults
// answer as without a display: ownership is always had, nobody else owns
// anything, no pixmap can be made or read.
struct ClipSelections {
  // Owns PRIMARY and CLIPBOARD: 1 when either is owned, else 0.
  int (*own)();
  // Gives up the selections the program owns.
  void (*disown)();
  // 1 when PRIMARY or CLIPBOARD has an owner, 0 when neither has; -1
  // when there is no display to ask (the held data answers).
  int (*has_owner)();
  // Asks a foreign owner of the selections for what it offers, holding
  // the first answer: the kind then held (CLIP_NONE when none). -1 when
  // no foreign program owns them or there is no display (the held data
  // answers).
  int (*ask_foreign)();
  // A new pixmap showing the bitmap (0 when none can be made), a new
  // bitmap read back from a pixmap (null when it cannot be read; `size`
  // gets its height and width), and freeing a pixmap made here.
  uint32_t (*pixmap_from_image)(const ImageRecord *image);
  ImageRecord *(*image_from_pixmap)(uint32_t pixmap, int32_t size[2]);
  void (*free_pixmap)(uint32_t pixmap);
  // The time of the last user event (0: the current time).
  unsigned long (*user_time)();
};
extern ClipSelections clip_selections;
extern const ClipSelections clip_no_selections;

// Frees the held data and sets length, kind, offered kind and time to 0.
void clip_clear_held();
// Replaces the held data by `length` bytes of `data` (a NUL after them),
// keeping the offered kind. False when memory ran out (nothing held then).
bool clip_hold_bytes(const char *data, int32_t length, int kind);

// The held clipboard's operations (sheet/clip.h), which start-up puts in
// use.
extern const ClipOps clip_held_ops;

#endif
