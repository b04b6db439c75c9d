// The selection events of the program's selection window: answering other
// clients' requests, losing a selection, and taking in the answer to the
// program's own request, also when it comes in incremental pieces.
#include <X11/Intrinsic.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/text_encoding.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "shell/clip_impl.h"
#include "shell/process_start.h"
#include "shell/selection.h"
#include "shell/signals_x.h"

namespace {

using Clock = std::chrono::steady_clock;

Atom incr_atom(Display *display) { return XInternAtom(display, "INCR", False); }

long ms_left(Clock::time_point deadline) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

// Waits until an event `match` accepts is queued and takes it; false when
// the deadline passed first. Other events stay queued.
bool take_event(Display *display, Bool (*match)(Display *, XEvent *, XPointer), XPointer arg,
                XEvent *event, Clock::time_point deadline) {
  for (;;) {
    if (XCheckIfEvent(display, event, match, arg)) return true;
    const long left = ms_left(deadline);
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
    XEventsQueued(display, QueuedAfterReading);
  }
}

struct Request {
  Window window;
  Atom target;
};

// The answer to the request made, not a late one to an earlier request
// that gave up waiting: that one would bring the owner's former data.
Bool is_notify(Display *, XEvent *event, XPointer arg) {
  const auto *request = reinterpret_cast<const Request *>(arg);
  return event->type == SelectionNotify && event->xselection.requestor == request->window &&
         event->xselection.target == request->target;
}

struct PropertyWait {
  Window window;
  Atom property;
};

Bool is_new_value(Display *, XEvent *event, XPointer arg) {
  const auto *wait = reinterpret_cast<const PropertyWait *>(arg);
  return event->type == PropertyNotify && event->xproperty.window == wait->window &&
         event->xproperty.atom == wait->property && event->xproperty.state == PropertyNewValue;
}

Clock::time_point answer_deadline() {
  return Clock::now() + std::chrono::milliseconds(clip_answer_timeout_ms);
}

// Appends `count` bytes to the held data; false when memory ran out.
bool append_held(const unsigned char *bytes, long count) {
  if (count <= 0) return true;
  const size_t old = size_t(clip_held.length);
  if (old + size_t(count) > size_t(INT32_MAX) - 1) return false;
  if (!mem_resize(&clip_held.bytes, clip_held.bytes != nullptr ? old + 1 : 0,
                  old + size_t(count) + 1))
    return false;
  std::memcpy(clip_held.bytes + old, bytes, size_t(count));
  clip_held.length = static_cast<int32_t>(old + size_t(count));
  clip_held.bytes[clip_held.length] = '\0';
  return true;
}

bool is_text_type(Atom type) {
  return type == XA_STRING || type == clip_atom(ATOM_UTF8_STRING) ||
         type == clip_atom(ATOM_ADOBE_EPS) || type == clip_atom(ATOM_ADOBE_EPSI);
}

// Reads the whole property (without deleting it) into the held data: text
// types byte for byte, any other type as the first 32-bit value alone.
// The property's type, None when it could not be read.
Atom read_property(Display *display, Window window, Atom property) {
  const long chunk_words = static_cast<long>(XMaxRequestSize(display));
  Atom type = None;
  long offset = 0;
  for (;;) {
    Atom got_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, property, offset, chunk_words, False, AnyPropertyType,
                           &got_type, &format, &count, &after, &data) != Success)
      return None;
    type = got_type;
    const long bytes = static_cast<long>(count) * (format / 8);
    bool kept = true;
    if (format == 32 && !is_text_type(type)) {
      // One value is what such a target carries: the length is what is held.
      if (clip_held.length == 0 && count > 0) {
        const uint32_t value = static_cast<uint32_t>(reinterpret_cast<unsigned long *>(data)[0]);
        kept = append_held(reinterpret_cast<const unsigned char *>(&value), sizeof value);
      }
    } else {
      kept = append_held(data, bytes);
    }
    if (data != nullptr) XFree(data);
    if (!kept) return None;
    if (after == 0 || bytes == 0) return type;
    offset += bytes / 4;
  }
}

