// Text handed to the line readers of the text-based importers line by
// line, as the shared line reader hands a file's lines on.
#ifndef VORLA_FORMATS_TESTS_SERVED_LINES_H
#define VORLA_FORMATS_TESTS_SERVED_LINES_H

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> served_lines;
inline size_t served_next = 0;

inline std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines next_served_line gives from now on.
inline void serve_lines(const std::string &text) {
  served_lines = split_lines(text);
  served_next = 0;
}

// A line source (ImportLineSource) over the served lines.
inline int next_served_line(char **line) {
  if (served_next >= served_lines.size()) return 0;
  *line = served_lines[served_next++].data();
  return 1;
}

#endif
