#include "script/named_events.h"

#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "script/script_object.h"

namespace {

struct NamedHandler {
  ScriptObject *script;  // null: a free slot
  int32_t offset;
};

struct NamedEvent {
  NamedEvent *next;
  LenString *name;
  NamedHandler *handlers;
  int handler_count;
};

// Events in creation order.
NamedEvent *events_head = nullptr;

NamedEvent *find_event(const LenString *name) {
  for (NamedEvent *e = events_head; e != nullptr; e = e->next) {
    if (pstr_compare_nocase(e->name, name) == 0) return e;
  }
  return nullptr;
}

NamedEvent *create_event(const LenString *name) {
  auto *event = static_cast<NamedEvent *>(mem_alloc_zero(sizeof(NamedEvent)));
  if (event == nullptr) return nullptr;
  event->name = pstr_dup(name);
  if (event->name == nullptr) {
    mem_free_and_null(&event);
    return nullptr;
  }
  NamedEvent **tail = &events_head;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = event;
  return event;
}

}  // namespace

int named_event_add_handler_by_name(const LenString *name, ScriptObject *script, int32_t offset) {
  NamedEvent *event = find_event(name);
  if (event == nullptr) event = create_event(name);
  if (event == nullptr) return 0;
  for (int i = 0; i < event->handler_count; i++) {
    if (event->handlers[i].script == nullptr) {
      event->handlers[i] = {script, offset};
      return 1;
    }
  }
  size_t size = sizeof(NamedHandler);
  if (!mem_resize(&event->handlers, size * event->handler_count,
                  size * (event->handler_count + 1))) {
    return 0;
  }
  event->handlers[event->handler_count++] = {script, offset};
  return 1;
}

void named_event_drop_script(ScriptObject *script) {
  for (NamedEvent *e = events_head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      if (e->handlers[i].script == script) e->handlers[i].script = nullptr;
    }
  }
  script->named_handler_count = 0;
}

void named_event_move_script(ScriptObject *old, ScriptObject *replacement) {
  for (NamedEvent *e = events_head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      if (e->handlers[i].script == old) e->handlers[i].script = replacement;
    }
  }
  replacement->named_handler_count = old->named_handler_count;
  old->named_handler_count = 0;
}

int named_event_write_table(uint8_t *buffer, int capacity, const ScriptObject *script) {
  if (capacity < 2) return -1;
  int used = 2;
  for (const NamedEvent *e = events_head; e != nullptr; e = e->next) {
    for (int i = 0; i < e->handler_count; i++) {
      if (e->handlers[i].script != script) continue;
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

void named_event_clear_all() {
  while (events_head != nullptr) {
    NamedEvent *e = events_head;
    events_head = e->next;
    mem_free_and_null(&e->handlers);
    mem_free_and_null(&e->name);
    mem_free_and_null(&e);
  }
}
