/*
 * Copies pictures element by element and reduces them to their GIF data. The reduction encodes
 * first, then drops the other elements, then decodes the bytes that were kept, so a failure to
 * encode is reported before this code frees anything. Elements own their data, so each one dropped
 * gives up its data first and its own block second.
 */
#include "sheet/picture_parts.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "graphics/pict_record.h"

namespace {

// Frees every element but the GIF element, which becomes the only one.
void picture_keep_gif_only(PictRecord *picture) {
  PictElement *kept = nullptr;
  while (PictElement *element = picture->elements) {
    // The head moves on before the element is freed, as its `next` is gone afterwards.
    picture->elements = element->next;
    if (kept == nullptr && element->kind == PICT_KIND_STORED) {
      kept = element;
      continue;
    }
    pict_element_free(element);
    mem_free_and_null(&element);
  }
  // The kept element still points at a neighbour that has been freed.
  if (kept != nullptr) kept->next = nullptr;
  picture->elements = kept;
}

}  // namespace

int picture_has_part(const PictRecord *picture) { return pict_has_kind(picture, PICT_KIND_STORED); }

void picture_free_data(void *data) { mem_free_and_null(&data); }

int picture_copy(const PictRecord *source, PictRecord *destination) {
  *destination = PictRecord{nullptr, source->flags, source->height, source->width};
  for (const PictElement *element = source->elements; element != nullptr; element = element->next) {
    auto *copy = static_cast<PictElement *>(mem_alloc_zero(sizeof(PictElement)));
    if (copy == nullptr || !pict_element_copy(element, copy)) {
      // Only the unattached element goes here; pict_free releases those already appended.
      mem_free_and_null(&copy);
      pict_free(destination);
      return 0;
    }
    pict_append_element(destination, copy);
  }
  return 1;
}

int picture_convert_to_gif(PictRecord *picture) {
  if (!pict_has_bitmap(picture) || !export_picture_gif(picture)) {
    report_error(ERR_PICTURE_TO_GIF);
    return 0;
  }
  PictElement *gif = pict_find_kind(picture, PICT_KIND_STORED);
  gif->free_data = picture_free_data;
  picture->flags |= PICT_STORED_ONLY;
  picture_keep_gif_only(picture);
  return img_decode_memory(picture, static_cast<const uint8_t *>(gif->data), gif->length) == IMG_OK;
}
