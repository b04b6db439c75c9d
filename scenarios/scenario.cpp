#include "scenarios/scenario.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "testsupport/x_input.h"

const SheetLayout kSheet = {276, 16, {56, 33, 150, 18}, 57, 115, 103, 19, 72, 182};

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The longest wait between two looks at a condition that no X event
// announces (a file written, the process gone, a picture drawn).
constexpr int kLookMs = 25;
// Clicks stand apart from the ones before, so that two never make a
// double click unasked: the server holds a click back until this long
// after the last one.
constexpr long kClickGapMs = 600;
// The message box's buttons: spread evenly inside its margins, their
// middle this far above its bottom.
constexpr int kBoxMargin = 10;
constexpr int kBoxButtonsFromBottom = 29;
// The middles of the menu bar's titles, as Motif lays them out.
constexpr int kMenuTitleX[] = {24, 67, 116, 171, 220, 263, 309, 358, 407, 459, 508};
constexpr int kMenuTitleY = 15;
// Each bar's last title, by the place it takes on the bar: the titles of
// the script editor's bar stand where the worksheet bar's first five do.
constexpr MenuTitle kLastTitle[] = {MENU_HELP, MENU_DATA};

const char *const kSanitizerMarks[] = {"Sanitizer", "runtime error:"};

// The program's exit status was 0 and its standard error holds no
// sanitizer report.
bool expect_clean(int status, const std::string &err) {
  bool report = false;
  for (const char *mark : kSanitizerMarks) report = report || err.find(mark) != std::string::npos;
  EXPECT_EQ(status, 0) << (report ? "" : err);
  EXPECT_FALSE(report) << "a sanitizer report:\n" << err;
  return status == 0 && !report;
}

long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

// Reads what the program wrote so far without blocking.
void collect(int fd, std::string *into) {
  if (fd < 0) return;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & (POLLIN | POLLHUP)) == 0) return;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    into->append(buffer, static_cast<size_t>(n));
  }
}

bool has_property(Display *display, Window window, const char *name) {
  Atom atom = XInternAtom(display, name, True);
  if (atom == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *data = nullptr;
  XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type, &format, &count,
                     &after, &data);
  if (data != nullptr) XFree(data);
  return type != None;
}

std::string resource_name(Display *display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return "";
  std::string name = hint.res_name != nullptr ? hint.res_name : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return name;
}

std::vector<Window> children_of(Display *display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<Window> list;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return list;
  list.assign(children, children + count);
  if (children != nullptr) XFree(children);
  return list;
}

bool viewable_window(Display *display, Window window, XWindowAttributes *attributes) {
  return XGetWindowAttributes(display, window, attributes) != 0 &&
         attributes->map_state == IsViewable;
}

// The managed clients under `window` (mwm's frames hold them a level or
// two down), topmost last.
void collect_clients(Display *display, Window window, int depth, std::vector<Window> *out) {
  for (Window child : children_of(display, window)) {
    XWindowAttributes attributes;
    if (!viewable_window(display, child, &attributes) || attributes.override_redirect) continue;
    if (has_property(display, child, "WM_STATE"))
      out->push_back(child);
    else if (depth > 0)
      collect_clients(display, child, depth - 1, out);
  }
}

std::vector<Window> menus(Display *display) {
  std::vector<Window> list;
  for (Window child : children_of(display, DefaultRootWindow(display))) {
    XWindowAttributes attributes;
    if (viewable_window(display, child, &attributes) && attributes.override_redirect &&
        attributes.width > 8 && attributes.height > 8)
      list.push_back(child);
  }
  return list;
}

// Whether `window` is `top` or lies inside it.
bool within(Display *display, Window window, Window top) {
  const Window root = DefaultRootWindow(display);
  while (window != top && window != None && window != PointerRoot && window != root) {
    Window root_found = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &root_found, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    window = parent;
  }
  return window == top;
}

// The least document window in which a user reaches the cells and bars
// the scenarios use.
constexpr int kUsableWidth = 800, kUsableHeight = 400;

// Black: the ink of texts and digits.
constexpr uint32_t kInk = 0x000000;

