// Car records arrive from outside: the profile, the car record files, other racers and ghost
// recordings. Before a record's values index a table or reach the physics they pass this check.
#pragma once

#include "career/car_record.h"

// True when every index is in range (model −1..19, each part level within its table, vinyl
// kind 0..12, reflect mode 0..2, exhaust layout 0..2) and every value is a finite number with a
// positive top engine speed. A usable record's tuning values are then pulled into the ranges
// the tuning screen offers. An empty record (model −1) passes whatever else it holds.
bool CheckCarRecord(CarRecord& record);

// Marks a record as an empty garage slot.
void EmptyCarRecord(CarRecord& record);

// Checks each record and empties the damaged ones; returns how many were emptied.
int EmptyDamagedCarRecords(CarRecord* records, int count);
