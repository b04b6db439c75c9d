// The chart window with its managers, scripted: presses, moves and
// releases as the glue passes them, keys, the pointer shapes it asks the
// host for, its notifications and its stored form.
#include "vt/window/window.h"

#include <gtest/gtest.h>

#include <vector>

#include "sheet/sheet_view.h"
#include "vt/base/host_hooks.h"
#include "vt/graphics/brush.h"
#include "vt/graphics/pen.h"
#include "vt/tests/vt_fixture.h"
#include "vt/window/mouse_manager.h"
#include "vt/window/selection.h"

namespace vt_test {
namespace {

// A chart item: hit inside its bounds, on the hit part it was given;
// after a press it hands the gesture to the drag or resize manager with
// the window's client rectangle as its limits, as the chart's do.
class ItemSelection : public VtSelection {
 public:
  // Makes the blank item that NewInstance hands out; it has no window yet, and SetSelected uses
  // `window` without a check, so it needs one before it is selected.
  ItemSelection() = default;
  ItemSelection(VtWindow *owner, VtRect2i itemBounds, int part) {
    SetWindow(owner);
    bounds = itemBounds;
    hitPart = part;
  }
  VtObject *NewInstance() const override { return vt_new<ItemSelection>(); }
  // The cast is unchecked, so `source` must be an ItemSelection. The limits and the move count
  // travel with the copy; the other counters and the recorded offsets are not copied here.
  int CopyFrom(const VtObject *source) override {
    const auto *other = static_cast<const ItemSelection *>(source);
    limits = other->limits;
    moves = other->moves;
    return CopyState(*other);
  }
  bool HitTest(VtPoint2i point) override { return bounds.Contains(point); }
  // Runs within MousePress, so the manager set here receives the moves that follow: VT_HIT_RIGHT
  // leads to the resize manager, VT_HIT_BODY to the drag manager. The base's status is returned,
  // but the hand-over happens whatever it is.
  int SetSelected(bool keepOthers) override {
    const int status = VtSelection::SetSelected(keepOthers);
    window->GetClientRect(&limits);
    if (vt_hit_part_resizes(hitPart)) {
      window->SetMouseManager(vt_resize_manager());
    } else {
      window->SetMouseManager(vt_drag_manager());
    }
    return status;
  }
  void Moved() override { moves++; }
  // Returns the count before this call, so the first open answers 0.
  int DoOpen() override { return opens++; }
  // Counts before forwarding, which lets a test tell "never called" from "called with the same
  // bounds".
  int SetBounds(const VtRect2f &rect, int changed) override {
    boundsSet++;
    return VtSelection::SetBounds(rect, changed);
  }
  void SetShadowOffset(int selector, int value) override { offsets.push_back({selector, value}); }
  void WindowResized() override { resizes++; }

  // Public views of state inherited from VtSelection, for the tests to read; they change nothing,
  // except that Clamp adjusts the delta passed to it.
  VtRect2i Bounds() const { return bounds; }
  bool Handles() const { return handlesShown != 0; }
  bool Feedback() const { return feedbackShown != 0; }
  bool Selected() const { return selected != 0; }
  void Clamp(VtPoint2i *d) { ClampDelta(d); }

  int GetState() const { return state; }

  int moves = 0;
  int resizes = 0;
  int opens = 0;
  int boundsSet = 0;
  std::vector<std::vector<int>> offsets;
};

// Records what the window gives its manager.
class RecordingManager : public VtMouseManager {
 public:
  // Makes no instance: the tests create this manager as a local and pass its address to the
  // window.
  VtObject *NewInstance() const override { return nullptr; }
  void OnPress(VtWindow *, int state, VtPoint2i point) override {
    presses.push_back(point);
    lastState = state;
  }
  void OnKeyDown(VtWindow *, int key) override { keysDown.push_back(key); }
  void Attach() override { attached++; }
  void Detach() override { detached++; }

