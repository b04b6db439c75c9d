// The kinds of windows, as documents, scripts and the registry number
// them: a model record, so the model can name a window's kind without
// the windows (shell/window_kinds.h finds windows by kind).
#ifndef VORLA_SHEET_WINDOW_KIND_H
#define VORLA_SHEET_WINDOW_KIND_H

enum : int {
  WINDOW_KIND_WORKSHEET = 0,
  WINDOW_KIND_MODAL_DIALOG = 1,
  WINDOW_KIND_DOC_DIALOG = 2,
  WINDOW_KIND_HELP = 4,
  WINDOW_KIND_MODELESS_DIALOG = 5,
  WINDOW_KIND_SCRIPT_EDITOR = 7,
  WINDOW_KIND_DOC_DIALOG_ALT = 8,
  WINDOW_KIND_PALETTE = 14,
};

#endif
