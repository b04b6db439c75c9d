// A script editor window for tests that record commands: registered
// without a display, its text in a text box, and made the recording
// window. What the recorder wrote is read back as lines.
#ifndef VORLA_TESTSUPPORT_RECORDING_EDITOR_H
#define VORLA_TESTSUPPORT_RECORDING_EDITOR_H

#include <string>
#include <vector>

struct WindowRecord;

// A new editor window with an empty text that receives recorded command
// lines; null when it could not be made.
WindowRecord *recording_editor_open();
// Stops recording into the window and frees it with its text box.
void recording_editor_close(WindowRecord *window);
// Empties the editor's text (null: nothing).
void recording_editor_clear(WindowRecord *window);
// The editor's text, and that text's lines (without their CRs).
std::string recording_editor_text(const WindowRecord *window);
// None for a null window.
std::vector<std::string> recording_editor_lines(const WindowRecord *window);

#endif
