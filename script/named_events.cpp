/*
 * Keeps the named events in a doubly linked list and manages their handler slots and lifetime. An
 * event is created with one empty slot, gains handlers from the statement or from scripts, and
 * leaves the list when it is removed. Slots are emptied in place and reused, never shifted, so a
 * firing can go on counting through them. An event removed while it fires is only unlinked; its
 * memory is freed by a later call, when the last firing has ended.
 */
#include "script/named_events.h"

#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/named_event_hooks.h"
#include "script/script_object.h"
#include "script/script_use.h"
#include "sheet/document.h"

namespace {

// The events in creation order.
struct NamedEventList {
  NamedEvent *head;
  NamedEvent *tail;
};

NamedEventList events;

// A missing neighbour means the event stands at that end of the list, so head or tail is moved
// instead. The event's own links are cleared last, after both neighbours have used them.
void unlink_event(NamedEvent *event) {
  (event->previous ? event->previous->next : events.head) = event->next;
  (event->next ? event->next->previous : events.tail) = event->previous;
  event->previous = event->next = nullptr;
}

void free_event(NamedEvent *event) {
  mem_free_and_null(&event->handlers);
  mem_free_and_null(&event->name);
  mem_free_and_null(&event);
}

// Releases the scripts attached by the statement; whether a script's own
// handler is left afterwards.
bool release_attached_scripts(NamedEvent *event) {
  // An offset of 0 or more marks a handler inside a script that is not the event's to release;
  // such slots are skipped.
  for (int i = 0; i < event->handler_count; i++) {
    NamedHandler &slot = event->handlers[i];
    if (slot.script == nullptr || slot.offset >= 0) continue;
    ScriptObject *script = slot.script;
    // The slot is emptied before the release, so the list no longer leads to the script while it
    // is being released.
    slot.script = nullptr;
    script_release(&script);
  }
  for (int i = 0; i < event->handler_count; i++) {
    if (event->handlers[i].script != nullptr) return true;
  }
  return false;
}

}  // namespace

NamedEvent *named_event_find(const LenString *name) {
  for (NamedEvent *e = events.head; e != nullptr; e = e->next) {
    if (pstr_compare_nocase(e->name, name) == 0) return e;
  }
  return nullptr;
}

// Compares addresses only and does not read through the argument, so named_event_fire can test its
// pointer here before using it.
bool named_event_listed(const NamedEvent *event) {
  for (const NamedEvent *e = events.head; e != nullptr; e = e->next) {
    if (e == event) return true;
  }
  return false;
}

// The array is new, but the names in it still belong to the events and last only as long as they
// do. No events gives an array and a count of 0; -1 tells a failed allocation from that.
const LenString **named_event_names(int *out_count) {
  int count = 0;
  for (const NamedEvent *e = events.head; e != nullptr; e = e->next) count++;
  // One element more than needed, so the request is not for zero bytes and the list ends with a
  // null.
  auto **names = static_cast<const LenString **>(mem_alloc_zero(sizeof(LenString *) * (count + 1)));
  if (names == nullptr) {
    *out_count = -1;
    return nullptr;
  }
  int i = 0;
  for (const NamedEvent *e = events.head; e != nullptr; e = e->next) names[i++] = e->name;
  *out_count = count;
  return names;
}

// Does not look for an event of the same name; callers use named_event_find first. The zeroed
// record starts inactive, unarmed and not firing.
NamedEvent *named_event_create(const LenString *name) {
  auto *event = static_cast<NamedEvent *>(mem_alloc_zero(sizeof(NamedEvent)));
  if (event == nullptr) return nullptr;
  event->name = pstr_dup(name);
  event->handlers = static_cast<NamedHandler *>(mem_alloc_zero(sizeof(NamedHandler)));
  if (event->name == nullptr || event->handlers == nullptr) {
    free_event(event);
    return nullptr;
  }
  // The one slot is still empty, so the first handler added needs no further memory.
  event->handler_count = 1;
  event->previous = events.tail;
  (events.tail ? events.tail->next : events.head) = event;
  events.tail = event;
  return event;
}

