// The log's buffer: bounded by lines and by bytes, dropping the oldest lines and counting them, the newest
// always kept.
#include <gtest/gtest.h>

#include "engine/core.h"

namespace eyrie {
namespace {

TEST(LogBuffer, StaysBoundedAndKeepsTheNewestLines) {
    struct Case {
        const char* name;
        std::size_t lineLength;
        std::size_t writes;
    };
    const Case cases[] = {
        {"many short lines", 10, 3 * Log::kMaxLines + 7},
        {"few long lines", Log::kMaxBytes / 10, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        log.setEcho(false);
        std::size_t longest = 0;
        for (std::size_t i = 0; i < c.writes; ++i) {
            std::string line = std::to_string(i) + ":";
            line.resize(c.lineLength, 'x');
            log.write(line);
            ASSERT_LE(log.lines().size(), Log::kMaxLines);
            if (c.writes < 100) {  // few lines: cheap to add up after every write
                std::size_t bytes = 0;
                for (const std::string& kept : log.lines())
                    bytes += kept.size();
                ASSERT_LE(bytes, Log::kMaxBytes);
            }
            longest = std::max(longest, log.lines().size());
        }
        EXPECT_EQ(log.lines().size() + log.dropped(), c.writes) << "every line kept or counted";
        EXPECT_TRUE(log.lines().back().starts_with(std::to_string(c.writes - 1) + ":"));
        EXPECT_GE(log.lines().size(), longest / 2) << "only the oldest half goes at a time";
    }
}

}  // namespace
}  // namespace eyrie
