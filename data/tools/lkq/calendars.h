// The calendars of the generated locale objects: the time section's
// calendar line and, for the Hebrew and Islamic calendars, the month names
// that the locale sources (Gregorian months only) do not give.
#ifndef VORLA_DATA_TOOLS_LKQ_CALENDARS_H
#define VORLA_DATA_TOOLS_LKQ_CALENDARS_H

#include <cstdint>
#include <string>
#include <vector>

namespace lkq {

struct CalendarNames {
  std::string name;                           // the calendar line, without its newline
  std::vector<std::vector<uint32_t>> months;  // full and abbreviated alike; empty: the source's
};

// The calendar named `name` ("gregorian", "hebrew", "islamic"); false when
// the generator has none of that name.
bool calendar_named(const std::string &name, CalendarNames &out);

}  // namespace lkq

#endif
