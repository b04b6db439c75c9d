/*
 * Copies, compares and stores the marker of a data point, and converts it to and from the host's
 * record. Write puts a version in front of WriteContents, and Read checks that version before
 * ReadContents touches a member. The two pointer functions wrap this in a presence flag for owners
 * that may hold no marker.
 */
#include "vt/graphics/marker.h"

#include "vt/base/geometry.h"
#include "vt/base/numbers.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

namespace {

constexpr int16_t kVersion = 2;

}  // namespace

VtMarker::VtMarker() : symbol(0.0f), pen(VtPen::Solid(VtColor::Black)), size(200.0f), flag(-1) {
  pen.width = 20.0f;
}

void VtMarker::Assign(const VtMarker &other) {
  if (&other == this) return;
  symbol = other.symbol;
  pen.Assign(other.pen);
  size = other.size;
  flag = other.flag;
  picture.Assign(other.picture);
}

// An image handle of 0 counts as no image. The floats are compared exactly, without a tolerance.
int VtMarker::IsSame(const VtMarker &other) const {
  if (picture.GetImageHandle() != 0) return picture.Differs(other.picture) == 0 ? 1 : 0;
  return symbol == other.symbol && size == other.size && flag == other.flag && pen.IsSame(other.pen)
             ? 1
             : 0;
}

// Conversions saturate: a float past the int range is not undefined.
void VtMarker::ToHostMarker(HostMarker *record) const {
  pen.colour.ToHostRgb(record->colour);
  // A symbol of 3.7 is stored as 3. The record has one byte for it, so only 0 to 255 come back
  // unchanged.
  record->symbol = static_cast<uint8_t>(vt_truncate_to_int(symbol));
  record->width = vt_truncate_to_int(pen.width);
  record->size = vt_truncate_to_int(size);
}

void VtMarker::FromHostMarker(const HostMarker *record) {
  pen.colour.SetRgb(record->colour);
  symbol = record->symbol;
  pen.width = static_cast<float>(record->width);
  size = static_cast<float>(record->size);
}

int VtMarker::WriteContents(VtArchive &archive) const {
  pen.Write(archive);
  archive.WriteFloat(size);
  archive.WriteObject(&picture);
  archive.WriteFloat(symbol).WriteInt(flag);
  return archive.GetStatus();
}

int VtMarker::ReadContents(VtArchive &archive) {
  // The order must mirror WriteContents, since the fields carry no tags here.
  pen.Read(archive);
  archive.ReadFloat(&size);
  archive.ReadObject(&picture, &VtPicture::classInfo);
  archive.ReadFloat(&symbol).ReadInt(&flag);
  return archive.GetStatus();
}

int VtMarker::Write(VtArchive &archive) const {
  archive.WriteShort(kVersion);
  return WriteContents(archive);
}

int VtMarker::Read(VtArchive &archive) {
  int16_t version = 0;
  archive.ReadShort(&version);
  // Older versions pass and are read with the same layout as version 2.
  if (archive.IsGood() && version > kVersion) archive.SetStatus(VT_NEWER_SCHEMA);
  if (!archive.IsGood()) return archive.GetStatus();
  return ReadContents(archive);
}

int vt_write_marker_pointer(VtArchive &archive, const VtMarker *marker) {
  if (marker == nullptr) {
    archive.WriteInt(0);
    return archive.GetStatus();
  }
  archive.WriteInt(-1);
  return marker->Write(archive);
}

int vt_read_marker_pointer(VtArchive &archive, VtMarker **marker) {
  // The pointer must be initialised on entry, because its old marker is deleted even when the read
  // then fails or finds none.
  vt_delete(*marker);
  *marker = nullptr;
  int held = 0;
  archive.ReadInt(&held);
  if (!archive.IsGood() || held == 0) return archive.GetStatus();
  *marker = vt_new<VtMarker>();
  if (*marker == nullptr) {
    archive.SetStatus(VT_NO_MEMORY);
    return archive.GetStatus();
  }
  // If this read fails, the new marker stays in *marker and still belongs to the caller.
  return (*marker)->Read(archive);
}
