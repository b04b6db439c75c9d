// One selected item of a chart window. It remembers where a pointer
// gesture started, where the pointer is, the item's bounds before, during
// and after the gesture, and which part of the item the last hit test
// found. The chart derives one selection class per kind of item; this
// base keeps track of shown handles and feedback so that each is erased
// exactly once (drawing the same thing twice erases it).
#ifndef VORLA_VT_WINDOW_SELECTION_H
#define VORLA_VT_WINDOW_SELECTION_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"

class VtBackdrop;
class VtBrush;
class VtColor;
class VtPen;
class VtString;
class VtWindow;

// Hit parts: 0 the body of the item, 1 to 8 its edges and corners (they
// resize it), 9 a handle of an item that can only be moved (it moves).
enum VtHitPart : int {
  VT_HIT_BODY = 0,
  VT_HIT_BOTTOM = 1,
  VT_HIT_TOP = 2,
  VT_HIT_RIGHT = 3,
  VT_HIT_LEFT = 4,
  VT_HIT_TOP_RIGHT = 5,
  VT_HIT_TOP_LEFT = 6,
  VT_HIT_BOTTOM_RIGHT = 7,
  VT_HIT_BOTTOM_LEFT = 8,
  VT_HIT_MOVE_HANDLE = 9,
};
inline bool vt_hit_part_resizes(int part) {
  return part >= VT_HIT_BOTTOM && part <= VT_HIT_BOTTOM_LEFT;
}

// Bits of the press state word the glue builds.
enum : int { VT_PRESS_EXTEND = 1, VT_PRESS_ALTERNATE = 4 };

class VtSelection : public VtObject {
  VT_CLASS(VtSelection)

 public:
  VtSelection();

  virtual int DoOpen();
  virtual int CompareItem(const VtSelection *other) const;
  virtual int ItemCommand();
  // Shortens the offset so that the bounds stay in the limits (none set:
  // left alone).
  virtual void ClampDelta(VtPoint2i *offset);
  virtual void Unselect();
  virtual void Deactivate();
  // Derived classes draw the handles with GetHandleBrush and GetHandlePen.
  virtual void ShowHandles();
  // Draws the handles again in the host window, which must be drawable.
  virtual void HideHandles();
  virtual void HideDragFeedback();
  virtual void HideResizeFeedback();
  virtual int GetPointerShape() const;
  virtual VtPoint2i GetCurrentPoint() const;
  virtual VtRect2i GetBounds() const;
  virtual VtWindow *GetWindow() const;
  virtual int Open();
  virtual int SetSelected(bool keepOthers);
  // Three value queries the base answers with 0 and VT_NOT_SUPPORTED.
  virtual int GetValueA(int *out);
  virtual int GetValueB(int *out);
  virtual int GetValueC(int *out);
  virtual void Refresh();
  virtual void WindowResized();
  virtual int GetHitPart() const;
  // Derived classes draw; a second drawing erases the first.
  virtual void DrawDragFeedback(const VtRect2i &rect, VtPoint2i offset);
  virtual void DrawResizeFeedback(const VtRect2i &rect, VtPoint2i point);
  virtual bool HitTest(VtPoint2i point);
  virtual int QueryState() const;
  // Into the window's selection list; VT_MISSING_PART without a window.
  virtual int Select(bool keepOthers);
  // A move gesture ended.
  virtual void Moved();
  virtual void SetHitPart(int part);
  // A resize gesture ended with these bounds (truncated); `changed` is
  // -1 when they differ from those it started with. 0.
  virtual int SetBounds(const VtRect2f &rect, int changed);
  virtual void SetWindow(VtWindow *window);

  // The attribute commands of the window (VtWindow); the chart's
  // selections apply them to their items.
  virtual void SetFillColor(const VtColor &) {}
  virtual void SetFillBackColor(const VtColor &) {}
  virtual void SetFillPattern(int16_t) {}
  virtual void SetLineStyle(int *) {}
  virtual void SetLineValueA(int *) {}
  virtual void SetLineValueB(int *) {}
  virtual void SetLineColor(const VtColor &) {}
  virtual void SetLineBackColor(const VtColor &) {}
  virtual void SetLineWidth(int) {}
  virtual void SetLineValueC(int16_t) {}
  virtual void SetBackdropValue(int16_t, int16_t) {}
  virtual void SetShadowOffset(int, int) {}
  virtual void SetShadowColor(const VtColor &) {}
  virtual void SetShadowBackColor(const VtColor &) {}
  virtual void SetShadowPattern(int16_t) {}
  virtual void SetShadowValue(int16_t) {}
  virtual void SetFontColor(const VtColor &) {}
  virtual void SetFontName(const VtString &) {}
  virtual void SetFontSize(int *) {}
  virtual void SetFontStyle(int *, int *) {}

  virtual int GetItemBackdrop(VtBackdrop *out);
  virtual void SetItemBackdrop(const VtBackdrop &backdrop);

  // Every field from active to currentPoint and the three bounds, not
  // the limits. 0.
  int CopyState(const VtSelection &other);
  // Solid black, shared by every selection's handles; the pen draws in
  // line style 3.
  static const VtBrush &GetHandleBrush();
  static const VtPen &GetHandlePen();

 protected:
  friend class VtSelectManager;
  friend class VtChSelectManager;
  friend class VtGestureManager;
  friend class VtDragManager;
  friend class VtResizeManager;

  // The pointer moves on to the point.
  void TrackTo(VtPoint2i point) {
    previousPoint = currentPoint;
    currentPoint = point;
  }

  int active;
  VtWindow *window;  // not counted
  int hitPart;
  int spare;
  int handlesShown;
  int feedbackShown;
  int selected;
  VtPoint2i pressPoint;
  int state;
  VtPoint2i previousPoint;
  VtPoint2i currentPoint;
  VtRect2i startBounds;
  VtRect2i lastBounds;
  VtRect2i bounds;
  VtRect2i limits;  // a minimum y of -1: no limits
};

#endif
