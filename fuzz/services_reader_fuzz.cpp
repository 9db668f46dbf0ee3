// Any bytes as services.ini, read by LoadServiceSettings: every address is one trimmed line's
// value, and a file too long to be a settings file gives every address empty.
#include <cstdlib>
#include <string>

#include "app/service_settings.h"
#include "fuzz/fuzz_folder.h"

namespace {

void CheckValue(const std::string& value, bool refused)
{
    FuzzCheck(value.find('\n') == std::string::npos, "an address is one line");
    if (value.empty())
        return;
    FuzzCheck(!refused, "a file too long gives no addresses");
    for (char end : {value.front(), value.back()})
        FuzzCheck(end != ' ' && end != '\t' && end != '\r', "an address is trimmed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteFuzzFile("base/services.ini", data, size);
    LoadServiceSettings("base/services.ini");
    const bool refused = size > 64 * 1024;
    for (const std::string* value : {&CreditsPagePrefix, &CreditsPageSuffix, &WebSiteAddress})
        CheckValue(*value, refused);
    return 0;
}