// The owner sends the data in pieces, each set after the previous one was
// deleted, and ends with an empty piece.
bool receive_incremental(Display *display, Window window, Atom property, Atom *type) {
  PropertyWait wait{window, property};
  // The owner's setting of the start mark is no piece.
  XEvent stale;
  while (XCheckIfEvent(display, &stale, is_new_value, reinterpret_cast<XPointer>(&wait))) {
  }
  XDeleteProperty(display, window, property);
  XFlush(display);
  for (;;) {
    XEvent event;
    if (!take_event(display, is_new_value, reinterpret_cast<XPointer>(&wait), &event,
                    answer_deadline()))
      return false;
    const int32_t before = clip_held.length;
    *type = read_property(display, window, property);
    XDeleteProperty(display, window, property);
    XFlush(display);
    if (*type == None) return false;
    if (clip_held.length == before) return true;
  }
}

int kind_of_type(Atom type) {
  if (type == XA_STRING) return CLIP_TEXT;
  if (type == clip_atom(ATOM_UTF8_STRING)) {
    // Held as STRING holds it, one byte a character.
    // An empty value may come without bytes at all.
    if (clip_held.bytes == nullptr) return CLIP_TEXT;
    clip_held.length = static_cast<int32_t>(utf8_to_codes(clip_held.bytes, clip_held.length));
    clip_held.bytes[clip_held.length] = '\0';
    return CLIP_TEXT;
  }
  if (type == clip_atom(ATOM_ADOBE_EPS)) return CLIP_EPS;
  if (type == clip_atom(ATOM_ADOBE_EPSI)) return CLIP_EPS_PREVIEW;
  if (type == XA_PIXMAP) return CLIP_PIXMAP;
  return CLIP_NONE;
}

void write_long(const XSelectionRequestEvent *request, Atom property, Atom type, long value) {
  XChangeProperty(request->display, request->requestor, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&value), 1);
}

// The targets on offer: none but itself, text, or pictures.
bool write_targets(const XSelectionRequestEvent *request, Atom property) {
  Atom list[6];
  int n = 0;
  if (clip_held.offered == CLIP_NONE) {
    list[n++] = clip_atom(ATOM_TARGETS);
  } else if (clip_held.offered == CLIP_TEXT) {
    list[n++] = XA_STRING;
    list[n++] = clip_atom(ATOM_LENGTH);
    list[n++] = clip_atom(ATOM_TIMESTAMP);
    list[n++] = clip_atom(ATOM_TARGETS);
  } else {
    list[n++] = clip_atom(ATOM_LENGTH);
    list[n++] = clip_atom(ATOM_ADOBE_EPS);
    list[n++] = clip_atom(ATOM_ADOBE_EPSI);
    list[n++] = XA_PIXMAP;
    list[n++] = clip_atom(ATOM_TIMESTAMP);
    list[n++] = clip_atom(ATOM_TARGETS);
  }
  XChangeProperty(request->display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(list), n);
  return true;
}

// Has the private clipboard render `kind` and tells whether it is held.
bool supplied(int kind) {
  clipboard_convert(kind);
  return clip_held.kind == kind;
}

bool answer_target(const XSelectionRequestEvent *request, Atom property) {
  const Atom target = request->target;
  if (target == XA_STRING) return supplied(CLIP_TEXT) && clip_send_in_pieces(request, property);
  if (target == clip_atom(ATOM_LENGTH)) {
    if (!supplied(CLIP_TEXT)) return false;
    write_long(request, property, XA_INTEGER, clip_held.length);
    return true;
  }
  if (target == clip_atom(ATOM_ADOBE_EPS))
    return supplied(CLIP_EPS) && clip_send_in_pieces(request, property);
  if (target == clip_atom(ATOM_ADOBE_EPSI))
    return supplied(CLIP_EPS_PREVIEW) && clip_send_in_pieces(request, property);
  if (target == XA_PIXMAP) {
    if (!supplied(CLIP_PIXMAP)) return false;
    uint32_t id = 0;
    std::memcpy(&id, clip_held.bytes, sizeof id);
    write_long(request, property, XA_PIXMAP, id);
    return true;
  }
  if (target == clip_atom(ATOM_TIMESTAMP)) {
    if (clip_held.kind == CLIP_NONE) return false;
    write_long(request, property, XA_INTEGER, static_cast<long>(clip_held.time));
    return true;
  }
  if (target == clip_atom(ATOM_TARGETS)) return write_targets(request, property);
  return false;  // MULTIPLE and unknown targets are refused
}

}  // namespace

