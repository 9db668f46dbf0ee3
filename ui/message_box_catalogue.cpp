#include "ui/message_box_catalogue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "career/settings_file.h"
#include "platform/code_page.h"

namespace {

const MessageBoxEntry kBoxes[] = {
    {2, {nullptr, "NOT ENOUGH CAR EXPERIENCE | AND FREE EXPERIENCE ¤"},
     {{nullptr, "Experience increasing during the competitions"}, {nullptr, "Spend more time on the track"},
      {nullptr, "You can convert other your cars experience to free experience and spend it"}},
     {{nullptr, "OK"}}, 1, 'A'},
    {3, {nullptr, "NECESSARY CLASS OF DRIVER CERTIFICATE IS NOT AVAILABLE"},
     {{nullptr, "New class of driver certificate is awarded in conformity with your rating {"}},
     {{nullptr, "OK"}}, 1, 'A'},
    {4, {"НЕДОСТАТОЧНО ДОЛЛАРОВ $", "NOT ENOUGH DOLLARS $"}, {}, {{"OK", "OK"}}, 1, 'A'},
    {5, {nullptr, "NOT ENOUGH DOLLARS $ AND CREDITS ~"},
     {{nullptr, "You can buy credits ~ that will be added to your account and make a purchase on them!"},
      {nullptr, "Buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {8, {"ВЫХОД", "QUIT"},
     {{nullptr, "Do you really want to quit?"}, {nullptr, "Or buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}, {nullptr, "BUY ~"}}, 3, 0},
    {9, {"КАРЬЕРА", "CAREER"}, {{nullptr, "Continue you career or start a new career?"}},
     {{nullptr, "CONTINUE"}, {nullptr, "NEW CAREER"}}, 2, 0},
    {10, {"НЕДОСТУПНО", "UNAVAILABLE"}, {{"ЭТА ФУНКЦИЯ СЕЙЧАС В РАЗРАБОТКЕ", "THIS OPTION IS IN DEVELOPMENT NOW"}},
     {{"OK", "OK"}}, 1, 'B'},
    {11, {nullptr, "NEW VERSION OF THE GAME"},
     {{nullptr, "Your version of the game is not actual"},
      {nullptr, "You can install the last version of the game which you can download from the official website of "
                "the project"}},
     {{"OK", "OK"}}, 1, 'B'},
    {12, {nullptr, "EVENT"},
     {{nullptr, "Daily competition in which everyone can take part regardless of career achievements. Every day "
                "arrange a unique"},
      {nullptr, "event on the professional tuned drift car on one of the tracks. Winners will be awarded prizes. "
                "List of the best"},
      {nullptr, "results published on the official website on the Event page."}},
     {{"OK", "OK"}}, 1, 'B'},
    {13, {nullptr, "YOUR ACCOUNT RECEIVED "}, {}, {{"OK", "OK"}}, 1, 'B'},
    {14, {nullptr, "SELL THE CAR FOR "}, {{nullptr, "DO YOU REALLY WANT TO SELL THE CAR?"}},
     {{"НЕТ", "NO"}, {"ДА", "YES"}}, 2, 0},
    {15, {nullptr, "CAN NOT SELL OR DELETE THE ONLY CAR"}, {{nullptr, "You must always have a car"}},
     {{"OK", "OK"}}, 1, 'A'},
    {16, {nullptr, "CAUTION!"},
     {{nullptr, "BUYING A NEW CAR WILL REPLACE YOUR EXISTING CAR"},
      {nullptr, "RECOMMEND TO CHOOSE THE FREE PARKING PLACE OR PURCHASE ADDITIONAL PARKING PLACE IN GARAGE"}},
     {{nullptr, "CONTINUE"}, {nullptr, "CANCEL"}}, 2, 0},
    {17, {nullptr, "THE RESULTS TEMPORARILY UNAVAILABLE DIRECTLY IN GAME"},
     {{nullptr, "You can view the leaderboard on the site. Also on the site you can see the results of stages on "
                "each track"},
      {nullptr, "and the leaderboard by regions by selecting the track or region."},
      {nullptr, "Quit the game and see the results of the Global Championship on the site?"}},
     {{nullptr, "CANCEL"}, {nullptr, "TO THE SITE"}}, 2, 0},
    {18, {nullptr, "GLOBAL CHAMPIONSHIP"},
     {{nullptr, "This is the main competition of the game. Each day carried a new stage in the new track. Results "
                "of winners on the tracks"},
      {nullptr, "form regions (Japan, Europe and America) leaderboard. Regions leaderboard determine the results of "
                "the Global Championship."},
      {nullptr, "Results are publish on the official site."}},
     {{"OK", "OK"}}, 1, 'B'},
    {19, {nullptr, "NO CAR"}, {{nullptr, "CAR IS NOT SELECTED"}}, {{"OK", "OK"}}, 1, 'A'},
    {20, {nullptr, "UPGRADE IS LOCKED"},
     {{nullptr, "THE PREREQUISITES OF THIS UPGRADE PACKAGE HAVE NOT BEEN BOUGHT"},
      {nullptr, "BUY PREVIOUS UPGRADE PACKAGES TO UNLOCK"}},
     {{"OK", "OK"}}, 1, 'B'},
    {22, {nullptr, "BUY?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {24, {nullptr, "BODY CANNOT BE CHANGED FOR THIS CAR"}, {{nullptr, "Car has only one body version"}},
     {{"OK", "OK"}}, 1, 'B'},
    {25, {nullptr, "CAR IS NOW ELITE!"}, {{nullptr, "You have reseached all upgrades for this car"}},
     {{"OK", "OK"}}, 1, 'B'},
    {26, {nullptr, "CAR IS LOCKED"}, {{nullptr, "This car is locked until the previous car in not researched"}},
     {{"OK", "OK"}}, 1, 'B'},
    {27, {nullptr, "BONUS CARDS CANNOT BE PURCHASED FOR PREMIUM CAR"}, {}, {{"OK", "OK"}}, 1, 'B'},
    {28, {nullptr, "BUY CREDITS ~ RIGHT NOW?"}, {{nullptr, "Do you really want to buy credits?"}},
     {{nullptr, "BUY ~"}, {nullptr, "NO, THANKS"}}, 2, 0},
    {29, {nullptr, "CONVERSION NOT AVAILABLE"},
     {{nullptr, "Experience conversion available only for Elite and Premium cars"}}, {{"OK", "OK"}}, 1, 'B'},
    {30, {"SELECT LANGUAGE / ВЫБОР ЯЗЫКА", "SELECT LANGUAGE / ВЫБОР ЯЗЫКА"}, {},
     {{"ENGLISH", "ENGLISH"}, {"РУССКИЙ", "РУССКИЙ"}}, 2, 0},
    {31, {nullptr, "RESEARCH CAR?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {32, {"ПРОФИЛЬ", "PROFILE"}, {}, {{"OK", "OK"}, {nullptr, "ADD TO CONTACTS"}}, 2, 0},
    {33, {nullptr, "TUNING APPLIED"}, {}, {{"OK", "OK"}, {nullptr, "RESET"}}, 2, 0},
    {35, {"ВЫХОД", "QUIT"}, {{"ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ ВЫЙТИ?", "DO YOU REALLY WANT TO QUIT?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {36, {"ВНИМАНИЕ", "ATTENTION"},
     {{nullptr, "DESIGN CHANGES WILL NOT BE SAVED"}, {nullptr, "TO APPLY DESIGN YOU NEED TO BUY IT"}},
     {{nullptr, "NOT BUY"}, {nullptr, "BACK"}}, 2, 0},
};

// UTF-8 to Windows-1251, one code point at a time; a code point the page lacks becomes "?".
std::string Cp1251OfUtf8(const char* text)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; bytes[i];) {
        const uint32_t codePoint = NextUtf8CodePoint(bytes, &i);
        const uint8_t converted = Cp1251OfCodePoint(codePoint);
        out.push_back(static_cast<char>(converted ? converted : '?'));
    }
    return out;
}

} // namespace

const MessageBoxEntry* FindMessageBox(int id)
{
    for (const MessageBoxEntry& entry : kBoxes)
        if (entry.Id == id)
            return &entry;
    return nullptr;
}

const char* Cp1251Text(const char* utf8)
{
    if (!utf8)
        return nullptr;
    // The web client thread sets status texts too; a converted text never moves once made.
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    static std::map<const char*, std::string> converted;
    auto found = converted.find(utf8);
    if (found == converted.end())
        found = converted.emplace(utf8, Cp1251OfUtf8(utf8)).first;
    return found->second.c_str();
}

const char* BoxTextInLanguage(const BoxText& text)
{
    return Cp1251Text(Language == 0 && text.Russian ? text.Russian : text.English);
}
