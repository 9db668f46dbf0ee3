/*
 * Lets the player set up ActiveCar on a strip of category cards. Everything about a value sits in
 * one kRows entry: how to reach the field, the bounds at both slider ends, the rate and the text
 * form; keys, text and slider all work from it. In each frame RunTuningKeys first changes the
 * category, the row or the value, which is written straight into the car. DrawTabBar then moves
 * SlideOffsetC toward the chosen category, and DrawCategoryCards places the cards by it, so the
 * two must run in that order.
 */
#include "screens/tuning.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "app/clock_state.h"
#include "app/key_state.h"
#include "career/car_catalogue.h"
#include "career/car_record.h"
#include "career/settings_file.h"
#include "foundation/number_text.h"
#include "race/sample_car.h"
#include "render/race_view.h"
#include "render/render_targets.h"
#include "render/text_printing.h"
#include "screens/garage_stores.h"
#include "screens/navigation.h"
#include "screens/screen_driver.h"
#include "ui/menu_cards.h"
#include "ui/menu_rows.h"
#include "ui/message_box.h"
#include "ui/message_box_catalogue.h"
#include "ui/widget_quads.h"

// The number is the last row that can be selected. Row 0 is the category strip itself, so 0 for
// ACCELERATION means there is nothing to change, and DOWNFORCES has 1 because its two sliders show
// one value. The index is the category number in kRows, kHeadings, the help tables and RowY, so a
// new order here must be matched there.
const TuningCategory TuningCategories[kTuningCategoryCount] = {
    {"TIRES", "ШИНЫ", 2},
    {"WEIGHT DISTRIBUTION", "РАСПРЕДЕЛЕНИЕ ВЕСА", 1},
    {"TRANSMISSION", "ТРАНСМИССИЯ", 8},
    {"SUSPENSION", "ПОДВЕСКА", 2},
    {"STEERING", "РУЛЕВОЕ УПРАВЛЕНИЕ", 1},
    {"WHEEL ANGLES", "УГЛЫ УСТАНОВКИ КОЛЁС", 4},
    {"ACCELERATION", "УСКОРЕНИЕ", 0},
    {"BRAKE", "ТОРМОЗА", 1},
    {"DOWNFORCES", "ПРИЖИМНАЯ СИЛА", 1},
    {"DIFFERENTIAL", "ДИФФЕРЕНЦИАЛ", 2},
};

