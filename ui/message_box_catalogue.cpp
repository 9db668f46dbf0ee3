/*
 * Holds the wording of the modal boxes in one constant table and hands it out by id and by
 * language. A caller looks up an entry, then passes its title, lines and buttons one at a time
 * through the language choice, which takes one text of the pair and has it converted from UTF-8 to
 * Windows-1251. The converted texts sit in a single cache that grows on first use and is shared by
 * all threads under a lock, so the pointers handed out can be kept. The language is read afresh at
 * each call, so a switch shows the next time a text is asked for.
 */
#include "ui/message_box_catalogue.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "career/settings_file.h"
#include "platform/code_page.h"

namespace {

// The ids have gaps, such as 6, 7 and 21, so a row is found by its Id and its place in the table
// means nothing. Lines and buttons that a row leaves out are null in both languages. ButtonCount
// is written by hand and has to equal the number of button pairs given; the kind is 'A' or 'B' in
// the one-button rows and 0 in the others. Button order matters, because the first is index 0,
// where the selection starts: box 14 puts NO there, so the sale is not the preselected answer.
const MessageBoxEntry kBoxes[] = {
    {2, {"НЕДОСТАТОЧНО ОПЫТА МАШИНЫ | И СВОБОДНОГО ОПЫТА ¤", "NOT ENOUGH CAR EXPERIENCE | AND FREE EXPERIENCE ¤"},
     {{"Опыт растёт в соревнованиях: проводите больше времени на трассе", "Experience increasing during the competitions"}, {"Опыт других ваших машин можно перевести в свободный опыт и потратить его", "Spend more time on the track"},
      {"", "You can convert other your cars experience to free experience and spend it"}},
     {{"OK", "OK"}}, 1, 'A'},
    {3, {"НЕОБХОДИМЫЙ КЛАСС ВОДИТЕЛЬСКОГО УДОСТОВЕРЕНИЯ НЕДОСТУПЕН", "NECESSARY CLASS OF DRIVER CERTIFICATE IS NOT AVAILABLE"},
     {{"Новый класс удостоверения присваивается в соответствии с вашим рейтингом {", "New class of driver certificate is awarded in conformity with your rating {"}},
     {{"OK", "OK"}}, 1, 'A'},
    {4, {"НЕДОСТАТОЧНО ДОЛЛАРОВ $", "NOT ENOUGH DOLLARS $"}, {}, {{"OK", "OK"}}, 1, 'A'},
    {5, {"НЕДОСТАТОЧНО ДОЛЛАРОВ $ И КРЕДИТОВ ~", "NOT ENOUGH DOLLARS $ AND CREDITS ~"},
     {{"Вы можете купить кредиты ~, они поступят на ваш счёт, и совершить покупку за них!", "You can buy credits ~ that will be added to your account and make a purchase on them!"},
      {"Купить кредиты ~ прямо сейчас?", "Buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {8, {"ВЫХОД", "QUIT"},
     {{"Вы действительно хотите выйти?", "Do you really want to quit?"}, {"Или купить кредиты ~ прямо сейчас?", "Or buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}, {"КУПИТЬ ~", "BUY ~"}}, 3, 0},
    {9, {"КАРЬЕРА", "CAREER"}, {{"Продолжить карьеру или начать новую?", "Continue you career or start a new career?"}},
     {{"ПРОДОЛЖИТЬ", "CONTINUE"}, {"НОВАЯ КАРЬЕРА", "NEW CAREER"}}, 2, 0},
    {10, {"НЕДОСТУПНО", "UNAVAILABLE"}, {{"ЭТА ФУНКЦИЯ СЕЙЧАС В РАЗРАБОТКЕ", "THIS OPTION IS IN DEVELOPMENT NOW"}},
     {{"OK", "OK"}}, 1, 'B'},
    {11, {"НОВАЯ ВЕРСИЯ ИГРЫ", "NEW VERSION OF THE GAME"},
     {{"Ваша версия игры устарела", "Your version of the game is not actual"},
      {"Установите последнюю версию игры, скачав её с официального сайта проекта", "You can install the last version of the game which you can download from the official website of "
                "the project"}},
     {{"OK", "OK"}}, 1, 'B'},
    {12, {"СОБЫТИЕ", "EVENT"},
     {{"Ежедневное соревнование, в котором может участвовать каждый, независимо от карьеры. Каждый день "
       "проходит уникальное", "Daily competition in which everyone can take part regardless of career achievements. Every day "
                "arrange a unique"},
      {"событие на профессионально настроенной дрифт-машине на одной из трасс. Победители получают призы. "
       "Список лучших", "event on the professional tuned drift car on one of the tracks. Winners will be awarded prizes. "
                "List of the best"},
      {"результатов публикуется на официальном сайте на странице события.", "results published on the official website on the Event page."}},
     {{"OK", "OK"}}, 1, 'B'},
    {13, {"НА ВАШ СЧЁТ ПОСТУПИЛО ", "YOUR ACCOUNT RECEIVED "}, {}, {{"OK", "OK"}}, 1, 'B'},
    {14, {"ПРОДАТЬ МАШИНУ ЗА ", "SELL THE CAR FOR "}, {{"ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ ПРОДАТЬ МАШИНУ?", "DO YOU REALLY WANT TO SELL THE CAR?"}},
     {{"НЕТ", "NO"}, {"ДА", "YES"}}, 2, 0},
    {15, {"НЕЛЬЗЯ ПРОДАТЬ ИЛИ УДАЛИТЬ ЕДИНСТВЕННУЮ МАШИНУ", "CAN NOT SELL OR DELETE THE ONLY CAR"}, {{"У вас всегда должна быть машина", "You must always have a car"}},
     {{"OK", "OK"}}, 1, 'A'},
    {16, {"ОСТОРОЖНО!", "CAUTION!"},
     {{"ПОКУПКА НОВОЙ МАШИНЫ ЗАМЕНИТ ВАШУ ТЕКУЩУЮ МАШИНУ", "BUYING A NEW CAR WILL REPLACE YOUR EXISTING CAR"},
      {"РЕКОМЕНДУЕМ ВЫБРАТЬ СВОБОДНОЕ МЕСТО ИЛИ КУПИТЬ ДОПОЛНИТЕЛЬНОЕ МЕСТО В ГАРАЖЕ", "RECOMMEND TO CHOOSE THE FREE PARKING PLACE OR PURCHASE ADDITIONAL PARKING PLACE IN GARAGE"}},
     {{"ПРОДОЛЖИТЬ", "CONTINUE"}, {"ОТМЕНА", "CANCEL"}}, 2, 0},
    {17, {"РЕЗУЛЬТАТЫ ВРЕМЕННО НЕДОСТУПНЫ В САМОЙ ИГРЕ", "THE RESULTS TEMPORARILY UNAVAILABLE DIRECTLY IN GAME"},
     {{"Таблицу лидеров можно посмотреть на сайте. Там же видны результаты этапов на каждой трассе", "You can view the leaderboard on the site. Also on the site you can see the results of stages on "
                "each track"},
      {"и таблица регионов: выберите трассу или регион.", "and the leaderboard by regions by selecting the track or region."},
      {"Выйти из игры и посмотреть результаты Глобального чемпионата на сайте?", "Quit the game and see the results of the Global Championship on the site?"}},
     {{"ОТМЕНА", "CANCEL"}, {"НА САЙТ", "TO THE SITE"}}, 2, 0},
    {18, {"ГЛОБАЛЬНЫЙ ЧЕМПИОНАТ", "GLOBAL CHAMPIONSHIP"},
     {{"Это главное соревнование игры. Каждый день проходит новый этап на новой трассе. Результаты "
       "победителей на трассах", "This is the main competition of the game. Each day carried a new stage in the new track. Results "
                "of winners on the tracks"},
      {"образуют таблицу регионов (Япония, Европа и Америка). Таблица регионов определяет итоги "
       "Глобального чемпионата.", "form regions (Japan, Europe and America) leaderboard. Regions leaderboard determine the results of "
                "the Global Championship."},
      {"Результаты публикуются на официальном сайте.", "Results are publish on the official site."}},
     {{"OK", "OK"}}, 1, 'B'},
    {19, {"НЕТ МАШИНЫ", "NO CAR"}, {{"МАШИНА НЕ ВЫБРАНА", "CAR IS NOT SELECTED"}}, {{"OK", "OK"}}, 1, 'A'},
    {20, {"УЛУЧШЕНИЕ ЗАКРЫТО", "UPGRADE IS LOCKED"},
     {{"ПРЕДЫДУЩИЕ ПАКЕТЫ ЭТОГО УЛУЧШЕНИЯ НЕ КУПЛЕНЫ", "THE PREREQUISITES OF THIS UPGRADE PACKAGE HAVE NOT BEEN BOUGHT"},
      {"КУПИТЕ ПРЕДЫДУЩИЕ ПАКЕТЫ, ЧТОБЫ ОТКРЫТЬ ЕГО", "BUY PREVIOUS UPGRADE PACKAGES TO UNLOCK"}},
     {{"OK", "OK"}}, 1, 'B'},
    {22, {"КУПИТЬ?", "BUY?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {24, {"КУЗОВ ЭТОЙ МАШИНЫ НЕЛЬЗЯ СМЕНИТЬ", "BODY CANNOT BE CHANGED FOR THIS CAR"}, {{"У машины только один вариант кузова", "Car has only one body version"}},
     {{"OK", "OK"}}, 1, 'B'},
    {25, {"МАШИНА ТЕПЕРЬ ЭЛИТНАЯ!", "CAR IS NOW ELITE!"}, {{"Вы исследовали все улучшения этой машины", "You have reseached all upgrades for this car"}},
     {{"OK", "OK"}}, 1, 'B'},
    {26, {"МАШИНА ЗАКРЫТА", "CAR IS LOCKED"}, {{"Машина закрыта, пока не исследована предыдущая", "This car is locked until the previous car in not researched"}},
     {{"OK", "OK"}}, 1, 'B'},
    {27, {"БОНУСНЫЕ КАРТЫ НЕЛЬЗЯ КУПИТЬ ДЛЯ ПРЕМИУМ-МАШИНЫ", "BONUS CARDS CANNOT BE PURCHASED FOR PREMIUM CAR"}, {}, {{"OK", "OK"}}, 1, 'B'},
    {28, {"КУПИТЬ КРЕДИТЫ ~ ПРЯМО СЕЙЧАС?", "BUY CREDITS ~ RIGHT NOW?"}, {{"Вы действительно хотите купить кредиты?", "Do you really want to buy credits?"}},
     {{"КУПИТЬ ~", "BUY ~"}, {"НЕТ, СПАСИБО", "NO, THANKS"}}, 2, 0},
    {29, {"ПЕРЕВОД НЕДОСТУПЕН", "CONVERSION NOT AVAILABLE"},
     {{"Перевод опыта доступен только для элитных и премиум-машин", "Experience conversion available only for Elite and Premium cars"}}, {{"OK", "OK"}}, 1, 'B'},
    {30, {"SELECT LANGUAGE / ВЫБОР ЯЗЫКА", "SELECT LANGUAGE / ВЫБОР ЯЗЫКА"}, {},
     {{"ENGLISH", "ENGLISH"}, {"РУССКИЙ", "РУССКИЙ"}}, 2, 0},
    {31, {"ИССЛЕДОВАТЬ МАШИНУ?", "RESEARCH CAR?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {32, {"ПРОФИЛЬ", "PROFILE"}, {}, {{"OK", "OK"}, {"ДОБАВИТЬ В КОНТАКТЫ", "ADD TO CONTACTS"}}, 2, 0},
    {33, {"НАСТРОЙКА ПРИМЕНЕНА", "TUNING APPLIED"}, {}, {{"OK", "OK"}, {"СБРОС", "RESET"}}, 2, 0},
    {35, {"ВЫХОД", "QUIT"}, {{"ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ ВЫЙТИ?", "DO YOU REALLY WANT TO QUIT?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {36, {"ВНИМАНИЕ", "ATTENTION"},
     {{"ИЗМЕНЕНИЯ ДИЗАЙНА НЕ БУДУТ СОХРАНЕНЫ", "DESIGN CHANGES WILL NOT BE SAVED"}, {"ЧТОБЫ ПРИМЕНИТЬ ДИЗАЙН, ЕГО НУЖНО КУПИТЬ", "TO APPLY DESIGN YOU NEED TO BUY IT"}},
     {{"НЕ ПОКУПАТЬ", "NOT BUY"}, {"НАЗАД", "BACK"}}, 2, 0},
    // Line 1 ends with the file's name (message_box.cpp).
    {kSaveFailedBox, {"СОХРАНЕНИЕ НЕ УДАЛОСЬ", "SAVE FAILED"},
     {{"Не удаётся записать файл ", "Cannot write the file "},
      {"Возможно, диск заполнен или папка закрыта для записи. Прежний файл сохранён",
       "The disk may be full or the folder closed to writing. The previous file is kept"},
      {"Прогресс остаётся в игре до следующего сохранения: освободите место до выхода из игры",
       "Your progress stays in the game until the next save: free some space before you quit"}},
     {{"OK", "OK"}}, 1, 'B'},
};

} // namespace

// Decodes one code point per round and appends one byte for it: "ДА" is the four bytes D0 94 D0 90
// in UTF-8 and comes out as the two bytes C4 C0. The pointer must not be null, as the first byte
// is read without a check; Cp1251Text filters null out before it calls.
std::string Cp1251OfUtf8(const char* utf8)
{
    std::string out;
    // A plain char may be signed and would turn a lead byte such as D0 into a negative number.
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    // The loop header has no step because the decoder moves i past the bytes it has consumed; the
    // loop relies on that to reach the terminating zero.
    for (size_t i = 0; bytes[i];) {
        const uint32_t codePoint = NextUtf8CodePoint(bytes, &i);
        const uint8_t converted = Cp1251OfCodePoint(codePoint);
        // A converted value of 0 marks a character the page lacks. It must not be stored as it is,
        // since a zero byte would end the text early for whoever reads it through c_str().
        out.push_back(static_cast<char>(converted ? converted : '?'));
    }
    return out;
}

// Searches from the top and stops at the first match, so an id used twice would hide the later
// row. The result points into the constant table: it stays valid for the whole run and is not the
// caller's to free.
const MessageBoxEntry* FindMessageBox(int id)
{
    for (const MessageBoxEntry& entry : kBoxes)
        if (entry.Id == id)
            return &entry;
    // Reached for 0, which stands for no request, and for the gaps in the numbering, for example
    // 34, so callers have to test the result.
    return nullptr;
}

// The cache is keyed by the address of the text, not by its characters. The argument therefore has
// to be a string that keeps its address and content for the run, as a literal does; a buffer
// filled again with other words would still give the first conversion.
const char* Cp1251Text(const char* utf8)
{
    // Lines and buttons left out of the table arrive here as null. They are answered before the
    // lock, which keeps null away from the converter.
    if (!utf8)
        return nullptr;
    // The web client thread sets status texts too; a converted text never moves once made.
    static std::mutex guard;
    // Held until the return, so that lookup, conversion and insertion count as one step and two
    // threads cannot change the map at once.
    const std::lock_guard<std::mutex> lock(guard);
    // A std::map leaves its nodes in place when others are added, and no entry is erased here, so
    // a pointer given out earlier outlives the lock. A container that moves its elements would
    // break this, above all for short strings kept inside the string object.
    static std::map<const char*, std::string> converted;
    auto found = converted.find(utf8);
    // The conversion runs only on a miss; calling emplace without the lookup would convert the
    // text again at every call.
    if (found == converted.end())
        found = converted.emplace(utf8, Cp1251OfUtf8(utf8)).first;
    return found->second.c_str();
}

const char* BoxTextInLanguage(const BoxText& text)
{
    // Language 0 selects Russian and any other value English. The fallback tests the pointer only,
    // not what the text holds, and with both texts null the result is null. English goes through
    // the conversion too, which box 30 needs, as its English title contains Cyrillic letters.
    return Cp1251Text(Language == 0 && text.Russian ? text.Russian : text.English);
}
