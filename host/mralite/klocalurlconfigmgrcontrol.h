#pragma once
// Control API of the local-URL configuration stand-in (tests and the demo host only).
namespace klocalurlconfigmgr {
namespace control {
// False: mralite::GetLocalUrlConfigMgr answers null (true after every reset).
void setAvailable(bool available);
} // namespace control
} // namespace klocalurlconfigmgr
