// Buying credits: kind 15 opens an order on the web server, the platform asks the player to
// authorise it, and kind 16 finalises it; the server's answer carries the new credits total.
// An authorised order is never lost: it waits for an idle slot, is posted again after a failed
// exchange, and is kept in the player's folder until the server has answered it.
#pragma once
#include <cstdint>
#include <string>

#include "online/web/web_client.h"

constexpr int kPurchaseOrderIdSize = 21;     // 20 decimal digits and the terminator
constexpr double kPurchaseRetrySeconds = 10.0;

// The platform's order id as unsigned decimal text, sent when the purchase is finalized.
// Written before the request kind that reads it is posted.
extern char PurchaseOrderId[kPurchaseOrderIdSize];
extern int32_t PurchaseAmount;               // credits asked for by kind 15

bool BuildPurchaseRequest(int32_t kind, WebRequest& request);
void TakePurchaseConfirmation();             // answer 715
void TakePurchaseTotal();                    // answer 716

// The platform's decision on an order (main thread): an authorised one is kept and posted as
// kind 16 now if the slot allows, else as soon as it is idle; a declined one clears only the
// waiting purchase. Orders of another application are ignored.
void AuthorizePurchase(uint32_t appId, uint64_t orderId, uint8_t authorized);
// Web client thread, each pass: posts a kept order into an idle slot, at most every 10 s.
void PostPendingPurchase();
// After an exchange of kind 16: an answer with a result code ends the order, else it stays.
void EndPurchaseExchange(bool answered);
// Where the kept order lives; "" without a player folder.
std::string PendingPurchasePath();
// Reads a kept order back (at the client's start), so that a restart finalises it too.
void LoadPendingPurchase();
bool PurchasePending();
