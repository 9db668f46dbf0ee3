/*
 * Carries a credit purchase from opening the order to taking over the new total. The platform's
 * decision arrives in AuthorizePurchase, which keeps the order in memory and on disk before it
 * tries to claim the request slot. PostPendingPurchase retries from the client thread as long as
 * an order is kept, and EndPurchaseExchange either drops the order or restarts the wait. The slot
 * is taken only by compare-and-exchange, so a request already in it is not overwritten.
 */
#include "online/web/credit_purchase.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "app/run_state.h"
#include "career/save_files.h"
#include "online/web/account_requests.h"
#include "online/web/web_answers.h"
#include "platform/files.h"
#include "platform/steam/steam_api.h"
#include "screens/screen_state.h"

char PurchaseOrderId[kPurchaseOrderIdSize] = {};
int32_t PurchaseAmount = 0;

namespace {

// The kept order: written by the platform callback (main thread), read by the client thread.
std::mutex PendingGuard;
// Empty means that no order is waiting. Access goes through PendingGuard.
std::string PendingOrder;
// Client thread only: the time since the order was last posted, counted in passes (each at
// least one pause long), and whether the slot's failure is the order's own.
double SinceLastPost = kPurchaseRetrySeconds;
bool OwnFailureShown = false;

// Accepts 1 to 20 digits and nothing else, so even a trailing line break in the file makes the
// order unusable.
bool OrderTextUsable(const std::string& text)
{
    return !text.empty() && text.size() < kPurchaseOrderIdSize &&
           text.find_first_not_of("0123456789") == std::string::npos;
}

void KeepOrder(const std::string& order)
{
    // The lock covers the file as well as the string, so a keep and a forget on two threads cannot
    // interleave and leave one order in memory and another on disk. Without a player folder the
    // order lives in memory only.
    const std::lock_guard<std::mutex> lock(PendingGuard);
    PendingOrder = order;
    const std::string path = PendingPurchasePath();
    if (!path.empty())
        WriteSaveFile(PlayerDataFolder(), path, order.data(), order.size());
}

void ForgetOrder()
{
    const std::lock_guard<std::mutex> lock(PendingGuard);
    PendingOrder.clear();
    const std::string path = PendingPurchasePath();
    if (!path.empty())
        std::remove(path.c_str());
}

std::string KeptOrder()
{
    const std::lock_guard<std::mutex> lock(PendingGuard);
    return PendingOrder;
}

} // namespace

std::string PendingPurchasePath()
{
    const std::string folder = PlayerDataFolder();
    return folder.empty() ? "" : folder + "/purchase_order.txt";
}

void LoadPendingPurchase()
{
    std::vector<unsigned char> bytes;
    const std::string path = PendingPurchasePath();
    if (path.empty() || !PlatformReadFile(path, &bytes, kPurchaseOrderIdSize))
        return;
    const std::string order(bytes.begin(), bytes.end());
    if (OrderTextUsable(order)) {
        const std::lock_guard<std::mutex> lock(PendingGuard);
        PendingOrder = order;
    }
}

bool PurchasePending()
{
    return !KeptOrder().empty();
}

bool BuildPurchaseRequest(int32_t kind, WebRequest& request)
{
    const std::string version = std::to_string(GetMaskedInt(&VersionMajor));
    const std::string account = std::to_string(WebAccountId);
    if (kind == 15) {
        const WebQueryParam params[] = {{"version", version, true},
                                        {"id", account, true},
                                        {"steamid", SteamIdText, true},
                                        {"amount", std::to_string(PurchaseAmount), true}};
        request.Text = SignedQueryRequest("steam_init.php", params, 4);
    } else if (kind == 16) {
        // The kept order goes first because after a restart only PendingOrder is filled from the
        // file, while PurchaseOrderId is still empty.
        const std::string order = KeptOrder();
        const WebQueryParam params[] = {
            {"version", version, true}, {"id", account, true}, {"orderid", order.empty() ? PurchaseOrderId : order, true}};
        request.Text = SignedQueryRequest("steam_finalize.php", params, 3);
    } else {
        return false;
    }
    request.Unsafe = request.Text.empty();
    return !request.Unsafe;
}

void TakePurchaseConfirmation()
{
    const int32_t back = ReturnScreen;
    if (back == ScreenMainMenu)
        RequestScreenAt(back, 0, 5);
    else
        RequestScreen(back);
}

// Without token 2 the total stays as it is. The 64-bit parse lets totals above the signed 32-bit
// range through.
void TakePurchaseTotal()
{
    const char* token = WebToken(2);
    if (*token != 0)
        CreditTotalUpdate(static_cast<uint32_t>(std::strtoll(token, nullptr, 10)));
}

void AuthorizePurchase(uint32_t appId, uint64_t orderId, uint8_t authorized)
{
    if (appId != kGameAppId)
        return;
    if (authorized == 1) {
        // The largest 64-bit id has 20 digits, which with the terminator fills the 21 bytes
        // exactly.
        char text[kPurchaseOrderIdSize];
        std::snprintf(text, sizeof(text), "%" PRIu64, orderId);
        // Keeping the order and writing PurchaseOrderId must come before the state change: the
        // exchange releases these writes to the thread that acquires the finalize state.
        KeepOrder(text);
        std::memcpy(PurchaseOrderId, text, sizeof(text));
        // The finalisation goes out now over a waiting purchase or an idle slot; over any other
        // state the client posts it once the slot is idle.
        for (int32_t from : {kWebRequestPurchase, kWebRequestIdle}) {
            // A failed exchange stores the state it found in expected, so each attempt starts with
            // a fresh copy.
            int32_t expected = from;
            if (WebRequestState.compare_exchange_strong(expected, kWebRequestSteamFinalize, std::memory_order_acq_rel))
                break;
        }
    } else if (authorized == 0) {
        // A decline frees the slot only while the purchase is still waiting in it. An authorized
        // value other than 0 or 1 changes nothing.
        int32_t expected = kWebRequestPurchase;
        WebRequestState.compare_exchange_strong(expected, kWebRequestIdle, std::memory_order_acq_rel);
    }
}

void PostPendingPurchase()
{
    // Time is counted even when nothing is posted. If a pass lasted 0.5 s, a failed order would go
    // out again on the 20th pass, when the sum reaches 10.
    SinceLastPost += kWebPassPause;
    if (KeptOrder().empty() || SinceLastPost < kPurchaseRetrySeconds)
        return;
    // Over an idle slot, or over the failure the order's own last exchange left.
    auto postOver = [](int32_t from) {
        int32_t expected = from;
        return WebRequestState.compare_exchange_strong(expected, kWebRequestSteamFinalize, std::memory_order_acq_rel);
    };
    // The failed state is replaced only when it came from this order, so another request's failure
    // stays visible. When neither exchange succeeds the timer is not reset, and the next pass
    // tries again.
    if ((OwnFailureShown && postOver(kWebRequestFailed)) || postOver(kWebRequestIdle))
        SinceLastPost = 0.0;
    OwnFailureShown = false;
}

void EndPurchaseExchange(bool answered)
{
    if (answered)
        ForgetOrder();
    // An answer leaves the timer full so that a following order can be posted at once; a failure
    // makes the same order wait the whole interval.
    SinceLastPost = answered ? kPurchaseRetrySeconds : 0.0;
    OwnFailureShown = !answered;
}
