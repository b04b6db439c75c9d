// Drawing an axis: its line, body (grid lines), scale (line, ticks and
// the labels the painter draws with them), scale labels and title, at
// the plot edge and again at the crossing with the other axis.
#include <cmath>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/lib/numeric.h"
#include "vt/lib/path.h"

namespace {

// Far and centre alignment move a block by the slack; near keeps it.
int32_t aligned_shift(int code, int32_t slack) {
  // With a slack of 10, code 1 gives 10, code 0 gives 0 and other codes give 5. A block larger
  // than its box has negative slack: -6 centred gives -3, an equal overhang on both sides.
  return code == 1 ? slack : code == 0 ? 0 : slack / 2;
}

// The baseline's height above the anchor for a vertical anchor code of
// the draw drivers.
float baseline_shift(int align, const VtFontMetrics &m) {
  // The high four bits hold the vertical anchor; the low four hold the horizontal one, which the
  // caller handles. Other codes leave the baseline on the anchor.
  switch (align & 0xF0) {
    case 0x10:
      return m.descent;
    case 0x20:
      return -m.ascent / 2;
    case 0x40:
      return -m.capHeight;
    case 0x80:
      return -m.ascent;
    default:
      return 0;
  }
}

}  // namespace

void vt_axis_draw_text(VtRenderDriverBase &driver, const char *text, VtPoint2f at, int align,
                       int angle) {
  if (angle == 0) {
    driver.DrawTextF(text, at, align, 0);
    return;
  }
  // The unturned box of the text on its anchor, turned about the anchor:
  // baseline start, baseline end, the top above the end, above the start.
  const VtFontMetrics &m = *driver.GetFontMetrics();
  const float width = driver.MeasureText(text, 0, 0);
  const int horizontal = align & 0x0F;
  const float left = horizontal == 1 ? -width / 2 : horizontal == 2 ? -width : 0.0f;
  const float base = baseline_shift(align, m);
  // For a width of 40, an ascent of 10 and align 1 | 0x20, left is -20 and base is -5, so the box
  // spans -20 to 20 by -5 to 5. At 90 degrees the baseline start (-20, -5) turns to (5, -20) and
  // its end (20, -5) to (5, 20).
  const VtPoint2f corners[4] = {
      {left, base}, {left + width, base}, {left + width, base + m.ascent}, {left, base + m.ascent}};
  const float c = vt_cos_degrees(static_cast<float>(angle));
  const float s = vt_sin_degrees(static_cast<float>(angle));
  VtPath2i box;
  for (const VtPoint2f &p : corners) {
    const VtPoint2f turned(at.x + p.x * c - p.y * s, at.y + p.x * s + p.y * c);
    // A point that can't be added gives up the whole text, as the box needs all four corners.
    if (box.AddPoint(driver.MapPoint(VtPoint3fFrom2f(turned))) != 0) return;
  }
  driver.DrawTextInBox(text, 0, box);
}

void VtAxis::DrawTick(VtRenderDriverBase *driver, VtPoint3f from, VtPoint3f to) {
  if (driver == nullptr) return;
  // The flat branch passes the points on unchanged and relies on the transform DrawScale has
  // pushed. The scene branch applies placeTransform itself, so the queued element carries placed
  // coordinates and does not depend on that push.
  if (labels3D == 0) {
    VtChItemTag tag(axisSelection.Get(), VT_TAG_AXIS_TICKS);
    VtItemScope item(*driver, &tag);
    driver->DrawLineF(VtPoint2fFrom3f(from), VtPoint2fFrom3f(to), linePen);
    return;
  }
  // Into the scene, sorted by the depth of its leading end.
  const VtBox3f segment(placeTransform.TransformPoint3(from), placeTransform.TransformPoint3(to));
  const float order = directionSign * scaleSign > 0 ? segment.max.z : segment.min.z;
  vt_chart_queue_element(chart, vt_new<VtAxisLineElement>(this, segment, order));
}

void VtAxis::DrawLabelText(VtRenderDriverBase *driver, const char *text, const VtTickRecord &record,
                           int angle) {
  if (driver == nullptr || text == nullptr || labelsOff != 0) return;
  // Centres the text across the record's position, with half the ascent on either side of it.
  vt_axis_draw_text(*driver, text, record.position, 1 | 0x20, angle);
}

bool VtAxis::CanDraw() const { return hidden == 0 && laidOut != 0 && painter; }

bool VtAxis::PainterSaysAutomatic() const { return painter && painter->IsSingleCopy() != 0; }

bool VtAxis::CrossingApplies() const {
  return crossAxis != nullptr && (crossesSet != 0 || !PainterSaysAutomatic());
}

