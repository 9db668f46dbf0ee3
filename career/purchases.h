// The career's side of what the menus' boxes confirm: buying with the player's dollars, selling a
// garage car, and keeping or dropping the changes made to the car being shown. They work on the
// profile and ActiveCar only, so the menus' boxes just say which button was pressed; a purchase
// and a sale are on disk at once.
#pragma once
#include <cstdint>

#include "career/car_record.h"

// What the player buys, told by the screen that asked (the box's ReturnScreen): an upgrade
// (PartSlot at PartLevel), a parking place, a car from the stores, or a part of a modification
// screen already fitted to ActiveCar.
struct PurchaseOrder {
    int32_t AskingScreen;
    uint32_t Price;
    int32_t PartSlot;
    int32_t PartLevel;
};

// The screens of the modification menu that fit a part to ActiveCar before it is bought.
bool IsModificationScreen(int32_t screen);

// Takes the price from the player's dollars, keeps what is bought and saves the profile. A zero
// price or one above the dollars is refused: false, nothing spent, nothing saved.
bool BuyWithDollars(const PurchaseOrder& order);

// Sells the car of garage slot `slot` (clamped to the garage) for price: the slot and ActiveCar
// are emptied, the price is added (saturating) and the profile saved.
void SellGarageCar(int32_t slot, uint32_t price);

// ActiveCar into the player's current garage slot, and back (dropping what was not bought).
void CommitActiveCar();
void RevertActiveCar();

// The factory engine speed, gearing and set-up of the car's fitted engine.
void ResetTuning(CarRecord& record);
