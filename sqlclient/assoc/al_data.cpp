// The handlers of an open association's data and information, and the
// requests that need none.
#include "sqlclient/assoc/al.h"
#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcns.h"

int al_send(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  NvcAssoc *assoc = al_assoc_of(record);
  rscbufctl *buffer = request->args.data.buffer;
  rscbufctl *registered = nullptr;
  // With the LOOK flag the descriptor is only examined and stays registered. The caller must be
  // sending that very descriptor.
  nvc_buffer_take(assoc, NVC_BUF_SEND | NVC_BUF_LOOK, &registered);
  if (buffer == nullptr || buffer != registered) {
    if (registered != nullptr) {
      // The registered buffer is made whole again: with lbuff 4096, p returns to the start of buff
      // and size to 4096.
      registered->p = registered->buff;
      registered->size = static_cast<uint32_t>(registered->lbuff);
    }
    return nvc_fail(control, NVC_EARGS, nullptr);
  }
  // An empty buffer counts as sent without reaching the transport. It was only looked at, so it
  // stays registered for the next send.
  if (buffer->size == 0) {
    nvc_buffer_reset(buffer);
    return 0;
  }
  // The transport registers the descriptor again once it is sent.
  nvc_buffer_take(assoc, NVC_BUF_SEND, &registered);
  return pf_send(control, &record->pf, request->args.data.has_buffer, buffer);
}

int al_receive(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  NvcDataArgs &data = request->args.data;
  if (pf_receive(control, &record->pf, &data.has_buffer, &data.buffer) != 0) return -1;
  data.buffer->type = -1;
  return 0;
}

int al_interrupt(NvcControl *control, NvcAssocRecord *record, NvcRequest *) {
  return pf_interrupt(control, &record->pf);
}

int al_interrupt_done(NvcControl *, NvcAssocRecord *, NvcRequest *) { return 0; }

int al_get_buffer(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  rscbufctl *buffer = nullptr;
  // The descriptor is lent without being taken off the association, so al_send later finds the
  // same one registered and accepts it.
  if (nvc_buffer_take(al_assoc_of(record), NVC_BUF_SEND | NVC_BUF_LOOK, &buffer) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  buffer->type = -1;
  request->args.buffer.buffer = buffer;
  return 0;
}

int al_free_buffer(NvcControl *, NvcAssocRecord *, NvcRequest *) { return 0; }

int al_nothing(NvcControl *, NvcAssocRecord *, NvcRequest *) { return 0; }

int al_resolve(NvcControl *control, NvcAssocRecord *, NvcRequest *request) {
  NvcResolveArgs &args = request->args.resolve;
  // With any option set the request succeeds without a lookup, and args.entries is left as it was.
  if (args.options != 0) return 0;
  NvcIdentity identity = {0, nullptr, nullptr};
  NsName name = {args.name_kind, args.name};
  return ns_resolve(control, 0, &identity, &name, &args.entries);
}

int al_poll(NvcControl *control, NvcAssocRecord *, NvcRequest *) {
  return sl_transport_poll(control, 0);
}

namespace {

// The address an item answers with, stored where word 2 points.
int answer(NvcControl *control, NvcInfoArgs *args, void *address) {
  if (args->value == nullptr) return nvc_fail(control, NVC_EARGS, nullptr);
  *static_cast<void **>(args->value) = address;
  return 0;
}

// The items the layer answers itself: 1, or 0 to pass the item on.
int own_item(NvcControl *control, NvcAssocRecord *record, NvcInfoArgs *args, int *result) {
  NvcGlobal *g = nvc_global_state();
  *result = 0;
  // These items need no association, so they are settled before the record is checked. Item 4
  // depends on the global record alone; 259, 260, 261 and 263 succeed without doing anything.
  switch (args->item) {
    case 4:
      *result = g != nullptr ? answer(control, args, &g->default_word[0])
                             : nvc_fail(control, NVC_EINTERNAL, nullptr);
      return 1;
    case 260:
    case 259:
    case 261:
    case 263:
      return 1;
    default:
      break;
  }
  // A bad association counts as answered, with an error, so al_info never passes pf_info the
  // transport state of an invalid record.
  if (record == nullptr || !nvc_assoc_valid(al_assoc_of(record))) {
    *result = nvc_fail(control, NVC_EBADASSOC, nullptr);
    return 1;
  }
  NvcAssoc *assoc = al_assoc_of(record);
  switch (args->item) {
    // The caller gets the address of the live options word, not a copy, whereas item 264
    // overwrites that word from the caller's value.
    case 8:
      *result = answer(control, args, &assoc->options);
      return 1;
    case 264:
      if (args->value == nullptr)
        *result = nvc_fail(control, NVC_EARGS, nullptr);
      else
        assoc->options = *static_cast<int32_t *>(args->value);
      return 1;
    case 3:
      *result = answer(control, args, &record->peer);
      return 1;
    case 5:
      *result = answer(control, args, &record->pf.reply.params);
      return 1;
    // An accepted association reports no entry: the item succeeds and stores a null pointer.
    case 7:
      *result = answer(control, args, record->kind == NVC_KIND_ACCEPTED ? nullptr : &record->entry);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int al_info(NvcControl *control, NvcAssocRecord *record, NvcRequest *request) {
  NvcInfoArgs &args = request->args.info;
  int result = 0;
  // The return value says whether the item was settled, and result how it went. Item 260 gives 1
  // with result 0, so al_info returns 0 even with a null value; an item neither switch knows gives
  // 0 and goes on to pf_info.
  if (own_item(control, record, &args, &result) != 0) return result;
  if (args.value == nullptr) return nvc_fail(control, NVC_EARGS, nullptr);
  return pf_info(control, &record->pf, args.item, args.value);
}
