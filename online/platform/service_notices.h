// What the platform says about its server, shown to the player on the status line: once when
// the shared server is lost, once when it is back, and for a chat line that could not be sent.
#pragma once

#include "platform/steam/steam_api.h"

class ServiceNotices {
public:
    ServiceNotices() = default;
    ServiceNotices(const ServiceNotices&) = delete;
    ServiceNotices& operator=(const ServiceNotices&) = delete;

    void OnServiceNotice(PlatformServiceNotice_t* notice);

    CCallback<ServiceNotices, PlatformServiceNotice_t> NoticeCallback{this, &ServiceNotices::OnServiceNotice};
};