  std::vector<VtPoint2i> presses;
  std::vector<int> keysDown;
  // -1 until the first press, so a state of 0 can be told from no press at all.
  int lastState = -1;
  int attached = 0;
  int detached = 0;
};

// A window that records what OnCharacters passes on, with plain characters and keys in separate
// lists. OnChar returns the character, so a test can see that OnCharacters answers with its count
// and not with that result.
class CharWindow : public VtWindow {
 public:
  int OnChar(int character) override {
    chars.push_back(character);
    return character;
  }
  void KeyDown(int key) override { keys.push_back(key); }
  std::vector<int> chars;
  std::vector<int> keys;
};

// Counts what a window tells its observers.
class Listener : public VtObserverLink {
 public:
  // Keeps every notice in order of arrival, but only the latest sender.
  void Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t) override {
    heard.push_back(what);
    from = sender;
  }
  std::vector<int> heard;
  const VtClassInfo *from = nullptr;
};

// At namespace scope because the host hook is a plain function and cannot reach the fixture;
// WindowTest::SetUp empties it so that shapes from an earlier test do not count.
std::vector<int> shapes_shown;
void record_shape(int shape) { shapes_shown.push_back(shape); }
int16_t shown_word() { return 1; }
// The pointer at v 15, h 110 of the window showing the host view.
bool pointer_at(const SheetView *, int32_t pos[2]) {
  // The order is v, then h, the reverse of VtPoint2i's x, y.
  pos[0] = 15;
  pos[1] = 110;
  return true;
}

// A 200 by 100 window with the select manager in place, which is the state a gesture starts from.
// The host hooks are global, so they are saved before record_shape goes in and put back
// afterwards; tests may replace further hooks without restoring them.
class WindowTest : public VtTest {
 protected:
  void SetUp() override {
    VtTest::SetUp();
    saved_hooks_ = vt_host_hooks;
    vt_host_hooks.chart_glue_set_pointer = record_shape;
    shapes_shown.clear();
    window_.SetExtent(VtPoint2i(200, 100));
    window_.SetMouseManager(vt_select_manager());
  }
  void TearDown() override {
    // The items are let go while the test's hooks are still installed; then the hooks and rec_io
    // are restored in the reverse order of SetUp.
    window_.ClearSelections();
    window_.SetTrackedSelection(nullptr);
    vt_host_hooks = saved_hooks_;
    VtTest::TearDown();
  }

  // An item of the window, listed as its selections are.
  ItemSelection *AddItem(VtRect2i itemBounds, int part) {
    // The new item starts with one reference and the list takes another. After the release below,
    // the returned pointer is good only while the item stays listed, unless the test adds a
    // reference. Passing true keeps the items already there.
    auto *item = vt_new<ItemSelection>(&window_, itemBounds, part);
    window_.AddSelection(item, true);
    item->Release();  // the list's reference is the one left
    return item;
  }
  // Null when nothing is tracked; the cast holds because the tests list only ItemSelections.
  ItemSelection *Tracked() { return static_cast<ItemSelection *>(window_.GetTrackedSelection()); }

  VtWindow window_;

 private:
  VtHostHooks saved_hooks_{};
};

// The distance is judged on each axis: (13, 7) is 3 off in both and still ignored, (14, 10) is 4
// off in x and starts the drag. The item then moves by the whole offset from the press, 4 and not
// 1, and the release applies its own point, (20, 12) less (10, 10), giving a shift of (10, 2).
TEST_F(WindowTest, MovesWithinThreePixelsOfThePressAreIgnoredThenTheDragFollows) {
  AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_BODY);
  window_.MousePress(0, VtPoint2i(10, 10));
  ItemSelection *s = Tracked();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(window_.GetMouseManager(), vt_drag_manager());
  window_.MouseMove(0, VtPoint2i(13, 7));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)));
  EXPECT_FALSE(s->Feedback());
  window_.MouseMove(0, VtPoint2i(14, 10));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(4, 0), VtPoint2i(54, 20)));
  EXPECT_TRUE(s->Feedback());
  window_.MouseRelease(0, VtPoint2i(20, 12));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(10, 2), VtPoint2i(60, 22)));
  EXPECT_EQ(s->moves, 1);
  EXPECT_EQ(window_.GetTrackedSelection(), nullptr);
}

