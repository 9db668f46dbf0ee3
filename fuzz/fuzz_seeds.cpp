// fuzz_seeds <folder> [<content folder>]: writes a first corpus for each fuzz target, one
// subfolder each named for its target, with the game's own writers, and copies in the files of
// the default content (a built base/ folder) that the targets' readers read.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/platform_identity.h"
#include "app/service_settings.h"
#include "audio/sound_source.h"
#include "career/car_catalogue.h"
#include "career/career_tasks.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "content/texture.h"
#include "content/track_quadtree_file.h"
#include "content/vertex_cache.h"
#include "fuzz/fuzz_folder.h"
#include "foundation/md5.h"
#include "fuzz/fuzz_models.h"
#include "online/udp/udp_client.h"
#include "platform/files.h"
#include "platform/steam/local_store.h"
#include "race/ghost_files.h"
#include "race/race_records.h"

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return PlatformWriteFileAtomically(path, bytes.data(), bytes.size());
}

// The small fuzz track cut into its leaves.
std::vector<uint8_t> FuzzTrackQuadTrees()
{
    QuadTreeModel track;
    MakeFuzzTrackModel(&track);
    LeafCounter = -1;
    QuadTree root(0, 0, 0, kTrackHalfSize);
    root.Build(kQuadTreeDepth);
    std::vector<QuadTreeList> leaves(kQuadTreeLeafCount);
    root.PartitionTrack(leaves.data(), track);
    return EncodeTrackQuadTrees(leaves.data(), kQuadTreeLeafCount - 1);
}

// The shipped files a target reads, as paths below the content folder ("*" for every track).
struct ContentSeeds {
    const char* Kind;
    std::vector<std::string> Files;
};

const ContentSeeds kContentSeeds[] = {
    {"settings", {"menu24.inf"}},
    {"car_record", {"pc.inf", "opc.inf"}},
    {"track_points", {"tracks/*/points.pnt"}},
    {"flag", {"tracks/*/flags.flg"}},
    {"font_widths", {"font1.ini", "font2.ini"}},
    {"tire_curve", {"fpoints.ini"}},
    {"services", {"services.ini"}},
};

constexpr uintmax_t kLargestSoundSeed = 64 * 1024;

bool CopySeed(const std::filesystem::path& from, const std::string& to)
{
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        std::fprintf(stderr, "fuzz_seeds: cannot copy %s: %s\n", from.c_str(), error.message().c_str());
    return !error;
}

bool CopyContentSeeds(const std::string& content, const std::string& folder)
{
    namespace fs = std::filesystem;
    bool ok = true;
    for (const ContentSeeds& seeds : kContentSeeds) {
        for (const std::string& file : seeds.Files) {
            const size_t star = file.find('*');
            if (star == std::string::npos) {
                ok = CopySeed(content + "/" + file, folder + "/" + seeds.Kind + "/" + file) && ok;
                continue;
            }
            for (int track = 0; fs::is_directory(content + "/tracks/" + std::to_string(track)); ++track) {
                const std::string name = file.substr(0, star) + std::to_string(track) + file.substr(star + 1);
                const std::string seed = std::to_string(track) + "-" + fs::path(name).filename().string();
                ok = CopySeed(content + "/" + name, folder + "/" + seeds.Kind + "/" + seed) && ok;
            }
        }
    }
    // The small sounds; the music and the long loops add nothing the short files do not hold.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content + "/sound", error)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".sbs" || entry.file_size() > kLargestSoundSeed)
            continue;
        std::string name = fs::relative(entry.path(), content + "/sound").string();
        std::replace(name.begin(), name.end(), '/', '-');
        ok = CopySeed(entry.path(), folder + "/sound/" + name) && ok;
    }
    return ok;
}

// Careers of the fuzz player: a new one, one of the first version (brought up to date on
// loading) and one with a garage of every model.
bool WriteProfileSeeds(const std::string& folder)
{
    InitTaskTable();
    InitCarCatalogue();
    SetSteamIdentity(kFuzzPlayerId);
    ResetProfile();
    auto profile = std::make_unique<Profile>(PlayerProfile);
    bool ok = Write(folder + "/new.kp2", std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(profile.get()),
                                                              reinterpret_cast<const uint8_t*>(profile.get() + 1)));
    profile->Version = kProfileVersion;
    profile->LastGarageSlot = kGarageSlots - 1;
    for (int slot = 0; slot < kCarModelCount; ++slot)
        SetupNewCar(slot, profile->GarageCars[slot]);
    profile->CurrentCar = 7;
    ok = Write(folder + "/garage.kp2", std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(profile.get()),
                                                            reinterpret_cast<const uint8_t*>(profile.get() + 1))) &&
         ok;
    return ok;
}

