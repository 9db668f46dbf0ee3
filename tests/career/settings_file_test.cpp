/*
 * Checks how settings travel between the global variables and the 304-byte file menu24.inf. One
 * group of tests sets globals, calls SaveSettings and reads words back at fixed byte offsets; the
 * other lays bytes out by hand, calls LoadSettings and looks at the globals. Both directions share
 * those globals, so a test resets or spoils them before a load whose result it wants to see.
 * Sources are tried in order: the player's copy, the content folder's copy, then the built-in
 * values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#include "career/save_files.h"
#include "career/settings_file.h"
#include "tests/career/career_test_support.h"

namespace {

// The offset counts bytes, not words, and nothing checks it against the size, so four bytes must
// exist from there on. memcpy avoids reading a byte buffer through a pointer of another type.
uint32_t WordAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

float FloatAt(const std::vector<unsigned char>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Has the signature SaveFileWriter takes and reports failure without writing a byte, which stands
// for a disk that refuses the data.
bool FailingWriter(const std::string&, const void*, size_t)
{
    return false;
}

}  // namespace

class SettingsFileTest : public CareerTest {
protected:
    std::string PlayerCopy() const { return Documents + "/KESTRAVIN/menu24.inf"; }

    // The built-in settings as a file image, with one word changed.
    std::vector<unsigned char> DefaultImage(size_t offset = 0, uint32_t word = 0, bool change = false)
    {
        // EncodeSettings takes its values from the globals, so the built-in ones must be there
        // first. A test therefore loses any setting it changed before asking for an image.
        ApplyDefaultSettings();
        std::vector<unsigned char> bytes(kSettingsFileSize);
        EncodeSettings(bytes.data());
        // The flag is separate because word 0 at offset 0 would be a valid change;
        // DefaultImage(60, 0, true) really writes a zero.
        if (change)
            std::memcpy(bytes.data() + offset, &word, 4);
        return bytes;
    }

    // Goes round SaveSettings, so that LoadSettings can meet bytes and lengths which saving would
    // not produce.
    void WritePlayerCopy(const std::vector<unsigned char>& bytes) { WriteBytes(PlayerCopy(), bytes.data(), bytes.size()); }
};

TEST_F(SettingsFileTest, SaveAndLoadKeepEveryValue)
{
    ApplyDefaultSettings();
    ScreenWidth = 1920;
    ScreenHeight = 1080;
    SoundVolume = 0.25f;
    EaxEnabled = 1;
    // Entry 29 lies at 76 + 4 * 29 = 192, right before Transmission at 196, so a binding table of
    // the wrong length would shift the words checked after it.
    Bindings[29] = 1234;
    Transmission = 2;
    OtherCarQuality = 2;
    ChatVisible = 0;
    // Entry 13 lies at 248 + 4 * 13 = 300 and fills the last four of the 304 bytes.
    ControllerTuning[13] = 2.5f;
    ASSERT_TRUE(SaveSettings());
    const std::vector<unsigned char> bytes = ReadBytes(PlayerCopy());
    // Stops the test here on a wrong size, because the reads below go up to byte 303 unchecked.
    ASSERT_EQ(bytes.size(), 304u);
    EXPECT_EQ(WordAt(bytes, 4), 1920u);
    EXPECT_EQ(FloatAt(bytes, 20), 0.25f);
    EXPECT_EQ(WordAt(bytes, 32), 1u);
    EXPECT_EQ(WordAt(bytes, 76), 200203u) << "steer left on the left arrow";
    EXPECT_EQ(WordAt(bytes, 76 + 4 * 29), 1234u);
    EXPECT_EQ(WordAt(bytes, 196), 2u);
    EXPECT_EQ(WordAt(bytes, 220), 0u);
    EXPECT_EQ(WordAt(bytes, 228), 2u);
    EXPECT_EQ(FloatAt(bytes, 300), 2.5f);

    // Overwrites the globals, so that the values seen after the load can only have come from the
    // file.
    ApplyDefaultSettings();
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1920);
    // The test never set the pending values or the height copy; loading has to fill them along
    // with the settings they mirror.
    EXPECT_EQ(PendingWidth, 1920);
    EXPECT_EQ(ScreenHeightCopy, 1080);
    EXPECT_EQ(SoundVolume, 0.25f);
    EXPECT_EQ(EaxEnabled, 1);
    EXPECT_EQ(Bindings[29], 1234);
    EXPECT_EQ(Transmission, 2);
    EXPECT_EQ(PendingOtherCarQuality, 2);
    EXPECT_EQ(ChatVisible, 0);
    EXPECT_EQ(ControllerTuning[13], 2.5f);
    EXPECT_EQ(OrthoRight, 399.0f);
    ASSERT_TRUE(SaveSettings());
    // A load followed by a save must give back the same bytes, so neither direction may drop or
    // alter a word.
    EXPECT_EQ(ReadBytes(PlayerCopy()), bytes);
}

TEST_F(SettingsFileTest, ReadingQuirks)
{
    std::vector<unsigned char> bytes = DefaultImage(32, 5, true);   // EAX word 5
    // Eight bytes cover the words at 52 and 56. A zero in either is read as 1, and the next save
    // writes that 1 back.
    std::memset(bytes.data() + 52, 0, 8);                           // values 14 and 15 off
    const uint32_t lowQuality = 1, english = 0, fullscreen = 7;
    std::memcpy(bytes.data() + 60, &lowQuality, 4);
    std::memcpy(bytes.data() + 40, &english, 4);
    std::memcpy(bytes.data() + 68, &fullscreen, 4);
    WritePlayerCopy(bytes);
    LoadSettings();
    // On/off words are reduced to 0 or 1: the 5 written for EAX and the 7 written for fullscreen
    // both come out as 1.
    EXPECT_EQ(EaxEnabled, 1);
    EXPECT_EQ(SettingValue14, 1);
    EXPECT_EQ(AnisotropicFiltering, 1);
    // The word at 60 picks both map sizes: 1 gives 2048 and 256, while 0, tried at the end of this
    // test, gives 4096 and 1024.
    EXPECT_EQ(ReflectionMapSize, 2048);
    EXPECT_EQ(CubeMapSize, 256);
    EXPECT_EQ(Language, 0);
    EXPECT_EQ(Fullscreen, 1);
    ASSERT_TRUE(SaveSettings());
    const std::vector<unsigned char> saved = ReadBytes(PlayerCopy());
    EXPECT_EQ(WordAt(saved, 32), 1u);
    EXPECT_EQ(WordAt(saved, 52), 1u);
    EXPECT_EQ(WordAt(saved, 56), 1u);

    bytes = DefaultImage(60, 0, true);
    WritePlayerCopy(bytes);
    LoadSettings();
    EXPECT_EQ(ReflectionMapSize, 4096);
    EXPECT_EQ(CubeMapSize, 1024);
}

TEST_F(SettingsFileTest, OrthoBoundsFollowTheWindowShape)
{
    struct Case {
        int Width, Height;
        float Left, Right, Bottom, Top;
    };
    // For narrower shapes the half width stays 400 and the height follows: 1280 x 1024 gives 400 *
    // 1024 / 1280 = 320. From 16:9 on the half height stays 225 and the width follows: 2560 x 1080
    // gives 533.3, expected as 533. The comparison is exact, and 1920 x 1080 is expected at 399,
    // not 400.
    const Case cases[] = {
        {1024, 768, -400, 400, -300, 300},   {1280, 1024, -400, 400, -320, 320},
        {1280, 720, -400, 400, -225, 225},   {1366, 768, -400, 400, -225, 225},
        {1920, 1080, -399, 399, -225, 225},  {2560, 1080, -533, 533, -225, 225},
        {5760, 1080, -1200, 1200, -225, 225},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        ComputeOrthoBounds(c.Width, c.Height);
        EXPECT_EQ(OrthoLeft, c.Left);
        EXPECT_EQ(OrthoRight, c.Right);
        EXPECT_EQ(OrthoBottom, c.Bottom);
        EXPECT_EQ(OrthoTop, c.Top);
    }
}

TEST_F(SettingsFileTest, PendingGraphicsChoicesAreSavedOnceApplied)
{
    ApplyDefaultSettings();
    ScreenWidth = 1920;
    PendingWidth = 2560;
    PendingHeight = 1080;
    PendingResolution = 13;
    PendingSamples = 4;
    PendingOtherCarQuality = 1;
    ASSERT_TRUE(SaveSettings());
    // Until GraphicsApplied is set, the file gets the width in use, so a choice the player has not
    // applied does not reach the next start.
    EXPECT_EQ(WordAt(ReadBytes(PlayerCopy()), 4), 1920u);
    GraphicsApplied = 1;
    ASSERT_TRUE(SaveSettings());
    const std::vector<unsigned char> bytes = ReadBytes(PlayerCopy());
    EXPECT_EQ(WordAt(bytes, 0), 13u);
    EXPECT_EQ(WordAt(bytes, 4), 2560u);
    EXPECT_EQ(WordAt(bytes, 8), 1080u);
    EXPECT_EQ(WordAt(bytes, 72), 4u);
    EXPECT_EQ(WordAt(bytes, 228), 1u);
    // Saving reads the flag but does not clear it.
    EXPECT_EQ(GraphicsApplied, 1);
}

TEST_F(SettingsFileTest, ChoosesThePlayersCopyUnlessDefaultsAreAsked)
{
    // The test runs where the content folder's copy is: the built-in settings, 1280 wide.
    std::vector<unsigned char> bytes = DefaultImage(4, 1600, true);
    // The size has to be a listed one, since an unknown size would be replaced by the content's
    // 1280 x 720 and the player's copy would seem ignored.
    const uint32_t height = 900;   // 1600 x 900, an entry of the resolution table
    std::memcpy(bytes.data() + 8, &height, 4);
    WritePlayerCopy(bytes);
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1600);
    // The player's copy is still on disk with its 1600; the flag alone makes the load pass it
    // over.
    DefaultSettings = 1;
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(ScreenHeight, 720);
    EXPECT_EQ(Bindings[BindHandBrake], 200057);
}

TEST_F(SettingsFileTest, DamagedOrMissingFilesFallBack)
{
    // A short player copy is refused in favour of the content folder's.
    std::vector<unsigned char> bytes = DefaultImage(4, 1600, true);
    // One word short of the 304 bytes a settings file must have.
    bytes.resize(300);
    WritePlayerCopy(bytes);
    testing::internal::CaptureStderr();
    LoadSettings();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not 304 bytes"), std::string::npos);
    EXPECT_EQ(ScreenWidth, 1280);

    // With no file at all the built-in settings are used.
    EnterOwnWorkingFolder(false);
    std::filesystem::remove(PlayerCopy());
    // The load above left 1280 here, which is also the value expected below; without this reset
    // the check would pass even if nothing were loaded.
    ScreenWidth = 0;
    LoadSettings();
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(OrthoTop, 225.0f);
    EXPECT_EQ(Bindings[BindAccelerate], 200200);
}

TEST_F(SettingsFileTest, ValuesOutOfRangeArePulledIn)
{
    std::vector<unsigned char> bytes = DefaultImage();
    // Copies four bytes whatever the type, so each value passed must be a four-byte one, hence the
    // int32_t casts and the f suffixes.
    auto put = [&](size_t offset, auto value) { std::memcpy(bytes.data() + offset, &value, 4); };
    put(0, int32_t(-4));                                           // resolution entry
    put(4, int32_t(0));                                            // width: would divide by zero
    put(8, int32_t(1000000));                                      // height: a giant target
    put(20, std::numeric_limits<float>::quiet_NaN());
    put(24, 5.0f);
    put(28, -1.0f);
    put(64, int32_t(5));                                           // shadow quality keeps its meaning
    put(72, int32_t(1 << 20));
    put(40, int32_t(7));                                           // language
    put(240, int32_t(77));                                         // feedback device slot
    put(248 + 4 * 13, std::numeric_limits<float>::infinity());     // mouse sensitivity
    WritePlayerCopy(bytes);
    LoadSettings();
    EXPECT_EQ(ResolutionChoice, 1);   // a damaged screen: the content folder's screen values
    EXPECT_EQ(ScreenWidth, 1280);
    EXPECT_EQ(ScreenHeight, 720);
    EXPECT_TRUE(std::isfinite(OrthoLeft) && std::isfinite(OrthoTop));
    // Not-a-number has no nearest limit, so the volume falls back to 0.8, whereas 5.0 and -1.0 are
    // pulled to the ends 1.0 and 0.0.
    EXPECT_EQ(SoundVolume, 0.8f);
    EXPECT_EQ(EngineVolume, 1.0f);
    EXPECT_EQ(MusicVolume, 0.0f);
    EXPECT_EQ(ShadowQuality, 5);
    EXPECT_EQ(MsaaSamples, 32);
    EXPECT_EQ(FeedbackDevice, 9);
    EXPECT_EQ(Language, 1);
    EXPECT_EQ(ControllerTuning[TuneMouseSensitivity], 1.0f);
}

// A screen size from a damaged file must not open a giant window or a mode the display lacks:
// unless it is a listed resolution or a display mode, the content's screen values are used.
TEST_F(SettingsFileTest, ADamagedScreenSizeFallsBackToTheContentsScreen)
{
    const struct { int32_t width, height, fullscreen; bool kept; } cases[] = {
        {16384, 16384, 0, false}, {16384, 16384, 1, false}, {1234, 567, 1, false}, {-5, 900, 0, false},
        {1920, 1080, 1, true},   {1024, 768, 0, true},     {800, 600, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> bytes = DefaultImage();
        auto put = [&](size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); };
        // The same entry in each case, so that ResolutionChoice 1 after a refusal shows the entry
        // was replaced together with the size.
        put(0, 7);
        put(4, c.width);
        put(8, c.height);
        put(68, c.fullscreen);
        WritePlayerCopy(bytes);
        testing::internal::CaptureStderr();
        LoadSettings();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        const auto complaints = [&] {
            int lines = 0;
            // Searching on from one past the last hit counts each complaint once; a refused size
            // must be reported exactly once per load.
            for (size_t at = said.find("no resolution"); at != std::string::npos; at = said.find("no resolution", at + 1))
                ++lines;
            return lines;
        };
        if (c.kept) {
            EXPECT_EQ(ScreenWidth, c.width) << name;
            EXPECT_EQ(Fullscreen, c.fullscreen) << name;
            EXPECT_EQ(complaints(), 0) << said;
            continue;
        }
        EXPECT_EQ(ScreenWidth, 1280) << name;
        EXPECT_EQ(ScreenHeight, 720) << name;
        EXPECT_EQ(PendingWidth, 1280) << name;
        EXPECT_EQ(ResolutionChoice, 1) << name;
        // The window mode goes with the size: the second case asks for fullscreen and still ends
        // up windowed like the content's screen.
        EXPECT_EQ(Fullscreen, 0) << name;
        EXPECT_EQ(complaints(), 1) << said;
        EXPECT_NE(said.find(std::to_string(c.width)), std::string::npos) << said;
    }
}

TEST_F(SettingsFileTest, FailedSaveKeepsThePreviousFile)
{
    ApplyDefaultSettings();
    ASSERT_TRUE(SaveSettings());
    const std::vector<unsigned char> before = ReadBytes(PlayerCopy());
    // Differs from the saved width, so a save that got through despite the failing writer would
    // change the bytes compared below.
    ScreenWidth = 2560;
    SaveFileWriter = FailingWriter;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("menu24.inf"), std::string::npos);
    EXPECT_EQ(ReadBytes(PlayerCopy()), before);
}