TEST_F(WindowTest, AClickWithoutADragMovesNothingAndCallsNoMoved) {
  AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_BODY);
  window_.MousePress(0, VtPoint2i(10, 10));
  // Held by a VtRef because the window no longer tracks the item after the release, yet its bounds
  // and count are read then.
  VtRef<ItemSelection> s;
  s.Assign(Tracked());
  window_.MouseMove(0, VtPoint2i(12, 11));
  window_.MouseRelease(0, VtPoint2i(12, 11));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)));
  EXPECT_EQ(s->moves, 0);
  EXPECT_EQ(window_.GetTrackedSelection(), nullptr);
  // The next gesture starts pending again.
  window_.SetMouseManager(vt_select_manager());
  window_.MousePress(0, VtPoint2i(10, 10));
  window_.MouseMove(0, VtPoint2i(12, 10));
  window_.MouseRelease(0, VtPoint2i(12, 10));
  EXPECT_EQ(Tracked(), nullptr);
  EXPECT_EQ(window_.GetSelectionAt(0)->GetBounds(), VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)));
}

// The pointer asks for a shift of (390, -5). The item's right edge at 50 may go only to 200, so x
// is cut to 150; its lower edge is already at 0, so y is cut to 0.
TEST_F(WindowTest, ADragStaysInTheWindow) {
  AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_BODY);
  window_.MousePress(0, VtPoint2i(10, 10));
  ItemSelection *s = Tracked();
  window_.MouseMove(0, VtPoint2i(400, 5));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(150, 0), VtPoint2i(200, 20)));
  window_.MouseRelease(0, VtPoint2i(400, 5));
}

struct ResizeCase {
  int part;
  VtPoint2i move;
  VtRect2i expected;
};

TEST_F(WindowTest, ResizingKeepsThreePixelsAndTheLimits) {
  const VtRect2i start(VtPoint2i(0, 0), VtPoint2i(50, 20));
  // The moved edge stops 3 pixels short of the opposite one: right 50 - 60 = -10 becomes 3, and
  // left 0 + 60 becomes 47. Outward it stops at the window: (500, 500) ends at (200, 100), and in
  // the bottom-left case x stays 0 while y still moves to 5.
  const ResizeCase cases[] = {
      {VT_HIT_RIGHT, VtPoint2i(-60, 0), VtRect2i(VtPoint2i(0, 0), VtPoint2i(3, 20))},
      // y is up: the bottom edge is the minimum y.
      {VT_HIT_BOTTOM, VtPoint2i(0, 30), VtRect2i(VtPoint2i(0, 17), VtPoint2i(50, 20))},
      {VT_HIT_TOP, VtPoint2i(0, -30), VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 3))},
      {VT_HIT_LEFT, VtPoint2i(60, 0), VtRect2i(VtPoint2i(47, 0), VtPoint2i(50, 20))},
      {VT_HIT_TOP_RIGHT, VtPoint2i(10, 5), VtRect2i(VtPoint2i(0, 0), VtPoint2i(60, 25))},
      {VT_HIT_BOTTOM_LEFT, VtPoint2i(-10, 5), VtRect2i(VtPoint2i(0, 5), VtPoint2i(50, 20))},
      {VT_HIT_TOP_RIGHT, VtPoint2i(500, 500), VtRect2i(VtPoint2i(0, 0), VtPoint2i(200, 100))},
  };
  for (const ResizeCase &c : cases) {
    SCOPED_TRACE(c.part);
    // Each case starts afresh: the previous item covers the same place and would be hit too, and
    // the previous press left the resize manager in charge.
    window_.ClearSelections();
    window_.SetMouseManager(vt_select_manager());
    AddItem(start, c.part);
    window_.MousePress(0, VtPoint2i(25, 10));
    ASSERT_EQ(window_.GetMouseManager(), vt_resize_manager());
    VtRef<ItemSelection> s;
    s.Assign(Tracked());
    window_.MouseMove(0, VtPoint2i(25, 10) + c.move);
    window_.MouseRelease(0, VtPoint2i(25, 10) + c.move);
    EXPECT_EQ(s->Bounds(), c.expected);
  }
}

