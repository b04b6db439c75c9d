// The clipboard as held data: putting and fetching text and pictures,
// ownership and what is on offer. The selections of a display are asked
// through clip_selections; without them the held data simply stays inside
// the program.
#include "shell/clip_held.h"

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"

// Zero-initialised at start, so nothing is held or offered until a put or an ownership call fills
// it in.
ClipHeld clip_held;

namespace {

int owned() { return 1; }
void nothing_owned() {}
// Serves both has_owner and ask_foreign: a negative answer makes held_has_owner and
// held_content_type fall back on the held data.
int no_display() { return -1; }
uint32_t no_pixmap(const ImageRecord *) { return 0; }
ImageRecord *no_image(uint32_t, int32_t *) { return nullptr; }
void no_free(uint32_t) {}
unsigned long current_time() { return 0; }

}  // namespace

constexpr ClipSelections clip_no_selections = {
    .own = owned,
    .disown = nothing_owned,
    .has_owner = no_display,
    .ask_foreign = no_display,
    .pixmap_from_image = no_pixmap,
    .image_from_pixmap = no_image,
    .free_pixmap = no_free,
    .user_time = current_time,
};

// The initialiser is a constant, so the hooks can be called even before start-up installs others.
ClipSelections clip_selections = clip_no_selections;

