// Any bytes as the kept credits order (purchase_order.txt in the player's folder), read as a
// restarted game reads it. Only an order id of 1 to 20 decimal digits is kept, and the kept one
// is the id the finalising request carries.
#include <algorithm>
#include <string>

#include "app/service_settings.h"
#include "fuzz/fuzz_folder.h"
#include "online/web/credit_purchase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WebSigningSalt = kFuzzWebSalt;
    const std::string text(data, data + size);
    const std::string path = PendingPurchasePath();
    WriteFuzzFile(path, data, size);
    LoadPendingPurchase();
    const bool digits = !text.empty() && text.size() < kPurchaseOrderIdSize &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    FuzzCheck(PurchasePending() == digits, "only an id of 1 to 20 digits is kept");
    if (digits) {
        WebRequest request;
        FuzzCheck(BuildPurchaseRequest(16, request), "a kept order can be finalised");
        FuzzCheck(request.Text.find("orderid=" + text) != std::string::npos, "the request carries the kept id");
    }
    EndPurchaseExchange(true);   // answered: the order and its file go
    return 0;
}
