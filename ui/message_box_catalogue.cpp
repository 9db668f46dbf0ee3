#include "ui/message_box_catalogue.h"

#include <cstdint>

#include "career/settings_file.h"

namespace {

const MessageBoxEntry kBoxes[] = {
    {BoxNotEnoughExperience, {"НЕДОСТАТОЧНО ОПЫТА МАШИНЫ | И СВОБОДНОГО ОПЫТА ¤", "NOT ENOUGH CAR EXPERIENCE | AND FREE EXPERIENCE ¤"},
     {{"Опыт растёт в соревнованиях: проводите больше времени на трассе", "Experience increasing during the competitions"}, {"Опыт других ваших машин можно перевести в свободный опыт и потратить его", "Spend more time on the track"},
      {"", "You can convert other your cars experience to free experience and spend it"}},
     {{"OK", "OK"}}, 1, 'A'},
    {BoxLicenceUnavailable, {"НЕОБХОДИМЫЙ КЛАСС ВОДИТЕЛЬСКОГО УДОСТОВЕРЕНИЯ НЕДОСТУПЕН", "NECESSARY CLASS OF DRIVER CERTIFICATE IS NOT AVAILABLE"},
     {{"Новый класс удостоверения присваивается в соответствии с вашим рейтингом {", "New class of driver certificate is awarded in conformity with your rating {"}},
     {{"OK", "OK"}}, 1, 'A'},
    {BoxNotEnoughDollars, {"НЕДОСТАТОЧНО ДОЛЛАРОВ $", "NOT ENOUGH DOLLARS $"}, {}, {{"OK", "OK"}}, 1, 'A'},
    {BoxNotEnoughDollarsAndCredits, {"НЕДОСТАТОЧНО ДОЛЛАРОВ $ И КРЕДИТОВ ~", "NOT ENOUGH DOLLARS $ AND CREDITS ~"},
     {{"Вы можете купить кредиты ~, они поступят на ваш счёт, и совершить покупку за них!", "You can buy credits ~ that will be added to your account and make a purchase on them!"},
      {"Купить кредиты ~ прямо сейчас?", "Buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {BoxQuitOrBuyCredits, {"ВЫХОД", "QUIT"},
     {{"Вы действительно хотите выйти?", "Do you really want to quit?"}, {"Или купить кредиты ~ прямо сейчас?", "Or buy credits ~ right now?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}, {"КУПИТЬ ~", "BUY ~"}}, 3, 0},
    {BoxCareer, {"КАРЬЕРА", "CAREER"}, {{"Продолжить карьеру или начать новую?", "Continue you career or start a new career?"}},
     {{"ПРОДОЛЖИТЬ", "CONTINUE"}, {"НОВАЯ КАРЬЕРА", "NEW CAREER"}}, 2, 0},
    {BoxUnavailable, {"НЕДОСТУПНО", "UNAVAILABLE"}, {{"ЭТА ФУНКЦИЯ СЕЙЧАС В РАЗРАБОТКЕ", "THIS OPTION IS IN DEVELOPMENT NOW"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxNewVersion, {"НОВАЯ ВЕРСИЯ ИГРЫ", "NEW VERSION OF THE GAME"},
     {{"Ваша версия игры устарела", "Your version of the game is not actual"},
      {"Установите последнюю версию игры, скачав её с официального сайта проекта", "You can install the last version of the game which you can download from the official website of "
                "the project"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxEvent, {"СОБЫТИЕ", "EVENT"},
     {{"Ежедневное соревнование, в котором может участвовать каждый, независимо от карьеры. Каждый день "
       "проходит уникальное", "Daily competition in which everyone can take part regardless of career achievements. Every day "
                "arrange a unique"},
      {"событие на профессионально настроенной дрифт-машине на одной из трасс. Победители получают призы. "
       "Список лучших", "event on the professional tuned drift car on one of the tracks. Winners will be awarded prizes. "
                "List of the best"},
      {"результатов публикуется на официальном сайте на странице события.", "results published on the official website on the Event page."}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxCreditsReceived, {"НА ВАШ СЧЁТ ПОСТУПИЛО ", "YOUR ACCOUNT RECEIVED "}, {}, {{"OK", "OK"}}, 1, 'B'},
    {BoxSellCar, {"ПРОДАТЬ МАШИНУ ЗА ", "SELL THE CAR FOR "}, {{"ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ ПРОДАТЬ МАШИНУ?", "DO YOU REALLY WANT TO SELL THE CAR?"}},
     {{"НЕТ", "NO"}, {"ДА", "YES"}}, 2, 0},
    {BoxOnlyCar, {"НЕЛЬЗЯ ПРОДАТЬ ИЛИ УДАЛИТЬ ЕДИНСТВЕННУЮ МАШИНУ", "CAN NOT SELL OR DELETE THE ONLY CAR"}, {{"У вас всегда должна быть машина", "You must always have a car"}},
     {{"OK", "OK"}}, 1, 'A'},
    {BoxCarWillBeReplaced, {"ОСТОРОЖНО!", "CAUTION!"},
     {{"ПОКУПКА НОВОЙ МАШИНЫ ЗАМЕНИТ ВАШУ ТЕКУЩУЮ МАШИНУ", "BUYING A NEW CAR WILL REPLACE YOUR EXISTING CAR"},
      {"РЕКОМЕНДУЕМ ВЫБРАТЬ СВОБОДНОЕ МЕСТО ИЛИ КУПИТЬ ДОПОЛНИТЕЛЬНОЕ МЕСТО В ГАРАЖЕ", "RECOMMEND TO CHOOSE THE FREE PARKING PLACE OR PURCHASE ADDITIONAL PARKING PLACE IN GARAGE"}},
     {{"ПРОДОЛЖИТЬ", "CONTINUE"}, {"ОТМЕНА", "CANCEL"}}, 2, 0},
    {BoxResultsOnTheSite, {"РЕЗУЛЬТАТЫ ВРЕМЕННО НЕДОСТУПНЫ В САМОЙ ИГРЕ", "THE RESULTS TEMPORARILY UNAVAILABLE DIRECTLY IN GAME"},
     {{"Таблицу лидеров можно посмотреть на сайте. Там же видны результаты этапов на каждой трассе", "You can view the leaderboard on the site. Also on the site you can see the results of stages on "
                "each track"},
      {"и таблица регионов: выберите трассу или регион.", "and the leaderboard by regions by selecting the track or region."},
      {"Выйти из игры и посмотреть результаты Глобального чемпионата на сайте?", "Quit the game and see the results of the Global Championship on the site?"}},
     {{"ОТМЕНА", "CANCEL"}, {"НА САЙТ", "TO THE SITE"}}, 2, 0},
    {BoxGlobalChampionship, {"ГЛОБАЛЬНЫЙ ЧЕМПИОНАТ", "GLOBAL CHAMPIONSHIP"},
     {{"Это главное соревнование игры. Каждый день проходит новый этап на новой трассе. Результаты "
       "победителей на трассах", "This is the main competition of the game. Each day carried a new stage in the new track. Results "
                "of winners on the tracks"},
      {"образуют таблицу регионов (Япония, Европа и Америка). Таблица регионов определяет итоги "
       "Глобального чемпионата.", "form regions (Japan, Europe and America) leaderboard. Regions leaderboard determine the results of "
                "the Global Championship."},
      {"Результаты публикуются на официальном сайте.", "Results are publish on the official site."}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxNoCar, {"НЕТ МАШИНЫ", "NO CAR"}, {{"МАШИНА НЕ ВЫБРАНА", "CAR IS NOT SELECTED"}}, {{"OK", "OK"}}, 1, 'A'},
    {BoxUpgradeLocked, {"УЛУЧШЕНИЕ ЗАКРЫТО", "UPGRADE IS LOCKED"},
     {{"ПРЕДЫДУЩИЕ ПАКЕТЫ ЭТОГО УЛУЧШЕНИЯ НЕ КУПЛЕНЫ", "THE PREREQUISITES OF THIS UPGRADE PACKAGE HAVE NOT BEEN BOUGHT"},
      {"КУПИТЕ ПРЕДЫДУЩИЕ ПАКЕТЫ, ЧТОБЫ ОТКРЫТЬ ЕГО", "BUY PREVIOUS UPGRADE PACKAGES TO UNLOCK"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxPurchase, {"КУПИТЬ?", "BUY?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {BoxBodyFixed, {"КУЗОВ ЭТОЙ МАШИНЫ НЕЛЬЗЯ СМЕНИТЬ", "BODY CANNOT BE CHANGED FOR THIS CAR"}, {{"У машины только один вариант кузова", "Car has only one body version"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxCarElite, {"МАШИНА ТЕПЕРЬ ЭЛИТНАЯ!", "CAR IS NOW ELITE!"}, {{"Вы исследовали все улучшения этой машины", "You have reseached all upgrades for this car"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxCarLocked, {"МАШИНА ЗАКРЫТА", "CAR IS LOCKED"}, {{"Машина закрыта, пока не исследована предыдущая", "This car is locked until the previous car in not researched"}},
     {{"OK", "OK"}}, 1, 'B'},
    {BoxNoBonusCardsForPremium, {"БОНУСНЫЕ КАРТЫ НЕЛЬЗЯ КУПИТЬ ДЛЯ ПРЕМИУМ-МАШИНЫ", "BONUS CARDS CANNOT BE PURCHASED FOR PREMIUM CAR"}, {}, {{"OK", "OK"}}, 1, 'B'},
    {BoxBuyCredits, {"КУПИТЬ КРЕДИТЫ ~ ПРЯМО СЕЙЧАС?", "BUY CREDITS ~ RIGHT NOW?"}, {{"Вы действительно хотите купить кредиты?", "Do you really want to buy credits?"}},
     {{"КУПИТЬ ~", "BUY ~"}, {"НЕТ, СПАСИБО", "NO, THANKS"}}, 2, 0},
    {BoxConversionUnavailable, {"ПЕРЕВОД НЕДОСТУПЕН", "CONVERSION NOT AVAILABLE"},
     {{"Перевод опыта доступен только для элитных и премиум-машин", "Experience conversion available only for Elite and Premium cars"}}, {{"OK", "OK"}}, 1, 'B'},
    {BoxLanguage, {"SELECT LANGUAGE / ВЫБОР ЯЗЫКА", "SELECT LANGUAGE / ВЫБОР ЯЗЫКА"}, {},
     {{"ENGLISH", "ENGLISH"}, {"РУССКИЙ", "РУССКИЙ"}}, 2, 0},
    {BoxResearchCar, {"ИССЛЕДОВАТЬ МАШИНУ?", "RESEARCH CAR?"}, {}, {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {BoxRacerProfile, {"ПРОФИЛЬ", "PROFILE"}, {}, {{"OK", "OK"}, {"ДОБАВИТЬ В КОНТАКТЫ", "ADD TO CONTACTS"}}, 2, 0},
    {BoxTuningApplied, {"НАСТРОЙКА ПРИМЕНЕНА", "TUNING APPLIED"}, {}, {{"OK", "OK"}, {"СБРОС", "RESET"}}, 2, 0},
    {BoxQuit, {"ВЫХОД", "QUIT"}, {{"ВЫ ДЕЙСТВИТЕЛЬНО ХОТИТЕ ВЫЙТИ?", "DO YOU REALLY WANT TO QUIT?"}},
     {{"ДА", "YES"}, {"НЕТ", "NO"}}, 2, 0},
    {BoxUnboughtDesign, {"ВНИМАНИЕ", "ATTENTION"},
     {{"ИЗМЕНЕНИЯ ДИЗАЙНА НЕ БУДУТ СОХРАНЕНЫ", "DESIGN CHANGES WILL NOT BE SAVED"}, {"ЧТОБЫ ПРИМЕНИТЬ ДИЗАЙН, ЕГО НУЖНО КУПИТЬ", "TO APPLY DESIGN YOU NEED TO BUY IT"}},
     {{"НЕ ПОКУПАТЬ", "NOT BUY"}, {"НАЗАД", "BACK"}}, 2, 0},
    // Line 1 ends with the file's name (message_box.cpp).
    {BoxSaveFailed, {"СОХРАНЕНИЕ НЕ УДАЛОСЬ", "SAVE FAILED"},
     {{"Не удаётся записать файл ", "Cannot write the file "},
      {"Возможно, диск заполнен или папка закрыта для записи. Прежний файл сохранён",
       "The disk may be full or the folder closed to writing. The previous file is kept"},
      {"Прогресс остаётся в игре до следующего сохранения: освободите место до выхода из игры",
       "Your progress stays in the game until the next save: free some space before you quit"}},
     {{"OK", "OK"}}, 1, 'B'},
};

} // namespace

const MessageBoxEntry* FindMessageBox(int id)
{
    for (const MessageBoxEntry& entry : kBoxes)
        if (entry.Id == id)
            return &entry;
    return nullptr;
}

const char* BoxTextInLanguage(const BoxText& text)
{
    return Cp1251Text(Language == 0 && text.Russian ? text.Russian : text.English);
}
