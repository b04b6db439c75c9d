// The creators of document, modeless and dialog windows: what each takes
// from its caller into the record before the toolkit side is built.
#include "shell/window_create.h"

#include <Xm/BulletinB.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "graphics/xdisplay.h"
#include "script/debugger.h"
#include "script/doctype.h"
#include "shell/look_args.h"
#include "shell/process_icons.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/splash.h"
#include "shell/window_icon.h"
#include "shell/window_manager.h"
#include "shell/window_manager_motif.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"
#include "shell/window_toolkit_impl.h"

namespace {

bool display_open() { return xdisplay_ready() != nullptr; }

enum { DOCUMENT_MINIMUM = 60, DIALOG_MINIMUM = 1 };

// The text in the display character set as a C string of `out`.
void display_text(const LenString *text, char out[PSTR_MAX_LEN + 1]) {
  // The first element holds the length and the text starts after it. A null text counts as length
  // 0, so the conversion is skipped and the result is an empty C string.
  int n = text != nullptr ? text[0] : 0;
  if (n > 0) convert_text_charset(text + 1, out, n, XLAT_KIND_TO_SYSTEM);
  out[n] = '\0';
}

void take_handlers(WindowRecord *window, const WindowHandlers *handlers) {
  if (handlers != nullptr) window->handlers = *handlers;
}

// Copies of the name (of the empty text when none) as name and full path.
void take_name(WindowRecord *window, const LenString *name) {
  static const LenString kEmpty[1] = {0};
  // Standing in an empty string means both assignments below get a real string, so a null name
  // still replaces what the record held.
  if (name == nullptr) name = kEmpty;
  pstr_assign(&window->name, name);
  pstr_assign(&window->path, name);
}

// The outer rectangle less the decorations, as win_create receives it.
void content_rect(const int32_t rect[4], int32_t out[4]) {
  // Top and left stay as given and only bottom and right move in, so the window keeps its position
  // while its size shrinks. A side too small to give up the decorations is left whole. With a
  // decoration_width of 5, left 10 and right 210, the span 200 exceeds 10 and right becomes 200.
  std::memcpy(out, rect, 4 * sizeof *out);
  if (rect[3] - rect[1] > 2 * decoration_width) out[3] -= 2 * decoration_width;
  if (rect[2] - rect[0] > decoration_width + decoration_height)
    out[2] -= decoration_width + decoration_height;
}

// A negative kind names a named item: its parent kind, and the code kept as
// sub-kind; no match keeps the negative kind.
void take_kind(WindowRecord *window, int kind) {
  window->shell.sub_kind = 0;
  if (kind < 0) {
    int parent = kind;
    // The parent starts equal to the kind, so finding it unchanged after the lookup is the sign
    // that nothing matched.
    namedset_lookup(kind, &parent, nullptr, nullptr, nullptr);
    if (parent != kind) {
      window->shell.sub_kind = static_cast<int16_t>(kind);
      kind = parent;
    }
  }
  window->kind = static_cast<int16_t>(kind);
  // This tests the resolved kind, so a named item whose parent is the palette kind gets the
  // palette window type too.
  window->window_type = kind == WINDOW_KIND_PALETTE ? WINDOW_TYPE_PALETTE : WINDOW_TYPE_MAIN;
}

// In runtime mode, the icon the descriptor declares for the named item a
// negative kind names: read once, then kept in the declaration. 0: none.
Pixmap declared_icon(int kind) {
  if (kind >= 0 || version_record.mode_ceiling != 0 || runtime_descriptor.window_icons == nullptr)
    return 0;
  int parent = kind;
  const LenString *name = namedset_lookup(kind, &parent, nullptr, nullptr, nullptr);
  WindowIconPair *pair = parent != kind ? runtime_window_icon(&runtime_descriptor, name) : nullptr;
  if (pair == nullptr || xdisplay_ready() == nullptr) return 0;
  Pixmap pixmap = 0;
  // The file is read only while no pixmap is stored. A failed load leaves the stored value at 0,
  // so the next window of that item tries the file again.
  if (pair->pixmap == 0 && load_icon_file(xdisplay.display, pair->file, &pixmap))
    pair->pixmap = static_cast<uint32_t>(pixmap);
  return pair->pixmap;
}

// A side within its limits; a maximum of 0 sets none.
int limited(int side, int32_t minimum, int32_t maximum) {
  // The minimum is applied after the maximum and so wins when the two conflict: side 50 with
  // minimum 60 and maximum 40 is first cut to 40, then raised to 60.
  if (maximum > 0 && side > maximum) side = maximum;
  return side < minimum ? minimum : side;
}

}  // namespace

