// A worksheet current while the database statements of a script run, as
// the database benchmarks run them, and the runner of their text.
#ifndef VORLA_BENCH_SCRIPT_DOCUMENT_H
#define VORLA_BENCH_SCRIPT_DOCUMENT_H

#include <string>

struct WindowRecord;
struct WorksheetDocument;

// A document made current, with a window registered for it; the one
// current before comes back and the document is freed at the end.
struct ScriptDocument {
  WorksheetDocument *doc = nullptr;
  WorksheetDocument *saved = nullptr;
  WindowRecord *window = nullptr;
  ScriptDocument();
  ~ScriptDocument();
  ScriptDocument(const ScriptDocument &) = delete;
  ScriptDocument &operator=(const ScriptDocument &) = delete;
};

// Runs the statements (fixed separators); true when they posted no error.
bool script_document_run(const std::string &text);

#endif
