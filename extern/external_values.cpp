/*
 * Turns values into protocol messages and back. Sending only appends to an ExtOutput, which
 * ext_output_flush later writes out; receiving reads the descriptor straight away, one message at
 * a time. Both directions have the same shape: one function handles a scalar, and an array passes
 * its elements through that function with a nested flag that bars a second level. Status codes
 * pass upward unchanged, and the first nonzero one stops the walk.
 */
#include "extern/external_values.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formula/arg_fetch.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/value.h"

namespace {

enum { STATUS_NESTED = 17, STATUS_MEMORY = 21, STATUS_PIPE = 61 };

ExternalMessage typed(int code, int type) {
  ExternalMessage m{};
  m.code = code;
  m.word = type;
  return m;
}

int send_number(ExtOutput *out, int code, int type, double number) {
  ExternalMessage m = typed(code, type);
  ext_payload_set_number(&m, number);
  return ext_output_add(out, m);
}

int send_array(const ValueRecord *a, ExtOutput *out, int convert);

// An array goes out under EXT_ARRAY_PART throughout, so `code` reaches only the message of a
// scalar.
int send_element(const ValueRecord *v, ExtOutput *out, int code, int convert, int nested) {
  ExternalMessage m = typed(code, v->tag);
  switch (v->tag) {
    case VAL_NUMBER:
      ext_payload_set_number(&m, v->number);
      break;
    case VAL_HEAP_TEXT:
    case VAL_OWNED_TEXT: {
      const LenString *text = val_text(v);
      // Both text tags travel as one type. The count byte is copied with the characters; a null
      // text leaves the zeroed payload, which reads as an empty text.
      m.word = EXT_TEXT;
      if (text != nullptr) std::memcpy(m.payload, text, size_t{text[0]} + 1);
      if (convert) xlat_to_system(m.payload + 1, m.payload[0], 0);
      break;
    }
    case VAL_ERROR:
      le_put_u16(m.payload, static_cast<uint16_t>(v->error));
      break;
    case VAL_ARRAY:
      return nested ? STATUS_NESTED : send_array(v, out, convert);
    default:
      std::memcpy(m.payload, v->payload, sizeof v->payload);
  }
  return ext_output_add(out, m);
}

// A 2 by 3 array gives 9 messages: the header holding 2, the extents 2 and 3, then 6 elements with
// the last subscript moving fastest.
int send_array(const ValueRecord *a, ExtOutput *out, int convert) {
  const ArrayHead &head = a->array;
  int status = send_number(out, EXT_ARRAY_PART, EXT_ARRAY, head.dims);
  for (int d = 0; status == 0 && d < head.dims; d++)
    status = send_number(out, EXT_ARRAY_PART, EXT_ARRAY, head.extent[d]);
  // Absent dimensions count as 1, so the same three loops serve one, two or three dimensions.
  const uint16_t e0 = head.extent[0], e1 = head.dims > 1 ? head.extent[1] : 1,
                 e2 = head.dims > 2 ? head.extent[2] : 1;
  uint16_t subs[ARRAY_MAX_DIMS] = {};
  for (subs[0] = 0; status == 0 && subs[0] < e0; subs[0]++)
    for (subs[1] = 0; status == 0 && subs[1] < e1; subs[1]++)
      for (subs[2] = 0; status == 0 && subs[2] < e2; subs[2]++) {
        ValueRecord element{};
        status = val_array_get(a, subs, &element)
                     ? send_element(&element, out, EXT_ARRAY_PART, convert, 1)
                     : STATUS_MEMORY;
      }
  return status;
}

int read_message(int descriptor, ExternalMessage *m) {
  return ext_message_read(descriptor, m) == 1 ? 0 : STATUS_PIPE;
}

// The message's text, converted from the system's code set when asked.
void message_text(const ExternalMessage &m, int convert, LenString text[PSTR_MAX_LEN + 2]) {
  // The two bytes beyond PSTR_MAX_LEN hold the count and the NUL put after the text.
  std::memcpy(text, m.payload, size_t{m.payload[0]} + 1);
  text[text[0] + 1] = 0;
  if (convert) xlat_from_external(text + 1, text[0]);
}

// A scalar value from its message: an element owns its text, a result
// keeps it on the string heap.
int value_from(const ExternalMessage &m, ValueRecord *v, int convert, int nested) {
  *v = ValueRecord{};
  LenString text[PSTR_MAX_LEN + 2];
  // The type sits in the low 16 bits, so the upper half of the word must be masked off before
  // comparing.
  switch (m.word & 0xFFFF) {
    case EXT_NUMBER:
      v->number = ext_payload_number(m);
      return 0;
    case EXT_TEXT:
      message_text(m, convert, text);
      if (nested) return val_set_text_copy(v, text) ? 0 : STATUS_MEMORY;
      return val_set_string(v, text) ? 0 : STATUS_MEMORY;
    case EXT_ERROR:
      // The signed cast brings negative codes back: 0xFFFF in the payload becomes -1.
      val_set_error(v, static_cast<int16_t>(le_get_u16(m.payload)));
      return 0;
    case VAL_EMPTY:
    case VAL_NULL:
      v->tag = static_cast<int16_t>(m.word & 0xFFFF);
      return 0;
    default:  // anything else could carry a handle the program never made
      return STATUS_NESTED;
  }
}

// An extent: a number 1 to the array limit.
int receive_extent(int descriptor, uint16_t *extent) {
  ExternalMessage m;
  if (read_message(descriptor, &m) != 0) return STATUS_PIPE;
  // Sent under the array's type, as the header; a plain number also serves.
  const int type = m.word & 0xFFFF;
  const double n = type == EXT_NUMBER || type == EXT_ARRAY ? ext_payload_number(m) : 0;
  // The negated test also refuses NaN, which fails both comparisons. A fraction is cut off
  // afterwards, so 3.7 gives 3.
  if (!(n >= 1 && n < double(ARRAY_MAX_EXTENT) + 1.0)) return STATUS_NESTED;
  *extent = static_cast<uint16_t>(n);
  return 0;
}

int receive_elements(ValueRecord *a, int descriptor, int convert) {
  const ArrayHead &head = a->array;
  uint16_t subs[ARRAY_MAX_DIMS] = {};
  const uint16_t e1 = head.dims > 1 ? head.extent[1] : 1, e2 = head.dims > 2 ? head.extent[2] : 1;
  for (subs[0] = 0; subs[0] < head.extent[0]; subs[0]++)
    for (subs[1] = 0; subs[1] < e1; subs[1]++)
      for (subs[2] = 0; subs[2] < e2; subs[2]++) {
        ExternalMessage m;
        ValueRecord element{};
        int status = read_message(descriptor, &m);
        if (status == 0 && (m.word & 0xFFFF) == EXT_ARRAY) status = STATUS_NESTED;
        if (status == 0) status = value_from(m, &element, convert, 1);
        if (status == 0 && !val_array_set(a, subs, &element)) status = STATUS_MEMORY;
        if (status != 0) {
          // Only the element is released here; receive_array clears the partly filled array.
          val_clear(&element);
          return status;
        }
      }
  return 0;
}

int receive_array(const ExternalMessage &header, ValueRecord *v, int descriptor, int convert) {
  const double dims = ext_payload_number(header);
  if (!(dims >= 1 && dims < double(ARRAY_MAX_DIMS) + 1.0)) return STATUS_NESTED;
  uint16_t extents[ARRAY_MAX_DIMS] = {1, 1, 1};
  for (int d = 0; d < static_cast<int>(dims); d++)
    if (int status = receive_extent(descriptor, &extents[d])) return status;
  // Nothing is allocated until the extents have been read and checked, so the returns above have
  // nothing to free.
  if (!val_make_array(v, static_cast<int>(dims), extents)) return STATUS_MEMORY;
  const int status = receive_elements(v, descriptor, convert);
  if (status != 0) val_clear(v);
  return status;
}

}  // namespace