int win_content_size(const int32_t rect[4], int minimum, int *width, int *height) {
  if (window_restack_state != 0) return 0;
  auto side = [minimum](int32_t from, int32_t to) {
    // Both edges belong to the rectangle, hence the 1: left 10 and right 209 give a width of 200.
    // A side that comes to 0 is raised to the minimum.
    auto n = static_cast<uint16_t>(to - from + 1);
    return n < minimum ? minimum : static_cast<int>(n);
  };
  *width = side(rect[1], rect[3]);
  *height = side(rect[0], rect[2]);
  return 1;
}

int win_create(WindowRecord *window, const int32_t rect[4], const LenString *name,
               const LenString *directory, const WindowHandlers *handlers, int kind, int flags) {
  const int32_t limits[4] = {DOCUMENT_MINIMUM, DOCUMENT_MINIMUM, 0, 0};
  return win_create_limited(window, rect, limits, name, directory, handlers, kind, flags);
}

int win_create_limited(WindowRecord *window, const int32_t rect[4], const int32_t limits[4],
                       const LenString *name, const LenString *directory,
                       const WindowHandlers *handlers, int kind, int flags) {
  int32_t content[4];
  content_rect(rect, content);
  int width, height;
  // The minimum of 1 is only a floor here; the caller's own limits are applied in the next two
  // lines.
  if (!win_content_size(content, 1, &width, &height)) return 0;
  height = limited(height, limits[0], limits[2]);
  width = limited(width, limits[1], limits[3]);
  // Starts empty so that the directory and the name can be joined by appending, with either one
  // missing.
  LenString full[PSTR_MAX_LEN + 2] = {0};
  if (directory != nullptr) pstr_append(full, directory);
  if (name != nullptr) pstr_append(full, name);
  char title[PSTR_MAX_LEN + 1];
  display_text(win_titles_show_paths() ? full : name, title);
  // Must come before the icon choice below, which reads the kind and sub-kind stored here.
  take_kind(window, kind);
  pstr_assign(&window->name, name);
  pstr_assign(&window->path, full[0] != 0 ? full : nullptr);
  pstr_assign(&window->directory, directory);
  window->flags = static_cast<uint16_t>(flags);
  take_handlers(window, handlers);
  // The argument list is shared between windows, so it is emptied before this window's sizes and
  // icon go in. Nothing may reset it again before create_document_window.
  win_args_reset();
  win_args_add(XmNminHeight, limits[0]);
  win_args_add(XmNminWidth, limits[1]);
  // A maximum below the minimum is raised to it, which agrees with the size limited() has already
  // chosen.
  if (limits[2] > 0) win_args_add(XmNmaxHeight, std::max(limits[0], limits[2]));
  if (limits[3] > 0) win_args_add(XmNmaxWidth, std::max(limits[1], limits[3]));
  // Takes the caller's kind, not window->kind, because take_kind has by now replaced a matched
  // negative code with its parent and the lookup needs the code itself.
  if (const Pixmap icon = declared_icon(kind)) {
    win_args_add(XmNiconWindow, static_cast<XtArgVal>(win_icon_window(icon)));
  } else {
    win_add_icon_window(window->kind, window->shell.sub_kind);
  }
  // The position comes from the outer rectangle, x from left and y from top; only the size was
  // reduced for the decorations and held to the limits.
  return create_document_window(window, rect[1], rect[0], width, height, title, 1);
}

