/*
 * Runs the competition screens, from the hub through the track grid to the offline practice
 * set-up, and fills CurrentSession on the way to a race. The hub hands the kind of race to the
 * grid as a column number; picking a track there resets the session, fills it for that kind and
 * requests the next screen. Each screen handles its keys before it draws, so the picture shows
 * what they changed. The same grid also serves the lobby, where a choice replaces just the track
 * of the existing session.
 */
#include "screens/competitions.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/clock_state.h"
#include "app/hand_off_state.h"
#include "career/car_record.h"
#include "career/profile_file.h"
#include "career/settings_file.h"
#include "foundation/game_random.h"
#include "online/online_race.h"
#include "online/platform/platform_objects.h"
#include "online/platform/steam_lobby.h"
#include "race/race_records.h"
#include "race/sample_car.h"
#include "render/text_printing.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// The position in this table is the track number used by the session, the grid and the card
// pictures, so reordering the entries would put names on the wrong tracks.
const TrackCaption TrackCaptions[kTrackCount] = {
    {"ZMEEINKA", "ASIA"},          {"SPORTSLAND", "JAPAN"},         {"DRIFT PARK", "JAPAN"},
    {"WEST CIRCUIT", "JAPAN"},     {"COUNTRY ROAD", "EUROPE"},      {"AIRPORT", "AMERICA"},
    {"MALL AREA", "AMERICA"},      {"AIRCRAFT CARRIER", "PACIFIC OCEAN"}, {"AIRPORT 2", "AMERICA"},
    {"INDUSTRIAL AREA", "EUROPE"}, {"INDUSTRIAL AREA 2", "EUROPE"}, {"DRIFT RING", "JAPAN"},
    {"HIGASHI", "JAPAN"},          {"DRIFT ARENA", "AMERICA"},      {"DRIFT ARENA 2", "AMERICA"},
};

// Time left before another lobby search may start. It runs down only while the hub is drawn, and
// BackToHubCard clears it.
float LobbySearchCooldown = 0.0f;

namespace {

// The degree sign and the Cyrillic capital Es, as the font's code page holds them.
const char* const kConditionTexts[5] = {
    "< > 06:00 SUNNY 18\xB0\xD1", "< > 10:30 CLOUDY 21\xB0\xD1", "< > 15:00 SUNNY 28\xB0\xD1",
    "< > 18:30 CLEAR 25\xB0\xD1", "< > 21:00 SUNNY 22\xB0\xD1",
};

struct SessionTimeEntry {
    int32_t Seconds;
    const char* Text;
};
// The choices in the order the arrows step through them, as a ring. The seconds are what the
// session stores; the text is looked up from them.
const SessionTimeEntry kSessionTimes[] = {
    {60, "< > 1 MINUTE"},    {180, "< > 3 MINUTES"},   {300, "< > 5 MINUTES"},   {420, "< > 7 MINUTES"},
    {600, "< > 10 MINUTES"}, {900, "< > 15 MINUTES"}, {1200, "< > 20 MINUTES"}, {1800, "< > 30 MINUTES"},
};
constexpr int kSessionTimeCount = static_cast<int>(std::size(kSessionTimes));

// Gives -1 for a length that is not in the table. The text lookup then returns null, and the two
// step functions hand the length back unchanged.
int SessionTimePosition(int32_t seconds)
{
    for (int i = 0; i < kSessionTimeCount; ++i)
        if (kSessionTimes[i].Seconds == seconds)
            return i;
    return -1;
}

// Adds the no-message-box condition to every key test of these screens, so a key meant for an open
// box does not also act on the menu below it.
bool Settled(uint8_t key, uint32_t terms)
{
    return KeyAccepted(key, kNeedNoBox | terms);
}

void Unavailable()
{
    MessageBoxHover = 0;
    MessageBoxRequest = 10;
    PlayNavigationSound(3);
}

// Copies the player's profile into a racer record, so the session holds its own snapshot of names,
// team and car.
void FillLocalRacer(RacerRecord& racer)
{
    const Profile& profile = PlayerProfile;
    racer.SteamId = profile.ProfileSteamId;
    // The copy length is that of the destination, so the profile's array has to be at least as
    // long. The last byte is then forced to zero, which ends a name that fills the whole array.
    std::memcpy(racer.Nickname, profile.PlayerNickname, sizeof racer.Nickname);
    racer.Nickname[sizeof racer.Nickname - 1] = 0;
    racer.TeamValue = profile.TeamValue;
    std::memcpy(racer.TeamName, profile.TeamName, sizeof racer.TeamName);
    racer.TeamName[sizeof racer.TeamName - 1] = 0;
    racer.AvatarIndex = profile.ProfileAvatar;
    racer.MemberState = 3;
    racer.Kind = RacerLocal;
    racer.CarIndex = 0;
    // The clamp keeps a stored car number within the garage.
    CopyCarRecord(racer.Car, profile.GarageCars[std::clamp(profile.CurrentCar, 0, kGarageSlots - 1)]);
    racer.StartSlot = GameRand() % 10;
}


} // namespace

