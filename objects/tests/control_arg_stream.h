// Argument streams of control commands for tests: a sub-command byte,
// then texts, numbers and lists of texts as the compiler encodes them.
#ifndef VORLA_OBJECTS_TESTS_CONTROL_ARG_STREAM_H
#define VORLA_OBJECTS_TESTS_CONTROL_ARG_STREAM_H

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "formula/arg_encode.h"
#include "foundation/pstring.h"

// A command: the sub-command byte, then items.
struct Command {
  std::vector<uint8_t> bytes;
  Command() = default;
  // Only the low eight bits are kept.
  explicit Command(int s) { bytes.push_back(static_cast<uint8_t>(s)); }
  Command &byte(int b) {
    bytes.push_back(static_cast<uint8_t>(b));
    return *this;
  }
  Command &text(const char *s) {
    LenString p[256];
    uint8_t item[ARG_TEXT_ITEM_MAX];
    size_t n = arg_encode_text(item, c_to_pstr(s, p));
    bytes.insert(bytes.end(), item, item + n);
    return *this;
  }
  Command &number(double x) {
    uint8_t item[ARG_NUMBER_ITEM_MAX];
    size_t n = arg_encode_number(item, x);
    bytes.insert(bytes.end(), item, item + n);
    return *this;
  }
  Command &list(std::initializer_list<const char *> items) {
    return each(items, [this](const char *s) { text(s); });
  }
  Command &numbers(std::initializer_list<double> items) {
    return each(items, [this](double x) { number(x); });
  }

 private:
  // Writes a marker before each item and one end byte after the last: two numbers give marker,
  // number, marker, number, end. An empty list is the end byte alone.
  template <class T, class Put>
  Command &each(std::initializer_list<T> items, Put put) {
    // An index and not a pointer, since the vector may move its bytes as it grows. The encoder is
    // handed the first marker again for each later item, so the position must stay findable.
    size_t count_at = bytes.size();
    bool first = true;
    for (const T &item : items) {
      uint8_t b = 0;
      if (first)
        arg_encode_list_first(&b);
      else
        arg_encode_list_more(&bytes[count_at], &b);
      // Appended only after the encoder has run, so the address of the first marker is still good
      // during that call.
      bytes.push_back(b);
      first = false;
      put(item);
    }
    uint8_t end = 0;
    arg_encode_list_end(&end);
    bytes.push_back(end);
    return *this;
  }
};

#endif
