// Freeing pictures: each element through its own free function.
#include "sheet/picture_record.h"

#include "foundation/memory.h"

// Leaves the element's own block to the caller. A free function receives only the pointer's value,
// so `data` is nulled here.
void pict_element_free(PictElement *element) {
  if (element->free_data != nullptr) {
    element->free_data(element->data);
    element->data = nullptr;
  } else {
    mem_free_and_null(&element->data);
  }
}

void pict_free(PictRecord *picture) {
  while (picture->elements != nullptr) {
    // Read before the element's block is freed.
    PictElement *next = picture->elements->next;
    pict_element_free(picture->elements);
    mem_free_and_null(&picture->elements);
    picture->elements = next;
  }
  *picture = PictRecord{};
}
