// The server side's handlers: listen, accept and confirm.
#include "sqlclient/assoc/al.h"

int al_listen(NvcControl *control, NvcAssocRecord *, NvcRequest *) {
  return nvc_fail(control, NVC_EINTERNAL, nullptr);
}

int al_accept(NvcControl *control, NvcAssocRecord *, NvcRequest *) {
  return nvc_fail(control, NVC_EINTERNAL, nullptr);
}

int al_accept_done(NvcControl *, NvcAssocRecord *, NvcRequest *) { return 0; }

int al_confirm(NvcControl *control, NvcAssocRecord *, NvcRequest *) {
  return nvc_fail(control, NVC_EINTERNAL, nullptr);
}

int al_confirm_done(NvcControl *, NvcAssocRecord *, NvcRequest *) { return 0; }
