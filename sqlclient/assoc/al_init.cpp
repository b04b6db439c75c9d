// The layer's global record: made by NVC_INIT, freed by NVC_SHUTDOWN.
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/cm.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

// The one record of this process; null outside NVC_INIT to
// NVC_SHUTDOWN.
NvcGlobal *global_record = nullptr;

// Step 1: the init arguments the other layers read later.
int copy_arguments(NvcControl *control, NvcGlobal *g, const NvcInitArgs &args) {
  g->init_options = args.options;
  g->settings[0] = args.settings[0];
  g->settings[1] = args.settings[1];
  g->settings[2] = 0;
  g->argc = args.argc;
  g->argv = args.argv;
  std::memcpy(g->more_settings, args.more_settings, sizeof g->more_settings);
  g->default_word[0] = g->default_word[1] = args.default_word;
  mem_free_and_null(&g->protocols);
  g->protocol_count = 0;
  if (args.protocol_count <= 0 || args.protocols == nullptr) return 0;
  size_t size = sizeof(NetNames) * static_cast<size_t>(args.protocol_count);
  g->protocols = static_cast<NetNames *>(mem_alloc_zero_quiet(size));
  if (g->protocols == nullptr) {
    control->oserr = 12;
    return nvc_fail(control, NVC_ENOMEM, nullptr);
  }
  std::memcpy(g->protocols, args.protocols, size);
  g->protocol_count = args.protocol_count;
  return 0;
}

}  // namespace

NvcGlobal *nvc_global_state() { return global_record; }

const NvcDebug *al_debug() { return global_record != nullptr ? &global_record->debug : nullptr; }

NvcGlobal *al_global_create(NvcControl *control) {
  if (global_record != nullptr) return global_record;
  auto *g = static_cast<NvcGlobal *>(mem_alloc_zero_quiet(sizeof(NvcGlobal)));
  if (g == nullptr || cli_lock_create(&g->lock, "nvc_global") != 0) {
    mem_free_and_null(&g);
    control->oserr = 12;
    nvc_fail(control, NVC_ENOMEM, nullptr);
    return nullptr;
  }
  global_record = g;
  return g;
}

void al_global_free() {
  NvcGlobal *g = global_record;
  if (g == nullptr) return;
  nvc_debug_close(&g->debug);
  cm_term(g);
  sl_transport_release(g);
  mem_free_and_null(&g->protocols);
  cli_lock_destroy(&g->lock);
  mem_free_and_null(&global_record);
}

int al_init(NvcControl *control, NvcAssocRecord *, NvcRequest *request) {
  const NvcInitArgs &args = request->args.init;
  control->ascid = nullptr;
  // 1.
  int result = 0;
  if ((args.options & NVC_INIT_GLOBAL) != 0 && global_record == nullptr) {
    NvcGlobal *g = al_global_create(control);
    if (g == nullptr) return -1;
    if (nvc_debug_init(&g->debug) != 0) result = nvc_fail(control, AL_EDEBUG, nullptr);
    if (result == 0) result = copy_arguments(control, g, args);
    // A record half set up is not kept: the next NVC_INIT starts anew.
    if (result != 0) al_global_free();
  }
  // 2. and 3.
  if (result == 0) result = cm_init(control, global_record, args.options);
  if (result == 0) result = sl_transport_init(control, request);
  // 4. What a parent handed to this process.
  if (result == 0 && global_record != nullptr && (args.options & NVC_INIT_GLOBAL) != 0 &&
      (args.options & NVC_INIT_IMPORT) != 0)
    result = al_import(control, global_record);
  control->ascid = nullptr;
  return result;
}

namespace {

// Aborts and destroys every association of the list.
void abort_all(NvcAssoc **head) {
  while (*head != nullptr) {
    NvcAssoc *assoc = *head;
    al_abort_now(assoc->record, nullptr);
    al_unlink(assoc);
    if (*head == assoc) *head = assoc->record->next;
    nvc_assoc_free(assoc);
  }
}

}  // namespace

int al_shutdown(NvcControl *control, NvcAssocRecord *, NvcRequest *request) {
  NvcGlobal *g = global_record;
  if (g == nullptr) return 0;
  // Handed to a child, the associations are then given up here.
  if ((request->args.head.options & 1) != 0 && al_hand_off(control, g) != 0) return -1;
  abort_all(&g->accepted);
  abort_all(&g->outgoing);
  abort_all(&g->listeners);
  g->handing_off = 1;
  al_global_free();
  return 0;
}
