// base/services.ini: the service addresses, empty in the default content.
#include "app/service_settings.h"
#include "tools/content_builder.h"

#include <cstdio>

bool BuildServicesContent(const std::string& baseDir)
{
    if (WriteDefaultServiceSettings(baseDir + "/services.ini"))
        return true;
    std::fprintf(stderr, "build_content: cannot write %s/services.ini\n", baseDir.c_str());
    return false;
}