// The program's windows come and go while they are looked at: a window
// gone between two requests is no failure of the scenario.
int ignore_x_error(Display *, XErrorEvent *) { return 0; }

}  // namespace

void Scenario::SetUp() {
  char pattern[] = "/tmp/vorla_scenario_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  display_ = event_display();
  ASSERT_NE(display_, nullptr);
  XSetErrorHandler(ignore_x_error);
  ASSERT_TRUE(xtest_ready(display_));
  ASSERT_TRUE(await_window_manager(display_));
  // Windows coming and going wake the waits.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
}

void Scenario::TearDown() {
  if (child_.pid > 0 && !finished_) {
    kill(child_.pid, SIGKILL);
    finish();
  }
  fs::remove_all(dir_);
}

void Scenario::write_file(const std::string &name, const std::string &text) const {
  std::ofstream(path(name), std::ios::binary) << text;
}

bool Scenario::file_exists(const std::string &name) const { return fs::exists(path(name)); }

std::string Scenario::read_file(const std::string &name) const {
  std::ifstream in(path(name), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Scenario::make_document(const std::string &name, const std::vector<std::string> &script) {
  std::vector<std::string> args = {"-batch", "-execute", "OPEN NEW WORKSHEET \"made\""};
  for (const std::string &line : script) {
    args.push_back("-execute");
    args.push_back(line);
  }
  args.push_back("-execute");
  args.push_back("SAVE AS \"" + path(name) + "\"");
  const ProgramChild made = program_run(args, program_env(), dir_);
  EXPECT_EQ(made.status, 0) << made.err;
  return made.status == 0 && file_exists(name);
}

ProgramEnv Scenario::program_env() const {
  // Printouts land in the scenario's directory, never on a real printer.
  ProgramEnv vars = {{"HOME", dir_},
                     {"VORLA3", VORLA_BUILD_DATA_DIR},
                     {"DISPLAY", DisplayString(display_)},
                     {"VORLA_PRINT_TO", path(kPrintout)}};
  // A scenario's own variables win over these.
  for (const auto &[name, value] : extra_env_) vars[name] = value;
  return vars;
}

Window Scenario::start(const std::vector<std::string> &args, const std::string &title,
                       MenuBar bar) {
  std::vector<std::string> all = {"-noBlink"};
  all.insert(all.end(), args.begin(), args.end());
  child_ = program_start(all, program_env(), dir_);
  finished_ = false;
  if (title.empty()) {
    if (!await([&] { return menu_bar() != None; })) return None;
    const Window shown = menu_bar();
    await_menus_built(shown, bar);
    // A title clicked before the window manager focused the program posts
    // its menu while the manager still holds the click, and the menu takes
    // the keyboard only later.
    await([&] {
      for (Window w : program_windows())
        if (has_focus(w)) return true;
      return false;
    });
    note_started();
    return shown;
  }
  const Window window = await_window(title);
  if (window == None) return None;
  if (!await([&] { return has_focus(window); })) return None;
  // A menu posted by its key (Alt+M) while still being built loses them.
  if (const Window shown = menu_bar(); shown != None) await_menus_built(shown, bar);
  // The scenarios reach cells up to column G and row 12 and the bars.
  const Box box = root_box(window);
  if (box.width < kUsableWidth || box.height < kUsableHeight)
    ADD_FAILURE() << "the document window of " << box << " cannot show the cells a user reaches";
  // Its first pictures drawn whole, two looks in a row alike: a picture
  // taken as the scenario's "before" while they still come is half drawn.
  const int whole[4] = {0, 0, box.width, box.height};
  await_other_picture(window, whole, {});
  note_started();
  return window;
}

// A longer bar still up has a title past the last one.
bool Scenario::menus_built(Window bar, MenuBar kind) const {
  const auto title_shows = [&](int place) {
    return has_ink(picture(bar, kMenuTitleX[place] - 12, kMenuTitleY - 6, 24, 12));
  };
  const int last = kLastTitle[kind];
  const bool longest = last + 1 == static_cast<int>(std::size(kMenuTitleX));
  return title_shows(last) && (longest || !title_shows(last + 1));
}

// The start-up script adds the bar's menus one by one, the last one last:
// until its title shows, a menu clicked may still be rebuilt under the keys
// typed into it.
void Scenario::await_menus_built(Window bar, MenuBar kind) {
  await([&] { return menus_built(bar, kind); });
}

// The program makes a window the front one a moment after the manager
// gives it the keyboard: a menu clicked before then is the one of the
// window in front before, and the program's taking of the front window
// can move the keyboard away from the menu posted meanwhile.
bool Scenario::await_front(Window window, MenuBar kind) {
  const Window bar = menu_bar();
  return bar != None && await([&] { return has_focus(window) && menus_built(bar, kind); });
}

bool Scenario::has_focus(Window window) const {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return within(display_, focus, window);
}

// A dialog passes its keys to the button or field that has the keyboard
// inside it, which the toolkit sets as the dialog is first drawn: a key
// typed while the window manager has given the dialog the keyboard but the
// program has not drawn it yet reaches no button.
Window Scenario::await_dialog(const std::string &name) {
  Window found = None;
  const auto drawn = [&] {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, found, &attributes) != 0 &&
           has_ink(picture(found, 0, 0, attributes.width, attributes.height));
  };
  await([&] { return (found = window_named(name)) != None && has_focus(found) && drawn(); });
  return found != None && has_focus(found) && drawn() ? found : None;
}

Window Scenario::start_new_document(const std::vector<std::string> &script) {
  std::vector<std::string> args = {"-execute", "OPEN NEW WORKSHEET \"Book1\""};
  for (const std::string &line : script) {
    args.push_back("-execute");
    args.push_back(line);
  }
  return start(args, "Book1");
}

Window Scenario::start_recording(const std::string &name, Window *editor) {
  write_file(name, "");
  const Window sheet = start(
      {"-execute", "OPEN FILE \"" + name + "\" AS 7", "-execute", "OPEN NEW WORKSHEET \"Book1\""},
      "Book1");
  *editor = window_titled(name);
  if (sheet == None || *editor == None) return None;
  EXPECT_TRUE(choose_menu_item(MENU_MACRO, "r")) << "Macro > Record";
  return sheet;
}

bool Scenario::await(const std::function<bool()> &condition, int timeout_ms) {
  const Clock::time_point begun = Clock::now();
  for (;;) {
    collect(child_.out_fd, &child_.out);
    collect(child_.err_fd, &child_.err);
    if (condition()) return true;
    const long left = timeout_ms - elapsed_ms(begun);
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long>(left, kLookMs)));
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }
}

