/*
 * Copies, compares, scales and converts brushes, leaving the work on each colour to VtColor, so
 * the flag bytes take no part except in the stored form.
 */
#include "vt/graphics/brush.h"

constinit const VtBrush VtBrush::Null{};
constinit const VtBrush VtBrush::SolidWhite{VtColor::White, VtColor::Black, 1};
constinit const VtBrush VtBrush::SolidBlack{VtColor::Black, VtColor::Black, 1};
constinit const VtBrush VtBrush::Pattern5{VtColor::Black, VtColor::White, 5};

void VtBrush::Assign(const VtBrush &other) {
  if (&other == this) return;
  pattern = other.pattern;
  // VtColor::Assign leaves this brush's own flag bytes as they were.
  foreground.Assign(other.foreground);
  background.Assign(other.background);
}

bool VtBrush::IsSame(const VtBrush &other) const {
  return pattern == other.pattern && !foreground.Differs(other.foreground) &&
         !background.Differs(other.background);
}

void VtBrush::SetScaled(const VtBrush &other, int32_t factor) {
  Assign(other);
  // Pattern 0 draws nothing, so its colours are kept unscaled.
  if (pattern == 0) return;
  foreground.Scale(factor);
  background.Scale(factor);
}

void VtBrush::ToHostBrush(HostBrush *record) const {
  foreground.ToHostRgb(record->foreground);
  // The pattern byte sits between the two colours in the host record.
  record->pattern = static_cast<uint8_t>(pattern);
  background.ToHostRgb(record->background);
}

void VtBrush::FromHostBrush(const HostBrush *record) {
  foreground.SetRgb(record->foreground);
  pattern = record->pattern;
  background.SetRgb(record->background);
}

int VtBrush::WriteContents(VtArchive &archive) const {
  // The background goes first, against the member order; ReadContents must keep the same order.
  background.Write(archive);
  foreground.Write(archive);
  archive.WriteShort(pattern);
  return archive.GetStatus();
}

int VtBrush::ReadContents(VtArchive &archive) {
  background.Read(archive);
  foreground.Read(archive);
  archive.ReadShort(&pattern);
  return archive.GetStatus();
}
