// A recording fake of control input for tests: while a ControlInputRecorder
// lives, every type's press, motion, release and key entries note the call
// (then run the real entry, if any), so tests see what reached a control.
#ifndef VORLA_TESTSUPPORT_CONTROL_EVENT_RECORDER_H
#define VORLA_TESTSUPPORT_CONTROL_EVENT_RECORDER_H

#include <vector>

#include "objects/control.h"
#include "objects/control_handlers.h"

// `what`: 9 press, 8 motion, 10 release, 11 key, 12 scroll command;
// `value` the key or command.
struct ControlInputCall {
  ControlRecord *control;
  int what;
  int32_t v, h;
  int value, modifiers;
};

inline std::vector<ControlInputCall> control_calls;

class ControlInputRecorder {
 public:
  ControlInputRecorder() {
    real() = control_type_handlers;
    for (int t = 0; t < CONTROL_TYPE_COUNT; t++) {
      control_type_handlers.press[t] = pointer<9>;
      control_type_handlers.motion[t] = pointer<8>;
      control_type_handlers.release[t] = pointer<10>;
      control_type_handlers.key[t] = input<11>;
      control_type_handlers.scroll[t] = input<12>;
    }
    control_calls.clear();
  }
  ~ControlInputRecorder() { control_type_handlers = real(); }
  ControlInputRecorder(const ControlInputRecorder &) = delete;
  ControlInputRecorder &operator=(const ControlInputRecorder &) = delete;

 private:
  static ControlTypeHandlers &real() {
    static ControlTypeHandlers saved;
    return saved;
  }
  static CtlPointerFn real_pointer(int what, int type) {
    const ControlTypeHandlers &r = real();
    return what == 9 ? r.press[type] : what == 8 ? r.motion[type] : r.release[type];
  }
  template <int What>
  static void pointer(ControlRecord *c, int32_t v, int32_t h, int modifiers, ControlDrawHook n) {
    control_calls.push_back({c, What, v, h, 0, modifiers});
    if (CtlPointerFn f = real_pointer(What, c->type)) f(c, v, h, modifiers, n);
  }
  template <int What>
  static int input(ControlRecord *c, int word, int modifiers, ControlDrawHook n) {
    control_calls.push_back({c, What, 0, 0, word, modifiers});
    CtlInputFn f = What == 11 ? real().key[c->type] : real().scroll[c->type];
    return f != nullptr ? f(c, word, modifiers, n) : 1;
  }
};

#endif
