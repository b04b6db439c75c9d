// The real-time functions: functions served by real-time modules, known by
// a 32-bit id, that formulas call through a document's external-function
// table.
#ifndef VORLA_FORMULA_REALTIME_FUNCTIONS_H
#define VORLA_FORMULA_REALTIME_FUNCTIONS_H

#include <cstdint>

// One real-time function. A table ends with an entry of id 0.
struct RealTimeFunction {
  int32_t id;
  uint8_t return_type;
  const char *name;
  uint8_t function_class;  // 0, 1 or 2
};

// The table in force (never null).
extern const RealTimeFunction *realtime_functions;

#endif
