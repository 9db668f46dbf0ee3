// Every test program starts with the environment the test command sets, also when a test is
// run by hand: boxes to stderr, OpenAL Soft's null output, and documents under HOME (which
// CTest points at the build's test-home).
#include <cstdlib>
#include <string>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("KESTRAVIN_BOXES_TO_STDERR", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (const char* home = std::getenv("HOME"); home && !std::getenv("XDG_DOCUMENTS_DIR"))
            setenv("XDG_DOCUMENTS_DIR", (std::string(home) + "/Documents").c_str(), 0);
    }
};

const TestEnvironment Environment;

} // namespace
