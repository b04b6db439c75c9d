// Test helper: installs a small core message table built from a list of
// numbered texts, and empties the table again when it goes out of scope.
#ifndef VORLA_FOUNDATION_TESTS_CORE_MESSAGES_FIXTURE_H
#define VORLA_FOUNDATION_TESTS_CORE_MESSAGES_FIXTURE_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/messages.h"

// Every hundred up to the highest number gets 100 text slots, so hundred h
// starts at index 100 h; the pool starts with an unused byte so that no
// text but message 1 could sit at offset 0.
class CoreMessages {
 public:
  explicit CoreMessages(const std::map<int, std::string> &texts) {
    int highest = texts.empty() ? 0 : texts.rbegin()->first;
    for (int h = 0; h <= highest / 100; h++) hundreds_.push_back(static_cast<uint16_t>(100 * h));
    offsets_.assign(hundreds_.size() * 100, 0);
    pool_.push_back(0);
    for (const auto &[number, text] : texts) {
      offsets_[number] = static_cast<uint16_t>(pool_.size());
      pool_.push_back(static_cast<uint8_t>(text.size()));
      pool_.insert(pool_.end(), text.begin(), text.end());
    }
    msg_set_core_sections(hundreds_.data(), hundreds_.size(), offsets_.data(), offsets_.size(),
                          pool_.data(), pool_.size());
  }
  ~CoreMessages() { msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0); }
  CoreMessages(const CoreMessages &) = delete;
  CoreMessages &operator=(const CoreMessages &) = delete;

 private:
  std::vector<uint16_t> hundreds_;
  std::vector<uint16_t> offsets_;
  std::vector<uint8_t> pool_;
};

#endif