// The offset (2, 1) stays below the drag distance. The zero count shows that SetBounds was not
// called at all, not merely called with the old rectangle.
TEST_F(WindowTest, AResizeReleasedWithinThreePixelsKeepsTheBounds) {
  AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_RIGHT);
  window_.MousePress(0, VtPoint2i(50, 10));
  VtRef<ItemSelection> s;
  s.Assign(Tracked());
  window_.MouseMove(0, VtPoint2i(52, 11));
  window_.MouseRelease(0, VtPoint2i(52, 11));
  EXPECT_EQ(s->Bounds(), VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)));
  EXPECT_EQ(s->boundsSet, 0);
  EXPECT_EQ(window_.GetTrackedSelection(), nullptr);
}

// Shape 8 belongs to the top-left part; leaving the item brings back 1, which is also the answer
// of a part with no shape of its own, such as the move handle.
TEST_F(WindowTest, HoveringShowsThePointerShapeOfThePartUnderThePointer) {
  AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_TOP_LEFT);
  window_.MouseMove(0, VtPoint2i(5, 5));
  window_.MouseMove(0, VtPoint2i(150, 50));
  EXPECT_EQ(shapes_shown, (std::vector<int>{8, 1}));
  ItemSelection plain(&window_, VtRect2i(), VT_HIT_MOVE_HANDLE);
  EXPECT_EQ(plain.GetPointerShape(), 1);
}

// 15 is the last value passed through unchanged; 20 becomes 2.
TEST_F(WindowTest, ShapesAboveFifteenShowTheCrosshair) {
  window_.SetPointerShape(20);
  window_.SetPointerShape(15);
  EXPECT_EQ(shapes_shown, (std::vector<int>{2, 15}));
}

TEST_F(WindowTest, PointsArriveRelativeToTheOrigin) {
  RecordingManager manager;
  window_.SetOriginTo(VtPoint2i(100, 50));
  window_.SetMouseManager(&manager);
  window_.MousePress(5, VtPoint2i(110, 60));
  ASSERT_EQ(manager.presses.size(), 1u);
  EXPECT_EQ(manager.presses[0], VtPoint2i(10, 10));
  EXPECT_EQ(manager.lastState, 5);
  // The manager is a local and the window outlives it, so another must take its place before the
  // test returns.
  window_.SetMouseManager(vt_select_manager());
}

// The second argument is a repeat count: key 17 three times gives three 16s, and the count is
// returned. Key 5 answers 255, as key 0 does in the table, and delivers nothing.
TEST_F(WindowTest, HostKeysBecomeLibraryKeys) {
  RecordingManager manager;
  window_.SetMouseManager(&manager);
  EXPECT_EQ(window_.HostKeyDown(17, 3), 3);
  EXPECT_EQ(manager.keysDown, (std::vector<int>{16, 16, 16}));
  EXPECT_EQ(window_.HostKeyDown(5, 1), 255);
  EXPECT_EQ(window_.HostKeyDown(1, 1), 1);  // up: not a modifier, ignored
  EXPECT_EQ(manager.keysDown.size(), 3u);
  const int table[][2] = {{1, 38}, {2, 37},  {3, 40},  {4, 39},
                          {9, 36}, {10, 35}, {18, 16}, {0, 255}};
  for (const auto &row : table) EXPECT_EQ(VtWindow::TranslateKey(row[0]), row[1]);
  window_.SetMouseManager(vt_select_manager());
}

// The pointer at h 110, v 15 less the origin (100, 10) is (10, 5), inside the item; with h and v
// swapped it would miss. Key down sets state 2 and key up sets 0, and each shows the right edge's
// shape 11 again without a mouse move.
TEST_F(WindowTest, ShiftMakesThePointerFollowTheModifierAtThePointer) {
  ItemSelection *item = AddItem(VtRect2i(VtPoint2i(0, 0), VtPoint2i(50, 20)), VT_HIT_RIGHT);
  vt_host_hooks.pointer_position = pointer_at;
  window_.SetOriginTo(VtPoint2i(100, 10));
  SheetView view{};
  window_.SetHostView(&view);
  EXPECT_EQ(window_.HostKeyDown(18, 1), 1);
  EXPECT_EQ(item->GetState(), 2);
  window_.HostKeyUp(17);
  EXPECT_EQ(item->GetState(), 0);
  EXPECT_EQ(shapes_shown, (std::vector<int>{11, 11}));
  // The view is a local, so the window must let go of it before the test ends.
  window_.SetHostView(nullptr);
}

