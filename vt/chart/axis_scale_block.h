// The text block of one row of axis labels: a value block that knows how
// its value is shown, plainly or as a percent with " %" after it. The axis
// keeps one per label row.
//
// Stored form: int labelFlag, short formatKind, then the value block part.
#ifndef VORLA_VT_CHART_AXIS_SCALE_BLOCK_H
#define VORLA_VT_CHART_AXIS_SCALE_BLOCK_H

#include "vt/base/array.h"
#include "vt/graphics/value_block.h"

class VtAxisScaleBlock : public VtValueBlock {
  VT_CLASS(VtAxisScaleBlock)

 public:
  static constexpr int kPercent = 3;

  VtAxisScaleBlock() = default;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // 1114 for other classes; the format and flag, then the value block.
  int CopyFrom(const VtObject *source) override;
  // By format kind first, then as value blocks.
  int Compare(const VtObject *other) const override;
  // The value block's layout; a percent block's freshly made text gets
  // " %" once and is laid out again.
  int Layout(VtDeviceDriver &driver) override;

  // A request for 2 stores 1. Both setters notify (0) on a change.
  void SetFormatKind(int kind);
  void SetLabelFlag(int flag);
  int GetFormatKind() const { return formatKind; }
  int GetLabelFlag() const { return labelFlag; }

 private:
  int formatKind = 5;
  VtArray items;  // kept with the block, neither stored nor copied
  int labelFlag = 0;
};

#endif
