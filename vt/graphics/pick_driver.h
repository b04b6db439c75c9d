// Hit testing by drawing: the pick driver paints nothing. Every primitive
// drawn while a pick target is named is tested against a small device
// rectangle around the mouse point, and the target owning the best match
// is told when the pick ends. An area containing the point is an exact
// hit and replaces any earlier hit; a line within half the rectangle's
// width is a near hit, and among near hits the nearest wins (the later
// one at equal distance). A clip rectangle that misses the pick
// rectangle turns testing off until it is popped. A line drawn with
// precedence set is kept against later lines at the same distance.
#ifndef VORLA_VT_GRAPHICS_PICK_DRIVER_H
#define VORLA_VT_GRAPHICS_PICK_DRIVER_H

#include "vt/graphics/draw_driver.h"

class VtDisplayDriver;

// The best candidate of a pick so far.
struct VtPickHit {
  VtPickTarget *target = nullptr;
  intptr_t part = 0;
  int32_t exact = 0;       // -1 inside an area, 0 near a line
  int32_t precedence = 0;  // -1: a later line must be nearer to win
  float distance = 65536.0f;
};

class VtPickDriver : public VtDrawDriver {
 public:
  // Measures with `text`; asks `display` (not owned) for the resolution.
  VtPickDriver(VtBaseTextDriver *text, VtDisplayDriver *display);
  ~VtPickDriver() override;

  VtPoint2i GetResolution() override;
  int IsDisplay() override;
  void PopClip() override;
  // The marker's square as an area.
  int DrawMarker(VtPoint2i point, const VtMarker &marker) override;
  // The full ellipse as a pie wedge.
  int DrawEllipse(const VtSegment2f &centreAndRadii, const VtBrush &brush,
                  const VtPen &pen) override;
  // The rectangle as an area.
  int DrawPicture(intptr_t picture, int mode, const VtRect2i &rect) override;
  VtRect2i GetPickRect() override { return VtRect2iFromFloat(pickRect); }
  VtPoint2i GetPickPoint() override { return VtPoint2iFromFloat(pickPoint); }
  void ClearPickTarget() override;
  void SetPickTarget(VtPickTarget *target) override;
  void SetPickTargetPart(VtPickTarget *target, intptr_t key) override;
  void SetPickTargetKey(VtPickTarget *target, intptr_t key) override;
  VtPickTarget *GetPickTarget() override { return pickTarget; }
  intptr_t GetPickKey() override { return pickKey; }
  int GetPickMode() override { return pickMode; }
  void SetPickPrecedence(int value) override { pickPrecedence = value; }
  int GetPickPrecedence() override { return pickPrecedence; }

  // 0, or 1100 with the stack unchanged.
  int PushClipRectF(const VtRect2f &rect) override;
  // A brush makes it an area; a pen alone its four edges.
  int DrawRectF(const VtRect2f &rect, const VtBrush &brush, const VtPen &pen) override;
  // As its polygon in 10-degree steps; kind 1 without its chord.
  int DrawArc(const VtArc2f &arc, int kind, const VtBrush &brush, const VtPen &pen) override;
  // Closed and filled: an area, tested even-odd over the sub-paths;
  // otherwise its segments, when it has a pen.
  int DrawPath(VtPath2i &path, const VtBrush &brush, const VtPen &pen, int closed) override;
  // The text's box as an area, anchored as `align` says.
  int DrawTextF(const char *text, VtPoint2f point, int align, int flags) override;
  // Never a candidate.
  int DrawTextInBox(const char *text, int unused, VtPath2i &box) override;

  // Starts a pick of `rect` (device units) in `mode`: no hit, no clip.
  void BeginPick(int mode, const VtRect2f &rect);
  // Tells the best target it was picked and forgets it; mode, target and
  // key return to 0. 1 when there was a hit, else 0.
  int EndPick();

  const VtPickHit &GetHit() const { return hit; }

 private:
  // A target is named and the pick rectangle meets the clip.
  bool IsTesting() const;
  // Replaces the hit by the candidate when it wins.
  void Offer(int exact, float distance);
  void ReleaseHit();
  void ClearClipStack();
  // The nearest distance from the pick point to the path's segments.
  float NearestSegment(const VtPath2i &path, int closed, float limit) const;

  VtDisplayDriver *displayDriver;
  VtPickTarget *pickTarget = nullptr;
  intptr_t pickKey = 0;
  int32_t pickMode = 0;
  int32_t pickPrecedence = 0;
  VtPickHit hit;
  VtRect2f pickRect;
  VtPoint2f pickPoint;
  uint32_t clipCount = 0;
  VtRect2f *clipStack = nullptr;
};

#endif
