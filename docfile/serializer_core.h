// What the serializer's core files (docfile/serializer*.cpp) share among
// themselves: the fixed codes, the slot sizes the codes take and the busy
// cursor request. Only the core includes this.
#ifndef VORLA_DOCFILE_SERIALIZER_CORE_H
#define VORLA_DOCFILE_SERIALIZER_CORE_H

#include <cstdint>

#include "docfile/serializer_impl.h"

// What an application of a code takes of the structure: no slot, a slot
// of any size (code 34), or a slot of exactly the size given (the variant
// codes' sizes are rec_variant_slot_size's).
enum { REC_SLOT_NONE = -1, REC_SLOT_ANY = -2 };
int rec_code_slot_size(uint8_t code);
// True for the codes docfile/serial_variant* implements.
bool rec_code_is_variant(uint8_t code);

// The fixed codes (every code that is not variant): one application at
// `field`. 1, or 0 to fail the call.
int rec_write_fixed(RecCall *call, uint8_t code, uint8_t *field);
int rec_read_fixed(RecCall *call, uint8_t code, uint8_t *field);

// The template of a binding (cached by binding), or null for an unknown
// key.
const uint8_t *rec_binding_template(const RecBinding *binding);

// Requests the busy cursor, at most once per 10 ms.
void rec_busy();

#endif