namespace {

// Turns a constant into a function of the same type as the bounds that depend on the car, so a
// table entry can hold either. The argument is in thousandths: Fixed<1800> gives 1.8.
template <int Milli>
float Fixed(const CarRecord&)
{
    return static_cast<float>(Milli) / 1000.0f;
}

// The final drive keeps E / v between 400 and 510; a record without a rev limit has no range
// and its value stays where it is.
float FinalDriveLow(const CarRecord& car)
{
    // With a MaxEngineSpeed of 2040 the range runs from 2040 / 510 = 4.0 to 2040 / 400 = 5.1.
    // Without a rev limit both bounds equal the value, so a step either way passes the bound and
    // is put back.
    return car.MaxEngineSpeed > 0.0f ? car.MaxEngineSpeed / 510.0f : car.FinalDrive;
}
float FinalDriveHigh(const CarRecord& car)
{
    return car.MaxEngineSpeed > 0.0f ? car.MaxEngineSpeed / 400.0f : car.FinalDrive;
}

template <float CarRecord::*Field>
float& Member(CarRecord& car)
{
    return car.*Field;
}
template <int Gear>
float& GearRatio(CarRecord& car)
{
    return car.GearRatios[Gear];
}

// Gears keep at least 0.2 between neighbours; the bounds are the neighbours' current values.
template <int Gear>
float GearBelow(const CarRecord& car)
{
    // With gears 1 to 3 at 3.0, 2.0 and 1.5, second gear can move between 1.7 and 2.8, and a
    // change of a neighbour shifts that range at once. Sixth gear cannot use this as its lower
    // bound, because the next slot holds the reverse gear; the table gives it a fixed 0.1.
    return car.GearRatios[Gear + 1] + 0.2f;
}
template <int Gear>
float GearAbove(const CarRecord& car)
{
    return car.GearRatios[Gear - 1] - 0.2f;
}

// The two bounds belong to the left and right ends of the slider, not to minimum and maximum: ride
// height, brake balance and the reverse gear have the larger number on the left. The rate is per
// unit of frame time, so the pressure crosses its range of 1.5 in 1.5 / 0.0075 = 200 units.
const TuningRow kRows[] = {
    {0, 1, "PRESSURE", "ДАВЛЕНИЕ", Member<&CarRecord::FrontTirePressure>, Fixed<1800>, Fixed<3300>, 0.0075f, TuningText::Pressure},
    {0, 2, "PRESSURE", "ДАВЛЕНИЕ", Member<&CarRecord::RearTirePressure>, Fixed<1800>, Fixed<3300>, 0.0075f, TuningText::Pressure},
    {1, 1, "FRONT/REAR", "ПЕРЕД/ЗАД", Member<&CarRecord::WeightDistribution>, Fixed<-200>, Fixed<0>, 0.001f, TuningText::WeightSplit},
    {2, 1, "RATIO", "ПЕРЕДАТОЧНОЕ ЧИСЛО", Member<&CarRecord::FinalDrive>, FinalDriveLow, FinalDriveHigh, 0.0035f, TuningText::Ratio},
    {2, 2, "1ST GEAR", "1-Я ПЕРЕДАЧА", GearRatio<1>, GearBelow<1>, Fixed<5000>, 0.0035f, TuningText::Ratio},
    {2, 3, "2ND GEAR", "2-Я ПЕРЕДАЧА", GearRatio<2>, GearBelow<2>, GearAbove<2>, 0.0035f, TuningText::Ratio},
    {2, 4, "3RD GEAR", "3-Я ПЕРЕДАЧА", GearRatio<3>, GearBelow<3>, GearAbove<3>, 0.0035f, TuningText::Ratio},
    {2, 5, "4TH GEAR", "4-Я ПЕРЕДАЧА", GearRatio<4>, GearBelow<4>, GearAbove<4>, 0.0035f, TuningText::Ratio},
    {2, 6, "5TH GEAR", "5-Я ПЕРЕДАЧА", GearRatio<5>, GearBelow<5>, GearAbove<5>, 0.0035f, TuningText::Ratio},
    {2, 7, "6TH GEAR", "6-Я ПЕРЕДАЧА", GearRatio<6>, Fixed<100>, GearAbove<6>, 0.0035f, TuningText::Ratio},
    {2, 8, "REAR GEAR", "ЗАДНЯЯ ПЕРЕДАЧА", GearRatio<7>, Fixed<-100>, Fixed<-5000>, 0.0035f, TuningText::Ratio},
    {3, 1, "RIDE HEIGHT", "КЛИРЕНС", Member<&CarRecord::FrontRideHeight>, Fixed<1000>, Fixed<0>, 0.005f, TuningText::RideHeight},
    {3, 2, "RIDE HEIGHT", "КЛИРЕНС", Member<&CarRecord::RearRideHeight>, Fixed<1000>, Fixed<0>, 0.005f, TuningText::RideHeight},
    {4, 1, "RANGE", "ДИАПАЗОН", Member<&CarRecord::SteeringRange>, Fixed<0>, Fixed<1000>, 0.0025f, TuningText::Percent},
    {5, 1, "CAMBER", "РАЗВАЛ", Member<&CarRecord::FrontCamber>, Fixed<-7000>, Fixed<0>, 0.025f, TuningText::Degrees},
    {5, 2, "TOE", "СХОЖДЕНИЕ", Member<&CarRecord::FrontToe>, Fixed<-5000>, Fixed<5000>, 0.025f, TuningText::Millimetres},
    {5, 3, "CAMBER", "РАЗВАЛ", Member<&CarRecord::RearCamber>, Fixed<-7000>, Fixed<0>, 0.025f, TuningText::Degrees},
    {5, 4, "TOE", "СХОЖДЕНИЕ", Member<&CarRecord::RearToe>, Fixed<-5000>, Fixed<5000>, 0.025f, TuningText::Millimetres},
    {7, 1, "FRONT/REAR", "ПЕРЕД/ЗАД", Member<&CarRecord::BrakeBalance>, Fixed<1000>, Fixed<0>, 0.0025f, TuningText::BrakeSplit},
    {8, 1, "FORCE", "СИЛА", Member<&CarRecord::Downforce>, Fixed<0>, Fixed<1000>, 0.0025f, TuningText::Percent},
    {9, 1, "DIFF POWER", "БЛОКИРОВКА ПОД НАГРУЗКОЙ", Member<&CarRecord::DiffPower>, Fixed<0>, Fixed<1000>, 0.0025f, TuningText::Percent},
    {9, 2, "DIFF COAST", "БЛОКИРОВКА БЕЗ НАГРУЗКИ", Member<&CarRecord::DiffCoast>, Fixed<0>, Fixed<1000>, 0.0025f, TuningText::Percent},
};

struct Heading {
    int Category;
    float Y;
    const char* Text;
    const char* RussianText;
};

// Each heading stands 15 above the first value row it covers: 82.5 in the suspension card goes
// with row 2 at 67.5. RowY has to move along with it.
const Heading kHeadings[] = {
    {0, 127.5f, "FRONT TIRES", "ПЕРЕДНИЕ ШИНЫ"},
    {0, 82.5f, "REAR TIRES", "ЗАДНИЕ ШИНЫ"},
    {1, 127.5f, "DISTRIBUTION OF WEIGHT BETWEEN THE AXLES", "РАСПРЕДЕЛЕНИЕ ВЕСА ПО ОСЯМ"},
    {2, 127.5f, "FINAL DRIVE", "ГЛАВНАЯ ПЕРЕДАЧА"},
    {2, 82.5f, "GEARBOX", "КОРОБКА ПЕРЕДАЧ"},
    {3, 127.5f, "FRONT SUSPENSION", "ПЕРЕДНЯЯ ПОДВЕСКА"},
    {3, 82.5f, "REAR SUSPENSION", "ЗАДНЯЯ ПОДВЕСКА"},
    {4, 127.5f, "STEERING MAX RANGE", "МАКСИМАЛЬНЫЙ УГОЛ ПОВОРОТА"},
    {5, 127.5f, "FRONT WHEEL", "ПЕРЕДНЕЕ КОЛЕСО"},
    {5, 67.5f, "REAR WHEEL", "ЗАДНЕЕ КОЛЕСО"},
    {7, 127.5f, "BRAKE BALANCE", "БАЛАНС ТОРМОЗОВ"},
    {8, 127.5f, "FRONT SPOILERS", "ПЕРЕДНИЕ СПОЙЛЕРЫ"},
    {8, 82.5f, "REAR SPOILERS", "ЗАДНИЕ СПОЙЛЕРЫ"},
    {9, 127.5f, "DIFFERENTIAL LOCK", "БЛОКИРОВКА ДИФФЕРЕНЦИАЛА"},
};

// The y of each value row inside its card, by category and SelectedRow.
float RowY(int category, int row)
{
    switch (category) {
    case 0:
    case 3: return row == 1 ? 112.5f : 67.5f;
    case 2: return row == 1 ? 112.5f : 67.5f - 15.0f * static_cast<float>(row - 2);
    // Rows 3 and 4 skip two places to leave room for the REAR WHEEL heading at 67.5: row 2 is at
    // 97.5, row 3 at 127.5 - 75 = 52.5.
    case 5: return row <= 2 ? 127.5f - 15.0f * static_cast<float>(row) : 127.5f - 15.0f * static_cast<float>(row + 2);
    case 9: return 127.5f - 15.0f * static_cast<float>(row);
    default: return 112.5f;
    }
}

// One printed line; the drawing loop does not wrap it, so a longer text has to be split by hand
// into further entries. A category without entries, such as STEERING, shows no help.
struct HelpLine {
    int Category;
    float Y;
    const char* Text;
};

const HelpLine kHelp[] = {
    {0, -65, "Increasing tire pressure reduces grip and allows the car to initiate"},
    {0, -75, "drift with less effort. Lowering tire pressure will increase grip."},
    {0, -90, "Lower rear pressure the car will have better traction when drifting"},
    {0, -100, "and less oversteer. Higher rear pressure will reduce traction."},
    {0, -110, "Lower front pressure will help the car react better to directional"},
    {0, -120, "changes of the front wheels."},
    {1, -85, "Moving weight to the front axle will improve steering control and "},
    {1, -95, "increase oversteer, the rear wheels will have less traction."},
    {1, -110, "Moving the weight to the rear axle will increase the speed of the car"},
    {1, -120, "during drift and the car will have better traction with less grip /"},
    {1, -130, "control in the front wheels."},
    {2, -60, "The gear ratio determines what speed the car accelerates in each gear."},
    {2, -70, "High gear ratio - short gears, higher torque on the driving wheels,"},
    {2, -80, "easier to bog down/stall under acceleration."},
    {2, -90, "Low gear ratio - long gears, lower torque on the driving wheels,"},
    {2, -100, "better control in drift. The final drive ratio affects all gears."},
    {2, -110, "In general, a lower final drive ratio will lead to less torque at"},
    {2, -120, "the wheels but a higher top speed. Higher ratio will result in more"},
    {2, -130, "torque at the wheels but a lower top speed."},
    {3, -85, "This affects the dynamic weight transfer during breaking and acceleration."},
    {3, -95, "Suspension with short travel is lower and stiffer. (less body roll)"},
    {3, -105, "Suspension with long travel is higher and softer. (more body roll)"},
    {3, -120, "It is recommended that the front suspension be slightly higher than the rear."},
    {3, -130, "This will allow the car to transfer the weight for stable drift."},
    {5, -50, "Negative toe means that the wheel, when viewed from above, is turned"},
    {5, -60, "outward. This helps the car turn in and initiate better."},
    {5, -75, "Camber is the position of the wheel relative to the vertical plane."},
    {5, -85, "This affects the tyre contact patch with the road in different conditions."},
    {5, -95, "For better grip in the corner a negative value is necessary."},
    {5, -110, "Insufficient or excessive camber can reduce the contact spot and grip"},
    {5, -120, "depending on the roll of the body in either direction while drifting and"},
    {5, -130, "cornering."},
    {8, -80, "Splitters, spoilers and wings help add downforce at high speed."},
    {8, -95, "High downforce for the front end will help reduce understeer,"},
    {8, -105, "for the rear axle it will reduce oversteer."},
    {8, -120, "Less downforce increases acceleration and maximum speed with"},
    {8, -130, "a slight loss of grip."},
    {9, -25, "The differential lock parameter controls the difference in the speed"},
    {9, -35, "of rotation of the drive wheels."},
    {9, -50, "With zero diff lock, when losing traction only one wheel will be powered,"},
    {9, -60, "the second will simply roll. This is not suitable for drifting."},
    {9, -75, "With full diff lock, it will be easier to initiate drift under load as both"},
    {9, -85, "wheels will be losing traction but with no acceleration it will not attempt"},
    {9, -95, "to straighten."},
    {9, -110, "With a slightly reduced diff lock, the car will have better acceleration"},
    {9, -120, "during the drift, and with no acceleration it will tend to straighten"},
    {9, -130, "a little."},
};

// The Russian lines break where the sentences allow, so they stand at their own heights.
const HelpLine kRussianHelp[] = {
    {0, -65, "Повышение давления в шинах уменьшает сцепление и позволяет"},
    {0, -75, "машине входить в занос с меньшим усилием."},
    {0, -90, "Понижение давления увеличит сцепление."},
    {0, -100, "При меньшем давлении сзади машина лучше держит тягу в заносе"},
    {0, -110, "и меньше заносится. Большее давление сзади снижает тягу."},
    {0, -120, "Меньшее давление спереди помогает машине лучше реагировать"},
    {0, -130, "на повороты передних колёс."},
    {1, -85, "Перенос веса на переднюю ось улучшит управляемость и усилит"},
    {1, -95, "избыточную поворачиваемость: задние колёса потеряют сцепление."},
    {1, -105, "Перенос веса на заднюю ось увеличит скорость машины в заносе"},
    {1, -120, "и улучшит тягу, но передние колёса будут хуже держать"},
    {1, -130, "дорогу и слушаться руля."},
    {2, -55, "Передаточное число определяет, до какой скорости машина"},
    {2, -65, "разгоняется на каждой передаче."},
    {2, -80, "Высокое число - короткие передачи, больше момента на колёсах,"},
    {2, -90, "легче заглохнуть при разгоне."},
    {2, -105, "Низкое число - длинные передачи, меньше момента, лучше контроль."},
    {2, -115, "Главная передача влияет на все передачи: меньшее число даёт меньше"},
    {2, -130, "момента и большую максимальную скорость, большее - наоборот."},
    {3, -75, "Подвеска влияет на перенос веса при торможении и разгоне."},
    {3, -85, "Короткий ход - ниже и жёстче (меньше крен кузова)."},
    {3, -100, "Длинный ход - выше и мягче (больше крен кузова)."},
    {3, -110, "Рекомендуется ставить переднюю подвеску чуть выше задней:"},
    {3, -120, "так машина переносит вес для устойчивого"},
    {3, -130, "заноса."},
    {5, -40, "Отрицательное схождение означает, что колесо, если смотреть"},
    {5, -50, "сверху, развёрнуто наружу. Это помогает машине входить"},
    {5, -60, "в поворот и начинать занос."},
    {5, -75, "Развал - положение колеса относительно вертикальной плоскости."},
    {5, -85, "Он влияет на пятно контакта шины с дорогой в разных условиях."},
    {5, -95, "Для лучшего сцепления в повороте нужен отрицательный развал."},
    {5, -110, "Недостаточный или чрезмерный развал уменьшает пятно контакта"},
    {5, -120, "и сцепление в зависимости от крена кузова в заносе"},
    {5, -130, "и в повороте."},
    {8, -70, "Сплиттеры, спойлеры и антикрылья добавляют прижимную силу"},
    {8, -80, "на высокой скорости."},
    {8, -95, "Большая прижимная сила спереди уменьшает недостаточную"},
    {8, -105, "поворачиваемость, сзади - избыточную."},
    {8, -115, "Меньшая прижимная сила улучшает разгон и максимальную скорость"},
    {8, -130, "ценой небольшой потери сцепления."},
    {9, -15, "Блокировка дифференциала определяет разницу в скорости"},
    {9, -25, "вращения ведущих колёс."},
    {9, -35, "При нулевой блокировке, теряя сцепление, тянет только одно колесо,"},
    {9, -50, "второе просто катится. Для дрифта это не годится."},
    {9, -60, "С полной блокировкой легче начать занос под нагрузкой,"},
    {9, -75, "так как оба колеса теряют сцепление, а без газа машина"},
    {9, -85, "не будет выпрямляться."},
    {9, -95, "С немного ослабленной блокировкой машина лучше"},
    {9, -110, "разгоняется в заносе, а без газа"},
    {9, -120, "стремится немного"},
    {9, -130, "выпрямиться."},
};

// The table's accessors take a changeable car. Member and GearRatio only hand out a reference and
// this reads through it, so the const car stays unchanged.
float ValueOf(const TuningRow& row, const CarRecord& car)
{
    return row.Value(const_cast<CarRecord&>(car));
}

float SuspensionFactor(const CarRecord& car)
{
    return PartRowAt(SuspensionUpgrade, GetMaskedInt(&car.PartLevels[SuspensionUpgrade])).Factor1;
}

// The height between two wheel markers of Cars[0]. Together with SuspensionFactor it scales the
// ride-height text; the stored value and the slider do not depend on it.
float ShowroomSuspensionSpan()
{
    return Cars[0].WheelMarkers[2].y - Cars[0].WheelMarkers[0].y;
}

// Left and right change a value only from row 1 on; on row 0 they belong to RunListRow, which
// moves between the categories. The key can act frame after frame while held, which is why the
// change is scaled by frame time.
bool HeldOnValueRow(uint8_t key)
{
    return SelectedRow >= 1 && !KeyLatch && KeyHeldSettled(key, kNeedNoBox);
}

void ChangeSelectedValue(int direction)
{
    const TuningRow* row = TuningRowOf(GetMaskedInt(&ListPosition), SelectedRow);
    if (!row)
        return;
    const bool stopped = ChangeTuningValue(*row, ActiveCar, direction, FrameTime);
    PlayNavigationSound(stopped ? NavigationSoundBlocked : NavigationSoundMoved);
}

void DrawFrozenRacePicture()
{
    const GLuint picture = RacePicture();
    glEnable(GL_TEXTURE_RECTANGLE);
    glBindTexture(GL_TEXTURE_RECTANGLE, picture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    DrawTexturedQuad(OrthoLeft, OrthoBottom, OrthoRight, OrthoTop, 0.0f, static_cast<float>(ScreenWidth), 0.0f,
                     static_cast<float>(ScreenHeight));
    // While enabled, the rectangle target takes precedence over GL_TEXTURE_2D, so the side shades
    // would not show their own texture without this.
    glDisable(GL_TEXTURE_RECTANGLE);
    glEnable(GL_TEXTURE_2D);
    BindBaseTexture(5);
    glColor4f(1.0f, 1.0f, 1.0f, 0.85f);
    DrawTexturedQuad(OrthoLeft, OrthoBottom - 120.0f, OrthoLeft + 150.0f, OrthoTop + 120.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    DrawTexturedQuad(OrthoRight - 150.0f, OrthoBottom - 120.0f, OrthoRight, OrthoTop + 120.0f, 1.0f, 0.0f, 0.0f, 1.0f);
}

void DrawTabBar()
{
    DrawPictureCard(0.0f, 120.0f, 600.0f, 6.0f, nullptr, nullptr, nullptr, nullptr, 0.0f, -1);
    // Covers 5.5 percent of the remaining way per unit of frame time: at a frame time of 1, a move
    // from category 0 to 1 goes to 0.055, then to about 0.107, ever slower.
    SlideOffsetC += (static_cast<float>(GetMaskedInt(&ListPosition)) - SlideOffsetC) * 0.055f * FrameTimeFloat();
    const int last = GetMaskedInt(&ListCount);
    // The marker runs from -270 to 270: with a last index of 9, category 3 is at -270 + 180 = -90.
    // The lower limit of 1 keeps a one-entry list from dividing by zero.
    const float x = -270.0f + 540.0f * SlideOffsetC / static_cast<float>(last > 1 ? last : 1);
    BindBaseTexture(kPlainWhiteTexture);
    DrawGradientQuad(x - 30.0f, 118.0f, x + 30.0f, 122.0f, Shifted(ColorBlack, -0.02f), FadeEase,
                     Shifted(ColorBlack, 0.02f), FadeEase);
    const float accent = ItemHighlight[0][0] * FadeEase;
    DrawGradientQuad(x - 30.0f, 118.0f, x + 30.0f, 122.0f, Shifted(ColorAccent, -0.02f), accent,
                     Shifted(ColorAccent, 0.02f), accent);
}

void DrawCategoryRows(int category, float x, float a)
{
    const float span = ShowroomSuspensionSpan();
    const float factor = SuspensionFactor(ActiveCar);
    for (const Heading& heading : kHeadings)
        if (heading.Category == category)
            DrawTextRow(x, -41.0f, 260.0f, 15.0f, heading.Y, Cp1251Text(heading.RussianText), "", heading.Text, "",
                        0.0f, a);
    for (const TuningRow& row : kRows) {
        if (row.Category != category)
            continue;
        const std::string text = TuningValueText(row, ActiveCar, span, factor);
        // ItemHighlight knows only the row, not the card, so the factor a keeps the same row of
        // the neighbouring cards from lighting up as well.
        const float level = ItemHighlight[row.Row][0] * a;
        DrawSliderRow(x, -41.0f, 260.0f, 15.0f, RowY(category, row.Row), Cp1251Text(row.RussianLabel), text.c_str(),
                      row.Label, text.c_str(), level, a, TuningSliderPosition(row, ActiveCar));
        if (category == 8)   // the rear spoilers show the one downforce value again
            DrawSliderRow(x, -41.0f, 260.0f, 15.0f, 67.5f, Cp1251Text(row.RussianLabel), text.c_str(), row.Label,
                          text.c_str(), ItemHighlight[2][0] * a, a, TuningSliderPosition(row, ActiveCar));
    }
}

void DrawHelpText(int category, float x, float a)
{
    const float k = std::min(a, 1.0f);
    glPushMatrix();
    glTranslatef(x, -40.0f, 0.1f * k);
    // Grows with the square of k: half-way the text is at 1.025, fully raised at 1.1. The scaling
    // follows the move to the card, so the text grows from the card's centre.
    const float scale = 1.0f + 0.1f * k * k;
    glScalef(scale, scale, 1.0f);
    glTranslatef(0.0f, 20.5f, 0.0f);
    const bool russian = Language == 0;
    for (const HelpLine& line : russian ? std::span<const HelpLine>(kRussianHelp) : std::span<const HelpLine>(kHelp))
        if (line.Category == category)
            PrintText(-125.0f, line.Y, 0, 1.0f, 2, 0.55f, false, 0, "%s", russian ? Cp1251Text(line.Text) : line.Text);
    glPopMatrix();
}

void DrawCategoryCards()
{
    const int last = GetMaskedInt(&ListCount);
    const int position = GetMaskedInt(&ListPosition);
    // Walks from right to left over the places around the current offset: at 3.0 from 11 down to
    // -4. Indices outside the list have to be dropped before anything is indexed with them.
    for (int i = static_cast<int>(std::floor(SlideOffsetC + 8.0f)); i >= SlideOffsetC - 7.0f; --i) {
        if (i < 0 || i > last || i >= kTuningCategoryCount)
            continue;
        const float x = 260.0f * (static_cast<float>(i) - SlideOffsetC);
        // Works against the fall of 0.075 in RunTuningKeys: the chosen card gains 0.15 per unit of
        // frame time on balance, the others only fall. At a frame time of 1 a full card drops to
        // 0.925 and is back at 1 before it is drawn.
        if (i == position)
            ListItemAnim[i] = std::min(ListItemAnim[i] + 0.225f * FrameTimeFloat(), 1.0f);
        const float a = ListItemAnim[i];
        const TuningCategory& category = TuningCategories[i];
        DrawPictureCard(x, -40.0f, 260.0f, 270.0f, "", Cp1251Text(category.RussianCaption), "", category.Caption, a,
                        -1);
        DrawCategoryRows(i, x, a);
        DrawHelpText(i, x, a);
    }
}

}  // namespace

// Returns null when nothing fits, such as row 0 or the ACCELERATION category. The entry lives as
// long as the program, so the pointer may be kept.
const TuningRow* TuningRowOf(int category, int row)
{
    for (const TuningRow& candidate : kRows)
        if (candidate.Category == category && candidate.Row == row)
            return &candidate;
    return nullptr;
}

// Moves the value toward the bound on the side of the pressed key and returns true when it had to
// be cut off there. Only that bound is tested; the opposite one does not limit the step.
bool ChangeTuningValue(const TuningRow& row, CarRecord& car, int direction, double frameTime)
{
    // Both are read before the value changes, since without a rev limit the final drive's bounds
    // are the very value being changed.
    const float leftBound = row.LeftBound(car);
    const float rightBound = row.RightBound(car);
    const float bound = direction < 0 ? leftBound : rightBound;
    const bool leftRaises = leftBound > rightBound;
    // Finds which way is up for this key. Ride height has 1 on the left and 0 on the right, so
    // left raises the value; pressure has 1.8 and 3.3, so left lowers it.
    const double sign = (direction < 0) == leftRaises ? 1.0 : -1.0;
    float& value = row.Value(car);
    const double moved = static_cast<double>(value) + sign * static_cast<double>(row.Rate) * frameTime;
    const bool passed = sign > 0.0 ? moved > bound : moved < bound;
    value = passed ? bound : static_cast<float>(moved);
    return passed;
}

std::string TuningValueText(const TuningRow& row, const CarRecord& car, float suspensionSpan, float suspensionFactor)
{
    const float v = ValueOf(row, car);
    const std::string prefix = "< > ";
    switch (row.Text) {
    case TuningText::Pressure: return prefix + FormatFloat0(14.70588f * v - 2.0f) + " PSI";
    case TuningText::WeightSplit:
        return prefix + FormatFloat0((1.0f - v) * 50.0f) + "^/" + FormatFloat0((v + 1.0f) * 50.0f) + "^";
    // The reverse gear is stored as a negative ratio and shown without its sign.
    case TuningText::Ratio: return prefix + FormatFloat2(std::fabs(v));
    case TuningText::RideHeight: {
        // A larger stored value means a lower car: with a span of 0.1 and a factor of 1, 0 gives
        // 128 mm and 1 gives 64 mm. This is why the table puts 1 on the left.
        const float height = 2.0f * suspensionSpan * (1.6f - 0.8f * v * suspensionFactor);
        return prefix + FormatFloat0(400.0f * height) + "mm";
    }
    case TuningText::Percent: return prefix + FormatFloat0(100.0f * v) + "^";
    // Byte B0 is the degree sign in code page 1251.
    case TuningText::Degrees: return prefix + FormatFloat2(v) + "\xb0";
    case TuningText::Millimetres: return prefix + FormatFloat2(v) + "mm";
    case TuningText::BrakeSplit:
        return prefix + FormatFloat0(100.0f * v) + "^/" + FormatFloat0((1.0f - v) * 100.0f) + "^";
    }
    return prefix;
}

// Maps the value to 0 at the left end and 1 at the right. The numbers repeat the fixed bounds of
// kRows, so a bound changed there has to be changed here as well, or the slider no longer ends
// where the value does.
float TuningSliderPosition(const TuningRow& row, const CarRecord& car)
{
    const float v = ValueOf(row, car);
    switch (row.Text) {
    case TuningText::Pressure: return (v - 1.8f) / 1.5f;
    case TuningText::WeightSplit: return (v + 0.2f) * 5.0f;
    case TuningText::Ratio:
        // Linear in engine speed over ratio, not in the ratio: with 2040 and a drive of 4.8 this
        // is (510 - 425) / 110, about 0.77. A ratio of 0 would divide by zero and is placed at the
        // left.
        if (row.Row == 1)   // the final drive, by the engine speed it gives
            return v != 0.0f ? (510.0f - std::fabs(car.MaxEngineSpeed / v)) / 110.0f : 0.0f;
        // Gears are placed on the full scale from 0.1 to 5.0, although their neighbours limit them
        // more closely, so a middle gear can stop well short of the slider's ends.
        return (std::fabs(v) - 0.1f) / 4.9f;
    case TuningText::RideHeight:
    case TuningText::BrakeSplit: return 1.0f - v;
    case TuningText::Percent: return v;
    case TuningText::Degrees: return v / 7.0f + 1.0f;
    case TuningText::Millimetres: return (v + 5.0f) / 10.0f;
    }
    return 0.0f;
}

void RunTuningKeys()
{
    SetMaskedInt(&ListCount, kTuningCategoryCount - 1);
    for (int i = 0; i < 100; ++i)
        ListItemAnim[i] = std::max(ListItemAnim[i] - 0.075f * FrameTimeFloat(), 0.0f);
    // Values are changed before the list and the row keys run, so a held key acts on the row
    // selected when the frame began.
    if (HeldOnValueRow(kKeyLeft))
        ChangeSelectedValue(-1);
    if (HeldOnValueRow(kKeyRight))
        ChangeSelectedValue(1);
    RunListRow(SelectedRow == 0, kNeedNoBox);
    // Read after RunListRow, which may just have moved the list; the clamp keeps the index inside
    // TuningCategories.
    const int category = std::clamp(GetMaskedInt(&ListPosition), 0, kTuningCategoryCount - 1);
    if (KeyAccepted(kKeyUp, kNeedNoBox)) {
        PlayNavigationSound(SelectedRow > 0 ? NavigationSoundMoved : NavigationSoundBlocked);
        SelectedRow = std::max(SelectedRow - 1, 0);
    }
    if (KeyAccepted(kKeyDown, kNeedNoBox)) {
        const bool below = SelectedRow < TuningCategories[category].LastRow;
        PlayNavigationSound(below ? NavigationSoundMoved : NavigationSoundBlocked);
        SelectedRow += below ? 1 : 0;
    }
    // Both keys lead to the same box. The values already stand in ActiveCar, and Escape does not
    // bring the old ones back here.
    if (KeyAccepted(kKeyEnter, kNeedNoBox | kNeedLoaded) || KeyAccepted(kKeyEscape, kNeedNoBox | kNeedLoaded)) {
        MessageBoxRequest = BoxTuningApplied;
        MessageBoxHover = 0;
        PlayNavigationSound(NavigationSoundClick);
    }
}

void DrawTuningScreen()
{
    RunTuningKeys();
    // Opened from the pause screen, the race stays visible behind the cards. The picture is drawn
    // ahead of BeginBoxShrink, so it is not part of what that call affects.
    if (ReturnScreen == ScreenPause)
        DrawFrozenRacePicture();
    BeginBoxShrink();
    DrawScreenHeader(Cp1251Text("ТЮНИНГ"), Cp1251Text("НАСТРОЙКА ТЕХНИЧЕСКИХ"), Cp1251Text("ПАРАМЕТРОВ"), "TUNING",
                     "TECHNICAL", "PARAMETERS SETTING");
    glEnable(GL_DEPTH_TEST);
    DrawTabBar();
    DrawCategoryCards();
    glDisable(GL_DEPTH_TEST);
    EndBoxShrink();
}
