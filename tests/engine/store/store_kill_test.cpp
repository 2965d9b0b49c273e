// Progress survives the game being killed at any moment: a child process writes an increasing counter and
// reports each committed value; it is killed at a random moment, and the file must hold at least that value.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "engine/store.h"
#include "tests/engine/store/store_test_support.h"

namespace eyrie {
namespace {

using store_test::ChildProcess;
using store_test::Pipe;
using store_test::RawDatabase;
using store_test::readBytes;
using store_test::TempFolder;
using store_test::writeBytes;

// The counter goes up by one per round; after each committed round the child reports the value.
int writeCountersForever(const std::filesystem::path& file, const Pipe& reports) {
    auto store = ProgressStore::open(file);
    store->setErrorHandler([](const StoreNotice&) { _exit(5); });
    for (int32_t value = store->getInt("counter") + 1;; ++value) {
        store->setInt("counter", value);
        store->setText("counter text", std::to_string(value));
        if (!reports.writeAll(&value, sizeof value)) {
            return 4;
        }
    }
}

int32_t highestReported(const std::string& bytes) {
    int32_t highest = 0;
    for (size_t at = 0; at + sizeof(int32_t) <= bytes.size(); at += sizeof(int32_t)) {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, sizeof value);
        highest = std::max(highest, value);
    }
    return highest;
}

TEST(ProgressStoreKill, EveryReportedWriteSurvivesSigkill) {
    TempFolder folder;
    const auto file = folder.file("progress.db");
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> jitterMicroseconds(0, 999);
    int32_t previous = 0;
    for (const int delayMilliseconds : {0, 1, 3, 8, 20, 45}) {
        const auto delay = std::chrono::milliseconds(delayMilliseconds) +
                           std::chrono::microseconds(jitterMicroseconds(random));
        SCOPED_TRACE("killed " + std::to_string(delay.count()) + " us after the first report");

        Pipe reports;
        ChildProcess writer([&] {
            reports.closeRead();
            return writeCountersForever(file, reports);
        });
        reports.closeWrite();
        std::string received;
        reports.readUntil(sizeof(int32_t), std::chrono::seconds(20), received);
        ASSERT_GE(received.size(), sizeof(int32_t)) << "the writer reported nothing";
        reports.readUntil(SIZE_MAX, delay, received);
        writer.killNow();
        const int status = writer.wait();
        while (reports.readUntil(SIZE_MAX, std::chrono::seconds(5), received)) {
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended with status " << status;

        const int32_t reported = highestReported(received);
        EXPECT_GT(reported, previous) << "the writer did not continue from the stored counter";
        std::string notice;
        const auto store = ProgressStore::open(file, &notice);
        EXPECT_EQ(notice, "");
        // The writer may have committed one round more, or only the counter of it, before it was killed.
        const int32_t counter = store->getInt("counter");
        EXPECT_GE(counter, reported);
        EXPECT_LE(counter, reported + 1);
        const int32_t counterText = std::stoi(store->getText("counter text"));
        EXPECT_GE(counterText, reported);
        EXPECT_LE(counterText, counter);
        previous = counter;
    }
    EXPECT_TRUE(folder.asideFiles().empty());
}

// Another program's database in WAL mode, so that judging it leaves journals that go aside with it.
std::string foreignDatabaseBytes(const TempFolder& folder) {
    const auto scratch = folder.file("scratch.db");
    RawDatabase(scratch).run(
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE entries (key TEXT, kind TEXT, int_value INTEGER, text_value TEXT);"
        "INSERT INTO entries VALUES ('coins', 'integer', 12, NULL);"
        "CREATE VIEW progress AS SELECT * FROM entries;");
    std::string bytes = readBytes(scratch);
    std::filesystem::remove(scratch);
    return bytes;
}

// How many files in the folder hold exactly `bytes`.
int copiesOf(const TempFolder& folder, const std::string& bytes) {
    int copies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        copies += entry.is_regular_file() && readBytes(entry.path()) == bytes ? 1 : 0;
    }
    return copies;
}

// A child puts a file that is not a store in the store's place, again and again, and opens the store,
// which sets the file aside each time; it is killed at a random moment, in the middle of judging, moving
// aside or creating the fresh store. Every file it was given must still be there, whole, and the store
// must open well afterwards.
TEST(ProgressStoreKill, AKillWhileAFileIsSetAsideLosesNothing) {
    std::mt19937 random(20270104);
    std::uniform_int_distribution<int> jitterMicroseconds(0, 999);
    for (const int delayMilliseconds : {0, 1, 3, 8, 20}) {
        const auto delay = std::chrono::milliseconds(delayMilliseconds) +
                           std::chrono::microseconds(jitterMicroseconds(random));
        SCOPED_TRACE("killed " + std::to_string(delay.count()) + " us after the first report");
        TempFolder folder;
        const auto file = folder.file("progress.db");
        const std::string foreign = foreignDatabaseBytes(folder);

        Pipe reports;
        ChildProcess child([&] {
            reports.closeRead();
            for (int32_t given = 1;; ++given) {
                writeBytes(file, foreign);
                if (!reports.writeAll(&given, sizeof given)) {
                    return 4;
                }
                std::string notice;
                ProgressStore::open(file, &notice);
                if (notice.empty()) {
                    return 5;
                }
            }
        });
        reports.closeWrite();
        std::string received;
        reports.readUntil(sizeof(int32_t), std::chrono::seconds(20), received);
        ASSERT_GE(received.size(), sizeof(int32_t)) << "the child reported nothing";
        reports.readUntil(SIZE_MAX, delay, received);
        child.killNow();
        const int status = child.wait();
        while (reports.readUntil(SIZE_MAX, std::chrono::seconds(5), received)) {
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;

        const int given = highestReported(received);
        EXPECT_GE(copiesOf(folder, foreign), given);
        std::string notice;
        auto store = ProgressStore::open(file, &notice);
        store->setInt("coins", 1);
        store.reset();
        EXPECT_EQ(ProgressStore::open(file)->getInt("coins"), 1);
        EXPECT_GE(copiesOf(folder, foreign), given);
    }
}

}  // namespace
}  // namespace eyrie