int ext_output_add(ExtOutput *out, const ExternalMessage &m) {
  // From a zeroed ExtOutput the room grows to 16 messages, then 32, 64 and so on. It stays a
  // multiple of the message size, so one step makes space for one message.
  if (out->size + EXT_MESSAGE_SIZE > out->room) {
    const size_t room = out->room == 0 ? 16 * EXT_MESSAGE_SIZE : 2 * out->room;
    if (!mem_resize(reinterpret_cast<void **>(&out->bytes), out->room, room)) return STATUS_MEMORY;
    out->room = room;
  }
  ext_message_put(out->bytes + out->size, m);
  out->size += EXT_MESSAGE_SIZE;
  return 0;
}

// The size is zeroed even after a short write, so a caller must note it beforehand to judge the
// returned count. The block is kept for reuse.
size_t ext_output_flush(ExtOutput *out, int descriptor) {
  size_t done = 0;
  while (done < out->size) {
    const ssize_t n = write(descriptor, out->bytes + done, out->size - done);
    // A signal before any byte was written is no failure; the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  out->size = 0;
  return done;
}

void ext_output_free(ExtOutput *out) {
  mem_free_and_null(&out->bytes);
  *out = ExtOutput{};
}

// After a failure the messages already added stay in the buffer: an array whose third element is
// an array has by then left its header, extents and two elements.
int ext_send_value(const ValueRecord *v, ExtOutput *out, int code, int convert) {
  return send_element(v, out, code, convert, 0);
}

// The old content is overwritten, not released, so the record must own nothing on entry.
int ext_receive_value(ValueRecord *v, int descriptor, int convert) {
  ExternalMessage m;
  *v = ValueRecord{};
  if (read_message(descriptor, &m) != 0) return STATUS_PIPE;
  if ((m.word & 0xFFFF) == EXT_ARRAY) return receive_array(m, v, descriptor, convert);
  return value_from(m, v, convert, 0);
}
