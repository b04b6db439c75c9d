/*
 * Stores, copies and draws a label by leaning on its text block base, adding only the clip shift
 * and text colour when copying. Drawing lends a set text colour to the font for the length of the
 * base's draw, then restores the font's own, whatever the status.
 */
#include "vt/plot/series_label.h"

#include "vt/base/status.h"

VT_CONCRETE(VtSeriesLabel)

int VtSeriesLabel::ReadContents(VtArchive &archive, int) { return VtTextBlock::Read(archive); }

int VtSeriesLabel::WriteContents(VtArchive &archive) { return VtTextBlock::Write(archive); }

int VtSeriesLabel::CopyFrom(const VtObject *source) {
  // The kind test must come before the cast, which checks nothing itself.
  if (source == nullptr || !source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  return Assign(*static_cast<const VtSeriesLabel *>(source));
}

int VtSeriesLabel::Assign(const VtSeriesLabel &other) {
  const int status = VtTextBlock::Assign(other);
  // A failed base copy leaves the clip shift and text colour as they were.
  if (status != VT_OK) return status;
  clipShift = other.clipShift;
  textColor.Assign(other.textColor);
  return VT_OK;
}

int VtSeriesLabel::Draw(VtDeviceDriver &driver) {
  if (textColor.GetFlag() != 0) return VtTextBlock::Draw(driver);
  // Held by value, so that SetColor on the font cannot change it.
  const VtColor kept = font.GetColor();
  font.SetColor(textColor);
  const int status = VtTextBlock::Draw(driver);
  font.SetColor(kept);
  return status;
}