// Calls draw once or twice, never zero times. Without a crossAxis, or when the painter is
// automatic and crossesSet is 0, it draws at the edge only. With crossesSet and an automatic
// painter, it draws at both places, or only at the crossing if crossesMoveAxis is set. With a
// crossAxis and a painter that is not automatic, it draws at both.
template <typename Draw>
void VtAxis::AtBothPositions(VtRenderDriverBase *driver, Draw draw) {
  const bool automatic = crossesSet == 0 && PainterSaysAutomatic();
  if (automatic || crossesMoveAxis == 0 || crossAxis == nullptr || !PainterSaysAutomatic()) {
    secondPass = 0;
    draw(driver);
  }
  if (!CrossingApplies()) return;
  const VtTransform3 saved = placeTransform;
  const int across = crossAxis->direction;
  VtPoint3f shift(0, 0, 0);
  // The shift is relative to the axis origin: a crossing at 140 with the origin at 100 moves the
  // copy by 40 along the other axis.
  const float by = GetCrossingPosition() - origin.Along(across);
  shift.Along(across) = by;
  placeTransform = vt_transform_product(VtTransform3().SetTranslation(shift), saved);
  // Set only for a copy drawn in addition to the edge one; with crossesMoveAxis the crossing
  // counts as a first pass.
  secondPass = crossesMoveAxis == 0 ? 1 : 0;
  draw(driver);
  // The tick and label methods read placeTransform too, so it must be put back before returning.
  // An early return inside draw leaves only the callback and still reaches this line.
  placeTransform = saved;
  secondPass = 0;
}

void VtAxis::DrawAxisLine(VtRenderDriverBase *driver) {
  if (driver == nullptr || !painter) return;
  const VtPoint3f a = lineTransform.TransformPoint3(VtPoint3f(0, 0, 0));
  const VtPoint3f b = lineTransform.TransformPoint3(VtPoint3f(1, 0, 0));
  const VtPoint3f c = lineTransform.TransformPoint3(VtPoint3f(1, -1, 0));
  // The three corners lie in the z = 0 plane of the line's own frame. A result of -1 for that
  // plane means no line is drawn.
  if (driver->ShadeTriangle(a, b, c, -1, 0) == -1) return;
  // In plain style the line stands for the linked axis.
  const VtAxis *named = plainStyle != 0 && linkedAxis != nullptr ? linkedAxis : this;
  VtChItemTag tag(named->axisSelection.Get(), VT_TAG_AXIS_LINE);
  VtItemScope item(*driver, &tag);
  if (driver->PushTransform(lineTransform, lineCode) != 0) return;
  painter->DrawAxisLine(driver, this);
  driver->PopTransform();
}

void VtAxis::DrawAxisBody(VtRenderDriverBase *driver) {
  if (driver == nullptr || !CanDraw()) return;
  AtBothPositions(driver, [this](VtRenderDriverBase *d) {
    // Pushed inside the callback because AtBothPositions changes placeTransform between the two
    // calls.
    if (d->PushTransform(placeTransform, placeCode) != 0) return;
    painter->DrawGridLines(d, this);
    d->PopTransform();
  });
}

void VtAxis::DrawScale(VtRenderDriverBase *driver, int) {
  if (driver == nullptr || !CanDraw()) return;
  AtBothPositions(driver, [this](VtRenderDriverBase *d) {
    VtChItemTag tag(axisSelection.Get(), VT_TAG_AXIS_TICKS);
    VtItemScope item(*d, &tag);
    if (d->PushTransform(placeTransform, placeCode) != 0) return;
    painter->DrawTickMarks(d, this);
    d->PopTransform();
  });
}

void VtAxis::DrawScaleLabel(VtRenderDriverBase *driver, VtAxisScaleBlock *block, int row,
                            int flip) {
  if (driver == nullptr || block == nullptr || labelsOff != 0) return;
  // Copied by value: the block is laid out and moved below, while the alignment needs the box it
  // started with.
  const VtRect2i anchorBox = block->GetFrame();
  block->SetAutoPlacement(-1);
  // This first layout supplies the size for the slack; the second, after SetPosition, settles the
  // block in its final place.
  block->Layout(*driver);
  const VtPoint2i size = block->GetOffset();
  int horizontal = block->GetJustification();
  int vertical = block->GetAnchor();
  const auto flipped = [](int code) { return code == 0 ? 1 : code == 1 ? 0 : code; };
  // The codes are stated for the unturned text and are mapped here to the box's axes. For
  // orientation 3, horizontal 0 and vertical 2 flip to 1 and 2, then swap to 2 and 1. With a slack
  // of 20 by 8 the block then moves by 10 and 8.
  switch (block->GetOrientation()) {
    case 1:
      vertical = flipped(vertical);
      break;
    case 0:
      if (flip != 0) vertical = flipped(vertical);
      break;
    case 2:
      std::swap(horizontal, vertical);
      break;
    case 3:
      horizontal = flipped(horizontal);
      vertical = flipped(vertical);
      std::swap(horizontal, vertical);
      break;
    default:
      break;
  }
  const VtPoint2i slack = (anchorBox.max - anchorBox.min) - size;
  block->SetPosition(VtPoint2i(anchorBox.min.x + aligned_shift(horizontal, slack.x),
                               anchorBox.min.y + aligned_shift(vertical, slack.y)));
  block->Layout(*driver);
  block->SetLabelFlag(1);
  block->SetLabelFlag(IsValueScale());
  if (labels3D == 0) {
    VtChAxisLabelTag tag(labelSelection.Get(), row);
    VtItemScope item(*driver, &tag);
    DrawBlockAside(*driver, *block);
    return;
  }
  // Into the scene, anchored at the middle of the edge facing the axis.
  const VtRect2i &frame = block->GetFrame();
  const bool upward = direction == 1;
  const float along =
      static_cast<float>(upward ? frame.min.y + frame.max.y : frame.min.x + frame.max.x) / 2;
  // With labelSide below 0 the facing edge is the maximum one. An upward axis and a frame of x 10
  // to 50, y 20 to 30 give the local point (50, 25).
  const int32_t edge =
      labelSide < 0 ? (upward ? frame.max.x : frame.max.y) : (upward ? frame.min.x : frame.min.y);
  const VtPoint3f local = upward ? VtPoint3f(static_cast<float>(edge), along, 0)
                                 : VtPoint3f(along, static_cast<float>(edge), 0);
  const VtPoint3f anchor =
      (labelsAside ? labelAsideTransform : placeTransform).TransformPoint3(local);
  vt_chart_queue_element(
      chart, vt_new<VtAxisLabelElement>(this, row, anchor, direction, crossDirection, anchor.z));
}

