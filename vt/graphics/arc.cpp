#include "vt/graphics/arc.h"

int VtSegment2f::ReadContents(VtArchive &archive) {
  first.Read(archive);
  return second.Read(archive);
}

int VtSegment2f::WriteContents(VtArchive &archive) const {
  first.Write(archive);
  return second.Write(archive);
}

int VtArc2f::ReadContents(VtArchive &archive) {
  archive.ReadFloat(&start).ReadFloat(&sweep);
  if (archive.IsGood()) VtSegment2f::ReadContents(archive);
  return archive.GetStatus();
}

int VtArc2f::WriteContents(VtArchive &archive) const {
  archive.WriteFloat(start).WriteFloat(sweep);
  if (archive.IsGood()) VtSegment2f::WriteContents(archive);
  return archive.GetStatus();
}
