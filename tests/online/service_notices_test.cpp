// The platform's word about its server reaches the player: a backend's notices come through the
// callback run, and the listener puts each on the status line in the player's language.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "career/settings_file.h"
#include "online/platform/service_notices.h"
#include "platform/steam/steam_api.h"
#include "platform/steam/steam_backend.h"
#include "screens/screen_driver.h"
#include "ui/message_box_catalogue.h"

namespace {

// A backend that has only notices to give.
class NoticeBackend : public SteamBackend {
public:
    // The queue stays with the test, which goes on adding notices after the backend has been
    // handed over. It must therefore outlive the backend.
    explicit NoticeBackend(std::deque<ServiceNotice>& notices) : Notices(notices) {}
    bool Open() override { return true; }
    void Close() override {}
    uint64_t UserId() override { return 0x0110000100000101ull; }
    std::string PersonaName() override { return "Tester"; }
    bool LoadStats(uint64_t, StoredStats* stats) override
    {
        *stats = {};
        return true;
    }
    StatsStoreOutcome SaveStats(uint64_t, const StoredStats&) override { return StatsStoreOutcome::Stored; }
    uint64_t FindLeaderboard(const std::string&) override { return 0; }
    // Hands out one notice per call, oldest first, and None once the queue is empty.
    ServiceNotice TakeServiceNotice() override
    {
        if (Notices.empty())
            return ServiceNotice::None;
        const ServiceNotice notice = Notices.front();
        Notices.pop_front();
        return notice;
    }

private:
    std::deque<ServiceNotice>& Notices;
};

std::string Status()
{
    // Loaded once, so the null check and the conversion see the same pointer. Null reads as an
    // empty string.
    const char* text = StatusText.load();
    return text ? text : "";
}

TEST(ServiceNotices, EachNoticeOfTheServerIsOnTheStatusLineInThePlayersLanguage)
{
    std::deque<ServiceNotice> notices;
    SetSteamBackend(std::make_unique<NoticeBackend>(notices));
    ASSERT_TRUE(SteamAPI_Init());
    ServiceNotices listener;
    const struct {
        ServiceNotice notice;
        const char* english;
        const char* russian;
    } rows[] = {
        {ServiceNotice::Lost, "CONNECTION TO THE SERVER LOST", "СВЯЗЬ С СЕРВЕРОМ ПОТЕРЯНА"},
        {ServiceNotice::Back, "CONNECTION TO THE SERVER RESTORED", "СВЯЗЬ С СЕРВЕРОМ ВОССТАНОВЛЕНА"},
        {ServiceNotice::LineLost, "MESSAGE NOT SENT", "СООБЩЕНИЕ НЕ ОТПРАВЛЕНО"},
    };
    for (int language : {1, 0}) {
        Language = language;
        for (const auto& row : rows) {
            // Clearing the text keeps the previous row's message from passing for this one, and
            // the non-zero timer shows that a notice sets it back to 0.
            StatusText = nullptr;
            StatusTextTimer = 1.5f;
            notices.push_back(row.notice);
            // The check waits for two runs, so it holds whether the notice reaches the listener in
            // the first or the second.
            SteamAPI_RunCallbacks();
            SteamAPI_RunCallbacks();
            // The Russian literal is converted to code page 1251 before comparing, as the status
            // line holds that encoding. The English text labels a failure in either language.
            EXPECT_EQ(Status(), language == 1 ? row.english : Cp1251Text(row.russian)) << row.english;
            EXPECT_EQ(StatusTextTimer.load(), 0.0f);
        }
    }
    // Language and StatusText are globals that later tests would inherit. The backend is removed
    // only after the shutdown, and while the queue it refers to still exists.
    Language = 1;
    StatusText = nullptr;
    SteamAPI_Shutdown();
    SetSteamBackend(nullptr);
}

} // namespace
