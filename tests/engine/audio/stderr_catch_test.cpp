// Keeping a library's start-up messages out of the terminal: what is printed on standard error
// while caught comes back as lines, and standard error is the terminal's again afterwards.
#include "engine/audio/stderr_catch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace eyrie {
namespace {

ino_t stderrInode() {
    struct stat info {};
    ::fstat(STDERR_FILENO, &info);
    return info.st_ino;
}

TEST(StderrCatch, CatchesWhatLibrariesPrintAndGivesStandardErrorBack) {
    const ino_t before = stderrInode();
    const std::string longLine(3000, 'x');
    StderrCatch caught;
    EXPECT_NE(stderrInode(), before);
    std::fprintf(stderr, "ALSA lib conf.c:5180: first\n");
    ASSERT_EQ(::write(STDERR_FILENO, "written straight to the descriptor\r\n\n", 37), 37);
    std::fprintf(stderr, "%s\nno newline at the end", longLine.c_str());
    const std::vector<std::string> lines = caught.finish();
    EXPECT_EQ(stderrInode(), before);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "ALSA lib conf.c:5180: first");
    EXPECT_EQ(lines[1], "written straight to the descriptor");  // blank lines are dropped
    EXPECT_EQ(lines[2], longLine);
    EXPECT_EQ(lines[3], "no newline at the end");
}

TEST(StderrCatch, LeavingWithoutFinishingStillGivesStandardErrorBack) {
    const ino_t before = stderrInode();
    {
        StderrCatch caught;
        std::fprintf(stderr, "dropped\n");
    }
    EXPECT_EQ(stderrInode(), before);
}

}  // namespace
}  // namespace eyrie
