// Name lists for the foundation's tests, cut out of core messages as
// start-up cuts them in the program: entries separated by single blanks,
// the message's first character belonging to no entry, an underscore
// standing for a blank. The lists own their entries and null the slots
// they filled when released.
#ifndef VORLA_FOUNDATION_TESTS_NAME_LISTS_H
#define VORLA_FOUNDATION_TESTS_NAME_LISTS_H

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/pstring.h"

class TestNameLists {
 public:
  ~TestNameLists() { release(); }

  // Fills `entries` (room for `capacity`) from core message `message`;
  // false when the message is missing.
  bool load(LenString **entries, int capacity, int message) {
    const LenString *text = msg_lookup(message);
    if (text == nullptr || text[0] == 0) return false;
    std::string words(reinterpret_cast<const char *>(text + 2), text[0] - 1);
    std::replace(words.begin(), words.end(), '_', '\x01');
    for (int i = 0; i < capacity; i++) entries[i] = nullptr;
    size_t at = 0;
    for (int i = 0; i < capacity && at <= words.size(); i++) {
      size_t end = std::min(words.find(' ', at), words.size());
      std::string word = words.substr(at, end - at);
      std::replace(word.begin(), word.end(), '\x01', ' ');
      std::vector<LenString> &entry = storage_.emplace_back(word.size() + 2, 0);
      entry[0] = static_cast<LenString>(word.size());
      std::copy(word.begin(), word.end(), entry.begin() + 1);
      entries[i] = entry.data();
      at = end + 1;
    }
    slots_.push_back({entries, capacity});
    return true;
  }

  void release() {
    for (const Slots &s : slots_) std::fill(s.entries, s.entries + s.capacity, nullptr);
    slots_.clear();
    storage_.clear();
  }

 private:
  struct Slots {
    LenString **entries;
    int capacity;
  };
  std::vector<Slots> slots_;
  std::vector<std::vector<LenString>> storage_;
};

#endif
