/*
 * Receives the host's pointer, key and activation events for one chart window and turns them into
 * calls on the mouse manager, the selection list and the observers. Pointer points lose the origin
 * on the way in, and rectangles gain it on the way out to the host. Attribute commands fan out
 * over the selection list through one shared template. Origin and extent change through setters
 * that compare first, store the new value and then notify. Handles are drawn or hidden only while
 * the host says selections are shown, and redrawing needs a host view to be set.
 */
#include "vt/window/window.h"

#include "sheet/sheet_view.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/window/mouse_manager.h"
#include "vt/window/selection.h"

VT_CONCRETE(VtWindow)

namespace {

constexpr int kLastPointerShape = 15;
constexpr int kCrosshairShape = 2;
// The message box's OK and cancel buttons.
constexpr int kMessageButtons = 2;
// Stands in for both axes when no usable host resolution is known.
constexpr int kDefaultResolution = 96;

}  // namespace

VtWindow::VtWindow()
    : mouseManager(nullptr), hostView(nullptr), savedPointerKind(0), feedbackShown(0) {}

VtWindow::~VtWindow() = default;

int VtWindow::ReadContents(VtArchive &archive, int) { return VtObject::Read(archive); }

int VtWindow::WriteContents(VtArchive &archive) { return VtObject::Write(archive); }

bool VtWindow::IsEqual(const VtObject *other) const { return other == this; }

int VtWindow::Compare(const VtObject *other) const {
  // Class order decides first, so CompareContents runs only when the classes rank equal. As it
  // returns 0 here, two distinct plain windows compare as 0 although IsEqual tells them apart. The
  // other object is dereferenced and must not be null.
  const int order = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  return order != 0 ? order : CompareContents(other);
}

int VtWindow::CopyFrom(const VtObject *source) {
  // The test uses the class of the receiving window, so a derived window refuses a plain base
  // window as its source.
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtWindow *>(source);
  // The fields are assigned directly, not through SetOrigin and SetExtent, so neither selections
  // nor observers hear of the change. The target keeps its own selections and mouse manager.
  origin = other->origin;
  extent = other->extent;
  hostView = nullptr;
  return VT_OK;
}

int VtWindow::Restore(VtArchive &archive) {
  // The shape must be saved before the busy one is set, or the busy pointer would be what comes
  // back. The status is held in a local so that the pointer is restored after a failed read too.
  SavePointerShape();
  SetPointerShape(VT_POINTER_BUSY);
  const int status = VtObject::Restore(archive);
  RestorePointerShape();
  return status;
}

void VtWindow::Notify(int what, intptr_t data, const VtClassInfo *sender) {
  VtObserverLink::Notify(what, data, sender != nullptr ? sender : GetClassInfo());
}

int VtWindow::CompareContents(const VtObject *) const { return 0; }

VtMouseManager *VtWindow::GetDefaultMouseManager() { return vt_select_manager(); }

void VtWindow::Draw() {
  if (SelectionsVisible()) ShowAllHandles();
}

void VtWindow::InvalidateAll() { InvalidateRect(VtRect2i(VtPoint2i::Zero, extent)); }

void VtWindow::InvalidateRect(const VtRect2i &rect) {
  // The view supplies the document to invalidate, so without one there is nothing to redraw.
  if (hostView == nullptr) return;
  const VtPoint2i a = rect.min + origin, b = rect.max + origin;
  // The host takes the vertical coordinate first. With origin (10, 20), a rectangle from (0, 0) to
  // (100, 50) becomes {20, 10, 70, 110}.
  const int32_t host[4] = {a.y, a.x, b.y, b.x};
  vt_host_hooks.host_invalidate_chart(hostView->document, host);
}

// Only the flag is set here; HideFeedback relies on it to know that a drawing is there to erase.
void VtWindow::ShowFeedback() { feedbackShown = -1; }

void VtWindow::HideFeedback() {
  if (feedbackShown == 0) return;
  // The second drawing erases the first. ShowFeedback sets the flag again, so it can be cleared
  // only after this call.
  ShowFeedback();
  feedbackShown = 0;
}

