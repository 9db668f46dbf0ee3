// The web server's text answers: "&"-separated tokens (the headers and the body's start, the
// result code, the data, the signature), proven by the MD5 of the code and data with the
// signing salt, then dispatched on the result code. And the answers of downloads and uploads,
// whose body follows the end of the HTTP header.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kWebTokenCapacity = 1000;

// Point into the text answer buffer until the next text answer; null past the last token.
extern const char* WebTokens[kWebTokenCapacity];
extern int32_t WebTokenLast;      // the signature's index
extern int32_t WebResultCode;

void ClearWebTokens();
// Cuts the text at runs of "&" (no empty token); false when it holds more than the capacity.
bool SplitWebAnswer(char* text);
// True when the last token is the digest of tokens 1 .. last − 1 and the salt, byte for byte.
bool WebAnswerProven();
// The code at the start of token 1: strtol-like, 0 without digits, −1 without a token 1.
int32_t WebCodeOfAnswer();
// Token i of the code and data (1 .. last − 1), or "" when the answer has none there.
const char* WebToken(int i);

// Token i as a number (leading sign and digits, 0 without), and copied into a text field that is
// cleared first and cut to hold its terminator.
int32_t WebTokenNumber(int i);
void CopyWebToken(char* field, size_t size, int i);
template <size_t N>
void CopyWebToken(char (&field)[N], int i)
{
    CopyWebToken(field, N, i);
}

// The whole handling of a text answer of kind 1..39 whose exchange succeeded.
void HandleWebTextAnswer(int32_t kind, char* text);
// The outcome of a proven code by the code table.
void DispatchWebResult(int32_t code);

// A credits total the server reports: when above the stored one, the difference is received
// (box 13, the click), added to Money (which stops at its largest value) and the total kept.
void CreditTotalUpdate(uint32_t total);

// The body after the first CR LF CR LF of the received bytes (looked for before the first zero
// byte); null when there is none.
const uint8_t* WebAnswerBody(const uint8_t* bytes, size_t length, size_t* bodyLength);
// The handling of a download or upload answer of the kind (its exchange succeeded).
void HandleWebDownloadAnswer(int32_t kind);
