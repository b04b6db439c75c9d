/*
 * Keeps the linked list of class records and gives objects their default behaviour. Registration
 * puts each record at the head of the list, and the lookups by name and position walk it from
 * there. An object's kind is tested by following its record's parents, and copying builds a new
 * instance and then fills it. The reference holder at the end counts objects in and out.
 */
#include "vt/base/object.h"

#include <cstring>

#include "vt/base/archive.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VtClassInfo VtObject::classInfo;

namespace {

VtClassInfo *class_list_head = nullptr;

}  // namespace

// Keeps the pointers it is given, so the name and parents must outlive the record. Register a
// record once only: a second time would relink it and close the list into a loop.
int RegisterClassInfo(VtClassInfo *record, const char *name, int schemaVersion,
                      VtClassInfo *const *parents, VtFactory factory) {
  record->name = name;
  record->schemaVersion = schemaVersion;
  record->parents = parents;
  record->factory = factory;
  record->registered = true;
  // Serials rise from 0 with registration while list positions run the other way: of three
  // classes, position 0 has serial 2.
  record->serial = class_list_head != nullptr ? class_list_head->serial + 1 : 0;
  record->next = class_list_head;
  class_list_head = record;
  return VT_OK;
}

VtClassInfo *FindClassInfo(const char *name) {
  for (VtClassInfo *r = class_list_head; r != nullptr; r = r->next) {
    if (std::strcmp(r->name, name) == 0) return r;
  }
  return nullptr;
}

bool IsDerivedFrom(const VtClassInfo *record, const VtClassInfo *base) {
  if (record == base) return true;
  if (record == nullptr || record->parents == nullptr) return false;
  // The parents end with a null entry; each one's ancestors are searched before the next parent.
  for (VtClassInfo *const *p = record->parents; *p != nullptr; p++) {
    if (IsDerivedFrom(*p, base)) return true;
  }
  return false;
}

VtClassInfo *VtClassInfo::GetByIndex(int position) {
  VtClassInfo *r = class_list_head;
  for (int i = 0; r != nullptr && i < position; i++) r = r->next;
  // A negative position gives null here, and one past the end has already run `r` to null.
  return position < 0 ? nullptr : r;
}

int VtClassInfo::IndexOfName(const char *name) {
  int i = 0;
  for (VtClassInfo *r = class_list_head; r != nullptr; r = r->next, i++) {
    if (std::strcmp(r->name, name) == 0) return i;
  }
  return -1;
}

int VtClassInfo::IndexOf(const VtClassInfo *record) {
  int i = 0;
  for (VtClassInfo *r = class_list_head; r != nullptr; r = r->next, i++) {
    if (r == record) return i;
  }
  return -1;
}

int VtClassInfo::CompareNames(const VtClassInfo *a, const VtClassInfo *b) {
  return std::strcmp(a->name, b->name);
}

VtObject::~VtObject() { refCount = -1; }

bool VtObject::IsEqual(const VtObject *other) const { return other == this; }

int VtObject::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0 || other == this) return byClass;
  // Two objects of one class are ordered by address, so the result is 0 only for the same object.
  return this < other ? -1 : 1;
}

VtObject *VtObject::Clone() const {
  // The base NewInstance gives null, so a class that does not override it cannot be cloned. A
  // failed copy is deleted, not returned half filled.
  VtObject *copy = NewInstance();
  if (copy == nullptr) return nullptr;
  if (copy->CopyFrom(this) != VT_OK) {
    vt_delete(copy);
    return nullptr;
  }
  return copy;
}

int VtObject::CopyFrom(const VtObject *) { return VT_OK; }

VtObject *VtObject::DeepClone() const {
  VtObject *copy = Clone();
  if (copy == nullptr) return nullptr;
  if (copy->CloneElements() != VT_OK) {
    vt_delete(copy);
    return nullptr;
  }
  return copy;
}

int VtObject::CloneElements() { return VT_OK; }
bool VtObject::IsPersistent() const { return false; }

int VtObject::Restore(VtArchive &archive) {
  archive.RestoreObject(this, GetClassInfo());
  return VT_OK;
}

VtObject *VtObject::NewInstance() const { return nullptr; }
VtClassInfo *VtObject::GetKindClassInfo() const { return GetClassInfo(); }
VtClassInfo *VtObject::GetClassInfo() const { return &classInfo; }
int VtObject::Validate() { return VT_OK; }

// Most objects store their own block alone.
void VtObject::PrefetchForStore() const {}

void VtObject::Destroy() {
  // A load under way may still name the object in a back-reference.
  if (VtArchive::KeepsAlive(this)) return;
  // Set before the delete because ~VtObject runs last: destructors of derived classes already see
  // -1.
  refCount = -1;
  vt_delete(this);
}

bool VtObject::IsKindOf(const VtClassInfo *record) const {
  return IsDerivedFrom(GetClassInfo(), record);
}

VtObject *vt_cast_check(VtObject *object, const VtClassInfo *record) {
  return object != nullptr && object->IsKindOf(record) ? object : nullptr;
}

void VtObjectRef::Assign(VtObject *next) {
  // Taken before the old one is released, so assigning the object already held cannot drop its
  // last reference.
  if (next != nullptr) next->AddRef();
  if (object != nullptr) object->Release();
  object = next;
}

void VtObjectRef::ReleaseHeld() {
  // The holder must not be empty. It is cleared before the release, so code run by the object's
  // destruction finds it empty.
  VtObject *held = object;
  object = nullptr;
  held->Release();
}
