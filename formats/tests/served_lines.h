// Text handed to the line readers of the text-based importers line by
// line, as the shared line reader hands a file's lines on, and as
// strictly: a line lives until the next call.
#ifndef VORLA_FORMATS_TESTS_SERVED_LINES_H
#define VORLA_FORMATS_TESTS_SERVED_LINES_H

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> served_lines;
inline size_t served_next = 0;
// The line handed out last, in a block of its own.
inline std::unique_ptr<char[]> served_line;

inline std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Ends the life of the line handed out last, as the line reader's next
// call refills or moves its buffer: its bytes are overwritten and its
// block freed, so a reader that kept it reads freed memory (the
// sanitizers stop there) or, without them, bytes that are not its line.
inline void served_line_forget() {
  if (served_line != nullptr) std::memset(served_line.get(), '#', std::strlen(served_line.get()));
  served_line.reset();
}

// The lines next_served_line gives from now on.
inline void serve_lines(const std::string &text) {
  served_line_forget();
  served_lines = split_lines(text);
  served_next = 0;
}

// A line source (ImportLineSource) over the served lines.
inline int next_served_line(char **line) {
  served_line_forget();
  if (served_next >= served_lines.size()) return 0;
  const std::string &text = served_lines[served_next++];
  served_line = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(served_line.get(), text.c_str(), text.size() + 1);
  *line = served_line.get();
  return 1;
}

#endif