std::vector<Window> Scenario::program_windows() const {
  std::vector<Window> list;
  collect_clients(display_, DefaultRootWindow(display_), 2, &list);
  return list;
}

std::string Scenario::title_of(Window window) const {
  XTextProperty text{};
  if (XGetWMName(display_, window, &text) == 0 || text.value == nullptr) return "";
  std::string value(reinterpret_cast<char *>(text.value), text.nitems);
  XFree(text.value);
  return value;
}

Window Scenario::window_titled(const std::string &title, const std::string &name) const {
  for (Window w : program_windows())
    if (title_of(w) == title && (name.empty() || resource_name(display_, w) == name)) return w;
  return None;
}

Window Scenario::await_window(const std::string &title, const std::string &name) {
  Window found = None;
  await([&] { return (found = window_titled(title, name)) != None; });
  return found;
}

Window Scenario::window_named(const std::string &name) const {
  for (Window w : program_windows())
    if (resource_name(display_, w) == name) return w;
  return None;
}

Window Scenario::menu_bar() const { return window_named("vorlapro"); }

void Scenario::note_menus() { menus_seen_ = menus(display_); }

Window Scenario::await_menu() {
  Window found = None;
  await([&] {
    for (Window w : menus(display_))
      if (std::find(menus_seen_.begin(), menus_seen_.end(), w) == menus_seen_.end()) found = w;
    return found != None;
  });
  if (found == None) return None;
  menus_seen_.push_back(found);
  // The program maps a menu before it draws its items, and it takes the
  // keyboard as it posts it: a mnemonic typed while the items are still
  // coming can reach nothing. Once two looks at the items agree, it is up.
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, found, &attributes) != 0) {
    const int whole[4] = {0, 0, attributes.width, attributes.height};
    await_other_picture(found, whole, {});
  }
  return found;
}

