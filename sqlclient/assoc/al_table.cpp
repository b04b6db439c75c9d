// The handler and completion routine of each request type, indexed by
// the type.
#include "sqlclient/assoc/al.h"

namespace {

const AlHandlers kHandlers[NVC_TYPES] = {
    {.handler = al_init, .done = nullptr},                 // NVC_INIT
    {.handler = al_listen, .done = nullptr},               // NVC_LISTEN
    {.handler = al_resolve, .done = nullptr},              // NVC_RESOLVE
    {.handler = al_connect, .done = al_connect_done},      // NVC_CONNECT
    {.handler = al_accept, .done = al_accept_done},        // NVC_ACCEPT
    {.handler = al_confirm, .done = al_confirm_done},      // NVC_CONFIRM
    {.handler = al_send, .done = nullptr},                 // NVC_SEND
    {.handler = al_receive, .done = nullptr},              // NVC_RECEIVE
    {.handler = al_interrupt, .done = al_interrupt_done},  // NVC_INTERRUPT
    {.handler = al_release, .done = al_release_done},      // NVC_RELEASE
    {.handler = al_abort, .done = nullptr},                // NVC_ABORT
    {.handler = al_poll, .done = nullptr},                 // NVC_POLL
    {.handler = al_info, .done = nullptr},                 // NVC_INFO
    {.handler = al_shutdown, .done = nullptr},             // NVC_SHUTDOWN
    {.handler = al_nothing, .done = nullptr},              // NVC_NOP14
    {.handler = al_nothing, .done = nullptr},              // NVC_NOP15
    {.handler = al_get_buffer, .done = nullptr},           // NVC_GET_BUFFER
    {.handler = al_free_buffer, .done = nullptr},          // NVC_FREE_BUFFER
};

}  // namespace

const AlHandlers *al_handlers(int type) { return &kHandlers[type]; }