// Where selections overlap, the one added earliest wins, because AddSelection appends at the tail
// and this walk starts at the head.
VtSelection *VtWindow::HitTest(VtPoint2i point) {
  VtPosition at = nullptr;
  for (VtObject *o = selections.GetFirst(&at); o != nullptr; o = selections.GetNext(&at)) {
    auto *s = static_cast<VtSelection *>(o);
    if (s->HitTest(point)) return s;
  }
  return nullptr;
}

VtSelection *VtWindow::CopySelectionAt(VtPoint2i point) {
  VtSelection *hit = HitTest(point);
  return hit != nullptr ? static_cast<VtSelection *>(hit->Clone()) : nullptr;
}

bool VtWindow::CanAddSelection(VtSelection *) { return true; }

// The arguments are handed on as plain lvalues and not forwarded, because the same ones serve the
// whole list: moving from them would leave the second selection with emptied values.
template <typename... P, typename... A>
void VtWindow::ForEachSelection(void (VtSelection::*op)(P...), A &&...args) {
  VtPosition at = nullptr;
  for (VtObject *o = selections.GetFirst(&at); o != nullptr; o = selections.GetNext(&at)) {
    (static_cast<VtSelection *>(o)->*op)(args...);
  }
}

void VtWindow::SetFillColor(const VtColor &c) { ForEachSelection(&VtSelection::SetFillColor, c); }
void VtWindow::SetFillBackColor(const VtColor &c) {
  ForEachSelection(&VtSelection::SetFillBackColor, c);
}
void VtWindow::SetFillPattern(int16_t p) { ForEachSelection(&VtSelection::SetFillPattern, p); }
// All selections receive the same pointer, so a value changed through it by one is what the next
// one reads. The other commands taking pointers work alike.
void VtWindow::SetLineStyle(int *v) { ForEachSelection(&VtSelection::SetLineStyle, v); }
void VtWindow::SetLineValueA(int *v) { ForEachSelection(&VtSelection::SetLineValueA, v); }
void VtWindow::SetLineValueB(int *v) { ForEachSelection(&VtSelection::SetLineValueB, v); }
void VtWindow::SetLineColor(const VtColor &c) { ForEachSelection(&VtSelection::SetLineColor, c); }
void VtWindow::SetLineBackColor(const VtColor &c) {
  ForEachSelection(&VtSelection::SetLineBackColor, c);
}
void VtWindow::SetLineWidth(int w) { ForEachSelection(&VtSelection::SetLineWidth, w); }
void VtWindow::SetLineValueC(int16_t v) { ForEachSelection(&VtSelection::SetLineValueC, v); }
void VtWindow::SetBackdropValue(int16_t selector, int16_t v) {
  ForEachSelection(&VtSelection::SetBackdropValue, selector, v);
}
void VtWindow::SetShadowOffset(int selector, int v) {
  ForEachSelection(&VtSelection::SetShadowOffset, selector, v);
}
void VtWindow::SetShadowColor(const VtColor &c) {
  ForEachSelection(&VtSelection::SetShadowColor, c);
}
void VtWindow::SetShadowBackColor(const VtColor &c) {
  ForEachSelection(&VtSelection::SetShadowBackColor, c);
}
void VtWindow::SetShadowPattern(int16_t p) { ForEachSelection(&VtSelection::SetShadowPattern, p); }
void VtWindow::SetShadowValue(int16_t v) { ForEachSelection(&VtSelection::SetShadowValue, v); }
void VtWindow::SetFontColor(const VtColor &c) { ForEachSelection(&VtSelection::SetFontColor, c); }
void VtWindow::SetFontName(const VtString &n) { ForEachSelection(&VtSelection::SetFontName, n); }
void VtWindow::SetFontSize(int *s) { ForEachSelection(&VtSelection::SetFontSize, s); }
void VtWindow::SetFontStyle(int *mask, int *bits) {
  ForEachSelection(&VtSelection::SetFontStyle, mask, bits);
}

