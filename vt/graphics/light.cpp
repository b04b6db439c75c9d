/*
 * Keeps the lights of a 3D chart and computes face brightness from them. Changes to the list go
 * through VtLight3, which then rebuilds the host's block of records from the light objects, while
 * Shade reads the objects and their 16.16 values directly. Lights are reference counted and can be
 * shared between sets, so an edit replaces the object in its slot. Host records and archives are
 * read back through the same setters, which restore the clamping and the fixed-point copies.
 */
#include "vt/graphics/light.h"

#include "foundation/memory.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtInfLight3)
VT_CONCRETE(VtLight3)

namespace {

float clamped(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

// Truncates toward zero: 0.15 becomes 9830, 0.5 becomes 32768 and 1 becomes 65536.
int fixed_16_16(float value) { return static_cast<int>(value * 65536.0f); }

}  // namespace

VtInfLight3::VtInfLight3(const VtVector3f &d, float value) {
  SetDirection(d);
  SetIntensity(value);
}

void VtInfLight3::SetDirection(const VtVector3f &d) {
  // The length as given survives only in direction; shading, comparing and archiving use the unit
  // vector.
  direction = d;
  unitDirection = d;
  unitDirection.Normalize();
}

void VtInfLight3::SetIntensity(float value) {
  intensity = clamped(value, -1, 1);
  intensityFixed = fixed_16_16(intensity);
}

void VtInfLight3::ToLightRecord(LightRecord &record) const {
  // The host's x and y axes run opposite to the chart's, while z keeps its sign. A light along +z
  // with intensity 0.5 gives z 1, unitZ 16384 and intensity 50.
  record.x = -direction.x;
  record.y = -direction.y;
  record.z = direction.z;
  record.intensity = intensity * 100.0;
  record.unitY = static_cast<int32_t>(unitDirection.y * -16384.0f);
  record.unitX = static_cast<int32_t>(unitDirection.x * -16384.0f);
  record.unitZ = static_cast<int32_t>(unitDirection.z * 16384.0f);
}

// Reads back only the doubles; the record's integer unit vector is ignored and computed afresh by
// SetDirection.
void VtInfLight3::FromLightRecord(const LightRecord &record) {
  SetDirection(VtVector3f(static_cast<float>(-record.x), static_cast<float>(-record.y),
                          static_cast<float>(record.z)));
  SetIntensity(static_cast<float>(record.intensity / 100));
}

int VtInfLight3::WriteContents(VtArchive &archive) {
  // ReadContents expects this order: unit direction, intensity, then the base object's part.
  unitDirection.Write(archive);
  archive.WriteFloat(intensity);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

// Only the unit direction is stored; the host record's direction follows
// it, so a light read back never reports the direction it had before.
int VtInfLight3::ReadContents(VtArchive &archive, int) {
  unitDirection.Read(archive);
  direction = unitDirection;
  float value = 0;
  archive.ReadFloat(&value);
  SetIntensity(value);
  if (archive.IsGood()) VtObject::Read(archive);
  return archive.GetStatus();
}

int VtInfLight3::CompareContents(const VtInfLight3 *other) const {
  // Length does not count: lights set along (0, 0, 1) and (0, 0, 5) with the same intensity are
  // equal.
  bool same =
      intensity == other->intensity && unitDirection.SameDirection(other->unitDirection) != 0;
  return same ? 0 : 1;
}

bool VtInfLight3::IsEqual(const VtObject *other) const {
  // The class test must come first, since it is what makes the cast valid.
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         CompareContents(static_cast<const VtInfLight3 *>(other)) == 0;
}

int VtInfLight3::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtInfLight3 *>(other));
}

int VtInfLight3::CopyFrom(const VtObject *source) {
  // An object of another kind is refused before any field changes.
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  auto *them = static_cast<const VtInfLight3 *>(source);
  // The direction comes along, so that the host record matches the copy.
  direction = them->direction;
  unitDirection = them->unitDirection;
  intensity = them->intensity;
  intensityFixed = them->intensityFixed;
  return VT_OK;
}

VtLight3::VtLight3(float ambientLevel, float shade, int edges) {
  // The light is tried before the ambient level is set, so that a failure can still raise that
  // level to 1 and leave the chart lit.
  if (ambientLevel < 1 && AddLight(VtVector3f(0, 0, 1), 1) != VT_OK) ambientLevel = 1;
  SetAmbient(ambientLevel);
  // Must precede SetEdgeShade, which looks at the flag to choose the fixed value.
  edgesOn = edges;
  SetEdgeShade(shade);
}

VtLight3::~VtLight3() { mem_free_and_null(&hostLights); }

void VtLight3::SetAmbient(float value) {
  ambient = clamped(value, -1, 1);
  ambientFixed = fixed_16_16(ambient);
}

