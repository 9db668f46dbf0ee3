// Buying credits: the platform's order between the opening and the closing web request.
#pragma once

constexpr int kPurchaseOrderIdSize = 21;     // 20 decimal digits and the terminator

// The platform's order id as unsigned decimal text, sent when the purchase is finalized.
// Written before the request kind that reads it is posted.
extern char PurchaseOrderId[kPurchaseOrderIdSize];
