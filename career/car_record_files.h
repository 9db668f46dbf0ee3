// Ready-made car records in the content folder: base/pc.inf, the premium car store's cars, and
// base/opc.inf, a set of ten cars. Plain arrays of 3,608-byte records, no header.
#pragma once
#include <string>

#include "career/car_record.h"

constexpr int kPcCarsCapacity = 100;
constexpr int kOpcCarCount = 10;
constexpr int kPcFileSources = 26;   // garage slots BuildPcFile takes from base/pkps.inf

extern const int PcCarCount;   // 66 premium cars are read
extern CarRecord PcCars[kPcCarsCapacity];
extern CarRecord OpcCars[kOpcCarCount];

// Reads PcCarCount records (entries the file does not fill stay empty), marks all 100 as
// premium cars and re-derives the engine values of the records read.
void LoadPcCars();
// Reads the ten records of base/opc.inf as they are.
void LoadOpcCars();
// Writes garage slots 0..9 as base/opc.inf.
bool SaveOpcCars();
// Appends the cars of base/pkps.inf (a profile) to the premium cars and writes base/pc.inf.
bool BuildPcFile();

// Reads up to capacity whole records into records; damaged ones come back empty. Returns the
// number read, or −1 when the file is missing, too long or not a whole number of records.
int ReadCarRecordFile(const std::string& path, CarRecord* records, int capacity);
// Writes count records as one file, replacing the old one only once the new one is complete.
bool WriteCarRecordFile(const std::string& path, const CarRecord* records, int count);
