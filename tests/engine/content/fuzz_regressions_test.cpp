// Every input the scene-loader fuzzer ever found a fault with is kept under tests/fuzz/regressions/
// and replayed here, with the seed corpus, so a fault once fixed stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/scene_loader_input.h"

namespace eyrie::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> inputsUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file() && it->path().filename() != "README.md")
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(FuzzRegressions, EveryKeptInputLoadsOrFailsCleanly) {
    const fs::path fuzz = fs::path(EYRIE_SOURCE_DIR) / "tests" / "fuzz";
    std::size_t replayed = 0;
    for (const char* folder : {"regressions", "corpus"}) {
        for (const fs::path& file : inputsUnder(fuzz / folder)) {
            SCOPED_TRACE(file.string());
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            fuzz::loadSceneInput(text.str());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
    // The corpus's scene of every kind builds: the replay really reaches the lifecycle.
    std::ifstream in(fuzz / "corpus" / "scene_loader_fuzz" / "every_kind.json");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(fuzz::loadSceneInput(text.str()));
}

}  // namespace
}  // namespace eyrie::testing