// The common way back to the hub's lower row, on the card of the given column. Clearing the
// cooldown lets a search start at once on return.
void BackToHubCard(int column)
{
    EntryScroll = 0;
    RequestScreenAt(ScreenCompetitions, 1, column);
    LobbySearchCooldown = 0.0f;
    PlayNavigationSound(4);
}

// Builds a map with a full block of selectable cells, so the arrows can reach every card of a
// screen laid out as a plain grid.
ItemMap GridMap(int rows, int columns)
{
    ItemMap map;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            map.SetLive(row, column);
    return map;
}

void DrawTrackCard(int32_t track)
{
    // An out-of-range track shows the nearest end of the table instead of reading outside it.
    const int t = std::clamp(track, 0, kTrackCount - 1);
    DrawPictureCard(-100.0f, 0.0f, 400.0f, 200.0f, TrackCaptions[t].Name, TrackCaptions[t].Region,
                    TrackCaptions[t].Name, TrackCaptions[t].Region, 0.0f, 100 + t);
}

void RunSetupRowSteps()
{
    // Three rows in one column: condition, time and start. LEFT and RIGHT are left to the screen,
    // which uses them to change values.
    const ItemMap map = GridMap(3, 1);
    if (Settled(kKeyUp, 0))
        StepUp(map);
    if (Settled(kKeyDown, 0))
        Drop(map, true);
}

void RequestRaceLoad()
{
    RequestScreen(ScreenRaceLoading);
    // The request is stored before the waiters are woken; the other way round, a waiter could
    // look, find nothing to do and sleep again. Release order makes the session set-up visible to
    // the thread that reads the stage with acquire order.
    LoadStage.store(LoadRaceRequested, std::memory_order_release);
    WakeWaiters();
}

// Draws the cards of rows 0 and 2 and leaves the place between them, at y = 0, for the screen's
// own row 1 card.
void DrawSetupRowCards(int32_t lightPreset)
{
    // A preset outside 0 to 4 has no text, and its card is left out.
    if (const char* condition = ConditionText(lightPreset))
        DrawPictureCard(200.0f, 66.666f, 200.0f, 66.666f, condition, Cp1251Text("УСЛОВИЯ"), condition, "CONDITION",
                        ItemHighlight[0][0], -1);
    DrawPictureCard(200.0f, -66.666f, 200.0f, 66.666f, Cp1251Text("НАЧАТЬ"), Cp1251Text("СЕССИЮ"), "START",
                    "SESSION", ItemHighlight[2][0], -1);
}

const char* ConditionText(int32_t lightPreset)
{
    return lightPreset >= 0 && lightPreset < 5 ? kConditionTexts[lightPreset] : nullptr;
}

const char* SessionTimeText(int32_t sessionTime)
{
    const int at = SessionTimePosition(sessionTime);
    return at < 0 ? nullptr : kSessionTimes[at].Text;
}

