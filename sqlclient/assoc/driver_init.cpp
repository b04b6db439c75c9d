// The transport driver's start and end with the association layer:
// the transports named by NVC_INIT are initialised in table order.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/driver.h"

namespace {

// The driver's area in the global record; it marks the driver as
// initialised.
struct DriverArea {
  const TransportDescriptor *table;
};

constexpr int kDriverWord = 0;

// The multiplexer is not a transport.
bool is_mux(const char *name) { return std::strncmp(name, "sqlmux", 7) == 0; }

int init_row(NvcControl *control, const NvcRequest *request, const TransportDescriptor *row) {
  // A transport without operations or without an init slot has nothing to start and counts as
  // initialised.
  if (row->ops == nullptr || row->ops->init == nullptr) return 0;
  // Only -1 is a failure; other results of the slot become 0.
  return row->ops->init(control, request, row->protocol, row->name) == -1 ? -1 : 0;
}

int init_named(NvcControl *control, const NvcRequest *request, const char *name) {
  for (const TransportDescriptor *row = tp_transport_table(); row->name != nullptr; ++row) {
    if (std::strcmp(row->name, name) == 0) return init_row(control, request, row);
  }
  return nvc_fail(control, TP_ENOTRANSPORT, nullptr);
}

}  // namespace

int sl_transport_init(NvcControl *control, const NvcRequest *request) {
  // 1.
  const NvcInitArgs &args = request->args.init;
  NvcGlobal *g = nvc_global_state();
  // A repeated global initialisation finds the slot taken and keeps the existing area.
  if ((args.options & NVC_INIT_GLOBAL) != 0 && g != nullptr && g->owned[kDriverWord] == nullptr) {
    auto *area = static_cast<DriverArea *>(mem_alloc_zero_quiet(sizeof(DriverArea)));
    if (area == nullptr) return nvc_fail(control, NVC_ENOMEM, nullptr);
    area->table = tp_transport_table();
    g->owned[kDriverWord] = area;
  }
  // 2. to 5.
  if (args.protocol_count <= 0 || args.protocols == nullptr)
    return nvc_fail(control, NVC_EARGS, nullptr);
  // Protocol fields are 8 bytes and may lack a terminator; the ninth byte stays zero and ends the
  // name.
  char name[9] = {};
  if (args.protocol_count == 1) {
    std::memcpy(name, args.protocols[0].protocol, 8);
    if (name[0] == '\0') {
      // The first transport that fails ends the loop, and those started before it are not undone
      // here.
      for (const TransportDescriptor *row = tp_transport_table(); row->name != nullptr; ++row) {
        if (!is_mux(row->name) && init_row(control, request, row) != 0) return -1;
      }
      return 0;
    }
  }
  // Named transports start in the order of the request. The multiplexer is skipped rather than
  // refused as unknown, while an empty name among several matches no row and fails.
  for (int i = 0; i < args.protocol_count; ++i) {
    std::memcpy(name, args.protocols[i].protocol, 8);
    if (!is_mux(name) && init_named(control, request, name) != 0) return -1;
  }
  return 0;
}

void sl_transport_release(NvcGlobal *global) {
  if (global == nullptr) return;
  auto *area = static_cast<DriverArea *>(global->owned[kDriverWord]);
  mem_free_and_null(&area);
  // Freeing cleared only the local pointer. The slot must be cleared too, or the next
  // initialisation would take the freed area for a live one.
  global->owned[kDriverWord] = nullptr;
}
