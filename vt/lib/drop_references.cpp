// What a failed read does to the objects it made before letting them go.
#include "vt/base/archive.h"
#include "vt/base/collection.h"
#include "vt/lib/map.h"

void vt_drop_references(VtObject *object) {
  if (object->IsKindOf(&VtCollection::classInfo)) {
    static_cast<VtCollection *>(object)->RemoveAll();
  } else if (object->IsKindOf(&VtAssociation::classInfo)) {
    auto *pair = static_cast<VtAssociation *>(object);
    pair->SetKey(nullptr);
    pair->SetValue(nullptr);
  }
}