int32_t PreviousSessionTime(int32_t sessionTime)
{
    const int at = SessionTimePosition(sessionTime);
    // Adding the count before subtracting 1 keeps the dividend from going negative: from 60
    // seconds, position 0, it is (0 + 8 - 1) % 8 = 7, which is 1800 seconds.
    return at < 0 ? sessionTime : kSessionTimes[(at + kSessionTimeCount - 1) % kSessionTimeCount].Seconds;
}

int32_t NextSessionTime(int32_t sessionTime)
{
    const int at = SessionTimePosition(sessionTime);
    // The remainder wraps the other end: 1800 seconds at position 7 leads to (7 + 1) % 8 = 0,
    // which is 60.
    return at < 0 ? sessionTime : kSessionTimes[(at + 1) % kSessionTimeCount].Seconds;
}

namespace {

// The offline kinds of race: the player alone in slot 0, then opponents with start slots of
// their own and the ready state, whose records the match set-up fills later.
void SetUpLocalRace(int32_t gameMode, int32_t track, int32_t opponents)
{
    // The reset comes before the fields are filled, so what is set below builds on a fresh
    // session.
    ResetOnlineRace();
    RaceSession& session = CurrentSession;
    session.GameMode = gameMode;
    // Five minutes is one of the table's lengths, which the practice screen needs to show the time
    // and step from it.
    session.SessionTime = 300;
    session.TrackIndex = track;
    session.OpponentCount = opponents;
    session.RacerCount = 1;
    session.MaxRacers = 5;
    // The player's start slot is drawn here, before the opponents', so the loop below can compare
    // against it.
    FillLocalRacer(session.Racers[0]);
    Cars[0].RacerSlot = 0;
    // The second limit keeps the loop inside the racer array whatever number of opponents is asked
    // for.
    for (int k = 1; k <= opponents && k < kMaxRacers; ++k) {
        RacerRecord& racer = session.Racers[k];
        bool taken = true;
        // Draws again until the slot differs from that of every earlier racer. If the player holds
        // 4 and the first opponent draws 4, it is rejected; a 7 is kept. The loop ends only while
        // free slots remain among the ten; the ghost match needs four.
        while (taken) {
            racer.StartSlot = GameRand() % 10;
            taken = false;
            for (int j = 0; j < k; ++j)
                taken = taken || session.Racers[j].StartSlot == racer.StartSlot;
        }
        racer.Downloaded = 0;
        racer.MemberState = 3;
        // Grows with each opponent, so three opponents end with a count of 4, the player included.
        session.RacerCount = k + 1;
    }
}

} // namespace

void SetUpOfflinePractice(int32_t track)
{
    SetUpLocalRace(GameModeOfflinePractice, track, 0);
}

void SetUpGhostMatch(int32_t track)
{
    SetUpLocalRace(GameModeGhostMatch, track, 3);
}

// Prepares the session and, when there is a lobby object, a fresh lobby with a placeholder name.
// Without one the session is still filled, and the caller goes on to the creation screen.
void SetUpOnlineCompetition(int32_t track)
{
    ResetOnlineRace();
    RaceSession& session = CurrentSession;
    session.GameMode = GameModeOnlineCompetition;
    session.TrackIndex = track;
    session.CollisionsEnabled = 1;
    session.MaxRacers = 5;
    if (!SteamLobby)
        return;
    SteamLobby->ResetLobby();
    // The number is below 1000, and snprintf cuts the text to the buffer and ends it with a zero.
    std::snprintf(SteamLobby->LobbyName, sizeof SteamLobby->LobbyName, "NO NAME %d", GameRand() % 1000);
}

bool StartLobbySearch()
{
    // Refuses while the last search is still cooling down; the caller uses the result to decide
    // whether to play the sound.
    if (LobbySearchCooldown > 0.0f)
        return false;
    if (SteamLobby) {
        SteamLobby->ResetLobby();
        SteamLobby->FindCompetitionLobbies();
    }
    // Cooldown and status text are set even without a lobby object, so the player gets the same
    // answer to the key press. At 0.01 per time unit the 5.0 lasts 500 units.
    LobbySearchCooldown = 5.0f;
    StatusTextTimer = 0.0f;
    StatusText = InLanguage(Cp1251Text("ПОИСК..."), "SEARCH...");
    return true;
}