int create_modeless_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                           const WindowHandlers *handlers) {
  int width, height;
  if (!win_content_size(rect, DIALOG_MINIMUM, &width, &height)) return 0;
  char title[PSTR_MAX_LEN + 1];
  display_text(name, title);
  // Only the window type is set here; the kind and flags stay as the record already has them.
  window->window_type = WINDOW_TYPE_MODELESS;
  take_name(window, name);
  take_handlers(window, handlers);
  // Emptied although nothing is added, so that an icon or size limits left by an earlier document
  // window do not reach this one.
  win_args_reset();
  return create_document_window(window, rect[1], rect[0], width, height, title, 0);
}

int create_modal_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                               const WindowHandlers *handlers) {
  return create_dialog_window(window, rect, name, handlers, 0, 1);
}

int create_document_dialog_window(WindowRecord *window, const int32_t rect[4],
                                  const LenString *name, const WindowHandlers *handlers,
                                  int flags) {
  return create_dialog_window(window, rect, name, handlers, flags, 0);
}

int create_dialog_window(WindowRecord *window, const int32_t rect[4], const LenString *name,
                         const WindowHandlers *handlers, int flags, int modal) {
  if (xdisplay_ready() == nullptr) return 0;
  int width, height;
  if (!win_content_size(rect, DIALOG_MINIMUM, &width, &height)) return 0;
  // A document dialog keeps this single blank as its title, and its name goes only into the
  // record. A modal dialog replaces it with its name, or with the standard title message when the
  // name is null or empty.
  char title[PSTR_MAX_LEN + 1] = " ";
  if (modal != 0) {
    if (name != nullptr && name[0] != 0)
      display_text(name, title);
    else
      display_text(msgfile_pstr(MSG_DIALOG_TITLE), title);
  }
  DialogRequest request = {rect[1], rect[0], width, height, title, modal != 0};
  // A document dialog waits beyond the screen's corner until its owner
  // places it.
  if (modal == 0) {
    request.x = xdisplay.screen_width + 1;
    request.y = xdisplay.screen_height + 1;
  }
  take_name(window, name);
  take_handlers(window, handlers);
  // A document dialog defined as kind 2 keeps it: the definitions tell
  // the two apart.
  if (modal != 0)
    window->kind = WINDOW_KIND_MODAL_DIALOG;
  else if (window->kind != WINDOW_KIND_DOC_DIALOG)
    window->kind = WINDOW_KIND_DOC_DIALOG_ALT;
  window->window_type = modal != 0 ? WINDOW_TYPE_MODAL : WINDOW_TYPE_DOC_DIALOG;
  // A modal dialog leaves the record's flags untouched, so the 0 passed by
  // create_modal_dialog_window is never stored.
  if (modal == 0) window->flags = static_cast<uint16_t>(flags);
  window->shell.configured = 0;
  // The caller's rectangle goes along unchanged, so the requested place is still known although
  // the request of a document dialog lies off the screen.
  return dialog_window_build(window, request, rect);
}

// Designated initializers must follow the order in which WindowToolkitHooks declares its members,
// so a new entry goes at the matching place.
const WindowToolkitHooks window_toolkit_motif = {
    .display_open = display_open,
    .create = win_create,
    .create_limited = win_create_limited,
    .create_modeless = create_modeless_window,
    .create_dialog = create_dialog_window,
    .destroy = win_destroy_widgets,
    .map = win_map,
    .raise = win_raise_motif,
    .close_splash = splash_close,
    .show_size = win_show_size_motif,
    .show_position = win_show_position_motif,
    .show_title = win_show_title_motif,
    .frame_geometry = win_frame_geometry_motif,
    .request_state = win_request_state_motif,
    .await_state = win_await_state_motif,
    .show_scroll_bar = win_show_scroll_bar_motif,
};
