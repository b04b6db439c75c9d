// The title and the footnote: their defaults and their stored class.
#include "vt/base/status.h"
#include "vt/chart/chart_text.h"

VT_CONCRETE(VtChartTitle)
VT_CONCRETE(VtChartFootnote)

int VtChartTitle::WriteContents(VtArchive &archive) { return VtChartText::Write(archive); }

// Calls Read rather than ReadContents to match the Write in WriteContents; the two must change
// together.
int VtChartTitle::ReadContents(VtArchive &archive, int) { return VtChartText::Read(archive); }

int VtChartTitle::CompareText(const VtChartText *other) const {
  return CompareTitle(static_cast<const VtChartTitle *>(other));
}

// Any two titles compare equal here, and so they do in IsEqual and Compare, which end in this
// method.
int VtChartTitle::CompareTitle(const VtChartTitle *) const { return 0; }

int VtChartTitle::SetDefaults() { return SetHiddenDefaults(VT_SECTION_TOP); }

int VtChartFootnote::WriteContents(VtArchive &archive) { return VtChartText::Write(archive); }

int VtChartFootnote::ReadContents(VtArchive &archive, int) { return VtChartText::Read(archive); }

int VtChartFootnote::CompareText(const VtChartText *other) const {
  return CompareFootnote(static_cast<const VtChartFootnote *>(other));
}

int VtChartFootnote::CompareFootnote(const VtChartFootnote *) const { return 0; }

// The position is handed down because SetHiddenDefaults applies it last, after the section's
// defaults have set the top.
int VtChartFootnote::SetDefaults() { return SetHiddenDefaults(VT_SECTION_BOTTOM_LEFT); }
