// The chart window: the rectangle of a host window a chart lives in. It
// knows its origin and extent in host-window pixels, the view of the
// document it is shown in (the host maps the view to its window) and that
// window's resolution, its selections and its current mouse manager. It is the
// one entry of the host's pointer and key events: points are made
// relative to the origin and host keys become the library's key numbers
// before the manager sees them. Observers hear 1 when it is activated,
// 2 deactivated, 3 resized and 4 moved.
#ifndef VORLA_VT_WINDOW_WINDOW_H
#define VORLA_VT_WINDOW_WINDOW_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"
#include "vt/lib/list.h"
#include "vt/lib/observer.h"

class VtColor;
class VtDisplayDriver;
class VtDrawDriver;
class VtDriver;
class VtTextDriver;
class VtMouseManager;
class VtSelection;
class VtString;
struct SheetView;

// The library's key numbers.
enum VtKey : int {
  VT_KEY_TAB = 9,
  VT_KEY_RETURN = 13,
  VT_KEY_SHIFT = 16,
  VT_KEY_CONTROL = 17,
  VT_KEY_ESCAPE = 27,
  VT_KEY_END = 35,
  VT_KEY_HOME = 36,
  VT_KEY_LEFT = 37,
  VT_KEY_UP = 38,
  VT_KEY_RIGHT = 39,
  VT_KEY_DOWN = 40,
  VT_KEY_LINE_FEED = 224,
  VT_KEY_NONE = 255,
};

// What observers of a window hear.
enum VtWindowChange : int {
  VT_WINDOW_ACTIVATED = 1,
  VT_WINDOW_DEACTIVATED = 2,
  VT_WINDOW_RESIZED = 3,
  VT_WINDOW_MOVED = 4,
};

// The busy pointer shape, and the one every window shows by default.
constexpr int VT_POINTER_BUSY = 13;
constexpr int VT_POINTER_DEFAULT = 1;

class VtWindow : public VtObject, public VtObserverLink {
  VT_CLASS(VtWindow)

 public:
  VtWindow();
  ~VtWindow() override;

  // Only the base part is stored: a window's place and selections are
  // the chart's to keep.
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // The very same window.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // Origin and extent from a window of this class or one derived from
  // it, shown nowhere; VT_INCOMPATIBLE for another class.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // Restores under the busy pointer.
  int Restore(VtArchive &archive) override;
  // A null sender stands for this window's class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  virtual int CompareContents(const VtObject *other) const;
  // The shared select manager.
  virtual VtMouseManager *GetDefaultMouseManager();
  // The selections' handles, while selections are shown.
  virtual void Draw();
  virtual void InvalidateAll();
  // Redraws a window rectangle in the host window.
  virtual void InvalidateRect(const VtRect2i &rect);
  // Derived windows draw the feedback, a second drawing erasing the first.
  virtual void ShowFeedback();
  virtual void HideFeedback();
  // The first selection hit at the point, or null.
  virtual VtSelection *HitTest(VtPoint2i point);
  // A clone of the first selection hit at the point, or null; the caller
  // owns it.
  virtual VtSelection *CopySelectionAt(VtPoint2i point);
  virtual bool CanAddSelection(VtSelection *selection);

  // The attribute commands, each passed to every selection.
  virtual void SetFillColor(const VtColor &color);
  virtual void SetFillBackColor(const VtColor &color);
  virtual void SetFillPattern(int16_t pattern);
  virtual void SetLineStyle(int *style);
  virtual void SetLineValueA(int *value);
  virtual void SetLineValueB(int *value);
  virtual void SetLineColor(const VtColor &color);
  virtual void SetLineBackColor(const VtColor &color);
  virtual void SetLineWidth(int width);
  virtual void SetLineValueC(int16_t value);
  virtual void SetBackdropValue(int16_t selector, int16_t value);
  virtual void SetShadowOffset(int selector, int value);
  virtual void SetShadowColor(const VtColor &color);
  virtual void SetShadowBackColor(const VtColor &color);
  virtual void SetShadowPattern(int16_t pattern);
  virtual void SetShadowValue(int16_t value);
  virtual void SetFontColor(const VtColor &color);
  virtual void SetFontName(const VtString &name);
  virtual void SetFontSize(int *size);
  virtual void SetFontStyle(int *mask, int *bits);