// The shadow offset goes to both items, but opening goes to the first alone, together with the
// state 4. The value queries answer 1004 with items listed and 0 with an empty list.
TEST_F(WindowTest, CommandsAndQueriesReachEverySelection) {
  ItemSelection *a = AddItem(VtRect2i(), VT_HIT_BODY);
  ItemSelection *b = AddItem(VtRect2i(), VT_HIT_BODY);
  window_.SetShadowOffset(3, 7);
  EXPECT_EQ(a->offsets, (std::vector<std::vector<int>>{{3, 7}}));
  EXPECT_EQ(b->offsets, a->offsets);
  window_.MouseOpen(4, VtPoint2i());
  EXPECT_EQ(a->opens, 1);
  EXPECT_EQ(a->GetState(), 4);
  EXPECT_EQ(b->opens, 0);
  int value = -1;
  EXPECT_EQ(window_.GetValueA(&value), 1004);
  window_.ClearSelections();
  EXPECT_EQ(window_.GetValueB(&value), 0);
}

// Line feed 10 arrives as key 224, while 9 and 13 keep their numbers. Only the low byte of a
// character counts, so 0x141 arrives as 0x41.
TEST_F(WindowTest, CharactersGoToOnCharOrBecomeKeys) {
  CharWindow w;
  EXPECT_EQ(w.OnCharacters('a', 2), 2);
  EXPECT_EQ(w.chars, (std::vector<int>{'a', 'a'}));
  EXPECT_EQ(w.OnCharacters(10, 1), 1);
  EXPECT_EQ(w.OnCharacters(9, 1), 1);
  EXPECT_EQ(w.OnCharacters(13, 1), 1);
  EXPECT_EQ(w.keys, (std::vector<int>{224, 9, 13}));
  EXPECT_EQ(w.OnCharacters(0x141, 1), 1);
  EXPECT_EQ(w.chars.back(), 0x41);
}

// Setting the same manager again attaches it a second time without a detach. Null is refused with
// 1000 and leaves `b` in place, with no further attach.
TEST_F(WindowTest, ReplacingTheManagerDetachesTheOldOne) {
  RecordingManager a, b;
  window_.SetMouseManager(&a);
  window_.SetMouseManager(&a);
  EXPECT_EQ(a.attached, 2);
  EXPECT_EQ(a.detached, 0);
  window_.SetMouseManager(&b);
  EXPECT_EQ(a.detached, 1);
  EXPECT_EQ(window_.SetMouseManager(nullptr), 1000);
  EXPECT_EQ(window_.GetMouseManager(), &b);
  EXPECT_EQ(b.attached, 1);
  window_.SetMouseManager(vt_select_manager());
}

