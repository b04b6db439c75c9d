#include "formula/realtime_functions.h"

namespace {

// No real-time module is built in.
const RealTimeFunction no_functions[] = {{0, 0, nullptr, 0}};

}  // namespace

const RealTimeFunction *realtime_functions = no_functions;
