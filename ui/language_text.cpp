/*
 * Turns UTF-8 texts into the fonts' Windows-1251 and picks the Russian or English text by
 * Language. Cp1251Text keeps each result in a locked map keyed by pointer, and InLanguage sends
 * Russian texts through it.
 */
#include "ui/language_text.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "career/settings_file.h"
#include "platform/code_page.h"

std::string Cp1251OfUtf8(const char* utf8)
{
    std::string out;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    for (size_t i = 0; bytes[i];) {
        const uint32_t codePoint = NextUtf8CodePoint(bytes, &i);
        const uint8_t converted = Cp1251OfCodePoint(codePoint);
        out.push_back(static_cast<char>(converted ? converted : '?'));
    }
    return out;
}

const char* Cp1251Text(const char* utf8)
{
    if (!utf8)
        return nullptr;
    // The web client thread sets status texts too; a converted text never moves once made.
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock(guard);
    // Nodes of a std::map stay put when others are inserted, which keeps the pointers returned
    // earlier valid.
    static std::map<const char*, std::string> converted;
    auto found = converted.find(utf8);
    if (found == converted.end())
        found = converted.emplace(utf8, Cp1251OfUtf8(utf8)).first;
    return found->second.c_str();
}

const char* InLanguage(const char* russianUtf8, const char* english)
{
    if (Language == 0)
        return Cp1251Text(russianUtf8);
    if (Language == 1)
        return english;
    return nullptr;
}
