#include "graphics/pict_record.h"

#include <algorithm>

#include "foundation/memory.h"

namespace {

// Data is fetched in pieces of this size, the block growing with each.
constexpr int32_t PICT_READ_PIECE = 32768;

}  // namespace

int pict_element_write(const PictElement *element, PictWriteCallback write) {
  if (element->length <= 0) return 1;
  if (element->data == nullptr) return 0;
  return write(element->data, element->length);
}

int pict_element_read(PictElement *element, PictReadCallback read) {
  element->data = nullptr;
  if (element->length < 0) return 0;
  uint8_t *data = nullptr;
  int32_t done = 0;
  while (done < element->length) {
    int32_t piece = std::min(PICT_READ_PIECE, element->length - done);
    if (!mem_resize(&data, static_cast<size_t>(done), static_cast<size_t>(done) + piece) ||
        !read(data + done, piece)) {
      mem_free_and_null(&data);
      return 0;
    }
    done += piece;
  }
  element->data = data;
  return 1;
}

int pict_has_kind(const PictRecord *picture, int16_t kind) {
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (e->kind == kind) return 1;
  }
  return 0;
}

int pict_has_bitmap(const PictRecord *picture) { return pict_has_kind(picture, PICT_KIND_BITMAP); }

void pict_natural_size(PictRecord *picture) {
  picture->width = 0;
  picture->height = 0;
  for (const PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (e->kind != PICT_KIND_BITMAP) continue;
    picture->width = e->width;
    picture->height = e->height;
    return;
  }
}

void pict_append_element(PictRecord *picture, PictElement *element) {
  PictElement **tail = &picture->elements;
  while (*tail != nullptr) tail = &(*tail)->next;
  element->next = nullptr;
  *tail = element;
}

void pict_free(PictRecord *picture) {
  while (picture->elements != nullptr) {
    PictElement *next = picture->elements->next;
    mem_free_and_null(&picture->elements->data);
    mem_free_and_null(&picture->elements);
    picture->elements = next;
  }
  *picture = PictRecord{};
}