// Also guards the use of SteamLobby: a true result means the pointer is not null, which the hub
// relies on when it joins.
bool InvitationPending()
{
    return SteamLobby && SteamLobby->InvitedLobbyId.IsValid();
}

// ---- 40: the hub ----

namespace {

// LEFT scans the row, RIGHT and UP step, DOWN drops quietly.
void RunCompetitionsHubArrows()
{
    // Two rows of three cards; the row and column that ENTER tests below are the same numbers.
    const ItemMap map = GridMap(2, 3);
    if (Settled(kKeyLeft, 0))
        RowScanLeft(map);
    if (Settled(kKeyRight, 0))
        StepRight(map);
    if (Settled(kKeyUp, 0))
        StepUp(map);
    if (Settled(kKeyDown, 0))
        Drop(map, false);
}

} // namespace

void DrawCompetitionsHub()
{
    // Stops at 0, so a long frame cannot leave a negative rest.
    LobbySearchCooldown = std::max(LobbySearchCooldown - 0.01f * static_cast<float>(FrameTime), 0.0f);
    RunCompetitionsHubArrows();
    const uint32_t action = kNeedLoaded;
    if (Settled(kKeyEnter, action)) {
        // The lower row starts a new race: column 0 online, 1 against ghosts, 2 offline practice.
        // The upper row searches, joins or reports a feature that is not available.
        if (SelectedRow == 1) {
            // The kind of race travels in the entry pair, without selecting it on 401.
            EntryColumn = SelectedColumn;
            // DrawTrackSelection accepts a choice only with this row set, so it marks that the
            // column came from the hub.
            EntryRow = 1;
            RequestScreen(ScreenSelectTrack);
            PlayNavigationSound(2);
        } else if (SelectedColumn == 0) {
            // During the cooldown ENTER does nothing and stays silent.
            if (StartLobbySearch())
                PlayNavigationSound(2);
        } else if (SelectedColumn == 1) {
            // Without an invitation the key is still answered with the sound, but nothing is
            // joined.
            if (InvitationPending())
                SteamLobby->JoinLobby(SteamLobby->InvitedLobbyId);
            PlayNavigationSound(2);
        } else {
            Unavailable();
        }
    }
    if (Settled(kKeyEscape, action)) {
        RequestScreen(ScreenMainMenu);
        PlayNavigationSound(4);
    }
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("СОРЕВНОВАНИЯ"), Cp1251Text("НАЙТИ И УЧАСТВОВАТЬ"), Cp1251Text("ИЛИ СОЗДАТЬ НОВОЕ"),
                     "COMPETITIONS", "SEARCH & PARTICIPATE", "OR CREATE NEW");
    glEnable(GL_DEPTH_TEST);
    const auto& h = ItemHighlight;
    DrawPictureCard(-200.0f, 33.333f, 200.0f, 133.333f, Cp1251Text("НАЙТИ СЕТЕВЫЕ"), Cp1251Text("СОРЕВНОВАНИЯ"),
                    "SEARCH ONLINE", "COMPETITIONS", h[0][0], 4);
    // Both variants fill the same place and share the highlight of row 0, column 1, so the
    // selection is not disturbed when an invitation arrives.
    if (InvitationPending())
        DrawPictureCard(0.0f, 66.666f, 200.0f, 66.666f, Cp1251Text("ВАС ПРИГЛАШАЕТ ДРУГ"),
                        Cp1251Text("НА СЕТЕВОЕ СОРЕВНОВАНИЕ"), "YOUR FRIEND INVITES", "TO ONLINE COMPETITION", h[0][1],
                        -1);
    else
        DrawPictureCard(0.0f, 66.666f, 200.0f, 66.666f, Cp1251Text("НЕТ ПРИГЛАШЕНИЙ"), Cp1251Text("ОТ ДРУЗЕЙ"),
                        "NO INVITATIONS", "FROM STEAM FRIENDS", h[0][1], -1);
    DrawPictureCard(200.0f, 33.333f, 200.0f, 133.333f, Cp1251Text("ВСТРЕЧИ"), Cp1251Text("ДРУЗЕЙ"), "FRIENDS",
                    "MEETINGS", h[0][2], 8);
    DrawPictureCard(-200.0f, -66.666f, 200.0f, 66.666f, Cp1251Text("СОЗДАТЬ СЕТЕВОЕ"), Cp1251Text("СОРЕВНОВАНИЕ"),
                    "CREATE ONLINE", "COMPETITION", h[1][0], -1);
    DrawPictureCard(0.0f, -33.333f, 200.0f, 133.333f, "", Cp1251Text("ЗАЕЗД С ПРИЗРАКАМИ"), "", "GHOST CARS MATCH",
                    h[1][1], 6);
    DrawPictureCard(200.0f, -66.666f, 200.0f, 66.666f, Cp1251Text("ОФФЛАЙН"), Cp1251Text("ТРЕНИРОВКА"), "OFFLINE",
                    "PRACTICE", h[1][2], -1);
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

