// Drawing the splash and about box, its picture, and the about box's
// title cycling through the version and system facts.
#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/cursor_shapes.h"
#include "graphics/device.h"
#include "graphics/pict_record.h"
#include "graphics/port.h"
#include "graphics/xdev_ops.h"
#include "sheet/picture_names.h"
#include "sheet/user_hooks.h"
#include "shell/cursor.h"
#include "shell/native_busy.h"
#include "shell/process_version.h"
#include "shell/splash_impl.h"

namespace {

constexpr int kTextDrop = 5;  // from the picture area to the first baseline
// The period of the title cycle: about_title takes the click count modulo this number, so its
// cases run from 1 to 4 and remainder 0 falls to the product title.
constexpr int kTitleCount = 5;

// Kept for the life of the program and not reset with the box: after two clicks in one about box,
// the first click in the next one shows the third title.
int about_clicks;

// The picture drawn at natural size, centred in the picture area, through
// a port of the box's own made current for the call.
void draw_picture(SplashBox *box, PictRecord *picture) {
  if (dev_ops == nullptr || dev_ops->open_port == nullptr) return;
  Port *previous = current_port;
  Port port{};
  port.drawable = XtWindow(box->area);
  dev_ops->open_port(&port);
  XClearArea(XtDisplay(box->area), port.drawable, 0, 0, box->layout.width, SPLASH_PICTURE_HEIGHT,
             False);
  // The record stays registered under its name after this call, so its flags are changed for the
  // one drawing and put back as they were.
  const uint16_t flags = picture->flags;
  picture->flags = static_cast<uint16_t>((flags | PICT_NATURAL) & ~PICT_KEEP_ASPECT);
  // The height goes before the width here, the reverse of XClearArea above.
  xdev_draw_picture(picture, nullptr, 0, 0, SPLASH_PICTURE_HEIGHT, box->layout.width);
  picture->flags = flags;
  // `port` is a local, so the previous port has to be current again before the function returns.
  dev_ops->close_port(&port);
  dev_ops->set_port(previous);
}

// The busy cursor while the program starts, the arrow afterwards.
void set_cursor(Display *display, Window window, bool busy) {
  const unsigned long cursor =
      cursor_table[busy ? static_cast<int>(CURSOR_BUSY) : static_cast<int>(CURSOR_ARROW)];
  // Defining cursor 0 would make the window take its parent's cursor; skipping it leaves the
  // window's own setting alone.
  if (cursor != 0) XDefineCursor(display, window, cursor);
}

}  // namespace

void splash_draw(SplashBox *box) {
  Display *display = XtDisplay(box->area);
  Window window = XtWindow(box->area);
  for (int i = 0; i < 2; i++) {
    // With an ascent of 12 and a line height of 15 the baselines fall at 216 + 12 + 5 = 233 and at
    // 248.
    const int baseline = SPLASH_PICTURE_HEIGHT + box->ascent + kTextDrop + i * box->line_height;
    XDrawString(display, window, box->gc, box->layout.offsets[i], baseline, box->lines[i],
                box->lengths[i]);
  }
  LenString name[PSTR_MAX_LEN + 2];
  msg_copy_pstr(MSG_SPLASH_PICTURE, name);
  // With nothing registered under the name the two text lines are the whole drawing.
  if (picture_lookup(name) == nullptr) return;
  const PendingError before = pending_error;
  PictRecord *picture = picture_find(name);
  if (picture != nullptr)
    draw_picture(box, picture);
  else
    pending_error = before;  // an unreadable picture leaves the box without one
}

void splash_expose(Widget area, XtPointer, XEvent *event, Boolean *) {
  SplashBox *box = splash_current();
  if (box == nullptr || event->type != Expose) return;
  native_dialog_busy |= NATIVE_BUSY_SPLASH;
  XEvent dropped;
  // splash_draw paints the whole box whatever part was exposed, so one drawing answers all the
  // exposures already queued.
  while (XCheckTypedWindowEvent(XtDisplay(area), XtWindow(area), Expose, &dropped)) {
  }
  // The flag still holds its old value here: the first exposure gives the busy cursor, later ones
  // the arrow. Setting `drawn` earlier would lose the busy cursor.
  set_cursor(XtDisplay(area), XtWindow(area), !box->drawn);
  box->drawn = true;
  splash_draw(box);
}

// Click 7 leaves 7 % 5 = 2 and so gives the operating system line.
void about_title(int click, char *out, size_t size) {
  char product[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(product_display_name, product);
  const char *user = std::getenv("VLUSER"), *company = std::getenv("VLCOMPANY");
  switch (click % kTitleCount) {
    case 1:
      format_text(out, size, "Ver: %s (%s.%s)", product, version_record.version_text,
                  version_record.build_code);
      break;
    case 2:
      format_text(out, size, "O/S: %s", version_record.os_name);
      break;
    case 3:
      format_text(out, size, "Name: %s", user != nullptr ? user : "unknown");
      break;
    case 4:
      format_text(out, size, "Company: %s", company != nullptr ? company : "unknown");
      break;
    default:
      format_text(out, size, "%s", product);
  }
  // Converted in place once the title is complete, so the names taken from the environment pass
  // through the same mapping as the fixed words.
  xlat_to_system(out, static_cast<long>(std::strlen(out)), 1);
}

void about_info_click(Widget, XtPointer, XtPointer call) {
  auto *data = static_cast<XmDrawingAreaCallbackStruct *>(call);
  SplashBox *box = splash_current();
  if (box == nullptr || data == nullptr || data->event == nullptr) return;
  // The drawing area reports releases to this callback too; counting them would move the title on
  // twice for one click.
  if (data->event->type != KeyPress && data->event->type != ButtonPress) return;
  char title[PSTR_MAX_LEN + 1];
  // Counted up before use, so the program's first click shows the version and not the product
  // title again.
  about_title(++about_clicks, title, sizeof title);
  XtVaSetValues(box->shell, XmNtitle, title, nullptr);
}

void splash_load_picture(const LenString *path) {
  if (path == nullptr || path[0] == 0) return;
  LenString name[PSTR_MAX_LEN + 2];
  msg_copy_pstr(MSG_SPLASH_PICTURE, name);
  // The old picture goes before the new one is read, which is why a failure further down leaves
  // none.
  picture_unregister(name);
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  if (picture == nullptr) return;
  const PendingError before = pending_error;
  if (!picture_load(path, picture) || !picture_register(picture, name, path)) {
    pending_error = before;  // the box goes on without a picture
    // On either failure the record still belongs to this function: first what it holds is freed,
    // then the record itself. After a successful registration it must stay allocated.
    pict_free(picture);
    mem_free_and_null(&picture);
    return;
  }
  SplashBox *box = splash_current();
  // A box not yet exposed needs nothing here, as its first exposure looks the picture up by name.
  if (box != nullptr && box->drawn) splash_draw(box);
}
