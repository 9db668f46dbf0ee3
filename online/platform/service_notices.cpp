/*
 * Turns a platform notice into a status-line text, Russian when Language is 0 and English
 * otherwise, and leaves the line alone for any other kind of notice.
 */
#include "online/platform/service_notices.h"

#include "career/settings_file.h"
#include "screens/screen_state.h"
#include "ui/message_box_catalogue.h"

void ServiceNotices::OnServiceNotice(PlatformServiceNotice_t* notice)
{
    const char* russian = nullptr;
    const char* english = nullptr;
    switch (notice->Notice) {
    case kServiceLost:
        russian = "СВЯЗЬ С СЕРВЕРОМ ПОТЕРЯНА";
        english = "CONNECTION TO THE SERVER LOST";
        break;
    case kServiceBack:
        russian = "СВЯЗЬ С СЕРВЕРОМ ВОССТАНОВЛЕНА";
        english = "CONNECTION TO THE SERVER RESTORED";
        break;
    case kServiceLineLost:
        russian = "СООБЩЕНИЕ НЕ ОТПРАВЛЕНО";
        english = "MESSAGE NOT SENT";
        break;
    default:
        return;
    }
    StatusTextTimer = 0.0f;
    // Only the Russian text goes through Cp1251Text.
    StatusText = Language == 0 ? Cp1251Text(russian) : english;
}