// ---- 401: the track grid ----

namespace {

// The grid of 401 and 402 under its header, 20 units higher than the other screens' headers.
void DrawTrackGrid()
{
    BeginBoxShrink();
    // The shift applies to the header alone; the matrix is restored before the cards are drawn.
    glPushMatrix();
    glTranslatef(0.0f, 20.0f, 0.0f);
    DrawScreenHeader(Cp1251Text("ВЫБОР ТРАССЫ"), Cp1251Text("ВЫБЕРИТЕ"), Cp1251Text("ТРАССУ"), "SELECT TRACK",
                     "SELECT", "RACE TRACK");
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    static const float kRowY[5] = {106.666f, 40.0f, -26.666f, -93.333f, -160.0f};
    for (int t = 0; t < kTrackCount; ++t) {
        // Tracks fill the grid row by row: track 7 lands in row 2, column 1, at x = 0 and y =
        // -26.666. SelectedTrack is the inverse, so both have to keep three columns.
        const int row = t / 3;
        const int column = t % 3;
        const float x = -200.0f + 200.0f * static_cast<float>(column);
        // Tracks from kChoosableTracks on keep their names but get -1 for the picture; the same
        // limit makes ENTER refuse them.
        DrawPictureCard(x, kRowY[row], 200.0f, 66.666f, TrackCaptions[t].Name, TrackCaptions[t].Region,
                        TrackCaptions[t].Name, TrackCaptions[t].Region, ItemHighlight[row][column],
                        t < kChoosableTracks ? 100 + t : -1);
    }
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}

int SelectedTrack()
{
    return SelectedRow * 3 + SelectedColumn;
}

void BackToLobby()
{
    RequestScreenAt(ScreenOnlineLobby, 2, 1);
}

} // namespace

void DrawTrackSelection()
{
    RunHubArrows(GridMap(5, 3));
    const uint32_t action = kNeedLoaded | kNeedNoWebRequest;
    if (Settled(kKeyEnter, action)) {
        const int track = SelectedTrack();
        // EntryRow and EntryColumn still hold what the hub stored. Code that overwrites them while
        // this screen is up changes which kind of race is set up, and also the card ESC returns
        // to.
        if (track < kChoosableTracks && EntryRow == 1) {
            if (EntryColumn == 2 || EntryColumn == 1) {
                if (EntryColumn == 2)
                    SetUpOfflinePractice(track);
                else
                    SetUpGhostMatch(track);
                // The list position and its gliding offset are cleared together, so the next
                // screen's list does not start with a slide from an old place.
                SetMaskedInt(&ListPosition, 0);
                SlideOffsetC = 0.0f;
                RequestScreen(EntryColumn == 2 ? ScreenOfflinePractice : ScreenGhostMatch);
            } else {
                SetUpOnlineCompetition(track);
                RequestScreen(ScreenCreateCompetition);
            }
            PlayNavigationSound(2);
        }
    }
    if (Settled(kKeyEscape, action))
        BackToHubCard(EntryColumn);
    DrawTrackGrid();
}