void Scenario::key(KeySym keysym, unsigned modifiers) {
  EXPECT_TRUE(xtest_key(display_, keysym, modifiers));
}

void Scenario::type(const std::string &text) { EXPECT_TRUE(xtest_type(display_, text.c_str())); }

void Scenario::enter_column(Window sheet, Cell first, const std::vector<std::string> &entries) {
  click_cell(sheet, first);
  for (const std::string &entry : entries) {
    type(entry);
    key(XK_Down);
  }
}

unsigned long Scenario::click_delay() const {
  const long since = clicked_ ? elapsed_ms(last_click_) : kClickGapMs;
  return static_cast<unsigned long>(std::max(0L, kClickGapMs - since));
}

void Scenario::note_click() {
  // The server stamps a click when it handles it, which is before the
  // round trip after it ends: the next delay is counted from no earlier.
  XSync(display_, False);
  note_started();
}

void Scenario::note_started() {
  // The first click keeps its distance from the window's coming as well:
  // the program is still drawing its first pictures then.
  last_click_ = Clock::now();
  clicked_ = true;
}

void Scenario::click(Window window, int x, int y, int count, unsigned modifiers) {
  xtest_click(display_, window, x, y, count, modifiers, click_delay());
  note_click();
}

void Scenario::click_cell(Window sheet, Cell cell, int count, unsigned modifiers) {
  click(sheet, cell_x(cell.column), cell_y(cell.row), count, modifiers);
}

void Scenario::drag(Window window, const int from[2], const int to[2], unsigned modifiers) {
  xtest_drag(display_, window, from, to, 8, click_delay(), modifiers);
  note_click();
}

int Scenario::cell_x(int column) {
  return kSheet.first_cell_x + column * kSheet.column_width + kSheet.column_width / 2;
}

int Scenario::cell_y(int row) {
  return kSheet.first_cell_y + row * kSheet.row_height + kSheet.row_height / 2;
}

Window Scenario::post_menu(MenuTitle menu, const std::string &submenus, Window *pulldown) {
  const Window bar = menu_bar();
  if (bar == None) return None;
  note_menus();
  // A click that comes while the start-up script is still building the
  // bar posts nothing: the title is clicked once more.
  Window posted = None;
  for (int attempt = 0; attempt < 2 && posted == None; attempt++) {
    click(bar, kMenuTitleX[menu], kMenuTitleY);
    posted = await_menu();
  }
  if (posted == None) return None;
  if (pulldown != nullptr) *pulldown = posted;
  // A menu posted by a click takes the keyboard: each mnemonic opens a
  // submenu. When the menu bar's window had the focus, the submenu takes
  // it over only once it shows, and a key sent in between is lost; from a
  // document's focus the keys reach the submenu at once.
  for (const char mnemonic : submenus) {
    type(std::string(1, mnemonic));
    posted = await_menu();
    if (posted == None || !await([&] { return has_focus(posted) || !has_focus(bar); })) return None;
  }
  return posted;
}

bool Scenario::choose_menu_item(MenuTitle menu, const std::string &mnemonics) {
  Window pulldown = None;
  const std::string submenus = mnemonics.substr(0, mnemonics.empty() ? 0 : mnemonics.size() - 1);
  if (post_menu(menu, submenus, &pulldown) == None) return false;
  if (!mnemonics.empty()) type(mnemonics.substr(mnemonics.size() - 1));
  // The menus of a bar share one window: the next choice can see its
  // menu come only once this one went.
  return await(
      [&] {
        const std::vector<Window> shown = menus(display_);
        return std::find(shown.begin(), shown.end(), pulldown) == shown.end();
      },
      kDrawMs);
}

int Scenario::armed_item_top(Window menu) const {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, menu, &attributes) == 0) return -1;
  // Inside the menu's own shadow, where only an armed item's frame draws;
  // a separator's line is a pixel or two high.
  const XPixels edge = picture(menu, attributes.width - 4, 0, 1, attributes.height);
  std::map<uint32_t, int> counts;
  for (uint32_t rgb : edge.rgb) counts[rgb]++;
  uint32_t background = 0;
  int most = 0;
  for (const auto &[rgb, count] : counts)
    if (count > most) most = count, background = rgb;
  constexpr int kLeastItemHeight = 10;
  int run = 0;
  for (size_t y = 0; y < edge.rgb.size(); y++) {
    const bool shadow = edge.rgb[y] != background && edge.rgb[y] != edge.rgb[0];
    run = shadow ? run + 1 : 0;
    if (run == kLeastItemHeight) return static_cast<int>(y) + 1 - kLeastItemHeight;
  }
  return -1;
}

