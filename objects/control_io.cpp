// Writing and reading a control as a record of a native document, through
// the record serializer with the caller's output or input function. What
// is read is checked before it is used: a record comes from a file.
#include "foundation/memory.h"
#include "objects/control.h"

int ctl_write(const ControlRecord *control, RecWriteCallback write, int version) {
  const RecBinding *binding = control_type_binding(control->type, version);
  if (binding == nullptr) return 0;
  RecWriteCallback saved = rec_io.write_callback;
  rec_io.write_callback = write;
  int ok = rec_write_struct(0, control, binding, 1, 0, static_cast<uint16_t>(version));
  rec_io.write_callback = saved;
  return ok;
}

ControlRecord *ctl_read(RecReadCallback read, int version) {
  auto *control = static_cast<ControlRecord *>(mem_alloc_zero(sizeof(ControlRecord)));
  if (control == nullptr) return nullptr;
  RecReadCallback saved = rec_io.read_callback;
  rec_io.read_callback = read;
  int ok = rec_read_struct(control, control_only_binding(), 1, static_cast<uint16_t>(version));
  rec_io.read_callback = saved;
  if (!ok || !ctl_read_settle(control)) control_free(&control);
  return control;
}
