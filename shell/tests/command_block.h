// Command bytes built item by item, in the argument-stream encoding the
// statements produce, for tests of the command executors.
#ifndef VORLA_SHELL_TESTS_COMMAND_BLOCK_H
#define VORLA_SHELL_TESTS_COMMAND_BLOCK_H

#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "formula/arg_encode.h"
#include "foundation/pstring.h"

// Command bytes built item by item.
// Self is the test's block type, which adds run().
template <typename Self>
struct CommandBlock {
  std::vector<uint8_t> bytes;
  Self &byte(uint8_t b) {
    bytes.push_back(b);
    return static_cast<Self &>(*this);
  }
  Self &text(const char *s) {
    LenString t[PSTR_MAX_LEN + 2];
    uint8_t item[ARG_TEXT_ITEM_MAX];
    bytes.insert(bytes.end(), item, item + arg_encode_text(item, c_to_pstr(s, t)));
    return static_cast<Self &>(*this);
  }
  Self &number(double x) {
    uint8_t item[ARG_NUMBER_ITEM_MAX];
    bytes.insert(bytes.end(), item, item + arg_encode_number(item, x));
    return static_cast<Self &>(*this);
  }
  Self &rect(int top, int left, int bottom, int right) {
    uint8_t item[2 * (1 + 2 * ARG_NUMBER_ITEM_MAX)];
    size_t n = arg_encode_point(item, ARG_POINT_ABSOLUTE, left, top);
    n += arg_encode_point(item + n, ARG_POINT_ABSOLUTE, right, bottom);
    bytes.insert(bytes.end(), item, item + n);
    return static_cast<Self &>(*this);
  }
  // Lists of texts or numbers (an empty list is its end marker alone).
  Self &texts(std::initializer_list<const char *> list) { return items(list); }
  Self &numbers(std::initializer_list<double> list) { return items(list); }
  template <typename T>
  Self &items(std::initializer_list<T> list) {
    size_t count_at = bytes.size();
    bool first = true;
    for (T s : list) {
      uint8_t mark = 0;
      if (first) {
        arg_encode_list_first(&mark);
        bytes.push_back(mark);
      } else {
        arg_encode_list_more(&bytes[count_at], &mark);
        bytes.push_back(mark);
      }
      first = false;
      if constexpr (std::is_same_v<T, double>) {
        number(s);
      } else {
        text(s);
      }
    }
    uint8_t end = 0;
    arg_encode_list_end(&end);
    bytes.push_back(end);
    return static_cast<Self &>(*this);
  }
};

#endif
