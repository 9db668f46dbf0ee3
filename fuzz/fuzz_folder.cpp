/*
 * Gives each fuzz process a folder to run in, and gives the targets helpers that write inputs
 * there and check what a reader made of them. Start-up rewrites the path arguments first and
 * changes folder last, because relative paths resolve against the current folder. The pattern pair
 * goes around a read: fill the records, run the reader, then compare them with the input and the
 * pattern. A failed write or check aborts the process.
 */
#include "fuzz/fuzz_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

std::string Absolute(const std::string& path)
{
    return std::filesystem::absolute(path).string();
}

// The value of a flag that names a file or folder, or nullptr.
const char* PathFlagValue(const std::string& argument)
{
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=", "-seed_inputs=",
                             "-merge_control_file=", "-features_dir="})
        if (argument.rfind(flag, 0) == 0)
            return flag;
    return nullptr;
}

// The process runs from a folder of its own, which goes with it; a crash leaves it behind.
void EnterFuzzFolder()
{
    std::error_code error;
    std::string parent =
        std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    // mkdtemp overwrites the six X in place, so after it succeeds pattern holds the folder's real
    // name.
    std::string pattern = parent + "/kestravin-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz folder");
        std::abort();
    }
    std::filesystem::create_directories(pattern + "/base");
    std::filesystem::create_directories(pattern + "/documents");
    std::filesystem::current_path(pattern);
    setenv("XDG_DOCUMENTS_DIR", (pattern + "/documents").c_str(), 1);
    // The exit handler captures nothing, so the name must be static; made before the handler is
    // registered, it is destroyed only after the handler has run.
    static const std::string folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
}

} // namespace

// libFuzzer reads its arguments after this: the corpus folders and the file flags are made
// absolute before the process moves to its own folder, and crashes land where it started.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<std::string> arguments;
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string argument = (*argv)[i];
        if (i > 0 && !argument.empty() && argument[0] != '-') {
            argument = Absolute(argument);
        } else if (const char* flag = PathFlagValue(argument)) {
            const std::string value = argument.substr(std::strlen(flag));
            const bool folder = !value.empty() && value.back() == '/';
            argument = flag + Absolute(value) + (folder ? "/" : "");
            artifactPrefix = artifactPrefix || std::strcmp(flag, "-artifact_prefix=") == 0;
        }
        arguments.push_back(argument);
    }
    // libFuzzer puts the prefix straight before the file name, hence the closing slash: started in
    // /work, this gives /work/./ and crash files stay out of the folder removed at exit.
    if (!artifactPrefix)
        arguments.push_back("-artifact_prefix=" + Absolute(".") + "/");
    // Pointers are taken only once the list is full, since a growing vector moves its strings.
    // Both vectors are static because argv points into them after the return.
    static std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    EnterFuzzFolder();
    return 0;
}

void WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    FILE* file = std::fopen(path.c_str(), "wb");
    // An empty input still leaves an empty file, without data being touched. A failed fclose
    // counts too, as buffered bytes may be written only then.
    bool written = file != nullptr && (size == 0 || std::fwrite(data, 1, size, file) == size);
    if (file && std::fclose(file) != 0)
        written = false;
    if (!written) {
        std::perror(path.c_str());
        std::abort();
    }
}

void RemoveFuzzFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool FuzzFileExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

void FuzzCheck(bool kept, const char* promise)
{
    if (kept)
        return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

namespace {

unsigned char PatternByte(size_t i)
{
    // The cast keeps the low eight bits: byte 0 gives 1, byte 1 gives 8, byte 37 gives 260 - 256 =
    // 4. Values repeat only after 256 bytes.
    return static_cast<unsigned char>(i * 7 + 1);
}

}  // namespace

void FillFuzzPattern(void* records, size_t fileSize)
{
    unsigned char* bytes = static_cast<unsigned char*>(records);
    for (size_t i = 0; i < fileSize; ++i)
        bytes[i] = PatternByte(i);
}

void CheckReadValueByValue(const void* records, size_t fileSize, const uint8_t* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(records);
    // A trailing part of a value does not count: 10 bytes give 10 / 4 * 4 = 8, so bytes 8 and 9
    // must still be 57 and 64. Input beyond fileSize is ignored.
    const size_t taken = size < fileSize ? size / 4 * 4 : fileSize;
    FuzzCheck(std::memcmp(bytes, data, taken) == 0, "the values the file holds are read");
    for (size_t i = taken; i < fileSize; ++i)
        FuzzCheck(bytes[i] == PatternByte(i), "the values past the file are kept");
}
