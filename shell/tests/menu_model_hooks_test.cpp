// What the window menu lists: the shown windows by title (by path while
// titles show paths), hidden ones left out, the front one marked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/tests/deps_fixture.h"
#include "foundation/memory.h"
#include "script/menu_hooks.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

// Registers worksheet windows and compares the labels the list_windows hook returns with their
// titles or paths. The fixture keeps the records it adds and unregisters them in TearDown, where
// it also restores the registry flags. The order of the labels is left open; the front one is
// checked against win_first_realized.
std::string text_of(const LenString *s) {
  return std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

// Shares its name with the struct the hook fills, so inside the class that struct has to be
// written ::MenuWindowList.
class MenuWindowList : public DepsTest {
 protected:
  void TearDown() override {
    for (WindowRecord *w : windows_) win_unregister(w);
    registry_flags = saved_flags_;
    DepsTest::TearDown();
  }
  WindowRecord *add(const char *title, const char *path, bool hidden) {
    WindowRecord *w = win_register(WINDOW_KIND_WORKSHEET, nullptr);
    if (w == nullptr) return nullptr;
    windows_.push_back(w);
    w->title = pstr_dup(pstr_temp(title));
    w->path = pstr_dup(pstr_temp(path));
    // Set by hand, as nothing is put on screen here and win_first_realized is used below to find
    // the front window.
    w->flags |= WIN_REALIZED | (hidden ? WIN_HIDDEN : 0);
    return w;
  }
  // The labels listed, the front one first.
  static std::vector<std::string> listed(std::string *front) {
    ::MenuWindowList list{};
    EXPECT_EQ(menu_hooks.list_windows(&list), 1);
    std::vector<std::string> labels;
    for (int i = 0; i < list.count; i++) labels.push_back(text_of(list.labels[i]));
    *front = list.front >= 0 ? labels[list.front] : "";
    // The labels were copied into strings above, so the result outlives the list.
    menu_window_list_free(&list);
    return labels;
  }
  std::vector<WindowRecord *> windows_;
  uint16_t saved_flags_ = registry_flags;
};

TEST_F(MenuWindowList, ShownWindowsByTitleOrPath) {
  ASSERT_NE(add("Sales", "/d/sales.vpd", false), nullptr);
  ASSERT_NE(add("Secret", "/d/secret.vpd", true), nullptr);
  ASSERT_NE(add("Costs", "/d/costs.vpd", false), nullptr);
  std::string front;
  std::vector<std::string> labels = listed(&front);
  // Three windows are registered, and the hidden one is left out.
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Sales"), labels.end());
  EXPECT_NE(std::find(labels.begin(), labels.end(), "Costs"), labels.end());
  EXPECT_EQ(front, text_of(win_first_realized()->title));
  registry_flags |= REG_TITLES_SHOW_PATHS;
  labels = listed(&front);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "/d/costs.vpd"), labels.end());
  EXPECT_EQ(front, text_of(win_first_realized()->path));
}

}  // namespace
