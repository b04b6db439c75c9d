// The serializer's walk: one writer and one reader that run a template
// over a structure through its binding, apply each code, keep the output
// buffer under its threshold and the input window above its margin.
#include "docfile/serializer.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "docfile/serializer_core.h"
#include "foundation/byteorder.h"

namespace {

// Templates by binding: a small cache in front of the keyed table. An
// entry holds the key as well, for bindings built on the stack whose
// address comes back with another key.
struct TemplateCacheEntry {
  const RecBinding *binding;
  const char *key;
  const uint8_t *pairs;
};
TemplateCacheEntry template_cache[64];

// Starts the walk of one structure at the top of the binding's template.
int walk_start(RecCall *call, const RecBinding *binding, uint8_t *base) {
  const uint8_t *pairs = rec_binding_template(binding);
  if (pairs == nullptr) return 0;
  call->binding = binding;
  call->base = base;
  call->pair = pairs;
  call->pair_left = pairs[0];
  call->slot = binding->slots;
  call->slot_element = 0;
  return 1;
}

enum { WALK_END = 0, WALK_NEXT = 1, WALK_BAD = -1 };

// The next application: its code and its field (null for codes that take
// no slot). WALK_BAD when the binding has no slot left for it.
int walk_next(RecCall *call, uint8_t *code, uint8_t **field) {
  while (call->pair_left == 0) {
    if (call->pair[0] == 0) return WALK_END;
    call->pair += 2;
    call->pair_left = call->pair[0];
  }
  call->pair_left--;
  *code = call->pair[1];
  *field = nullptr;
  if (rec_code_slot_size(*code) == REC_SLOT_NONE) return WALK_NEXT;
  const RecSlot *end = call->binding->slots + call->binding->slot_count;
  while (call->slot < end && call->slot_element >= call->slot->count) {
    call->slot++;
    call->slot_element = 0;
  }
  if (call->slot >= end) return WALK_BAD;
  *field = call->base + call->slot->offset + call->slot_element * call->slot->size;
  call->slot_element++;
  return WALK_NEXT;
}

void put_header(uint8_t **out, uint16_t type, uint32_t length, int has_index, uint16_t index) {
  uint16_t word = type;
  if (has_index) word |= 0x4000;
  if (length > 0xffff) word |= 0x8000;
  le_put_u16(*out, word);
  *out += 2;
  if (length > 0xffff) {
    le_put_u32(*out, length);
    *out += 4;
  } else {
    le_put_u16(*out, static_cast<uint16_t>(length));
    *out += 2;
  }
  if (has_index) {
    le_put_u16(*out, index);
    *out += 2;
  }
}

int write_code(RecCall *call, uint8_t code, uint8_t *field) {
  if (rec_code_is_variant(code)) return rec_variant_write(call, code, field);
  return rec_write_fixed(call, code, field);
}

// A failed write: a remembered control gets its restore (code 253).
int write_failed(RecCall *call) {
  if (call->control != nullptr) {
    rec_variant_write(call, REC_CONTROL_END, nullptr);
    call->control = nullptr;
  }
  return 0;
}

int write_one(RecCall *call, const RecBinding *binding, uint8_t *base) {
  if (!walk_start(call, binding, base)) return 0;
  rec_busy();
  uint8_t code;
  uint8_t *field;
  int step;
  while ((step = walk_next(call, &code, &field)) == WALK_NEXT) {
    if (!write_code(call, code, field) || call->failed) return write_failed(call);
    if (call->out - rec_io.out_buffer > rec_io.out_threshold) {
      rec_busy();
      if (!rec_commit(call)) return write_failed(call);
    }
  }
  return step == WALK_END ? 1 : write_failed(call);
}

int64_t unread() {
  return static_cast<int64_t>(rec_io.in_filled) - (rec_io.in_pos - rec_io.in_buffer);
}

int read_code(RecCall *call, uint8_t code, uint8_t *field) {
  if (rec_code_is_variant(code)) return rec_variant_read(call, code, field);
  return rec_read_fixed(call, code, field);
}

int read_one(RecCall *call, const RecBinding *binding, uint8_t *base) {
  if (!walk_start(call, binding, base)) return 0;
  rec_busy();
  uint8_t code;
  uint8_t *field;
  int step;
  while ((step = walk_next(call, &code, &field)) == WALK_NEXT) {
    if (unread() < REC_MARGIN && !rec_io.in_at_end) {
      rec_busy();
      if (!rec_io.read_callback(nullptr, 0xffff)) return 0;
    }
    if (!read_code(call, code, field) || call->failed) return 0;
    // Every helper checks its room first; this only guards the rule.
    if (unread() < 0) return 0;
  }
  return step == WALK_END;
}

}  // namespace

const uint8_t *rec_binding_template(const RecBinding *binding) {
  TemplateCacheEntry &entry =
      template_cache[(reinterpret_cast<uintptr_t>(binding) >> 3) % std::size(template_cache)];
  if (entry.binding != binding || entry.key != binding->key) {
    const uint8_t *pairs = rec_template(binding->key);
    if (pairs == nullptr) {
      std::fprintf(stderr, "serializer: no template \"%s\"\n", binding->key);
      return nullptr;
    }
    entry = {binding, binding->key, pairs};
  }
  return entry.pairs;
}

int rec_write_struct(uint16_t type, const void *data, const RecBinding *binding, int16_t count,
                     uint32_t length, uint16_t version) {
  RecCall call{};
  call.version = version;
  call.writing = 1;
  call.out = rec_io.out_pos;
  if (length != 0 || count == 0) put_header(&call.out, type, length, 0, 0);
  // The structures are walked as writable memory: variant codes change a
  // control for an old layout and restore it before the call returns.
  auto *base = static_cast<uint8_t *>(const_cast<void *>(data));
  for (int i = 0; i < count; i++) {
    if (!write_one(&call, binding, base + static_cast<size_t>(i) * binding->stride)) return 0;
  }
  return rec_io.write_callback(rec_io.out_pos, static_cast<int32_t>(call.out - rec_io.out_pos));
}

int rec_read_struct(void *data, const RecBinding *binding, int16_t count, uint16_t version) {
  RecCall call{};
  call.version = version;
  auto *base = static_cast<uint8_t *>(data);
  for (int i = 0; i < count; i++) {
    if (!read_one(&call, binding, base + static_cast<size_t>(i) * binding->stride)) return 0;
  }
  return 1;
}

void rec_switch_binding(RecCall *call, const RecBinding *binding) {
  const uint8_t *pairs = rec_binding_template(binding);
  if (pairs == nullptr) {
    call->failed = 1;
    return;
  }
  call->binding = binding;
  call->pair = pairs;
  call->pair_left = 0;
  call->slot = binding->slots + 1;
  call->slot_element = 0;
}

int rec_write_header(uint16_t type, uint32_t length, int has_index, uint16_t index) {
  uint8_t *out = rec_io.out_pos;
  put_header(&out, type, length, has_index, index);
  return rec_io.write_callback(rec_io.out_pos, static_cast<int32_t>(out - rec_io.out_pos));
}
