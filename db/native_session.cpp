#include "db/native_session.h"

namespace {

constexpr int16_t kCodeNotOffered = 10;

}  // namespace

NativeDbSession::~NativeDbSession() { connections_.DestroyAll(); }

DbConnection *NativeDbSession::NewConnection() {
  SetStatusCode(kCodeNotOffered);
  return nullptr;
}

int16_t NativeDbSession::ListDatabases(int32_t *count, char ***names) {
  *count = 0;
  *names = nullptr;
  return 100;
}
