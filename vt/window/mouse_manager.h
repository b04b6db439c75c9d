// Mouse managers: what a chart window does with the pointer and key
// events it receives. The select manager hovers, selects and opens; after
// a press on an item the chart hands the gesture to the drag manager
// (moving it) or the resize manager (moving an edge or corner). Both
// start each gesture pending: moves of up to 3 pixels from the press are
// ignored, so that a click never moves anything. Points are relative to
// the window; bit 0 of the state word adds to the selection.
#ifndef VORLA_VT_WINDOW_MOUSE_MANAGER_H
#define VORLA_VT_WINDOW_MOUSE_MANAGER_H

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"

class VtSelection;
class VtWindow;

class VtMouseManager : public VtObject {
  VT_CLASS(VtMouseManager)

 public:
  // The window made this manager its own, resp. replaced it.
  virtual void Attach() {}
  virtual void Detach() {}
  virtual void OnOpen(VtWindow *, int, VtPoint2i) {}
  virtual void OnPress(VtWindow *, int, VtPoint2i) {}
  virtual void OnRelease(VtWindow *, int, VtPoint2i) {}
  virtual void OnUserEventA(VtWindow *, int, int) {}
  virtual void OnUserEventB(VtWindow *, int, int) {}
  virtual void OnUserEventC(VtWindow *, int, int) {}
  virtual void OnMove(VtWindow *, int, VtPoint2i) {}
  virtual void OnKeyUp(VtWindow *, int) {}
  virtual void OnKeyDown(VtWindow *, int) {}
};

class VtSelectManager : public VtMouseManager {
  VT_CLASS(VtSelectManager)

 public:
  // Opens the first selection.
  void OnOpen(VtWindow *window, int state, VtPoint2i point) override;
  // Selects a copy of the selection hit and tracks it.
  void OnPress(VtWindow *window, int state, VtPoint2i point) override;
  // The pointer shape of the selection under the pointer.
  void OnMove(VtWindow *window, int state, VtPoint2i point) override;
  // Shift: the pointer shape follows the modifier.
  void OnKeyUp(VtWindow *window, int key) override;
  void OnKeyDown(VtWindow *window, int key) override;

 private:
  void MoveWithModifier(VtWindow *window, int state);
};

// A manager whose gestures start pending.
class VtGestureManager : public VtMouseManager {
 protected:
  // Still within 3 pixels of the press (pending is cleared otherwise).
  bool StillPending(const VtSelection *selection, VtPoint2i point);
  // Ends the gesture: pending again, nothing tracked.
  void EndGesture(VtWindow *window);

  int pending = -1;
};

class VtDragManager : public VtGestureManager {
  VT_CLASS(VtDragManager)

 public:
  void OnRelease(VtWindow *window, int state, VtPoint2i point) override;
  void OnMove(VtWindow *window, int state, VtPoint2i point) override;

 private:
  // The bounds follow the pointer's last step, within the limits.
  static void ShiftBounds(VtSelection *s);
};

class VtResizeManager : public VtGestureManager {
  VT_CLASS(VtResizeManager)

 public:
  void OnRelease(VtWindow *window, int state, VtPoint2i point) override;
  void OnMove(VtWindow *window, int state, VtPoint2i point) override;
  // The bounds the gesture started with, the hit edge or corner moved by
  // the pointer's whole movement, kept at least 3 pixels across and in
  // the limits (when set).
  static VtRect2i ComputeResizedRect(const VtSelection *selection, VtPoint2i point);
};

// The managers every window switches between, made at start-up.
VtSelectManager *vt_select_manager();
VtDragManager *vt_drag_manager();
VtResizeManager *vt_resize_manager();

#endif
