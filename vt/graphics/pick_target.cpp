/*
 * An object part is the key's own pointer, holding one reference from AcquirePart until
 * ReleasePart gives it back.
 */
#include "vt/graphics/pick_target.h"

#include "vt/base/object.h"

int VtObjectPickTarget::AcquirePart(intptr_t key, intptr_t *part) {
  auto *object = reinterpret_cast<VtObject *>(key);
  if (object != nullptr) object->AddRef();
  *part = key;
  return 0;
}

void VtObjectPickTarget::ReleasePart(intptr_t part) {
  auto *object = reinterpret_cast<VtObject *>(part);
  if (object != nullptr) object->Release();
}
