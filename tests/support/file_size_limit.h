// A disk that refuses writes: while one of these lives, this process and every child started
// meanwhile may write no file beyond limit bytes. The write that would go past it fails with
// EFBIG, as a full disk fails with ENOSPC, and the signal that would kill the writer instead is
// ignored. Unlike a folder closed to writing, the limit holds for root too.
#pragma once
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t limit)
    {
        getrlimit(RLIMIT_FSIZE, &Old);
        rlimit capped = Old;
        capped.rlim_cur = static_cast<rlim_t>(limit);
        Applied = setrlimit(RLIMIT_FSIZE, &capped) == 0;
        OldHandler = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &Old);
        signal(SIGXFSZ, OldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool Applied = false;

private:
    rlimit Old{};
    sighandler_t OldHandler = SIG_DFL;
};