bool VtWindow::IsYUp() const { return true; }

// Goes through SetExtent, so selections and observers are told unless the extent was already zero.
int VtWindow::ResetExtent() { return SetExtentTo(VtPoint2i::Zero); }

// Asked of the host on every call and not cached, so the answer may differ from one call to the
// next.
int VtWindow::SelectionsVisible() const { return vt_host_hooks.selection_display_word(); }

int VtWindow::QueryA() const { return 0; }
int VtWindow::QueryB() const { return 0; }
int VtWindow::QueryC() const { return 0; }

// The queries share one `out`, so a later selection can overwrite what an earlier one wrote. The
// walk stops at the first nonzero status; an empty list gives VT_OK and leaves `out` untouched.
int VtWindow::FirstValueStatus(int (VtSelection::*query)(int *), int *out) {
  VtPosition at = nullptr;
  for (VtObject *o = selections.GetFirst(&at); o != nullptr; o = selections.GetNext(&at)) {
    const int status = (static_cast<VtSelection *>(o)->*query)(out);
    if (status != VT_OK) return status;
  }
  return VT_OK;
}

int VtWindow::GetValueA(int *out) { return FirstValueStatus(&VtSelection::GetValueA, out); }
int VtWindow::GetValueB(int *out) { return FirstValueStatus(&VtSelection::GetValueB, out); }

int VtWindow::OnCharacters(int character, int repeat) {
  int key = VT_KEY_NONE;
  if (character == VT_KEY_TAB || character == VT_KEY_RETURN) key = character;
  // A line feed is 10 as a character but 224 as a key, whereas tab and return keep their character
  // numbers 9 and 13.
  if (character == '\n') key = VT_KEY_LINE_FEED;
  int sent = 0;
  // A repeat of zero or less sends nothing and returns 0.
  for (; sent < repeat; sent++) {
    if (key != VT_KEY_NONE) {
      KeyDown(key);
    } else {
      // Only the low byte goes on: 0x141 arrives as 0x41.
      OnChar(character & 0xFF);
    }
  }
  return sent;
}

int VtWindow::HostKeyDown(int hostKey, int repeat) {
  // The translation happens once, before the repeats, so an unknown host key sends nothing at all.
  const int key = TranslateKey(hostKey);
  if (key == VT_KEY_NONE) return VT_KEY_NONE;
  int sent = 0;
  for (; sent < repeat; sent++) KeyDown(key);
  return sent;
}

int VtWindow::HostKeyUp(int hostKey) {
  const int key = TranslateKey(hostKey);
  if (key != VT_KEY_NONE) KeyUp(key);
  return key;
}

// The one place where pointer events lose the origin. With origin (10, 20), the host point (15,
// 50) reaches the manager as (5, 30).
void VtWindow::DeliverMouse(void (VtMouseManager::*op)(VtWindow *, int, VtPoint2i), int state,
                            VtPoint2i point) {
  // The chart sets its manager when it is made: a window without one
  // has nothing to give the event to.
  if (mouseManager == nullptr) return;
  (mouseManager->*op)(this, state, point - origin);
}

void VtWindow::MouseOpen(int state, VtPoint2i point) {
  DeliverMouse(&VtMouseManager::OnOpen, state, point);
}
void VtWindow::MousePress(int state, VtPoint2i point) {
  DeliverMouse(&VtMouseManager::OnPress, state, point);
}
void VtWindow::MouseRelease(int state, VtPoint2i point) {
  DeliverMouse(&VtMouseManager::OnRelease, state, point);
}
void VtWindow::MouseMove(int state, VtPoint2i point) {
  DeliverMouse(&VtMouseManager::OnMove, state, point);
}

void VtWindow::Deactivate() {
  // The selections stay in the list with their handles hidden, which lets Activate show them
  // again.
  if (SelectionsVisible()) ForEachSelection(&VtSelection::HideHandles);
  HideFeedback();
  Notify(VT_WINDOW_DEACTIVATED, 0, nullptr);
}

int VtWindow::OnChar(int character) { return character; }

