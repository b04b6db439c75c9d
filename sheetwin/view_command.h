// The view command: how windows show documents (zoom, display parts,
// titles, the sheet's area, the active window's place and size, text
// typed into the entry line) and a few application settings; with the
// window helpers it shares: the window's title and number and the default
// place of a new document window.
#ifndef VORLA_SHEETWIN_VIEW_COMMAND_H
#define VORLA_SHEETWIN_VIEW_COMMAND_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/color_spec.h"

struct WindowRecord;
struct WorksheetDocument;

// Settings of the view command (the first byte of its block).
enum ViewSetting {
  VIEW_SET_ZOOM = 0,
  VIEW_SET_TOOL = 1,
  VIEW_SET_POSITION = 2,
  VIEW_SET_SIZE = 3,
  VIEW_SET_WINDOW_STATE = 4,
  VIEW_SET_DISPLAY_FLAG = 5,
  VIEW_SET_TITLES = 6,
  VIEW_SET_TILE = 7,
  VIEW_SET_INSERT_TEXT = 8,
  VIEW_SET_AREA = 12,
  VIEW_SET_MODE = 14,
  VIEW_SET_INSERT_LIST = 15,
  VIEW_SET_WORD = 16,
  VIEW_SET_TEXT_COLOR = 18,
  VIEW_SET_YEAR_BASE = 19,
  VIEW_SET_SEPARATOR = 20,
  VIEW_SET_LINE_END = 21,
};

// The zoom limits, percent: 24, not 25, is the smallest.
constexpr int VIEW_ZOOM_MIN = 24;
constexpr int VIEW_ZOOM_MAX = 400;

// The word setting 16 writes (0 at start) and the text colour new
// documents' default style takes (black at start).
extern int16_t view_setting_word;
extern ColorSpec new_document_text_color;

// Command 26 for every setting the dispatcher does not handle itself;
// `block` starts at the setting byte. 1 when the setting was made, else 0
// with the error posted.
int view_command(const uint8_t *block);

// The zoom percent of a zoom factor: the integer part of z x 100 + 0.5,
// held to 24..400.
int view_zoom_percent(double z);

// The settings' parts (sheetwin/view_display.cpp, view_insert.cpp). The
// front-window ones post error 13 without a front worksheet window.
int view_zoom(double z);
int view_display_flag(int value, int bit_index);
int view_titles_from_selection();
int view_set_area(const uint8_t **cursor);
int view_set_mode(int mode);
int view_insert_text(const uint8_t *block);

// The window's title into `out` (256 bytes): the document's file name with
// its extension, or its name when it has no directory; a number other
// than 0 follows after a colon (Budget:2). `directory` (256 bytes, or
// null) gets the directory.
void sheetwin_title_text(WindowRecord *window, LenString *out, LenString *directory);
// Gives the window `number` (0: not numbered) and shows its new title.
void sheetwin_set_number(WindowRecord *window, int number);
// Shows the document's name anew in the titles of its worksheet windows.
void sheetwin_retitle_document(WorksheetDocument *document);

// The default place of a new document window {top, left, bottom, right}
// in pixels into `out`, and the usable screen area into `area`. `given`
// {top, left, height, width} in twips places it there; null steps it down
// and right past the shown document windows standing where it would.
void win_default_rect(const int32_t *given, int32_t out[4], int32_t area[4]);

#endif