Window Scenario::await_save_question() { return await_window("Vorla Professional", "msg_popup"); }

void Scenario::answer(Window box, int index) {
  // A click on a box the window manager has not given the keyboard yet
  // only gives it the keyboard.
  await([&] { return has_focus(box); });
  XWindowAttributes attributes;
  XGetWindowAttributes(display_, box, &attributes);
  const int span = attributes.width - 2 * kBoxMargin;
  click(box, kBoxMargin + (2 * index + 1) * span / 6, attributes.height - kBoxButtonsFromBottom);
}

bool Scenario::quit_discarding() {
  if (!quit_by_menu()) return false;
  bool asked = false;
  Window box = None;
  // Each changed document asks in turn.
  while (await([&] {
           return !running() || (box = window_titled("Vorla Professional", "msg_popup")) != None;
         }) &&
         box != None) {
    answer(box, 1);
    asked = true;
    await([&] { return window_titled("Vorla Professional", "msg_popup") != box; });
    box = None;
  }
  return asked;
}

XPixels Scenario::picture(Window window, int x, int y, int width, int height) const {
  XPixels pixels;
  x_read_pixels(display_, window, x, y, width, height, &pixels);
  return pixels;
}

XPixels Scenario::cell_picture(Window sheet, Cell cell) const {
  // Inside the grid lines, clear of the cell pointer's frame.
  return picture(sheet, kSheet.first_cell_x + cell.column * kSheet.column_width + 2,
                 kSheet.first_cell_y + cell.row * kSheet.row_height + 2, kSheet.column_width - 5,
                 kSheet.row_height - 5);
}

bool Scenario::cells_alike(Window sheet, Cell a, Cell b) {
  // Both drawn with ink: two cells not painted yet are no match.
  return await(
      [&] {
        const XPixels pa = cell_picture(sheet, a);
        return pa.rgb == cell_picture(sheet, b).rgb && has_ink(pa);
      },
      kDrawMs);
}

bool has_ink(const XPixels &pixels) {
  return std::find(pixels.rgb.begin(), pixels.rgb.end(), kInk) != pixels.rgb.end();
}

bool Scenario::await_picture(Window window, const int region[4],
                             const std::vector<uint32_t> &expected, bool alike) {
  return await(
      [&] {
        return (picture(window, region[0], region[1], region[2], region[3]).rgb == expected) ==
               alike;
      },
      kDrawMs);
}

std::vector<uint32_t> Scenario::await_other_picture(Window window, const int region[4],
                                                    const std::vector<uint32_t> &before) {
  std::vector<uint32_t> now;
  await([&] {
    const XPixels seen = picture(window, region[0], region[1], region[2], region[3]);
    const bool settled = seen.rgb != before && seen.rgb == now && has_ink(seen);
    now = seen.rgb;
    return settled;
  });
  return now;
}

Window Scenario::scroll_bar(Window sheet, bool vertical) const {
  std::vector<Window> pending = {sheet};
  while (!pending.empty()) {
    const Window w = pending.back();
    pending.pop_back();
    XWindowAttributes a;
    if (w != sheet && XGetWindowAttributes(display_, w, &a) != 0 &&
        (vertical ? a.width < 30 && a.height > 100 : a.height < 30 && a.width > 100))
      return w;
    for (Window child : children_of(display_, w)) pending.push_back(child);
  }
  return None;
}