// The two numbers pass through untranslated, and the event is dropped when no manager is set. The
// other two user events do the same.
void VtWindow::UserEventA(int a, int b) {
  if (mouseManager != nullptr) mouseManager->OnUserEventA(this, a, b);
}
void VtWindow::UserEventB(int a, int b) {
  if (mouseManager != nullptr) mouseManager->OnUserEventB(this, a, b);
}
void VtWindow::UserEventC(int a, int b) {
  if (mouseManager != nullptr) mouseManager->OnUserEventC(this, a, b);
}

void VtWindow::Activate() {
  if (SelectionsVisible()) ShowAllHandles();
  Notify(VT_WINDOW_ACTIVATED, 0, nullptr);
}

void VtWindow::KeyUp(int key) {
  if ((key == VT_KEY_SHIFT || key == VT_KEY_CONTROL) && mouseManager != nullptr)
    mouseManager->OnKeyUp(this, key);
}

void VtWindow::KeyDown(int key) {
  // Tab, return, line feed and the arrow keys stop here, so a derived window that wants them must
  // override this method.
  if ((key == VT_KEY_SHIFT || key == VT_KEY_CONTROL) && mouseManager != nullptr)
    mouseManager->OnKeyDown(this, key);
}

void VtWindow::ClearSelections() {
  // Read once before the walk, so that all selections are treated alike even if the host's answer
  // changes meanwhile.
  const bool shown = SelectionsVisible() != 0;
  VtPosition at = nullptr;
  for (VtObject *o = selections.GetFirst(&at); o != nullptr; o = selections.GetNext(&at)) {
    auto *s = static_cast<VtSelection *>(o);
    if (shown) s->HideHandles();
    s->Deactivate();
  }
  // The list is emptied only after the walk, which still needs its entries. The tracked selection
  // is a separate reference and is not reset here.
  selections.RemoveAll();
}

int VtWindow::AddSelection(VtSelection *selection, bool keepOthers) {
  // Clearing comes before the checks, so a null or refused selection still empties the list when
  // `keepOthers` is false, and the result is VT_OK.
  if (!keepOthers) ClearSelections();
  if (selection == nullptr || !CanAddSelection(selection)) return VT_OK;
  VtPosition at = nullptr;
  const int status = selections.AddTail(selection, &at);
  // Leaving here keeps handles from being shown for a selection that did not get into the list.
  if (status != VT_OK) return status;
  if (SelectionsVisible()) selection->ShowHandles();
  return VT_OK;
}

void VtWindow::SetOriginAndExtent(VtPoint2i newOrigin, VtPoint2i newExtent) {
  // Observers can hear two notices, moved and then resized; by the second, both values are the new
  // ones. An unchanged half sends none.
  SetOrigin(newOrigin);
  SetExtent(newExtent);
}

int VtWindow::SetMouseManager(VtMouseManager *manager) {
  if (manager == nullptr) return VT_NOTHING_DONE;
  // Setting the current manager again skips the detach, but Attach is still called on it below.
  if (mouseManager != nullptr && mouseManager != manager) mouseManager->Detach();
  mouseManager = manager;
  manager->Attach();
  return VT_OK;
}

int VtWindow::SetOriginTo(VtPoint2i point) { return SetOrigin(point); }

int VtWindow::SetExtentTo(VtPoint2i point) { return SetExtent(point); }

int VtWindow::SetExtent(VtPoint2i point) {
  if (point == extent) return 0;
  // Stored before anyone is told, so that selections and observers asking for the extent get the
  // new one. The selections are told first, so observers find them already notified.
  extent = point;
  ForEachSelection(&VtSelection::WindowResized);
  Notify(VT_WINDOW_RESIZED, 0, nullptr);
  return -1;
}

int VtWindow::SetOrigin(VtPoint2i point) {
  if (point == origin) return 0;
  origin = point;
  Notify(VT_WINDOW_MOVED, 0, nullptr);
  // Here -1 means changed, not failed. Unlike a resize, a move is reported to observers alone and
  // not to the selections.
  return -1;
}