// One sound of each layout the game plays.
bool WriteSoundSeeds(const std::string& folder)
{
    const int16_t samples[8] = {0, 1000, -1000, 32767, -32768, 5, -5, 0};
    bool ok = true;
    for (int channels : {1, 2})
        for (int bits : {8, 16})
            ok = WriteSoundFile(folder + "/" + std::to_string(channels) + "-" + std::to_string(bits) + ".sbs", samples,
                                sizeof samples, channels, bits, 22050) &&
                 ok;
    return ok;
}

// A chat text, a car record and a racer list of the race lobby; a lobby's state, a stream's
// entries and a hint as the shared platform's server sends them.
bool WriteLobbySeeds(const std::string& folder)
{
    std::string text(142, '\0');
    text[0] = 15;
    std::memcpy(&text[1], "RIVAL", 5);
    std::memcpy(&text[14], "hello", 5);
    std::string car(3609, '\0');
    car[0] = 14;
    InitCarCatalogue();
    CarRecord record;
    SetupNewCar(3, record);
    std::memcpy(&car[1], &record, sizeof record);
    std::string list(43, '\0');
    list[0] = 16;
    list[1] = 1;
    list[2] = 2;
    auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    return Write(folder + "/lobby_message/text.bin", bytes(text)) && Write(folder + "/lobby_message/car.bin", bytes(car)) &&
           Write(folder + "/lobby_message/list.bin", bytes(list)) &&
           Write(folder + "/shared_answer/state.bin",
                 bytes("\1*5\r\n$5\r\nalpha\r\n$5\r\nalpha\r\n$1\r\n5\r\n*2\r\n$5\r\ntrack\r\n$1\r\n4\r\n"
                       "*1\r\n*5\r\n$5\r\nalpha\r\n$16\r\n0110000100001234\r\n$3\r\n100\r\n$3\r\n1-0\r\n"
                       "*2\r\n$6\r\nstatus\r\n$1\r\n0\r\n")) &&
           Write(folder + "/shared_answer/entries.bin",
                 bytes("\2*1\r\n*2\r\n$3\r\n5-1\r\n*4\r\n$1\r\nk\r\n$1\r\nC\r\n$1\r\nb\r\n$5\r\nhello\r\n")) &&
           Write(folder + "/shared_answer/hint.bin", bytes(std::string("\3lobby:0180000100001234") + '\0' + "alpha"));
}

// A board script's answer with two entries (one with details and a file) and a statistics hash,
// as the shared platform's server sends them.
bool WriteSharedBoardSeeds(const std::string& folder)
{
    const std::string details("\1\0\0\0\2\0\0\0", 8);
    const std::string board = std::string(1, '\0') + "*2\r\n:1\r\n*2\r\n"
                              "*4\r\n$16\r\n0110000100001234\r\n$4\r\n1500\r\n$8\r\n" + details +
                              "\r\n$16\r\n0000123400000001\r\n"
                              "*4\r\n$16\r\n0110000100005678\r\n$3\r\n-20\r\n$0\r\n\r\n$0\r\n\r\n";
    const std::string stats = "\1*4\r\n$8\r\ni:RATING\r\n$4\r\n1500\r\n$7\r\nf:SPEED\r\n$5\r\n131.5\r\n";
    return Write(folder + "/shared_board/board.bin", std::vector<uint8_t>(board.begin(), board.end())) &&
           Write(folder + "/shared_board/stats.bin", std::vector<uint8_t>(stats.begin(), stats.end()));
}

// Lines of the global chat lobby: a short one, one that wraps at a space, one without a space
// and a notice sent without a nickname.
bool WriteChatLineSeeds(const std::string& folder)
{
    const struct {
        const char *File, *Nickname, *Text;
    } lines[] = {
        {"short.bin", "RIVAL", "hello"},
        {"wraps.bin", "DRIFTER", "the second corner of the harbour track takes a long slide in third gear"},
        {"no_space.bin", "XXXXXXXXXXXX", "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnop"},
        {"notice.bin", "new player", "[has left the game]"},
    };
    bool ok = true;
    for (const auto& line : lines) {
        std::vector<uint8_t> bytes(141, 0);
        std::memcpy(bytes.data(), line.Nickname, std::strlen(line.Nickname));
        std::memcpy(bytes.data() + 13, line.Text, std::strlen(line.Text));
        ok = Write(folder + "/" + line.File, bytes) && ok;
    }
    return ok;
}