void clip_request_and_wait(Atom selection, Atom target) {
  Display *display = clip_display();
  Window window = clip_window();
  if (display == nullptr || window == None) return;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) &&
      (attributes.your_event_mask & PropertyChangeMask) == 0)
    XSelectInput(display, window, attributes.your_event_mask | PropertyChangeMask);
  clip_held.kind = CLIP_AWAITING;
  XConvertSelection(display, selection, target, target, window, clip_user_time());
  XFlush(display);
  XEvent event;
  Request request{window, target};
  while (clip_held.kind == CLIP_AWAITING) {
    // An owner that never answers leaves nothing held.
    if (!take_event(display, is_notify, reinterpret_cast<XPointer>(&request), &event,
                    answer_deadline())) {
      clip_clear_held();
      return;
    }
    clip_selection_event(&event);
  }
}

void clip_receive(const XSelectionEvent *notify) {
  const int16_t offered = clip_held.offered;
  clip_clear_held();
  clip_held.offered = offered;
  Display *display = notify->display;
  if (notify->property == None) return;
  Atom type = read_property(display, notify->requestor, notify->property);
  bool complete = type != None;
  if (complete && type == incr_atom(display)) {
    clip_clear_held();
    clip_held.offered = offered;
    complete = receive_incremental(display, notify->requestor, notify->property, &type);
  }
  // Out of memory or an incomplete transfer: nothing usable is held.
  if (!complete) {
    clip_clear_held();
    clip_held.offered = offered;
    return;
  }
  XDeleteProperty(display, notify->requestor, notify->property);
  const int kind = kind_of_type(type);
  if (kind == CLIP_NONE || clip_held.length == 0) {
    clip_clear_held();
    clip_held.offered = offered;
    return;
  }
  clip_held.kind = static_cast<int16_t>(kind);
}

int clip_send_in_pieces(const XSelectionRequestEvent *request, Atom property) {
  Display *display = request->display;
  const long piece = clip_piece_bytes(display);
  last_x_error = 0;
  long at = 0;
  do {
    const long count = std::min(piece, static_cast<long>(clip_held.length) - at);
    XChangeProperty(display, request->requestor, property, request->target, 8,
                    at == 0 ? PropModeReplace : PropModeAppend,
                    reinterpret_cast<const unsigned char *>(clip_held.bytes) + at,
                    static_cast<int>(count));
    XSync(display, False);
    if (last_x_error != 0) {
      XDeleteProperty(display, request->requestor, property);
      return 0;
    }
    at += count;
  } while (at < clip_held.length);
  return 1;
}

void clip_answer_request(const XSelectionRequestEvent *request) {
  // Clients of old conventions name no property: the target's name serves.
  const Atom property = request->property != None ? request->property : request->target;
  const bool written = answer_target(request, property);
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request->display;
  reply.xselection.requestor = request->requestor;
  reply.xselection.selection = request->selection;
  reply.xselection.target = request->target;
  reply.xselection.time = request->time;
  reply.xselection.property = written ? property : None;
  XSendEvent(request->display, request->requestor, False, NoEventMask, &reply);
  XFlush(request->display);
}

void clip_selection_event(XEvent *event) {
  switch (event->type) {
    case SelectionRequest:
      clip_answer_request(&event->xselectionrequest);
      break;
    case SelectionNotify:
      // Only the answer a request waits for; a late one finds none.
      if (clip_held.kind == CLIP_AWAITING) clip_receive(&event->xselection);
      break;
    case SelectionClear:
      // Another program took a selection: the program's copy is given up
      // with both selections, so a paste asks the new owner.
      if (XGetSelectionOwner(event->xselectionclear.display, event->xselectionclear.selection) !=
          clip_window()) {
        clip_discard_private_copy();
        clip_release();
      }
      break;
    default:
      break;
  }
}

void selection_event_handler(Widget, XtPointer, XEvent *event, Boolean *) {
  clip_selection_event(event);
}
