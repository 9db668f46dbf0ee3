/*
 * Checks which interface sound each web result code starts. The fixture loads four sounds and sets
 * the signing salt; SoundsOf then signs a list of fields with that salt, passes it to the answer
 * handler without any network, and names the sounds that are playing afterwards. The salt has to
 * match on both sides, or the answer would not count as proven.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/service_settings.h"
#include "audio/interface_sounds.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "online/web/web_answers.h"
#include "online/web/web_client.h"
#include "tests/support/al_test.h"
#include "tests/support/web_test_server.h"

namespace {

const std::string kSalt = "SoundSalt0123456789abcdefghijklmn";

class WebAnswerSoundAl : public AlTest {
protected:
    void SetUp() override
    {
        AlTest::SetUp();
        WebSigningSalt = kSalt;
        Language = 1;
        for (auto [sound, path] : {std::pair{&UiSoundClick, "base/sound/menu1.sbs"},
                                   std::pair{&UiSoundAccept, "base/sound/menu4.sbs"},
                                   std::pair{&UiSoundError, "base/sound/menu5.sbs"},
                                   std::pair{&UiSoundMoney, "base/sound/menu6.sbs"}})
            sound->Load(path, 0);
    }
    void TearDown() override
    {
        for (SoundSource* sound : {&UiSoundClick, &UiSoundAccept, &UiSoundError, &UiSoundMoney})
            sound->Unload();
        WebSigningSalt.clear();
        WebRequestState = kWebRequestIdle;
    }

    // The sounds playing after the answer: click, accept, error, money.
    std::string SoundsOf(const std::vector<std::string>& fields)
    {
        // A sound still running from the previous answer would otherwise be counted for this one.
        for (SoundSource* sound : {&UiSoundClick, &UiSoundAccept, &UiSoundError, &UiSoundMoney})
            sound->Stop();
        const std::string answer = SignedWebAnswer(fields, kSalt);
        std::vector<char> text(answer.begin(), answer.end());
        // The handler receives no length, so the zero byte marks where the text ends.
        text.push_back(0);
        WebRequestState = kWebRequestBusy;
        HandleWebTextAnswer(1, text.data());
        std::string playing;
        // These names pair by position with the sounds in the loop below; reorder both together.
        const char* names[] = {"click", "accept", "error", "money"};
        int i = 0;
        for (SoundSource* sound : {&UiSoundClick, &UiSoundAccept, &UiSoundError, &UiSoundMoney}) {
            if (sound->IsPlaying())
                playing += names[i];
            ++i;
        }
        return playing;
    }
};

} // namespace

TEST_F(WebAnswerSoundAl, EachCodeSoundsAsItsRowSaysAndNothingWhenTheSoundIsOff)
{
    SoundVolume = 1.0f;
    // The two 716 rows depend on this total: with 100 credits held, an answer carrying 50 stays
    // silent and one carrying 500 clicks.
    SetMaskedInt(&PlayerProfile.CreditsTotal, 100);
    const struct {
        std::vector<std::string> answer;
        const char* sounds;
    } cases[] = {
        {{"505"}, "error"}, {{"-1"}, "error"},        {{"600"}, "error"},       {{"715"}, "money"},
        {{"701"}, ""},      {{"716", "50"}, ""},       {{"716", "500"}, "click"}, {{"750", "x", "1", "0"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundsOf(c.answer), c.sounds) << c.answer[0];
    // Both codes were heard above, so silence here comes from the volume alone.
    SoundVolume = 0.0f;
    EXPECT_EQ(SoundsOf({"505"}), "");
    EXPECT_EQ(SoundsOf({"715"}), "");
}
