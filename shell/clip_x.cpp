// The X selections PRIMARY and CLIPBOARD behind the held clipboard
// (shell/clip_held.h): owning and giving up the selections, asking a
// foreign owner what it offers, and the pixmaps of pictures.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>

#include "graphics/xdisplay.h"
#include "sheet/clip.h"
#include "shell/clip_impl.h"
#include "shell/event_window_dispatch.h"
#include "shell/process_start.h"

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

int x_own() {
  Display *display = clip_display();
  Window window = clip_window();
  if (display == nullptr || window == None) return 1;  // the program's own clipboard
  bool owned = false;
  for (int i = 0; i < 2; i++) {
    const Atom selection = selection_atom(i);
    if (!owned_by_us(display, selection))
      XSetSelectionOwner(display, selection, window, clip_user_time());
    owned = owned || owned_by_us(display, selection);
  }
  return owned ? 1 : 0;
}

void x_disown() {
  Display *display = clip_display();
  if (display == nullptr || clip_window() == None) return;
  for (int i = 0; i < 2; i++) {
    const Atom selection = selection_atom(i);
    if (owned_by_us(display, selection))
      XSetSelectionOwner(display, selection, None, clip_user_time());
  }
}

int x_has_owner() {
  Display *display = clip_display();
  if (display == nullptr) return -1;
  return XGetSelectionOwner(display, XA_PRIMARY) != None ||
         XGetSelectionOwner(display, clip_atom_clipboard()) != None;
}

// What a foreign owner offers, asked in the order UTF-8 text, text, EPS
// with preview, EPS, pixmap; the first answer with data stays held. The
// clipboard is asked when anyone holds it, else the primary selection:
// when the program holds the one asked, its own copy is what a paste
// takes (-1).
int x_ask_foreign() {
  Display *display = clip_display();
  if (display == nullptr || clip_window() == None) return -1;
  const Window board = XGetSelectionOwner(display, clip_atom_clipboard());
  const Window owner = board != None ? board : XGetSelectionOwner(display, XA_PRIMARY);
  if (owner == None) return CLIP_NONE;
  if (program_window(display, owner)) return -1;
  clip_clear_held();
  const Atom selection = board != None ? clip_atom_clipboard() : XA_PRIMARY;
  const Atom targets[5] = {clip_atom(ATOM_UTF8_STRING), XA_STRING, clip_atom(ATOM_ADOBE_EPSI),
                           clip_atom(ATOM_ADOBE_EPS), XA_PIXMAP};
  for (Atom target : targets) {
    clip_request_and_wait(selection, target);
    if (clip_held.kind > CLIP_NONE) return clip_held.kind;
  }
  return CLIP_NONE;
}

uint32_t x_pixmap_from_image(const ImageRecord *image) {
  Display *display = clip_display();
  return display != nullptr ? static_cast<uint32_t>(clip_pixmap_from_image(display, image)) : 0;
}

ImageRecord *x_image_from_pixmap(uint32_t pixmap, int32_t size[2]) {
  Display *display = clip_display();
  return display != nullptr ? clip_image_from_pixmap(display, pixmap, size) : nullptr;
}

void x_free_pixmap(uint32_t pixmap) {
  if (clip_display() != nullptr) XFreePixmap(clip_display(), pixmap);
}

unsigned long x_user_time() { return clip_user_time(); }

}  // namespace

const ClipSelections clip_x_selections = {
    .own = x_own,
    .disown = x_disown,
    .has_owner = x_has_owner,
    .ask_foreign = x_ask_foreign,
    .pixmap_from_image = x_pixmap_from_image,
    .image_from_pixmap = x_image_from_pixmap,
    .free_pixmap = x_free_pixmap,
    .user_time = x_user_time,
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
      "TIMESTAMP", "MULTIPLE", "_ADOBE_EPS", "_ADOBE_EPSI", "LENGTH",    "UTF8_STRING"};
  // Tests run without start-up: the names are interned when first used.
  if (atom == None && clip_display() != nullptr && kNames[startup_atom] != nullptr)
    atom = XInternAtom(clip_display(), kNames[startup_atom], False);
  return atom;
}
