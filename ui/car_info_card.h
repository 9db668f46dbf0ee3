// The car information card (a menu card showing one car set-up: name, year, premium mark and
// six figures in the player's units) and the certificate class badge.
#pragma once
#include <cstdint>

#include "career/car_record.h"

constexpr int kCarInfoTextBytes = 32;

// Rebuilt from empty on every card drawn.
extern char CarInfoEngineText[kCarInfoTextBytes];
extern char CarInfoPriceText[kCarInfoTextBytes];

// The six boxed figures of a card. Empty where the card shows nothing: the engine line for an
// engine kind outside 0..9, every language-bound figure when Language is neither 0 nor 1.
struct CarInfoFigures {
    char Engine[kCarInfoTextBytes];
    char Wheelbase[kCarInfoTextBytes];
    char Ratio[kCarInfoTextBytes];
    char Power[kCarInfoTextBytes];
    char Mass[kCarInfoTextBytes];
    char Modification[kCarInfoTextBytes];
};
// wheelbaseMm from the catalogue, power in HP and mass in kg from the ratings.
CarInfoFigures ComposeCarInfoFigures(const CarRecord& record, int wheelbaseMm, float power, float mass, int units,
                                     int language);

// mode: 0 no bottom line, 1 the price, 2 the garage offer.
void DrawCarInfoCard(float x, float y, float w, float h, const CarRecord& record, int mode, float k);

// Letter and colour of a certificate class 0..5 (A..F); any other class is a grey "A".
struct CarClassLook {
    const char* Letter;
    float Colour[3];
};
CarClassLook CarClassLookOf(int carClass);

// lit 0: the flat form for the interface space; otherwise the lit form for a 3D scene.
void DrawCarClassBadge(int carClass, float scale, float alpha, uint8_t lit);
