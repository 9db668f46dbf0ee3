// The paint shop through the real binary: a new body colour bought on the paint screen, then
// a one-layer vinyl design made in the workshop, the picker and the placing screen and bought,
// each on disk at once, as the profile file shows after the game has quit.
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

class PaintShopEndToEnd : public GameProcessTest {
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

TEST_F(PaintShopEndToEnd, BuysABodyColourAndAVinylDesignAndSavesEachAtOnce)
{
    WriteLightSettings();
    Start();
    const FirstRun firstRun = NameThePlayerOnTheFirstRun();
    if (firstRun == FirstRun::NoForm)
        GTEST_SKIP() << "the start-up screen never left: the menus are not loaded yet";
    ASSERT_EQ(firstRun, FirstRun::MainMenu) << Output;

    Keys({"Right", "Down", "Return"});   // MODIFICATION
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    Key("Return");                       // PAINT
    ASSERT_TRUE(WaitForLine("screen 51", 10s)) << Output;
    Keys({"Down", "Down", "Down", "Down"});
    Xdotool("keydown Right sleep 1 keyup Right");   // the hue moves while the key is held
    Keys({"Down", "Down", "Down", "Down", "Return"});
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;
    ASSERT_TRUE(WaitForLine("money 745000", 10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;

    Keys({"Right", "Return"});           // VINYLS
    ASSERT_TRUE(WaitForLine("screen 53", 10s)) << Output;
    Key("Return");                       // ADD
    ASSERT_TRUE(WaitForLine("screen 532", 10s)) << Output;
    Keys({"Down", "Return"});            // picture 0 of SHAPES
    ASSERT_TRUE(WaitForLine("screen 531", 10s)) << Output;
    ASSERT_TRUE(WaitForLine("paint 0 1", 20s)) << Output;
    Key("Escape");
    ASSERT_TRUE(WaitForLine("screen 53", 10s)) << Output;
    Keys({"Down", "Down", "Right", "Right", "Return"});   // BUY
    ASSERT_TRUE(WaitForLine("box 22", 10s)) << Output;
    Key("Return");
    ASSERT_TRUE(WaitForSave(10s)) << Output;
    ASSERT_TRUE(WaitForLine("money 735000", 10s)) << Output;
    ASSERT_TRUE(WaitForLine("screen 50", 10s)) << Output;
    Key("Escape");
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
    EXPECT_EQ(GetMaskedInt2(&profile.Money), 735000u);
    const CarRecord& car = profile.GarageCars[profile.CurrentCar];
    EXPECT_EQ(car.VinylLayers[0].VinylCode, 1000);
    EXPECT_EQ(car.VinylLayers[1].VinylCode, 0);
}
