// The X selections PRIMARY and CLIPBOARD as the program's clipboard: the
// held data, owning and giving up the selections, and what is on offer.
// Without a display the held data simply stays inside the program.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include <cstring>

#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "graphics/xdisplay.h"
#include "print/eps_read.h"
#include "sheet/clipboard.h"
#include "shell/clip.h"
#include "shell/clip_impl.h"
#include "shell/event_window_dispatch.h"
#include "shell/process_start.h"

ClipHeld clip_held;
int clip_answer_timeout_ms = 5000;

namespace {

Atom selection_atom(int i) { return i == 0 ? XA_PRIMARY : clip_atom_clipboard(); }

bool owned_by_us(Display *display, Atom selection) {
  return XGetSelectionOwner(display, selection) == clip_window();
}

// A window of the program's own widgets (another shell of the program).
bool program_window(Display *display, Window window) {
  return window == clip_window() || XtWindowToWidget(display, window) != nullptr;
}

int x_take_ownership(int kind) {
  Display *display = clip_display();
  Window window = clip_window();
  if (display == nullptr || window == None) {
    clip_held.offered = static_cast<int16_t>(kind);
    return 1;  // the only client: the program's own clipboard
  }
  bool owned = false;
  for (int i = 0; i < 2; i++) {
    const Atom selection = selection_atom(i);
    if (!owned_by_us(display, selection))
      XSetSelectionOwner(display, selection, window, clip_user_time());
    owned = owned || owned_by_us(display, selection);
  }
  if (!owned) {
    clip_clear_held();
    return 0;
  }
  clip_held.offered = static_cast<int16_t>(kind);
  return 1;
}

void x_release() {
  Display *display = clip_display();
  if (display != nullptr && clip_window() != None) {
    for (int i = 0; i < 2; i++) {
      const Atom selection = selection_atom(i);
      if (owned_by_us(display, selection))
        XSetSelectionOwner(display, selection, None, clip_user_time());
    }
  }
  clip_clear_held();
}

int x_put(const char *data, int32_t length, int kind) {
  clip_clear_held();
  if (kind != CLIP_TEXT || length < 0 || (data == nullptr && length > 0)) return 0;
  if (!x_take_ownership(kind)) return 0;
  if (!clip_hold_bytes(data, length, kind)) return 0;
  convert_text_charset(clip_held.bytes, clip_held.bytes, length, XLAT_KIND_TO_SYSTEM);
  return 1;
}

int put_pixmap(const PictRecord *picture) {
  const PictElement *element = pict_find_kind(picture, PICT_KIND_BITMAP);
  Display *display = clip_display();
  if (element == nullptr || display == nullptr) return 0;
  const Pixmap pixmap = clip_pixmap_from_image(display, static_cast<ImageRecord *>(element->data));
  const uint32_t id = static_cast<uint32_t>(pixmap);
  if (pixmap == 0 ||
      !clip_hold_bytes(reinterpret_cast<const char *>(&id), sizeof id, CLIP_PIXMAP)) {
    if (pixmap != 0) XFreePixmap(display, pixmap);
    return 0;
  }
  clip_held.own_pixmap = true;
  return 1;
}

int put_eps(const PictRecord *picture, int kind) {
  const PictElement *element = pict_find_kind(picture, PICT_KIND_EPS);
  if (element == nullptr || kind == CLIP_EPS_PREVIEW)
    element = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  if (element == nullptr || element->data == nullptr) return 0;
  const char *text = static_cast<const EpsRecord *>(element->data)->text;
  return text != nullptr && clip_hold_bytes(text, static_cast<int32_t>(std::strlen(text)), kind);
}

int x_put_picture(const PictRecord *picture, int kind) {
  clip_clear_held();
  if (picture == nullptr || kind < CLIP_PIXMAP || kind > CLIP_EPS_PREVIEW) return 0;
  if (!x_take_ownership(kind)) return 0;
  const int done = kind == CLIP_PIXMAP ? put_pixmap(picture) : put_eps(picture, kind);
  if (!done) clip_clear_held();
  return done;
}

// LF and CR LF become CR; the text gets shorter or stays.
int32_t to_cr_line_ends(char *text, int32_t length) {
  int32_t out = 0;
  for (int32_t i = 0; i < length; i++) {
    if (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n') continue;
    text[out++] = text[i] == '\n' ? '\r' : text[i];
  }
  text[out] = '\0';
  return out;
}

char *x_get(int32_t *length, int kind, int) {
  *length = 0;
  // Cells the program offers as text are rendered when first asked for.
  if (kind == CLIP_TEXT && clip_held.kind == CLIP_NONE && clip_held.offered == CLIP_TEXT)
    clipboard_convert(CLIP_TEXT);
  if (kind != CLIP_TEXT || clip_held.kind != CLIP_TEXT || clip_held.bytes == nullptr)
    return nullptr;
  auto *copy = static_cast<char *>(mem_alloc_raw(size_t(clip_held.length) + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, clip_held.bytes, size_t(clip_held.length));
  convert_text_charset(copy, copy, clip_held.length, XLAT_KIND_FROM_EXTERNAL);
  *length = to_cr_line_ends(copy, clip_held.length);
  return copy;
}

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
  Display *display = clip_display();
  if (display == nullptr || clip_held.length != sizeof(uint32_t)) return nullptr;
  uint32_t id = 0;
  std::memcpy(&id, clip_held.bytes, sizeof id);
  ImageRecord *image = clip_image_from_pixmap(display, id, size);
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
  pict_free_eps(eps);
  return nullptr;
}

PictRecord *get_eps(int kind, int32_t size[2]) {
  EpsBox box{};
  EpsRecord *eps = eps_copy(&box);
  if (eps == nullptr) return nullptr;
  if (kind == CLIP_EPS_PREVIEW) eps->preview = ps_read_eps_preview(eps->text);
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (element == nullptr) {
    pict_free_eps(eps);
    return nullptr;
  }
  *element = PictElement{eps, clip_held.length,
                         eps->preview != nullptr ? PICT_KIND_EPS_PREVIEW : PICT_KIND_EPS,
                         pict_free_eps, nullptr};
  size[0] = box.bottom - box.top + 1;  // upper right y - lower left y + 1
  size[1] = box.right - box.left + 1;
  return picture_with(element, size[1], size[0]);
}

int x_get_picture(PictRecord **picture, int kind, int32_t size[2]) {
  *picture = nullptr;
  int32_t got[2] = {0, 0};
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

int x_has_owner() {
  Display *display = clip_display();
  if (display == nullptr) return clip_held.offered != CLIP_NONE;
  return XGetSelectionOwner(display, XA_PRIMARY) != None ||
         XGetSelectionOwner(display, clip_atom_clipboard()) != None;
}

int own_kind() { return clip_held.kind > CLIP_NONE ? clip_held.kind : clip_held.offered; }

// What a foreign owner offers, asked in the order text, EPS with preview,
// EPS, pixmap; the first answer with data stays held.
int x_content_type() {
  Display *display = clip_display();
  // While the program owns a selection it knows what it offers.
  if (display == nullptr || clip_window() == None || clip_held.offered != CLIP_NONE)
    return own_kind();
  const Window board = XGetSelectionOwner(display, clip_atom_clipboard());
  const Window primary = XGetSelectionOwner(display, XA_PRIMARY);
  if (board == None && primary == None) return CLIP_NONE;
  if ((board != None && program_window(display, board)) ||
      (primary != None && program_window(display, primary)))
    return own_kind();
  clip_clear_held();
  const Atom selection = board != None ? clip_atom_clipboard() : XA_PRIMARY;
  const Atom targets[4] = {XA_STRING, clip_atom(ATOM_ADOBE_EPSI), clip_atom(ATOM_ADOBE_EPS),
                           XA_PIXMAP};
  for (Atom target : targets) {
    clip_request_and_wait(selection, target);
    if (clip_held.kind > CLIP_NONE) return clip_held.kind;
  }
  return CLIP_NONE;
}

}  // namespace

const ClipOps clip_x_ops = {
    .put = x_put,
    .put_picture = x_put_picture,
    .get = x_get,
    .get_picture = x_get_picture,
    .content_type = x_content_type,
    .has_owner = x_has_owner,
    .take_ownership = x_take_ownership,
    .release = x_release,
};

Display *clip_display() { return xdisplay.display; }

Window clip_window() {
  if (app_shell == nullptr || !XtIsRealized(app_shell)) return None;
  return XtWindow(app_shell);
}

Time clip_user_time() { return last_event_time != 0 ? last_event_time : CurrentTime; }

long clip_piece_bytes(Display *display) {
  // Room for the request's own header within the largest request.
  return static_cast<long>(XMaxRequestSize(display)) * 4 - 32;
}

Atom clip_atom_clipboard() { return clip_atom(ATOM_CLIPBOARD); }

Atom clip_atom(int startup_atom) {
  Atom &atom = startup_atoms[startup_atom];
  static const char *const kNames[STARTUP_ATOM_COUNT] = {
      nullptr,     nullptr,    nullptr,      nullptr,       "CLIPBOARD", "TARGETS",
      "TIMESTAMP", "MULTIPLE", "_ADOBE_EPS", "_ADOBE_EPSI", "LENGTH"};
  // Tests run without start-up: the names are interned when first used.
  if (atom == None && clip_display() != nullptr && kNames[startup_atom] != nullptr)
    atom = XInternAtom(clip_display(), kNames[startup_atom], False);
  return atom;
}

void clip_clear_held() {
  Display *display = clip_display();
  if (clip_held.own_pixmap && display != nullptr && clip_held.length == sizeof(uint32_t)) {
    uint32_t id = 0;
    std::memcpy(&id, clip_held.bytes, sizeof id);
    XFreePixmap(display, id);
  }
  mem_free_and_null(&clip_held.bytes);
  clip_held = ClipHeld{};
}

bool clip_hold_bytes(const char *data, int32_t length, int kind) {
  const int16_t offered = clip_held.offered;
  clip_clear_held();
  clip_held.offered = offered;
  clip_held.bytes = static_cast<char *>(mem_alloc_raw(size_t(length) + 1));
  if (clip_held.bytes == nullptr) return false;
  if (length > 0) std::memcpy(clip_held.bytes, data, size_t(length));
  clip_held.bytes[length] = '\0';
  clip_held.length = length;
  clip_held.kind = static_cast<int16_t>(kind);
  clip_held.time = clip_user_time();
  return true;
}