// The rectangle is relative to the window, so it starts at zero and not at the origin.
void VtWindow::GetClientRect(VtRect2i *out) const { *out = VtRect2i(VtPoint2i::Zero, extent); }

VtPoint2i VtWindow::GetResolution() const {
  // One bad axis discards both: a stored (120, 0) gives (96, 96), not (120, 96).
  if (hostView == nullptr || hostResolution.x <= 0 || hostResolution.y <= 0)
    return VtPoint2i(kDefaultResolution, kDefaultResolution);
  return hostResolution;
}

SheetView *VtWindow::SetHostView(SheetView *view) {
  // Null is also the result when no view was set before, so it does not by itself mean that
  // nothing changed. The resolution is not touched and has to be set separately.
  if (view == hostView) return nullptr;
  SheetView *previous = hostView;
  hostView = view;
  return previous;
}

VtSelection *VtWindow::GetTrackedSelection() const { return trackedSelection.Get(); }

void VtWindow::SetTrackedSelection(VtSelection *selection) { trackedSelection.Assign(selection); }

int VtWindow::GetSelectionCount() const { return selections.GetCount(); }

VtSelection *VtWindow::GetSelectionAt(int n) const {
  return static_cast<VtSelection *>(selections.GetAtIndex(n));
}

// The position is kept in the list between calls. HitTest and the attribute commands use a local
// position instead, so they do not disturb this walk.
VtSelection *VtWindow::FirstSelection() {
  return static_cast<VtSelection *>(selections.FirstItem());
}

VtSelection *VtWindow::NextSelection() { return static_cast<VtSelection *>(selections.NextItem()); }

void VtWindow::SetPointerShape(int shape) {
  // Shape 15 passes as it is, while 16 becomes 2.
  vt_host_hooks.chart_glue_set_pointer(shape > kLastPointerShape ? kCrosshairShape : shape);
}

int VtWindow::SavePointerShape() {
  // There is a single slot, so a second save before the restore overwrites the first. It holds the
  // host's cursor kind, not a library shape, which is why the restore does not go through
  // SetPointerShape.
  savedPointerKind = vt_host_hooks.current_cursor_kind();
  return savedPointerKind;
}

void VtWindow::RestorePointerShape() { vt_host_hooks.set_cursor_kind(savedPointerKind); }

void VtWindow::GetPointerPosition(int32_t out[2]) const {
  // The view is tested first, so the hook is not called with a null one. Both coordinates are
  // zeroed on failure, whatever the hook may have written.
  if (hostView == nullptr || !vt_host_hooks.pointer_position(hostView, out)) out[0] = out[1] = 0;
}

// Host numbers and library numbers overlap but differ in meaning: host key 17 becomes VT_KEY_SHIFT
// (16), although 17 is also the value of VT_KEY_CONTROL. No host key yields control here.
// Translate exactly once, since a translated number fed in again would give another key.
int VtWindow::TranslateKey(int hostKey) {
  switch (hostKey) {
    case 1:
      return VT_KEY_UP;
    case 2:
      return VT_KEY_LEFT;
    case 3:
      return VT_KEY_DOWN;
    case 4:
      return VT_KEY_RIGHT;
    case 9:
      return VT_KEY_HOME;
    case 10:
      return VT_KEY_END;
    case 17:
    case 18:
      return VT_KEY_SHIFT;
    default:
      return VT_KEY_NONE;
  }
}

int VtWindow::ShowMessage(const VtString &text, const VtString &title) {
  // Null text is replaced by an empty string before the hook sees it. The result is VT_OK whatever
  // the user answers.
  const char *shown = text.GetText(), *heading = title.GetText();
  vt_host_hooks.message_box(shown != nullptr ? shown : "", heading != nullptr ? heading : "",
                            kMessageButtons);
  return VT_OK;
}

// Does not ask whether selections are shown; Draw and Activate test that before calling.
void VtWindow::ShowAllHandles() { ForEachSelection(&VtSelection::ShowHandles); }
