// Freeing a singly linked list of blocks, kept apart from the document's
// freeing: the view records use it too, and need nothing else of it.
#include "foundation/memory.h"
#include "sheet/document.h"

void list_free_all(void *head) {
  void **link = static_cast<void **>(head);
  while (*link != nullptr) {
    void *node = *link;
    *link = *static_cast<void **>(node);
    mem_free_and_null(&node);
  }
}