Thumb Scenario::thumb(Window bar) const {
  XWindowAttributes a;
  if (XGetWindowAttributes(display_, bar, &a) == 0) return {0, 0, 0};
  const bool vertical = a.height > a.width;
  const int across = vertical ? a.width : a.height, along = vertical ? a.height : a.width;
  // The track lies between the arrows (each as long as the bar is wide);
  // its most frequent colour is the trough's, the rest is the slider.
  const XPixels line = vertical ? picture(bar, across / 2, across, 1, along - 2 * across)
                                : picture(bar, across, across / 2, along - 2 * across, 1);
  std::map<uint32_t, int> counts;
  for (uint32_t p : line.rgb) counts[p]++;
  uint32_t trough = 0;
  int most = -1;
  for (const auto &[colour, n] : counts)
    if (n > most) most = n, trough = colour;
  int first = -1, last = -1;
  for (size_t i = 0; i < line.rgb.size(); i++)
    if (line.rgb[i] != trough) {
      if (first < 0) first = static_cast<int>(i);
      last = static_cast<int>(i);
    }
  return {first, first < 0 ? 0 : last - first + 1, static_cast<int>(line.rgb.size())};
}

bool Scenario::running() {
  if (finished_) return false;
  int status = 0;
  if (waitpid(child_.pid, &status, WNOHANG) != child_.pid) return true;
  finished_ = true;
  child_.status = WIFEXITED(status)     ? WEXITSTATUS(status)
                  : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                        : -1;
  return false;
}

int Scenario::finish() {
  if (child_.pid <= 0 || (finished_ && child_.out_fd < 0)) return child_.status;
  if (!await([&] { return !running(); })) {
    kill(child_.pid, SIGKILL);
    waitpid(child_.pid, nullptr, 0);
    finished_ = true;
    child_.status = -1;
  }
  // What it wrote before it ended is all in the pipes now.
  collect(child_.out_fd, &child_.out);
  collect(child_.err_fd, &child_.err);
  for (int *fd : {&child_.out_fd, &child_.err_fd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  return child_.status;
}

void Scenario::expect_clean_exit() {
  const int status = finish();
  expect_clean(status, child_.err);
}

bool Scenario::run_batch(const std::vector<std::string> &statements) const {
  std::vector<std::string> args = {"-batch"};
  for (const std::string &statement : statements) {
    args.push_back("-execute");
    args.push_back(statement);
  }
  const ProgramChild run = program_run(args, program_env(), dir_);
  return expect_clean(run.status, run.err);
}

XPixels Scenario::gif_pixels(const std::string &name) const {
  XPixels image;
  const std::string command = "giftopnm '" + path(name) + "' 2>/dev/null";
  FILE *pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return image;
  int width = 0, height = 0, most = 0;
  if (fscanf(pipe, "P6 %d %d %d", &width, &height, &most) == 3 && fgetc(pipe) != EOF && width > 0 &&
      height > 0 && most == 255 && width * int64_t{height} < (1 << 24)) {
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
    if (fread(bytes.data(), 1, bytes.size(), pipe) == bytes.size()) {
      image.width = width;
      image.height = height;
      for (size_t i = 0; i < bytes.size(); i += 3)
        image.rgb.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    }
  }
  pclose(pipe);
  return image;
}

std::vector<std::vector<std::string>> Scenario::saved_values(const std::string &name) const {
  const std::string values = path(name + ".values.csv");
  run_batch({"OPEN \"" + path(name) + "\"", "SAVE AS CSV \"" + values + "\""});
  std::ifstream file(values, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return csv_fields(text.str());
}

std::vector<std::vector<std::string>> csv_fields(const std::string &text) {
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> line;
  std::string text_of_field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); i++) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      text_of_field += '"';
      i++;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      line.push_back(text_of_field);
      text_of_field.clear();
    } else if (!quoted && (c == '\n' || c == '\r')) {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
      line.push_back(text_of_field);
      text_of_field.clear();
      lines.push_back(line);
      line.clear();
    } else {
      text_of_field += c;
    }
  }
  if (!text_of_field.empty() || !line.empty()) {
    line.push_back(text_of_field);
    lines.push_back(line);
  }
  return lines;
}

std::string field(const std::vector<std::vector<std::string>> &lines, int row, int column) {
  if (row < 0 || static_cast<size_t>(row) >= lines.size()) return "";
  const std::vector<std::string> &line = lines[static_cast<size_t>(row)];
  return column >= 0 && static_cast<size_t>(column) < line.size()
             ? line[static_cast<size_t>(column)]
             : "";
}
