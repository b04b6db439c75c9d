/*
 * Copies, frees, searches and measures the elements in a picture's linked list. An element's kind
 * decides what its data is: an image record, an EPS record or a raw block; the casts rely on it,
 * so kind and data must be set together. Image and EPS copies carry the free function for their
 * record, while raw copies have none. Searches run from the head and stop at the first match, so
 * the order of appending decides which of two equal kinds is used.
 */
#include "graphics/pict_record.h"

#include <cstring>

#include "foundation/memory.h"
#include "graphics/eps_read.h"
#include "graphics/img_record.h"

namespace {

// The twin's blocks are sized by the source's own counts. `copy` is filled in only at the end, so
// a failed allocation leaves it without data.
int copy_bitmap(const ImageRecord *image, PictElement *copy) {
  ImageRecord *twin = image_record_new(image->color_count, image->width, image->height);
  if (twin == nullptr) return 0;
  if (image->color_count > 0) std::memcpy(twin->palette, image->palette, image->color_count * 4u);
  std::memcpy(twin->pixels, image->pixels, size_t{image->width} * image->height);
  twin->mode = image->mode;
  twin->flags = image->flags;
  copy->data = twin;
  copy->free_data = image_record_free;
  return 1;
}

// The text's block is its stored length and a zero byte.
int copy_eps(const EpsRecord *eps, int32_t length, PictElement *copy) {
  auto *twin = static_cast<EpsRecord *>(mem_alloc_zero(sizeof(EpsRecord)));
  if (twin == nullptr) return 0;
  // Attached before it is filled: if a later step fails, pict_element_copy frees the half-made
  // record through `copy`.
  copy->data = twin;
  copy->free_data = pict_free_eps;
  if (!mem_dup_block(eps->text, reinterpret_cast<void **>(&twin->text),
                     static_cast<size_t>(length) + 1)) {
    return 0;
  }
  if (eps->preview == nullptr) return 1;
  // A temporary element lets copy_bitmap serve here too. Only its data pointer is kept; the twin
  // then owns the preview, and pict_free_eps releases it.
  PictElement preview_copy{};
  if (!copy_bitmap(eps->preview, &preview_copy)) return 0;
  twin->preview = static_cast<ImageRecord *>(preview_copy.data);
  return 1;
}

}  // namespace

int pict_element_copy(const PictElement *element, PictElement *copy) {
  *copy = PictElement{nullptr, element->length, element->kind, nullptr, nullptr};
  int ok = 0;
  switch (element->kind) {
    case PICT_KIND_BITMAP:
      ok = copy_bitmap(static_cast<const ImageRecord *>(element->data), copy);
      break;
    case PICT_KIND_EPS:
    case PICT_KIND_EPS_PREVIEW:
      ok = copy_eps(static_cast<const EpsRecord *>(element->data), element->length, copy);
      break;
    default:
      ok = mem_dup_block(element->data, &copy->data, static_cast<size_t>(element->length));
      break;
  }
  // The single clean-up for all kinds. It can run after any failure because `copy` began with null
  // pointers.
  if (!ok) pict_element_free(copy);
  return ok;
}

// Also used on partly built records, whose text or preview is still null.
void pict_free_eps(void *record) {
  auto *eps = static_cast<EpsRecord *>(record);
  if (eps == nullptr) return;
  image_record_free(eps->preview);
  mem_free_and_null(&eps->text);
  mem_free_and_null(&eps);
}

PictElement *pict_find_kind(const PictRecord *picture, int16_t kind) {
  for (PictElement *e = picture->elements; e != nullptr; e = e->next) {
    if (e->kind == kind) return e;
  }
  return nullptr;
}

int pict_has_kind(const PictRecord *picture, int16_t kind) {
  return pict_find_kind(picture, kind) != nullptr;
}

int pict_has_bitmap(const PictRecord *picture) { return pict_has_kind(picture, PICT_KIND_BITMAP); }

// A bitmap wins over EPS, and plain EPS over EPS with a preview. The picture is changed only once
// a size is known.
int pict_natural_size(PictRecord *picture) {
  if (const PictElement *e = pict_find_kind(picture, PICT_KIND_BITMAP)) {
    const auto *image = static_cast<const ImageRecord *>(e->data);
    picture->width = image->width;
    picture->height = image->height;
    return 1;
  }
  const PictElement *e = pict_find_kind(picture, PICT_KIND_EPS);
  if (e == nullptr) e = pict_find_kind(picture, PICT_KIND_EPS_PREVIEW);
  EpsBox box{};
  if (e == nullptr ||
      !ps_read_eps_bounding_box(static_cast<const EpsRecord *>(e->data)->text, &box)) {
    return 0;
  }
  // Both edges of the box count, hence the 1: left 10 and right 109 give a width of 100.
  picture->width = box.right - box.left + 1;
  picture->height = box.bottom - box.top + 1;
  return 1;
}

// Walks the links themselves rather than the elements, so an empty list needs no special case. The
// element is linked in, not copied, so it must not already be in a list.
void pict_append_element(PictRecord *picture, PictElement *element) {
  PictElement **tail = &picture->elements;
  while (*tail != nullptr) tail = &(*tail)->next;
  element->next = nullptr;
  *tail = element;
}