// Car frames another racer sends: three thirtieths of a drive along x, a parking frame before
// the start, and a frame far from the last one, which places the car at once.
bool WriteCarFrameSeeds(const std::string& folder)
{
    auto frameAt = [](double time, float x) {
        CarFrame frame = {};
        frame.Valid = 1;
        frame.Time = time;
        frame.Position[0] = x;
        frame.Position[1] = 1.0f;
        frame.Rotation[3] = 1.0f;
        frame.LinearVelocity[0] = 20.0f;
        for (int k = 0; k < 4; ++k) {
            frame.WheelSpin[k] = 25.0f;
            frame.WheelRotation[k] = static_cast<float>(time * 25.0);
        }
        frame.Throttle = 1.0f;
        frame.Gear = 2;
        frame.ClutchEngaged = 1;
        frame.TotalPoints = 1500.0;
        frame.CurrentDriftPoints = 120.0;
        return frame;
    };
    auto bytesOf = [](const std::vector<CarFrame>& frames) {
        const auto* first = reinterpret_cast<const uint8_t*>(frames.data());
        return std::vector<uint8_t>(first, first + frames.size() * sizeof(CarFrame));
    };
    CarFrame parking = {};
    parking.Time = -10.0;
    parking.Position[0] = 100.0f;
    parking.Position[1] = parking.Position[2] = -100000.0f;
    return Write(folder + "/drive.bin", bytesOf({frameAt(1.0, 0.0f), frameAt(1.0 + 1.0 / 30, 0.66f),
                                                 frameAt(1.0 + 2.0 / 30, 1.33f)})) &&
           Write(folder + "/parking.bin", bytesOf({parking, frameAt(0.5, 0.0f)})) &&
           Write(folder + "/far.bin", bytesOf({frameAt(2.0, 0.0f), frameAt(2.1, 300.0f)}));
}

// A board of the local platform with two entries, and a share snapshot of a few bytes.
bool WriteLocalBoardSeeds(const std::string& folder)
{
    std::filesystem::create_directories(folder + "/local_board");
    // A snapshot is only ever created anew, and the corpus folder stays from the last run.
    std::filesystem::remove(folder + "/local_board/snapshot.bin");
    std::vector<LocalBoardEntry> entries(2, LocalBoardEntry{});
    entries[0] = {76561197960270388ull, 1500, 3, {68, 82, 73}, 5, 1};
    entries[1] = {76561197960270389ull, 900, 14, {65, 66, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}, 0, 2};
    // A snapshot is only ever made anew: the one of an earlier run of this program goes first.
    std::error_code ignored;
    std::filesystem::remove(folder + "/local_board/snapshot.bin", ignored);
    return WriteLocalBoard(folder + "/local_board/two.bin", entries) &&
           CreateLocalSnapshot(folder + "/local_board/snapshot.bin", 76561197960270388ull, {1, 2, 3, 4, 5});
}