void VtLight3::SetEdgeShade(float value) {
  edgeShade = clamped(value, 0, 1);
  // Turning edges off hides the shade behind -1 but keeps edgeShade, so turning them on again
  // brings the same shade back.
  edgeShadeFixed = edgesOn != 0 ? fixed_16_16(edgeShade) : -1;
}

void VtLight3::SetEdgesOn(int flag) {
  edgesOn = flag;
  SetEdgeShade(edgeShade);
}

VtInfLight3 *VtLight3::GetLight(int index) const {
  // The cast relies on the list holding nothing but lights, which put_light and the filter in
  // ReadContents ensure.
  return static_cast<VtInfLight3 *>(lights.GetAt(index));
}

// The block always holds one record per light, in order; when it cannot
// grow it keeps its earlier records and the record count says so, so the
// host never reads past it.
void VtLight3::rebuild_host_lights() {
  const int n = lights.GetSize();
  if (n != hostCount) {
    // If growing from two records to three fails, the two old ones are refreshed and hostCount
    // stays 2. Shade still sees the third light, because it walks the list and not this block.
    if (mem_resize(&hostLights, sizeof(LightRecord) * hostCount, sizeof(LightRecord) * n) == 0) {
      if (n < hostCount) hostCount = n;
      for (int i = 0; i < hostCount; ++i) GetLight(i)->ToLightRecord(hostLights[i]);
      return;
    }
    hostCount = n;
  }
  for (int i = 0; i < n; ++i) {
    // Clears the padding too, which ToLightRecord does not write.
    hostLights[i] = LightRecord{};
    GetLight(i)->ToLightRecord(hostLights[i]);
  }
}

int VtLight3::AddLight(const VtVector3f &direction, float intensity) {
  // Tested before clamping, so an intensity of 3 is accepted and stored as 1. Equal lights may be
  // added more than once.
  if (direction == VtVector3f() || intensity == 0) return VT_OUT_OF_RANGE;
  const int status = put_light(lights.GetSize(), direction, intensity);
  if (status == VT_OK) rebuild_host_lights();
  return status;
}

int VtLight3::find_light(const VtVector3f &direction, float intensity) const {
  for (int i = 0; i < lights.GetSize(); ++i) {
    VtInfLight3 *light = GetLight(i);
    // Compares with the stored, clamped intensity: a light added with 3 is found under 1. Among
    // duplicates the lowest index wins.
    if (light->GetDirection().SameDirection(direction) != 0 && light->GetIntensity() == intensity)
      return i;
  }
  return -1;
}

// Lights may be shared with another set (Assign), so a changed light is
// a new one in the slot, never the shared one changed in place.
int VtLight3::put_light(int index, const VtVector3f &direction, float intensity) {
  VtInfLight3 *light = vt_new<VtInfLight3>(direction, intensity);
  if (light == nullptr) return VT_NO_MEMORY;
  const int status = lights.SetAt(index, light);
  light->Release();  // the array's reference is the only one left
  return status;
}

int VtLight3::RemoveLight(const VtVector3f &direction, float intensity) {
  const int index = find_light(direction, intensity);
  if (index < 0) return VT_NOT_FOUND;
  // The last light takes the removed one's place.
  const int last = lights.GetSize() - 1;
  // Removing A from A, B, C leaves C, B, so indexes held by a caller may name another light
  // afterwards.
  lights.SetAt(index, lights.GetAt(last));
  const int status = lights.SetSize(last);
  rebuild_host_lights();
  return status;
}

int VtLight3::ModifyLight(const VtVector3f &direction, float intensity,
                          const VtVector3f &newDirection, float newIntensity) {
  if (newDirection == VtVector3f() || newIntensity == 0) return VT_OUT_OF_RANGE;
  const int index = find_light(direction, intensity);
  if (index < 0) return VT_NOT_FOUND;
  // The changed light keeps its index, unlike a removal followed by an add.
  const int status = put_light(index, newDirection, newIntensity);
  rebuild_host_lights();
  return status;
}

int VtLight3::drop_slot(int index) {
  VtObject *removed = nullptr;
  const int status = lights.RemoveAtIndex(index, &removed);
  if (status != VT_OK) return status;
  // RemoveAtIndex hands the object back and its reference is given up here; shortening the array
  // is a separate step. The host block is left stale, so callers rebuild it once they have
  // finished dropping slots.
  if (removed != nullptr) removed->Release();
  return lights.SetSize(lights.GetSize() - 1);
}

int VtLight3::RemoveLightAt(int index) {
  const int status = drop_slot(index);
  if (status == VT_OK) rebuild_host_lights();
  return status;
}