int named_event_add_handler(NamedEvent *event, ScriptObject *script, int32_t offset) {
  WorksheetDocument *document =
      script->owner_document != nullptr ? script->owner_document : current_document;
  // The first empty slot is used again, so a new handler can run before older ones: with slots A,
  // empty, C it takes the middle place.
  for (int i = 0; i < event->handler_count; i++) {
    if (event->handlers[i].script == nullptr) {
      event->handlers[i] = {document, script, offset};
      return 1;
    }
  }
  size_t size = sizeof(NamedHandler);
  // The array may move, so no reference to a slot may be kept across this call. On failure the
  // count is unchanged and the script remains the caller's.
  if (!mem_resize(&event->handlers, size * event->handler_count,
                  size * (event->handler_count + 1))) {
    return 0;
  }
  event->handlers[event->handler_count++] = {document, script, offset};
  return 1;
}

int named_event_add_handler_by_name(const LenString *name, ScriptObject *script, int32_t offset) {
  NamedEvent *event = named_event_find(name);
  // An event made here has a free slot, so the handler that follows finds room without another
  // allocation.
  if (event == nullptr) event = named_event_create(name);
  return event != nullptr && named_event_add_handler(event, script, offset);
}

void named_event_drop_script(ScriptObject *script) {
  for (NamedEvent *e = events.head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      // Only emptied: the slot count stays, and so does an event left without handlers.
      if (e->handlers[i].script == script) e->handlers[i].script = nullptr;
    }
  }
  script->named_handler_count = 0;
}

// Handlers keep their slot, document and offset, so the offsets must hold for the replacement as
// well.
void named_event_move_script(ScriptObject *old, ScriptObject *replacement) {
  for (NamedEvent *e = events.head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      if (e->handlers[i].script == old) e->handlers[i].script = replacement;
    }
  }
  replacement->named_handler_count = old->named_handler_count;
  old->named_handler_count = 0;
}

// The table is a 16-bit size followed by entries of a length byte, the name and a 32-bit offset,
// both numbers little-endian. Returns the bytes used including the size field, or -1 when the
// buffer is too small, which may leave it partly written.
int named_event_write_table(uint8_t *buffer, int capacity, const ScriptObject *script) {
  if (capacity < 2) return -1;
  int used = 2;
  for (const NamedEvent *e = events.head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      if (e->handlers[i].script != script) continue;
      // A name of 5 bytes takes 1 + 5 + 4 = 10. As the only entry it makes used 12 and the stored
      // size 10, which leaves out the size field itself.
      int entry = 1 + e->name[0] + 4;
      if (entry > capacity - used) return -1;
      buffer[used] = e->name[0];
      for (int k = 1; k <= e->name[0]; k++) buffer[used + k] = e->name[k];
      le_put_u32(buffer + used + 1 + e->name[0], static_cast<uint32_t>(e->handlers[i].offset));
      used += entry;
    }
  }
  le_put_u16(buffer, static_cast<uint16_t>(used - 2));
  return used;
}

void named_event_disarm(NamedEvent *event) {
  if (event->registration != nullptr) named_event_hooks.disarm(event);
  // The hook has freed the record, so the field is cleared to keep a second call from passing it
  // on again.
  event->registration = nullptr;
  event->armed = 0;
}

void named_event_remove(NamedEvent *event) {
  if (!event->unlinked) {
    named_event_disarm(event);
    // A script's own handler keeps the event in the list, disarmed and without its attached
    // scripts.
    if (release_attached_scripts(event)) return;
    unlink_event(event);
    event->unlinked = 1;
  }
  // While handlers run, the event stays allocated because named_event_fire still reads it. That
  // function calls here again once firing is back to 0; unlinked then skips the first part and
  // only the freeing is left.
  if (event->firing == 0) free_event(event);
}

void named_event_clear_all() {
  while (events.head != nullptr) {
    NamedEvent *event = events.head;
    named_event_disarm(event);
    // The result is ignored, so events with scripts' own handlers go as well. Unlinking moves the
    // head on, which ends the loop.
    release_attached_scripts(event);
    unlink_event(event);
    free_event(event);
  }
}

// The number n serves twice: it picks the message into which the name is formatted, and it is the
// error code posted with that text.
void named_event_report(int n, const LenString *name) {
  char text[PSTR_MAX_LEN * 2];
  char c_name[PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(n), pstr_to_c_buf(name, c_name));
  report_error_cstr(text, n);
}
