/*
 * Builds a dictionary on the tree class by storing each key and value as one pair object that
 * compares by its key alone. Adding wraps the two in a new pair and hands it to the tree; finding
 * and removing use a temporary pair with only the key set, which is matched against the stored
 * ones. Since the order rests on the keys, a key must not change how it compares while its pair is
 * in a map.
 */
#include "vt/lib/map.h"

#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtAssociation)
VT_CONCRETE(VtMap)

VtAssociation::VtAssociation(VtObject *keyObject, VtObject *valueObject) {
  key.Assign(keyObject);
  value.Assign(valueObject);
}

VtAssociation::~VtAssociation() = default;

int VtAssociation::CompareKeys(const VtAssociation *other) const {
  return VtObject::CompareObjects(key.Get(), other->key.Get());
}

int VtAssociation::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareKeys(static_cast<const VtAssociation *>(other));
}

bool VtAssociation::IsEqual(const VtObject *other) const {
  if (VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) != 0) return false;
  VtObject *theirs = static_cast<const VtAssociation *>(other)->key.Get();
  // Two missing keys are equal, one missing key is not; this also keeps the call below off a null
  // key.
  if (key.Get() == nullptr || theirs == nullptr) return key.Get() == theirs;
  return key->IsEqual(theirs);
}

int VtAssociation::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  auto *pair = static_cast<const VtAssociation *>(source);
  key.Assign(pair->key.Get());
  value.Assign(pair->value.Get());
  return VT_OK;
}

// Stored form: the key and the value as references, then the VtObject part.
int VtAssociation::WriteContents(VtArchive &archive) {
  archive.WriteObject(key.Get());
  archive.WriteObject(value.Get());
  VtObject::Write(archive);
  return archive.GetStatus();
}

// Only a cache hint: prefetching a null pointer does not fault, so empty references need no test.
void VtAssociation::PrefetchForStore() const {
  __builtin_prefetch(key.Get());
  __builtin_prefetch(value.Get());
}

int VtAssociation::ReadContents(VtArchive &archive, int) {
  archive >> key >> value;
  VtObject::Read(archive);
  return archive.GetStatus();
}

int VtMap::AddPair(VtObject *key, VtObject *value, VtPosition *position) {
  VtAssociation *pair = vt_new<VtAssociation>(key, value);
  if (pair == nullptr) return VT_NO_MEMORY;
  const int status = Add(pair, position);
  // Drops the creator's reference: after a successful Add the tree's own keeps the pair alive,
  // otherwise the pair goes away here.
  pair->Release();
  return status;
}

VtPosition VtMap::FindKey(VtObject *key) const {
  VtAssociation probe(key, nullptr);
  return FindEqual(&probe);
}

// Null means either an absent key or a key stored with a null value; FindKey tells them apart.
VtObject *VtMap::Lookup(VtObject *key) const {
  VtPosition at = FindKey(key);
  return at != nullptr ? static_cast<VtAssociation *>(GetAt(at))->GetValue() : nullptr;
}

int VtMap::RemoveKey(VtObject *key, VtObject **removed) {
  VtAssociation probe(key, nullptr);
  return RemoveEqual(&probe, removed);
}

int VtMap::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  // Emptied first, because a key already present would be refused, not replaced.
  RemoveAll();
  return VtBtree::CopyFrom(source);
}

bool VtMap::IsEqual(const VtObject *other) const { return VtBtree::IsEqual(other); }

int VtMap::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareMap(static_cast<const VtMap *>(other));
}

// Stored form: the VtBtree part inline.
int VtMap::WriteContents(VtArchive &archive) { return VtBtree::Write(archive); }

int VtMap::ReadContents(VtArchive &archive, int) { return VtBtree::Read(archive); }
