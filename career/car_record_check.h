// Car records arrive from outside: the profile, the car record files, other racers and ghost
// recordings. Before a record's values index a table or reach the physics they pass this check.
#pragma once

#include "career/car_record.h"

// True when every index is in range (model −1..19, each part level within its table, vinyl
// kind 0..12, reflect mode 0..2, exhaust layout 0..2) and every value is a finite number with a
// positive top engine speed. An empty record (model −1) passes whatever else it holds. The
// record is only read.
bool CheckCarRecord(const CarRecord& record);

// Pulls a checked record's tuning values into the ranges the tuning screen offers (the
// suspension and tyre models divide by values outside them). Callers that hand a record to the
// physics or store it do this after the check.
void ClampCarTuning(CarRecord& record);

// Marks a record as an empty garage slot.
void EmptyCarRecord(CarRecord& record);

// Checks each record, empties the damaged ones and clamps the others' tuning; returns how many
// were emptied.
int EmptyDamagedCarRecords(CarRecord* records, int count);
