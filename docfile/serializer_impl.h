// What the serializer's variant and linked codes (docfile/serial_variant*,
// and the controls' codes in objects/control_variants.h) share with its
// core (docfile/serializer*): the state of one call and the byte helpers.
// Nothing else includes this.
#ifndef VORLA_DOCFILE_SERIALIZER_IMPL_H
#define VORLA_DOCFILE_SERIALIZER_IMPL_H

#include <cstdint>

#include "docfile/serializer.h"

// One rec_write_struct or rec_read_struct call in progress.
struct RecCall {
  uint16_t version;
  int writing;
  uint8_t *base;  // the structure being walked
  const RecBinding *binding;
  // Walk position: the template pair, the applications left of it, the
  // slot and the element within it. Owned by the core.
  const uint8_t *pair;
  int pair_left;
  const RecSlot *slot;
  int slot_element;
  // Writer: where the next byte goes. Bytes between rec_io.out_pos and
  // `out` are placed but not yet committed.
  uint8_t *out;
  // Remembered within the call: the control of codes 25, 26, 28 and 253,
  // and the object head of code 19.
  void *control;
  void *object;
  // Set when a put helper could not commit (the write callback failed):
  // the core fails the call after the code returns.
  int failed;
};

// The variant and linked codes (17 to 21, 25 to 29, 31, 32, 44, 45, 47,
// 50, 51 and 253), implemented in docfile/serial_variant*.cpp. `field` is
// the structure field of the code's slot (null for codes without a slot).
// On return `call->out` is the current write position (after a commit or
// a nested write: rec_io.out_pos). 1 on success, 0 to fail the call.
// When a write fails while `call->control` is set, the core applies code
// 253 (with a null field) once more, so the control's temporary changes
// are undone before the call returns 0.
int rec_variant_write(RecCall *call, uint8_t code, uint8_t *field);
int rec_variant_read(RecCall *call, uint8_t code, uint8_t *field);

// Writer helpers

// Commits the placed bytes through the write callback and continues at
// the new rec_io.out_pos. 0 when the callback fails.
int rec_commit(RecCall *call);
// Little-endian stores at call->out (the 384-byte margin holds them).
void rec_put_u8(RecCall *call, uint8_t v);
void rec_put_i16(RecCall *call, int16_t v);
void rec_put_i32(RecCall *call, int32_t v);
void rec_put_f64(RecCall *call, double v);
void rec_put_bytes(RecCall *call, const void *bytes, uint32_t n);
// A LenString (length byte and text; null as the single byte 0). Texts
// longer than the margin are committed through the callback in pieces.
int rec_put_pstr(RecCall *call, const LenString *text);

// Reader helpers: each checks that the bytes are in the window first
// (refilling when fewer than the margin remain) and fails with 0 when the
// input ends; values are little-endian.
int rec_get_u8(RecCall *call, uint8_t *v);
int rec_get_i16(RecCall *call, int16_t *v);
int rec_get_i32(RecCall *call, int32_t *v);
int rec_get_f64(RecCall *call, double *v);
int rec_get_bytes(RecCall *call, void *bytes, uint32_t n);
// A LenString into a new block (null for length 0); 0 when the input
// ends or memory runs out (error 21).
int rec_get_pstr(RecCall *call, LenString **out);
// 0 when the input is known to end before `n` more bytes (the stream has
// delivered its last byte and fewer are unread): checks a count read from
// the file before it sizes an allocation. 1 otherwise.
int rec_input_has(RecCall *call, uint64_t n);

// Continues the call with `binding` over the same structure, behind the
// binding's first pair and first slot (the head the call has just read):
// how an object or control continues with its kind's template.
void rec_switch_binding(RecCall *call, const RecBinding *binding);

#endif
