// Pictures (code 21) and their elements (code 45): every element from
// version 3 on (only the stored data when it could not be decoded), the
// first element alone before.
#include "docfile/serial_variant.h"
#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/pict_record.h"

namespace {

// The first element of `kind`, or null.
const PictElement *find_element(const PictRecord *picture, int16_t kind) {
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (e->kind == kind) return e;
  }
  return nullptr;
}

int write_elements(RecCall *call, const PictRecord *picture) {
  if (picture->flags & PICT_STORED_ONLY) {
    const PictElement *stored = find_element(picture, PICT_KIND_STORED);
    rec_put_i16(call, stored != nullptr ? 1 : 0);
    rec_put_i16(call, static_cast<int16_t>(picture->flags));
    rec_put_i32(call, picture->width);
    rec_put_i32(call, picture->height);
    return stored == nullptr || rvar_nested_write(call, stored, &rvar_picture_element_binding, 1);
  }
  int count = 0;
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) count++;
  if (count > INT16_MAX) return 0;
  rec_put_i16(call, static_cast<int16_t>(count));
  rec_put_i16(call, static_cast<int16_t>(picture->flags));
  rec_put_i32(call, picture->width);
  rec_put_i32(call, picture->height);
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (!rvar_nested_write(call, e, &rvar_picture_element_binding, 1)) return 0;
  }
  return 1;
}

// One element into a new block appended to the picture.
int read_element(RecCall *call, PictRecord *picture) {
  auto *element = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
  if (element == nullptr) return 0;
  if (!rvar_nested_read(call, element, &rvar_picture_element_binding, 1)) {
    pict_element_free(element);
    mem_free_and_null(&element);
    return 0;
  }
  pict_append_element(picture, element);
  return 1;
}

// A picture with stored data but no image gets the decoded image, or keeps
// only its data when decoding fails.
void decode_stored(PictRecord *picture) {
  const PictElement *stored = find_element(picture, PICT_KIND_STORED);
  if (stored == nullptr || pict_has_bitmap(picture)) return;
  if (img_decode_memory(picture, static_cast<const uint8_t *>(stored->data), stored->length) !=
      IMG_OK) {
    picture->flags |= PICT_STORED_ONLY;
  }
}

}  // namespace

int rvar_picture_write(RecCall *call, const PictRecord *picture) {
  if (call->version >= 3) return write_elements(call, picture);
  const PictElement empty{};
  const PictElement *first = picture->elements != nullptr ? picture->elements : &empty;
  return rvar_picture_element_write(call, first);
}

int rvar_picture_read(RecCall *call, PictRecord *picture) {
  picture->elements = nullptr;
  if (call->version <= 2) {
    picture->flags = 0;
    if (!read_element(call, picture)) return 0;
    pict_natural_size(picture);
    return 1;
  }
  int16_t count = 0;
  int16_t flags = 0;
  if (!rec_get_i16(call, &count) || !rec_get_i16(call, &flags) ||
      !rec_get_i32(call, &picture->width) || !rec_get_i32(call, &picture->height)) {
    return 0;
  }
  picture->flags = static_cast<uint16_t>(flags);
  // An element takes at least its 6-byte length and kind.
  if (count < 0 || !rec_input_has(call, uint64_t(count) * 6)) return 0;
  for (int i = 0; i < count; i++) {
    if (!read_element(call, picture)) return 0;
  }
  decode_stored(picture);
  return 1;
}

int rvar_picture_element_write(RecCall *call, const PictElement *element) {
  rec_put_i32(call, element->length);
  rec_put_i16(call, element->kind);
  if (!rec_commit(call)) return 0;
  int ok = pict_element_write(element, rec_io.write_callback);
  call->out = rec_io.out_pos;
  return ok;
}

// The length is checked by the element reader: the data arrives in
// pieces, so a length beyond the input fails when the input ends.
int rvar_picture_element_read(RecCall *call, PictElement *element) {
  if (!rec_get_i32(call, &element->length) || !rec_get_i16(call, &element->kind)) return 0;
  if (element->length < 0 || !rec_input_has(call, static_cast<uint64_t>(element->length))) {
    return 0;
  }
  return pict_element_read(element, rec_io.read_callback);
}