// The setters return -1 for a change and 0 for the value already held, which is not announced. The
// listener hears 3 for the extent, 4 for the origin, then 1 and 2 for activation and its end;
// adding the item, though done while it listens, is not heard.
TEST_F(WindowTest, ExtentAndOriginChangesAreToldOnce) {
  Listener listener;
  ASSERT_EQ(listener.Attach(&window_), 0);
  ItemSelection *item = AddItem(VtRect2i(), VT_HIT_BODY);
  EXPECT_EQ(window_.SetExtent(VtPoint2i(200, 100)), 0);
  EXPECT_EQ(window_.SetExtent(VtPoint2i(300, 100)), -1);
  EXPECT_EQ(item->resizes, 1);
  EXPECT_EQ(window_.SetOrigin(VtPoint2i(7, 8)), -1);
  EXPECT_EQ(window_.SetOrigin(VtPoint2i(7, 8)), 0);
  window_.Activate();
  window_.Deactivate();
  EXPECT_EQ(listener.heard, (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(listener.from, &VtWindow::classInfo);
  listener.Detach(&window_);
}

TEST_F(WindowTest, SelectionsAreAddedClearedAndShown) {
  vt_host_hooks.selection_display_word = shown_word;
  ItemSelection *a = AddItem(VtRect2i(), VT_HIT_BODY);
  EXPECT_TRUE(a->Handles());
  // A null item is no error: with true the list stays as it is, with false it is emptied.
  EXPECT_EQ(window_.AddSelection(nullptr, true), 0);
  EXPECT_EQ(window_.GetSelectionCount(), 1);
  EXPECT_EQ(window_.AddSelection(nullptr, false), 0);
  EXPECT_EQ(window_.GetSelectionCount(), 0);
  ItemSelection loose;
  // An item without a window cannot be selected and answers 1104.
  EXPECT_EQ(loose.Select(false), 1104);
  // Without a host window the handles cannot be erased, and stay shown.
  ItemSelection *b = AddItem(VtRect2i(), VT_HIT_BODY);
  // The list holds the only reference, so without this one the item could be gone before the
  // checks after ClearSelections.
  b->AddRef();
  window_.ClearSelections();
  EXPECT_TRUE(b->Handles());
  EXPECT_FALSE(b->Selected());
  b->Release();
}

TEST_F(WindowTest, HandlesAreDrawnInBlack) {
  EXPECT_TRUE(VtSelection::GetHandleBrush().IsSame(VtBrush::Solid(VtColor::Black)));
  const VtPen &pen = VtSelection::GetHandlePen();
  EXPECT_EQ(pen.style, 3);
  EXPECT_FALSE(pen.colour.Differs(VtColor::Black));
  // Equal addresses show that the pen is one shared object, not made anew for each call.
  EXPECT_EQ(&VtSelection::GetHandlePen(), &VtSelection::GetHandlePen());
}

// This item was never selected, so SetSelected has not given it the client rectangle as limits,
// and the delta comes back unchanged.
TEST_F(WindowTest, AnUnlimitedSelectionMovesFreely) {
  ItemSelection s(&window_, VtRect2i(VtPoint2i(0, 0), VtPoint2i(10, 10)), VT_HIT_BODY);
  VtPoint2i d(-500, 900);
  s.Clamp(&d);
  EXPECT_EQ(d, VtPoint2i(-500, 900));
}

// Origin and extent are copied; the host view stays null and the resolution stays 96 by 96 instead
// of 144 by 120. A source of another class is refused with 1114.
TEST_F(WindowTest, CopyingTakesThePlaceNotTheHostView) {
  VtWindow other;
  SheetView view{};
  other.SetOriginAndExtent(VtPoint2i(3, 4), VtPoint2i(30, 40));
  other.SetHostView(&view);
  other.SetHostResolution(VtPoint2i(144, 120));
  EXPECT_EQ(other.GetResolution(), VtPoint2i(144, 120)) << "as the host attached it";
  VtWindow copy;
  EXPECT_EQ(copy.CopyFrom(&other), 0);
  EXPECT_EQ(copy.GetOrigin(), VtPoint2i(3, 4));
  EXPECT_EQ(copy.GetExtent(), VtPoint2i(30, 40));
  EXPECT_EQ(copy.GetHostView(), nullptr);
  ItemSelection s;
  EXPECT_EQ(copy.CopyFrom(&s), 1114);
  EXPECT_EQ(copy.GetResolution(), VtPoint2i(96, 96));
}

// The extent (30, 40) comes back as (0, 0) although both statuses are 0: a window's place is not
// part of its stored form.
TEST_F(WindowTest, OnlyTheBasePartIsStored) {
  VtWindow *w = vt_new<VtWindow>();
  w->SetOriginAndExtent(VtPoint2i(3, 4), VtPoint2i(30, 40));
  int status = -1;
  const Bytes bytes = store(w, &status);
  EXPECT_EQ(status, 0);
  VtObject *back = load(bytes, &VtWindow::classInfo, &status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<VtWindow *>(back)->GetExtent(), VtPoint2i(0, 0));
  // The loaded window is the caller's to free, as is the one made above.
  vt_delete(back);
  vt_delete(w);
}

}  // namespace
}  // namespace vt_test
