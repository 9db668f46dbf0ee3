// Racer records to and from the web server: the player's record uploaded for a track (kind 41)
// or a championship stage (kind 43), and the competitors' records downloaded one per pass into
// the racers still without one (kinds 40 and 42).
#pragma once
#include <cstdint>
#include <string>

#include "online/web/web_client.h"

bool BuildRecordTransfer(int32_t kind, WebRequest& request);
// The download's record name for racer k: "<world>_<track>_<k>" (kind 40) or "<stage>_<k>" (42).
std::string RecordName(int32_t kind, int racer);
// The first racer from 1 below RacerCount without a record; −1 when every one has it.
int MissingRecordRacer();
// A downloaded body of kind 40 or 42: stored when it is one whole record that passes the
// record check, then the next kind or the end of the chain.
void StoreDownloadedRecord(int32_t kind, const uint8_t* body, size_t length);
