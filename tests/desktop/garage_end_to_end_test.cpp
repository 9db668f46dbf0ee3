// A player's first visit to the garage through the real binary: a stock car bought into the
// free slot, a parking place, an engine upgrade and a tyre pressure, each on disk as soon as it
// is bought, as the profile file shows after the game has quit.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "career/profile_file.h"
#include "tests/support/game_process.h"

namespace {

class GarageEndToEnd : public GameProcessTest {
protected:
    // The next "saved <file> <bytes>" line after the ones already seen.
    bool WaitForSave(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            ReadTrace();
            const size_t at = Output.find("\nsaved ", Seen);
            if (at != std::string::npos) {
                Seen = Output.find('\n', at + 1);
                return Seen != std::string::npos;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void Keys(std::initializer_list<const char*> keys)
    {
        for (const char* key : keys)
            Key(key);
    }
};

} // namespace

TEST_F(GarageEndToEnd, BuysACarAPlaceAnUpgradeAndATuningAndSavesEachAtOnce)
{
    WriteLightSettings();
    Start();
    const FirstRun firstRun = NameThePlayerOnTheFirstRun();
    if (firstRun == FirstRun::NoForm)
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";
    ASSERT_EQ(firstRun, FirstRun::MainMenu) << Output;

    Keys({"Right", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 70", 10s)) << Output;
    Keys({"Right", "Down", "Right", "Return"});
    ASSERT_TRUE(WaitForLine("screen 75", 10s)) << Output;
    Key("Right");                        // another model is loaded into the showroom, then back
    ASSERT_TRUE(WaitForLine("car loaded 1", 20s)) << Output;
    Key("Left");
    ASSERT_TRUE(WaitForLine("car loaded 0", 20s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 400000", 10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 70", 10s)) << Output;

    Keys({"Right", "Down", "Return"});   // the parking place
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 375000", 10s)) << Output;
    Keys({"Up", "Left"});
    std::this_thread::sleep_for(1s);     // the car of slot 1 loads
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    Keys({"Left", "Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    Keys({"Down", "Return"});
    ASSERT_TRUE(WaitForLine("screen 63", 10s)) << Output;
    Keys({"Right", "Return"});
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");                       // STAGE 1
    ASSERT_TRUE(WaitForSave(10s)) << Output;   // the purchase is on disk before anything else
    ASSERT_TRUE(WaitForLine("money 360000", 10s)) << Output;
    std::this_thread::sleep_for(500ms);
    Key("Return");                       // the installed level: back to the hub
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;

    Keys({"Up", "Return"});
    ASSERT_TRUE(WaitForLine("screen 61", 10s)) << Output;
    Key("Down");
    Xdotool("keydown Right sleep 1 keyup Right");
    Key("Return");
    ASSERT_TRUE(WaitForLine("box 33", 10s)) << Output;
    Key("Return");                       // OK
    ASSERT_TRUE(WaitForSave(10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 12", 10s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("box 35", 10s)) << Output;
    Key("Return");
    EXPECT_EQ(WaitForExit(30s), 0) << Output;

    std::ifstream file(ProfileFile(), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), sizeof(Profile));
    Profile profile;
    std::memcpy(&profile, bytes.data(), sizeof profile);
    EXPECT_EQ(GetMaskedInt2(&profile.Money), 360000u);
    EXPECT_EQ(profile.LastGarageSlot, 3);
    EXPECT_EQ(profile.CurrentCar, 1);
    const CarRecord& bought = profile.GarageCars[1];
    EXPECT_EQ(GetMaskedInt(&bought.ModelId), 0);
    EXPECT_EQ(GetMaskedInt(&bought.PartLevels[EngineUpgrade]), 1);
    EXPECT_EQ(bought.PartOwned[EngineUpgrade][1], 1);
    EXPECT_GT(bought.FrontTirePressure, 2.5f);
    const CarRecord& first = profile.GarageCars[0];
    EXPECT_EQ(GetMaskedInt(&first.ModelId), 0);
    EXPECT_EQ(GetMaskedInt(&first.PartLevels[EngineUpgrade]), 0);
    EXPECT_FLOAT_EQ(first.FrontTirePressure, 2.5f);
}