namespace {

// Records the kind as offered without any bytes; held_get relies on this to render text on demand.
// When ownership is refused, the held data goes too.
int held_take_ownership(int kind) {
  if (!clip_selections.own()) {
    clip_clear_held();
    return 0;
  }
  clip_held.offered = static_cast<int16_t>(kind);
  return 1;
}

void held_release() {
  clip_selections.disown();
  clip_clear_held();
}

// The clipboard is emptied before the arguments are checked, so a rejected put also loses the old
// content. `data` must not point into the held bytes, which are freed before the copy is made.
int held_put(const char *data, int32_t length, int kind) {
  clip_clear_held();
  PRECONDITION(kind == CLIP_TEXT && length >= 0 && (data != nullptr || length == 0), 0);
  if (!held_take_ownership(kind)) return 0;
  if (!clip_hold_bytes(data, length, kind)) return 0;
  convert_text_charset(clip_held.bytes, clip_held.bytes, length, XLAT_KIND_TO_SYSTEM);
  return 1;
}

int put_pixmap(const PictRecord *picture) {
  const PictElement *element = pict_find_kind(picture, PICT_KIND_BITMAP);
  if (element == nullptr) return 0;
  const uint32_t id =
      clip_selections.pixmap_from_image(static_cast<const ImageRecord *>(element->data));
  if (id == 0) return 0;
  // The id is stored as its four raw bytes; get_pixmap and clip_clear_held test for exactly that
  // length before reading it back. Until own_pixmap is set nothing else frees the pixmap, hence
  // the explicit free on failure.
  if (!clip_hold_bytes(reinterpret_cast<const char *>(&id), sizeof id, CLIP_PIXMAP)) {
    clip_selections.free_pixmap(id);
    return 0;
  }
  // Must follow clip_hold_bytes, which resets the whole record, this flag included.
  clip_held.own_pixmap = true;
  return 1;
}

int put_eps(const PictRecord *picture, int kind) {
  const PictElement *element = pict_find_kind(picture, PICT_KIND_EPS);
  // A plain EPS request takes the plain element first and falls back on one with a preview; a
  // preview request accepts only the latter.
  if (element == nullptr || kind == CLIP_EPS_PREVIEW)
    element = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  if (element == nullptr || element->data == nullptr) return 0;
  const char *text = static_cast<const EpsRecord *>(element->data)->text;
  // Only the text is held, so it must end in NUL; get_eps reads the preview back out of it.
  return text != nullptr && clip_hold_bytes(text, static_cast<int32_t>(std::strlen(text)), kind);
}

int held_put_picture(const PictRecord *picture, int kind) {
  clip_clear_held();
  PRECONDITION(picture != nullptr && kind >= CLIP_PIXMAP && kind <= CLIP_EPS_PREVIEW, 0);
  if (!held_take_ownership(kind)) return 0;
  const int done = kind == CLIP_PIXMAP ? put_pixmap(picture) : put_eps(picture, kind);
  // Also withdraws the offered kind, which would otherwise announce a picture that was never
  // stored.
  if (!done) clip_clear_held();
  return done;
}

// LF and CR LF become CR; the text gets shorter or stays.
int32_t to_cr_line_ends(char *text, int32_t length) {
  int32_t out = 0;
  for (int32_t i = 0; i < length; i++) {
    // Drops the CR of a CR LF pair, and the LF then turns into the CR: "a\r\nb" of 4 bytes becomes
    // "a\rb" of 3. Working in place is possible because `out` never passes `i`.
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') continue;
    text[out++] = text[i] == '\n' ? '\r' : text[i];
  }
  // With nothing dropped this writes at text[length], so the buffer needs one byte more than
  // `length`, as held_get allocates.
  text[out] = '\0';
  return out;
}

char *held_get(int32_t *length, int kind, int) {
  *length = 0;
  // Cells the program offers as text are rendered when first asked for.
  if (kind == CLIP_TEXT && clip_held.kind == CLIP_NONE && clip_held.offered == CLIP_TEXT)
    clipboard_convert(CLIP_TEXT);
  // Tested after the rendering above, which may have left no text.
  if (kind != CLIP_TEXT || clip_held.kind != CLIP_TEXT || clip_held.bytes == nullptr)
    return nullptr;
  auto *copy = static_cast<char *>(mem_alloc_raw(size_t(clip_held.length) + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, clip_held.bytes, size_t(clip_held.length));
  // Converts the caller's copy, leaving the held bytes unchanged for the next get.
  convert_text_charset(copy, copy, clip_held.length, XLAT_KIND_FROM_EXTERNAL);
  *length = to_cr_line_ends(copy, clip_held.length);
  return copy;
}

// Takes over `element`, even on failure, so callers must not free it afterwards.
PictRecord *picture_with(PictElement *element, int32_t width, int32_t height) {
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  if (picture == nullptr) {
    pict_element_free(element);
    return nullptr;
  }
  img_attach(picture, element, width, height, 0);
  return picture;
}

PictRecord *get_pixmap(int32_t size[2]) {
  if (clip_held.length != sizeof(uint32_t)) return nullptr;
  uint32_t id = 0;
  std::memcpy(&id, clip_held.bytes, sizeof id);
  ImageRecord *image = clip_selections.image_from_pixmap(id, size);
  PictElement *element = image != nullptr ? img_bitmap_element(image) : nullptr;
  return element != nullptr ? picture_with(element, image->width, image->height) : nullptr;
}

// A copy of the held EPS text with its bounding box; null when it has none.
EpsRecord *eps_copy(EpsBox *box) {
  auto *eps = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  if (eps == nullptr) return nullptr;
  eps->text = static_cast<char *>(mem_alloc_raw(size_t(clip_held.length) + 1));
  if (eps->text != nullptr) {
    std::memcpy(eps->text, clip_held.bytes, size_t(clip_held.length));
    eps->text[clip_held.length] = '\0';
    if (ps_read_eps_bounding_box(eps->text, box)) return eps;
  }
  // Reached when the text could not be allocated or has no bounding box; the zeroed record keeps
  // unset fields null for the free.
  pict_free_eps(eps);
  return nullptr;
}

PictRecord *get_eps(int kind, int32_t size[2]) {
  EpsBox box{};
  EpsRecord *eps = eps_copy(&box);
  if (eps == nullptr) return nullptr;
  // When no preview can be read, the element below becomes plain EPS although a preview was asked
  // for.
  if (kind == CLIP_EPS_PREVIEW) eps->preview = ps_read_eps_preview(eps->text);
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (element == nullptr) {
    pict_free_eps(eps);
    return nullptr;
  }
  *element = PictElement{eps, clip_held.length,
                         eps->preview != nullptr ? PICT_KIND_EPS_PREVIEW : PICT_KIND_EPS,
                         pict_free_eps, nullptr};
  // Height goes first in `size`, but picture_with takes width first. A box from 0,0 to 99,49 gives
  // size {50, 100}, both edges counted.
  size[0] = box.bottom - box.top + 1;  // upper right y - lower left y + 1
  size[1] = box.right - box.left + 1;
  return picture_with(element, size[1], size[0]);
}

int held_get_picture(PictRecord **picture, int kind, int32_t size[2]) {
  *picture = nullptr;
  int32_t got[2] = {0, 0};
  // The kind must match exactly: held plain EPS does not answer a preview request.
  if (clip_held.kind != kind || clip_held.bytes == nullptr) return 0;
  if (kind == CLIP_PIXMAP) {
    *picture = get_pixmap(got);
  } else if (kind == CLIP_EPS || kind == CLIP_EPS_PREVIEW) {
    *picture = get_eps(kind, got);
  }
  if (*picture == nullptr) return 0;
  if (size != nullptr) {
    size[0] = got[0];
    size[1] = got[1];
  }
  return 1;
}

int held_has_owner() {
  const int owner = clip_selections.has_owner();
  return owner >= 0 ? owner : clip_held.offered != CLIP_NONE;
}

// Offered text that is not rendered yet still reports its kind here.
int own_kind() { return clip_held.kind > CLIP_NONE ? clip_held.kind : clip_held.offered; }

// While the program owns the selections it knows what it offers; else a
// foreign owner is asked.
int held_content_type() {
  if (clip_held.offered != CLIP_NONE) return own_kind();
  const int foreign = clip_selections.ask_foreign();
  // Asking may have replaced the held data, so own_kind is read only afterwards.
  return foreign >= 0 ? foreign : own_kind();
}

}  // namespace

const ClipOps clip_held_ops = {
    .put = held_put,
    .put_picture = held_put_picture,
    .get = held_get,
    .get_picture = held_get_picture,
    .content_type = held_content_type,
    .has_owner = held_has_owner,
    .take_ownership = held_take_ownership,
    .release = held_release,
};

void clip_clear_held() {
  // The id lives in the held bytes, so the pixmap is freed before them. Without own_pixmap the
  // pixmap belongs to someone else and is left alone.
  if (clip_held.own_pixmap && clip_held.length == sizeof(uint32_t)) {
    uint32_t id = 0;
    std::memcpy(&id, clip_held.bytes, sizeof id);
    clip_selections.free_pixmap(id);
  }
  mem_free_and_null(&clip_held.bytes);
  clip_held = ClipHeld{};
}

bool clip_hold_bytes(const char *data, int32_t length, int kind) {
  // Saved because clearing resets it, and held_take_ownership has already set it by the time a put
  // gets here.
  const int16_t offered = clip_held.offered;
  clip_clear_held();
  clip_held.offered = offered;
  // The extra byte holds the NUL and keeps `bytes` non-null for empty text, which held_get would
  // otherwise take as nothing held.
  clip_held.bytes = static_cast<char *>(mem_alloc_raw(size_t(length) + 1));
  if (clip_held.bytes == nullptr) return false;
  if (length > 0) std::memcpy(clip_held.bytes, data, size_t(length));
  clip_held.bytes[length] = '\0';
  clip_held.length = length;
  clip_held.kind = static_cast<int16_t>(kind);
  clip_held.time = clip_selections.user_time();
  return true;
}