void ChooseLobbyTrack(int32_t track)
{
    // The local session changes first and without conditions; the lobby is told only when the
    // matchmaking interface and a lobby object both exist.
    CurrentSession.TrackIndex = track;
    ISteamMatchmaking* matchmaking = SteamMatchmaking();
    if (matchmaking && SteamLobby) {
        char text[16];
        // The lobby stores text, so the number goes out as decimal digits. Sixteen characters hold
        // any 32-bit value with its sign and closing zero.
        std::snprintf(text, sizeof text, "%d", track);
        matchmaking->SetLobbyData(SteamLobby->RaceLobbyId, "track", text);
    }
    BackToLobby();
}

void DrawLobbyTrackSelection()
{
    RunHubArrows(GridMap(5, 3));
    const uint32_t action = kNeedLoaded | kNeedNoWebRequest;
    if (Settled(kKeyEnter, action)) {
        // A track past the limit leaves the screen as it is, though the sound plays; a valid one
        // returns to the lobby from within ChooseLobbyTrack.
        if (SelectedTrack() < kChoosableTracks)
            ChooseLobbyTrack(SelectedTrack());
        PlayNavigationSound(2);
    }
    if (Settled(kKeyEscape, action)) {
        BackToLobby();
        PlayNavigationSound(4);
    }
    DrawTrackGrid();
}

// ---- 41: offline practice ----

void DrawOfflinePractice()
{
    RaceSession& session = CurrentSession;
    RunSetupRowSteps();
    // The arrows change a value on rows 0 and 1 only; the start row has none.
    if (SelectedRow < 2 && Settled(kKeyLeft, kNeedNoWebRequest)) {
        // The light preset stops at its ends, 0 and 4, while the session time wraps round its
        // table.
        if (SelectedRow == 0)
            session.LightPreset = std::max(session.LightPreset - 1, 0);
        else
            session.SessionTime = PreviousSessionTime(session.SessionTime);
        PlayNavigationSound(1);
    }
    if (SelectedRow < 2 && Settled(kKeyRight, kNeedNoWebRequest)) {
        if (SelectedRow == 0)
            session.LightPreset = std::min(session.LightPreset + 1, 4);
        else
            session.SessionTime = NextSessionTime(session.SessionTime);
        PlayNavigationSound(1);
    }
    if (Settled(kKeyEnter, kNeedLoaded)) {
        // On a value row ENTER moves the selection to the start card, so loading takes another
        // ENTER there.
        if (SelectedRow < 2) {
            SelectedRow = 2;
        } else {
            RequestRaceLoad();
        }
        PlayNavigationSound(2);
    }
    // Column 2 is the hub's offline practice card, from which this screen was reached.
    if (Settled(kKeyEscape, kNeedLoaded))
        BackToHubCard(2);
    DrawScreenHeader(Cp1251Text("ОФФЛАЙН ТРЕНИРОВКА"), Cp1251Text("СОЗДАТЬ ОФФЛАЙН"), Cp1251Text("ТРЕНИРОВКУ"),
                     "OFFLINE PRACTICE", "CREATE OFFLINE", "PRACTICE");
    glEnable(GL_DEPTH_TEST);
    DrawTrackCard(session.TrackIndex);
    DrawSetupRowCards(session.LightPreset);
    // Row 1's card, between the two drawn above; a length outside the table leaves it out.
    if (const char* time = SessionTimeText(session.SessionTime))
        DrawPictureCard(200.0f, 0.0f, 200.0f, 66.666f, time, Cp1251Text("ВРЕМЯ"), time, "TIME", ItemHighlight[1][0],
                        -1);
    glDisable(GL_DEPTH_TEST);
}
