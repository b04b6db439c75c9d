// A worksheet window's title and number, and the default place of a new
// document window.
#include <algorithm>

#include "foundation/format_text.h"
#include "foundation/stream.h"
#include "graphics/output_context.h"
#include "sheet/document.h"
#include "sheetwin/view_command.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_geometry.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Shown document windows: realized, not hidden, not iconified.
constexpr uint16_t SHOWN_MASK = WIN_REALIZED | WIN_HIDDEN | WIN_ICONIFIED;
constexpr int POINTS_PER_INCH = 72;

// The top-left corner {top, left} of a window in pixels, from its
// rectangle in twips.
void corner_px(const WindowRecord *window, int32_t corner[2]) {
  int32_t rect[4];
  uint16_t flags = 0;
  win_get_rect_twips(window, rect, &flags);
  // The rectangle holds left before top, so the indices cross over here.
  corner[0] = twips_to_pixels(screen_dpi_vertical, rect[1]);
  corner[1] = twips_to_pixels(screen_dpi_horizontal, rect[0]);
}

// A shown document window stands with its corner at (top, left).
bool corner_taken(int32_t top, int32_t left) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    if ((w->flags & SHOWN_MASK) != WIN_REALIZED || !win_is_document_kind(w)) continue;
    int32_t corner[2];
    corner_px(w, corner);
    // Only an exact match counts; a window one pixel off leaves the place free.
    if (corner[0] == top && corner[1] == left) return true;
  }
  return false;
}

// Takes {top, left, height, width} relative to the area's corner and gives inclusive pixel edges
// {top, left, bottom, right}.
void place_given(const int32_t given[4], const int32_t area[4], int32_t out[4]) {
  out[0] = scale_by_dpi(given[0], screen_dpi_vertical) + area[0];
  out[1] = scale_by_dpi(given[1], screen_dpi_horizontal) + area[1];
  // With top 100, a scaled height of 50 ends at 149; a height of 0 still ends at 101, so bottom
  // and right always lie beyond top and left.
  out[2] = std::max(out[0] + scale_by_dpi(given[2], screen_dpi_vertical) - 1, out[0] + 1);
  out[3] = std::max(out[1] + scale_by_dpi(given[3], screen_dpi_horizontal) - 1, out[1] + 1);
}

// Steps down and right past the windows standing where it would, while
// its corner stays in the upper-left half of the area.
void place_stepped(const int32_t area[4], int32_t out[4]) {
  int32_t step_v, step_h;
  if (decorations_known) {
    step_v = decoration_height;
    step_h = decoration_width + 6;
  } else {
    // A font height of 12 at 96 dpi steps 16 pixels down.
    step_v = dialog_font_height * screen_dpi_vertical / POINTS_PER_INCH;
    step_h = screen_dpi_horizontal / 9;
  }
  const int32_t middle_v = (area[0] + area[2] + 1) / 2, middle_h = (area[1] + area[3] + 1) / 2;
  int32_t top = area[0], left = area[1];
  // Both steps must be positive, or the loop could test the same taken corner forever. The middle
  // is tested before stepping, so the final corner may land just past it.
  while (step_v > 0 && step_h > 0 && top < middle_v && left < middle_h && corner_taken(top, left)) {
    top += step_v;
    left += step_h;
  }
  out[0] = top;
  out[1] = left;
  // The window reaches the area's far edges unless stepping leaves less than the minimum size;
  // then it extends beyond them.
  out[2] = std::max(area[2], top + win_min_height() - 1);
  out[3] = std::max(area[3], left + win_min_width() - 1);
}

}  // namespace

// Builds the title from the file name and extension when the path has a directory, else from the
// stream's base name, and hands the directory back separately if asked.
void sheetwin_title_text(WindowRecord *window, LenString *out, LenString *directory) {
  out[0] = 0;
  LenString dir[PSTR_MAX_LEN + 2] = {0}, name[PSTR_MAX_LEN + 2] = {0}, ext[PSTR_MAX_LEN + 2] = {0};
  const WorksheetDocument *document = win_document(window);
  if (document == nullptr) return;
  const LenString *path = document->stream.full_path;
  if (path != nullptr && path[0] != 0) path_split(path, dir, name, ext);
  if (dir[0] != 0) {
    pstr_copy_n(out, name, PSTR_MAX_LEN);
    pstr_append(out, ext);
  } else if (document->stream.base_name != nullptr) {
    pstr_copy_n(out, document->stream.base_name, PSTR_MAX_LEN);
  }
  if (directory != nullptr) pstr_copy_n(directory, dir, PSTR_MAX_LEN);
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  // Number 0 marks a document's sole window, which gets no suffix; number 2 appends ":2".
  if (tail == nullptr || tail->number == 0) return;
  char number[16];
  format_text(number, sizeof number, ":%d", static_cast<int>(tail->number));
  LenString suffix[PSTR_MAX_LEN + 2];
  c_to_pstr(number, suffix);
  pstr_append(out, suffix);
}

// Stores the number before building the title, because sheetwin_title_text reads it from the tail.
// Passing 0 therefore also removes an earlier suffix.
void sheetwin_set_number(WindowRecord *window, int number) {
  WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr) return;
  tail->number = static_cast<int16_t>(number);
  LenString title[PSTR_MAX_LEN + 2], directory[PSTR_MAX_LEN + 2];
  sheetwin_title_text(window, title, directory);
  win_set_title(window, title, directory[0] != 0 ? directory : nullptr);
}

// Setting each window's own number again rebuilds its title from the document's present path and
// leaves the numbering as it was.
void sheetwin_retitle_document(WorksheetDocument *document) {
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) {
    const WorksheetWindowTail *tail = sheetwin_tail(w);
    if (tail != nullptr && win_document(w) == document) sheetwin_set_number(w, tail->number);
  }
}

// Also hands the desktop rectangle back in area, which both ways of placing measure from; a null
// given selects the stepped placement.
void win_default_rect(const int32_t *given, int32_t out[4], int32_t area[4]) {
  for (int i = 0; i < 4; i++) area[i] = desktop_rect[i];
  if (given != nullptr)
    place_given(given, area, out);
  else
    place_stepped(area, out);
}
