// What the progress store costs the game: opening a store file and reading the values a scene needs at
// start-up (target: at most 2 ms for a store of typical size, 30 keys in a few pages; the open looks at the
// file, judges it read-only with SQLite's full integrity check and its schema, then opens it for writing),
// and committing one value. A store of 1,000 keys (some 30 pages) shows how the check grows with the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own holding a store with `keyCount` keys, a third of them texts; removed afterwards.
class StoreFile {
  public:
    explicit StoreFile(int keyCount) {
        std::string pattern = (fs::temp_directory_path() / "eyrie-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a scratch folder");
        }
        folder_ = pattern;
        auto store = eyrie::ProgressStore::open(file());
        for (int i = 0; i < keyCount; ++i) {
            keys_.push_back("level" + std::to_string(i) + "_stars");
            if (i % 3 == 0) {
                store->setText(keys_.back(), "Aquila chrysaetos " + std::to_string(i));
            } else {
                store->setInt(keys_.back(), i * 7);
            }
        }
    }
    ~StoreFile() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    fs::path file() const { return folder_ / "progress.db"; }
    const std::vector<std::string>& keys() const { return keys_; }

  private:
    fs::path folder_;
    std::vector<std::string> keys_;
};

// Includes closing the store again, so each round starts from a closed file as the game does.
void BM_OpenStoreAndRead20Keys(benchmark::State& state) {
    const StoreFile storeFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto store = eyrie::ProgressStore::open(storeFile.file());
        size_t read = 0;
        for (int i = 0; i < 20; ++i) {
            const std::string& key = storeFile.keys()[static_cast<size_t>(i)];
            read += static_cast<size_t>(store->getInt(key)) + store->getText(key).size();
        }
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_OpenStoreAndRead20Keys)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_WriteOneInteger(benchmark::State& state) {
    const StoreFile storeFile(30);
    const auto store = eyrie::ProgressStore::open(storeFile.file());
    int32_t value = 0;
    for (auto _ : state) {
        store->setInt("coins", ++value);
    }
}
BENCHMARK(BM_WriteOneInteger)->Unit(benchmark::kMicrosecond);

void BM_WriteOneText(benchmark::State& state) {
    const StoreFile storeFile(30);
    const auto store = eyrie::ProgressStore::open(storeFile.file());
    int32_t value = 0;
    for (auto _ : state) {
        store->setText("playerName", "Aquila " + std::to_string(++value));
    }
}
BENCHMARK(BM_WriteOneText)->Unit(benchmark::kMicrosecond);

void BM_ReadOneKey(benchmark::State& state) {
    const StoreFile storeFile(30);
    const auto store = eyrie::ProgressStore::open(storeFile.file());
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->getInt("level7_stars"));
    }
}
BENCHMARK(BM_ReadOneKey);

}  // namespace
