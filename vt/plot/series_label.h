// The text block of a series label, of the point-label template and of
// every point's label: a text block that the label layout places next to
// its anchor, keeps inside the plot and joins to its data point with a
// leader line. The layout's results (clip shift, outline, anchors) and
// the text colour are not stored: the stored form is the class header,
// then the text block part.
#ifndef VORLA_VT_PLOT_SERIES_LABEL_H
#define VORLA_VT_PLOT_SERIES_LABEL_H

#include "vt/base/geometry.h"
#include "vt/graphics/color.h"
#include "vt/graphics/text_block.h"
#include "vt/lib/path.h"

class VtRenderDriverBase;

// Leader kinds of series and point labels: 0 none, 2 elbow, 1 straight
// with a gap at the label end, others straight without.
constexpr int kVtLeaderNone = 0;
constexpr int kVtLeaderStraight = 1;
constexpr int kVtLeaderElbow = 2;

class VtSeriesLabel : public VtTextBlock {
  VT_CLASS(VtSeriesLabel)

 public:
  VtSeriesLabel() = default;
  VtSeriesLabel(const VtSeriesLabel &) = delete;
  VtSeriesLabel &operator=(const VtSeriesLabel &) = delete;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  int CopyFrom(const VtObject *source) override;
  // The text block's Assign, then the clip shift and the text colour.
  int Assign(const VtSeriesLabel &other);
  // Draws in the text colour unless it is automatic, else in the font's.
  int Draw(VtDeviceDriver &driver) override;
  using VtTextBlock::Layout;
  // Moves the label to anchor + offset, shifts it back inside `clip`,
  // records its outline, draws it and, when that succeeded, the leader
  // towards `target`. The draw status.
  int Layout(VtRenderDriverBase &driver, int leaderKind, VtPoint2i anchor, VtPoint2i offset,
             VtPoint2i target, const VtRect2f &clip);
  // The anchor and its mapping through the driver.
  void ProjectAnchor(VtRenderDriverBase &driver, VtPoint2i point);
  // The four mapped corners, moved by the clip shift.
  void BuildOutline(VtRenderDriverBase &driver);

  // Red, green and blue of `colour`; the automatic flag stays.
  void SetTextColor(const VtColor &colour) { textColor.Assign(colour); }
  const VtColor &GetTextColor() const { return textColor; }
  void SetTextColorFlag(uint8_t flag) { textColor.SetFlag(flag); }
  VtPoint2f GetClipShift() const { return clipShift; }
  const VtPath2i &GetOutline() const { return outline; }
  VtPoint2i GetAnchor() const { return anchorPoint; }
  VtPoint2i GetProjectedAnchor() const { return projectedAnchor; }

 private:
  void ComputeClipShift(VtRenderDriverBase &driver, const VtRect2f &clip);
  void DrawLeader(VtRenderDriverBase &driver, int leaderKind, VtPoint2i target);

  VtPoint2f clipShift;
  VtPath2i outline;
  VtColor textColor{0, 0, 0, 255};
  VtPoint2i anchorPoint;
  VtPoint2i projectedAnchor;
};

#endif