  // Larger y is up, for the resize geometry.
  virtual bool IsYUp() const;
  virtual int ResetExtent();
  // The host's word of shown selections; nonzero: shown.
  virtual int SelectionsVisible() const;
  // Three queries no class of the library answers otherwise than 0.
  virtual int QueryA() const;
  virtual int QueryB() const;
  // The first nonzero status of the selections' first, resp. second,
  // value query; 0 for none.
  virtual int GetValueA(int *out);
  virtual int GetValueB(int *out);
  virtual int QueryC() const;
  // Tab, line feed and return are keys; other characters go to OnChar.
  // The number sent.
  virtual int OnCharacters(int character, int repeat);
  // The number of keys sent, or 255 for a host key without a number.
  virtual int HostKeyDown(int hostKey, int repeat);
  // The key number (255: none sent).
  virtual int HostKeyUp(int hostKey);
  // Host-window points, passed on relative to the origin.
  virtual void MouseOpen(int state, VtPoint2i point);
  virtual void MousePress(int state, VtPoint2i point);
  virtual void MouseRelease(int state, VtPoint2i point);
  virtual void Deactivate();
  virtual void MouseMove(int state, VtPoint2i point);
  virtual int OnChar(int character);
  virtual void UserEventA(int a, int b);
  virtual void UserEventB(int a, int b);
  virtual void UserEventC(int a, int b);
  virtual void Activate();
  // Shift and control go to the manager; other keys are ignored.
  virtual void KeyUp(int key);
  virtual void KeyDown(int key);
  // Every selection's handles hidden, then deactivated and released.
  virtual void ClearSelections();
  // Adds at the end (after clearing the others unless `keepOthers`). 0.
  virtual int AddSelection(VtSelection *selection, bool keepOthers);
  virtual void SetOriginAndExtent(VtPoint2i origin, VtPoint2i extent);
  // Detaches the manager it replaces, attaches the new one: 0; a null
  // manager changes nothing (VT_NOTHING_DONE).
  virtual int SetMouseManager(VtMouseManager *manager);
  virtual int SetOriginTo(VtPoint2i point);
  virtual int SetExtentTo(VtPoint2i point);
  // 0 when unchanged, else -1 after telling the selections and observers.
  virtual int SetExtent(VtPoint2i point);
  virtual int SetOrigin(VtPoint2i point);

  const VtPoint2i &GetOrigin() const { return origin; }
  const VtPoint2i &GetExtent() const { return extent; }
  void GetClientRect(VtRect2i *out) const;
  // Dots per inch of the window showing the host view, as the sheet
  // charts attached it; 96 by 96 without a view or before they did.
  VtPoint2i GetResolution() const;
  SheetView *GetHostView() const { return hostView; }
  // The previous host view, or null when the same one is set again.
  SheetView *SetHostView(SheetView *view);
  // The zoomed resolution of the window the chart is placed or drawn in,
  // given with the view by whoever attaches it there.
  void SetHostResolution(VtPoint2i dotsPerInch) { hostResolution = dotsPerInch; }
  VtMouseManager *GetMouseManager() const { return mouseManager; }
  VtSelection *GetTrackedSelection() const;
  void SetTrackedSelection(VtSelection *selection);
  int GetSelectionCount() const;
  VtSelection *GetSelectionAt(int n) const;
  // Walks the list with its one cursor: a walk must not start another.
  VtSelection *FirstSelection();
  VtSelection *NextSelection();
  // Shapes above 15 show as 2.
  void SetPointerShape(int shape);
  int GetDefaultPointerShape() const { return VT_POINTER_DEFAULT; }
  int SavePointerShape();
  void RestorePointerShape();
  // The pointer in the host window, vertical first; (0, 0) when it
  // cannot be read.
  void GetPointerPosition(int32_t out[2]) const;
  static int TranslateKey(int hostKey);
  // A new driver attached to this window, or null when memory fails; the
  // caller owns it. A chart with two display drivers calls it twice.
  VtDisplayDriver *CreateDisplayDriver();
  VtTextDriver *CreateTextDriver();
  // The driver's last attachment ends: its Detach status.
  int ReleaseDisplayDriver(VtDriver *driver);
  int ReleaseTextDriver(VtDriver *driver);
  // Draws through `driver` into another device: kinds 1 and 3 attach it
  // and clear the window's area to white (the attach status), detach it
  // (VT_NOT_DRAWN); any other kind is VT_NOT_SUPPORTED. The rectangle is not read.
  int AttachDriver(VtDrawDriver *driver, const VtRect2f &rect, int kind);
  int DetachDriver(VtDriver *driver, const VtRect2f &rect, int kind);
  int ShowMessage(const VtString &text, const VtString &title);

 private:
  // Calls `op` with the arguments on every selection, in list order,
  // without the list's cursor.
  template <typename... P, typename... A>
  void ForEachSelection(void (VtSelection::*op)(P...), A &&...args);
  void ShowAllHandles();
  // The first nonzero status of the query over the selections, or 0.
  int FirstValueStatus(int (VtSelection::*query)(int *), int *out);
  void DeliverMouse(void (VtMouseManager::*op)(VtWindow *, int, VtPoint2i), int state,
                    VtPoint2i point);

  VtPoint2i origin;
  VtPoint2i extent;
  VtList selections;
  VtMouseManager *mouseManager;  // not counted
  VtRef<VtSelection> trackedSelection;
  SheetView *hostView;
  VtPoint2i hostResolution;
  VtObjectRef reserved[15];  // for derived windows; released with the window
  int savedPointerKind;
  int feedbackShown;
};

#endif