// Drawn inside the ticks' transform; labels moved aside swap it for
// their own while they draw.
void VtAxis::DrawBlockAside(VtRenderDriverBase &driver, VtAxisScaleBlock &block) {
  if (!labelsAside) {
    block.Draw(driver);
    return;
  }
  driver.PopTransform();
  if (driver.PushTransform(labelAsideTransform, placeCode) == 0) {
    block.Draw(driver);
    driver.PopTransform();
  }
  // Done even if the push above failed, because the caller still pops placeTransform once.
  driver.PushTransform(placeTransform, placeCode);
}

VtTransform3 VtAxis::TitleFrame(VtRenderDriverBase *driver) const {
  const VtViewTransform3 *view = driver->GetViewTransform();
  // Only a depth axis is turned, and only in the top projection or at rotation 0. Without a view
  // the plain transform is used.
  if (direction != 2 || view == nullptr ||
      (view->GetProjection() != VT_PROJECTION_TOP && view->GetRotation() != 0)) {
    return titleTransform;
  }
  // A depth axis seen from the front would show its title mirrored.
  const VtRect2i &frame = title.GetFrame();
  const VtPoint3f centre(static_cast<float>(frame.min.x + frame.max.x) / 2,
                         static_cast<float>(frame.min.y + frame.max.y) / 2, 0);
  VtTransform3 turned = titleTransform;
  // Moving to the centre, turning and moving back keeps the title in its own frame: around the
  // centre (30, 30), corner (10, 20) lands on (50, 40).
  turned.Multiply(VtTransform3().SetTranslation(centre));
  turned.Multiply(VtTransform3().SetRotationZ(180));
  turned.Multiply(VtTransform3().SetTranslation(VtPoint3f(-centre.x, -centre.y, 0)));
  return turned;
}

void VtAxis::DrawTitle(VtRenderDriverBase *driver) {
  // CanDraw must come before ShowsTitle, since it is what ensures there is a painter.
  if (driver == nullptr || !CanDraw() || painter->ShowsTitle() == 0 || !ShowsTitleNow()) return;
  VtChItemTag tag(titleSelection.Get(), VT_TAG_AXIS_TITLE);
  VtItemScope item(*driver, &tag);
  if (driver->PushTransform(TitleFrame(driver), titleCode) != 0) return;
  title.Draw(*driver);
  driver->PopTransform();
}

void VtAxis::AddTitleOutline(VtRenderDriverBase *driver, VtPath2i &path) {
  if (driver == nullptr || !ShowsTitleNow()) return;
  // Uses the same frame as DrawTitle, so the outline follows the title when it is turned.
  const VtTransform3 frame = TitleFrame(driver);
  const VtRect2i &r = title.GetFrame();
  const VtPoint2i corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
  for (const VtPoint2i &c : corners) {
    path.AddPoint(driver->ProjectPoint3(frame.TransformPoint3(VtPoint3fFrom2i(c))));
  }
}

void VtAxis::AddAxisOutline(VtRenderDriverBase *driver, VtPath2i &path) {
  if (driver == nullptr || !CanDraw()) return;
  // An axis drawn at both places adds the points of both to the same path.
  AtBothPositions(driver, [this, &path](VtRenderDriverBase *d) {
    if (d->PushTransform(placeTransform, placeCode) != 0) return;
    painter->GetLinePoints(d, this, path);
    d->PopTransform();
  });
}

void VtAxis::AddPlaneOutline(VtRenderDriverBase *driver, VtPath2i &path) {
  if (driver == nullptr || !CanDraw()) return;
  // Unlike AddAxisOutline, this takes the edge position only and adds nothing for the crossing.
  if (driver->PushTransform(placeTransform, placeCode) != 0) return;
  painter->GetOutline(driver, this, path);
  driver->PopTransform();
}
