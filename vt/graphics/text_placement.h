// Where a text block puts its text: justification, vertical anchor,
// orientation and word wrap. A value copied by value.
//
// Stored form: short version 1, int wordWrap, short justification,
// anchor and orientation; a newer version reads nothing (1108).
#ifndef VORLA_VT_GRAPHICS_TEXT_PLACEMENT_H
#define VORLA_VT_GRAPHICS_TEXT_PLACEMENT_H

#include "vt/base/archive.h"
#include "vt/graphics/color.h"  // vt_read_versioned

class VtTextPlacement {
 public:
  enum Justification { kLeft = 0, kRight = 1, kCentre = 2 };
  enum Anchor { kTop = 0, kBottom = 1, kMiddle = 2 };
  // 0 horizontal; 1 stacked (characters one below the other, lines as
  // columns); 2 turned by 90 degrees; 3 by -90.
  enum Orientation { kHorizontal = 0, kStacked = 1, kTurnedLeft = 2, kTurnedRight = 3 };

  virtual ~VtTextPlacement() = default;
  virtual bool IsPersistent() const { return true; }
  virtual int ReadContents(VtArchive &archive);
  virtual int WriteContents(VtArchive &archive) const;
  virtual int Read(VtArchive &archive) { return vt_read_versioned(archive, *this); }
  virtual int Write(VtArchive &archive) const { return vt_write_versioned(archive, *this); }

  friend bool operator==(const VtTextPlacement &a, const VtTextPlacement &b) {
    return a.justification == b.justification && a.anchor == b.anchor &&
           a.orientation == b.orientation && a.wordWrap == b.wordWrap;
  }

  int justification = kCentre;
  int anchor = kMiddle;
  int orientation = kHorizontal;
  int wordWrap = 0;  // lines may break at blanks and tabs (fixed frames only)
};

#endif