// A ghost of the default car that drives a straight line, as a racer record (.rp2) and as its
// recording alone (.rpl).
bool WriteGhostFileSeeds(const std::string& folder)
{
    InitCarCatalogue();
    auto record = std::make_unique<RacerRecord>();
    ResetRacerRecord(*record);
    record->SteamId = 76561197960270388ull;
    std::memcpy(record->Nickname, "GHOST", 5);
    record->Kind = RacerGhost;
    record->CarIndex = 1;
    record->StartSlot = 0;
    record->AvatarIndex = 3;
    SetupNewCar(0, record->Car);
    for (int k = 0; k < kRecordedFrames; ++k) {
        CarFrame& frame = record->Frames[k];
        frame.Valid = 1;
        frame.Time = k / 30.0;
        frame.Position[0] = static_cast<float>(k) * 0.5f;
        frame.Rotation[3] = 1.0f;
        frame.LinearVelocity[0] = 15.0f;
        frame.Gear = 2;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(record.get());
    const auto* frames = reinterpret_cast<const uint8_t*>(record->Frames);
    return Write(folder + "/ghost.rp2", std::vector<uint8_t>(bytes, bytes + kGhostRecordFileBytes)) &&
           Write(folder + "/ghost.rpl", std::vector<uint8_t>(frames, frames + kGhostFramesFileBytes));
}

// The local platform's files: an id, statistics as the platform writes them, a short cloud file.
bool WriteLocalPlatformSeeds(const std::string& folder)
{
    auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    return Write(folder + "/user.id", text("76561198012345678\n")) &&
           Write(folder + "/stats.txt", text("int RATING 1500\nint PTS 22000\nfloat SPEED 131.5\n")) &&
           Write(folder + "/cloud.bin", {1, 2, 3, 4, 5, 6, 7, 8});
}

template <typename Layout>
bool WriteLayout(const std::string& path, const Layout& layout)
{
    return PlatformWriteFileAtomically(path, &layout, sizeof(layout));
}

// One datagram of each type the old game server sends, for the session of the datagram target.
bool WriteUdpDatagramSeeds(const std::string& folder)
{
    UdpRoomStateDatagram state = {};
    state.Header = {141, UdpRoomState};
    state.Body = {1, {}, 1, 9, {}, {}};
    const int64_t players[] = {1, 2};
    for (int k = 0; k < 2; ++k)
        std::memcpy(state.Body.PlayerEntries + k * kRoomPlayerEntryBytes, &players[k], sizeof(int64_t));
    UdpReplayFrameDatagram frame = {};
    frame.Header = {141, UdpReplayFrame};
    frame.ReplayRoomID = 0;
    frame.ReplaySenderPlayerID = 2;
    frame.NewLastReplayIndex = 3;
    frame.Frame.Rotation[3] = 1.0f;
    UdpCarPartFromServer part = {};
    part.Header = {141, UdpCarPart};
    part.RoomID = 9;
    part.PlayerID = 2;
    part.n_part = 1;
    struct {
        UdpRoomListHead Head;
        RoomListEntry Rooms[2];
    } list = {{{141, UdpRoomList}, 2}, {}};
    return WriteLayout(folder + "/room_state", state) && WriteLayout(folder + "/replay_frame", frame) &&
           WriteLayout(folder + "/car_part", part) && WriteLayout(folder + "/room_list", list) &&
           WriteLayout(folder + "/time_query", UdpTimeQueryDatagram{{140, UdpTimeQuery}, 1.5});
}

// Signed answers of the web server: a plain code, a competition list and an upload's header.
bool WriteWebAnswerSeeds(const std::string& folder)
{
    auto answer = [](const std::vector<std::string>& fields) {
        std::string body, signedText;
        for (const std::string& field : fields) {
            body += "&" + field;
            signedText += field;
        }
        const std::string text = "HTTP/1.0 200 OK\r\n\r\n" + body + "&" + ComputeMd5Hex(signedText + kFuzzWebSalt);
        return std::vector<uint8_t>(text.begin(), text.end());
    };
    return Write(folder + "/code", answer({"701"})) &&
           Write(folder + "/list", answer({"710", "x", "1", "5", "NICK", "ID", "TEXT", "TEAM", "3", "1", "2", "3", "4",
                                           "5", "WORD"})) &&
           Write(folder + "/created", answer({"711", "123456789012345678901234567890"}));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds <folder> [<content folder>]\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const char* kind : {"tga", "milkshape", "vertex_cache", "track_quadtree", "settings", "profile", "car_record",
                             "track_points", "flag", "font_widths", "tire_curve", "services", "sound",
                             "lobby_message", "shared_answer", "shared_board", "udp_datagram", "web_answer", "ghost_file",
                             "local_platform", "pending_purchase", "chat_lobby_line", "car_frame"})
        std::filesystem::create_directories(folder + "/" + kind);
    const bool lobbyOk = WriteLobbySeeds(folder) && WriteSharedBoardSeeds(folder);
    const uint8_t pixels[4 * 3 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    MilkshapeModel model;
    MakeFuzzModel(&model);
    BuildVertexBuffers(&model);
    const bool ok = Write(folder + "/tga/rgb.tga", EncodeTga(4, 3, 3, pixels)) &&
                    Write(folder + "/tga/rgba.tga", EncodeTga(3, 2, 4, pixels)) &&
                    Write(folder + "/milkshape/model.sbm", EncodeMilkshape(model)) &&
                    Write(folder + "/vertex_cache/model.sbv", EncodeVertexCache(model)) &&
                    Write(folder + "/track_quadtree/track.qtl", FuzzTrackQuadTrees()) &&
                    WriteDefaultServiceSettings(folder + "/services/written.ini") &&
                    WriteProfileSeeds(folder + "/profile") && WriteSoundSeeds(folder + "/sound") &&
                    WriteUdpDatagramSeeds(folder + "/udp_datagram") && WriteWebAnswerSeeds(folder + "/web_answer") &&
                    WriteGhostFileSeeds(folder + "/ghost_file") && WriteLocalPlatformSeeds(folder + "/local_platform") &&
                    Write(folder + "/pending_purchase/order.txt", {'4', '2', '0', '0', '9', '8', '7', '6', '5', '4', '3'});
    ApplyDefaultSettings();
    const bool settingsOk = WriteSettingsFile(folder + "/settings/written.inf");
    const bool contentOk = argc < 3 || CopyContentSeeds(argv[2], folder);
    if (!WriteLocalBoardSeeds(folder))
        return 1;
    if (!WriteChatLineSeeds(folder + "/chat_lobby_line") || !WriteCarFrameSeeds(folder + "/car_frame"))
        return 1;
    return ok && settingsOk && contentOk && lobbyOk ? 0 : 1;
}