void VtLight3::Clear() {
  mem_free_and_null(&hostLights);
  // The count must go to zero with the block, since rebuild_host_lights takes it as the block's
  // old size. Ambient level and edge settings stay.
  hostCount = 0;
  lights.SetSize(0);
}

int VtLight3::Assign(const VtLight3 &other) {
  // Also makes assigning a set to itself a no-op.
  if (IsEqual(&other)) return VT_OK;
  SetAmbient(other.ambient);
  SetEdgeShade(other.edgeShade);
  // Recomputes the fixed edge shade under the new flag; the line before still used the old one.
  SetEdgesOn(other.edgesOn);
  const int status = lights.CopyContents(&other.lights);
  // Runs even after a failed copy, so the records follow whatever the list now holds.
  rebuild_host_lights();
  return status;
}

int VtLight3::Shade(const VtVector3f &normal) const {
  // Ambient 0.15 starts the sum at 9830. A light of intensity 1 whose dot product with the normal
  // is -0.5 adds 32768, giving 42598. The 64-bit sum leaves room for many lights before the final
  // clamp.
  int64_t b = ambientFixed;
  // Stops at full brightness, so a negative light later in the list no longer darkens the face;
  // the order of lights can matter.
  for (int i = 0; i < lights.GetSize() && b < 65536; ++i) {
    const VtInfLight3 *light = GetLight(i);
    const float x = -light->GetUnitDirection().Dot(normal);
    // Faces turned away from a light are skipped; otherwise a positive light would darken them.
    if (x > 0) b += static_cast<int>(x * static_cast<float>(light->GetIntensityFixed()));
  }
  if (b < 0) return 0;
  return b > 65536 ? 65536 : static_cast<int>(b);
}

void VtLight3::ToLightSetRecord(LightSetRecord &record) const {
  record.ambient = ambient;
  record.flags = edgesOn != 0 ? 128 : 0;
  // Taken from hostCount and not from the list, to agree with the block handed out. The edge shade
  // has no field in this record.
  record.count = static_cast<int16_t>(hostCount);
  record.lights = hostLights;
}

void VtLight3::FromLightSetRecord(const LightSetRecord &record) {
  // Frees this set's own block, so the record must not be one that this same set filled in.
  Clear();
  SetAmbient(static_cast<float>(record.ambient));
  SetEdgesOn(record.flags == 128 ? -1 : 0);
  if (record.lights == nullptr) return;
  for (int i = 0; i < record.count; ++i) {
    const LightRecord &r = record.lights[i];
    // AddLight refuses a record with zero direction or intensity, so the set can end up with fewer
    // lights than record.count.
    AddLight(
        VtVector3f(static_cast<float>(-r.x), static_cast<float>(-r.y), static_cast<float>(r.z)),
        static_cast<float>(r.intensity / 100));
  }
}

int VtLight3::WriteContents(VtArchive &archive) {
  archive.WriteObject(&lights);
  archive.WriteFloat(ambient).WriteFloat(edgeShade).WriteInt(edgesOn);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtLight3::ReadContents(VtArchive &archive, int) {
  archive.ReadObject(&lights, &VtArray::classInfo);
  float readAmbient = 0, readShade = 0;
  // The levels go through locals so that the setters clamp them and derive the fixed copies. The
  // edge flag is read directly, before SetEdgeShade needs it.
  archive.ReadFloat(&readAmbient).ReadFloat(&readShade).ReadInt(&edgesOn);
  SetAmbient(readAmbient);
  SetEdgeShade(readShade);
  if (archive.IsGood()) VtObject::Read(archive);
  // A stored array may hold other objects than lights: those are dropped.
  for (int i = lights.GetSize() - 1; i >= 0; --i) {
    // Going from the last slot down, a drop does not disturb the slots still to be checked.
    VtObject *element = lights.GetAt(i);
    if (element == nullptr || !element->IsKindOf(&VtInfLight3::classInfo)) drop_slot(i);
  }
  rebuild_host_lights();
  return archive.GetStatus();
}

int VtLight3::CompareContents(const VtLight3 *other) const {
  // The flag is compared as stored: 1 and -1 both turn edges on yet count as different. A mismatch
  // here gives 1 whichever set is asked, so it says unequal and not which sorts first.
  if (ambient != other->ambient || edgeShade != other->edgeShade || edgesOn != other->edgesOn)
    return 1;
  return lights.CompareContents(&other->lights);
}

bool VtLight3::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         CompareContents(static_cast<const VtLight3 *>(other)) == 0;
}

int VtLight3::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return byClass != 0 ? byClass : CompareContents(static_cast<const VtLight3 *>(other));
}

int VtLight3::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  // Assign replaces the levels and the list and then rebuilds this set's own host block, so the
  // two sets do not share one.
  return Assign(*static_cast<const VtLight3 *>(source));
}
