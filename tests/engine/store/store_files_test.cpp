// Opening files that are not a store, files that are locked or cannot be used, and writes that fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <random>

#include "engine/store.h"
#include "tests/engine/store/store_test_support.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

namespace fs = std::filesystem;
using store_test::LockHolder;
using store_test::RawDatabase;
using store_test::readBytes;
using store_test::TempFolder;
using store_test::writeBytes;
using ::testing::HasSubstr;

std::string randomBytes() {
    std::mt19937 random(7);
    std::string bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random() & 0xff);
    }
    return bytes;
}

// Builds an SQLite file with `sql` in a scratch place and returns its bytes.
std::string databaseBytes(const TempFolder& folder, const char* sql) {
    const fs::path scratch = folder.file("scratch.db");
    {
        RawDatabase db(scratch);
        db.run(sql);
    }
    std::string bytes = readBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

// The bytes of a real store of a dozen pages (4096 bytes each), as it is left after closing.
std::string storeBytes(const TempFolder& folder) {
    const fs::path scratch = folder.file("scratch.db");
    {
        auto store = ProgressStore::open(scratch);
        store->setInt("Level", 7);
        store->setInt("TotalEarning", 4200);
        for (int i = 0; i < 300; ++i) {
            store->setText("level " + std::to_string(i), std::string(100, 'x'));
        }
    }
    std::string bytes = readBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

// Damage as a failing disk, a bad copy or a stray write leaves it.
std::string truncatedStoreBytes(const TempFolder& folder) {
    const std::string bytes = storeBytes(folder);
    return bytes.substr(0, bytes.size() / 2);
}
std::string cutTo5000Bytes(const TempFolder& folder) {
    return storeBytes(folder).substr(0, 5000);
}
std::string bitFlippedBytes(const TempFolder& folder) {
    std::string bytes = storeBytes(folder);
    bytes[4096 + 5] = static_cast<char>(bytes[4096 + 5] ^ 0x01);  // the second page's first cell offset
    return bytes;
}
std::string zeroedPageBytes(const TempFolder& folder) {
    std::string bytes = storeBytes(folder);
    constexpr std::ptrdiff_t kPage = 4096;
    std::fill(bytes.begin() + 2 * kPage, bytes.begin() + 3 * kPage, '\0');
    return bytes;
}
std::string unsupportedFormatBytes(const TempFolder& folder) {
    std::string bytes = storeBytes(folder);
    bytes[47] = 9;  // the schema format number: SQLite knows 1 to 4
    return bytes;
}

// "progress.db.unreadable-YYYYMMDD-HHMMSS" followed by `counter` (such as "-2").
bool isAsideName(const fs::path& file, std::string_view counter) {
    const std::string name = file.filename().string();
    const std::string_view prefix = "progress.db.unreadable-";
    const std::string_view stampShape = "########-######";
    if (name.size() != prefix.size() + stampShape.size() + counter.size() || !name.starts_with(prefix) ||
        !name.ends_with(counter)) {
        return false;
    }
    for (size_t i = 0; i < stampShape.size(); ++i) {
        const char c = name[prefix.size() + i];
        if (stampShape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : c != stampShape[i]) {
            return false;
        }
    }
    return true;
}

struct BadFile {
    const char* name;
    std::string (*bytes)(const TempFolder&);

    friend void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }
};

class BadStoreFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadStoreFile, IsMovedAsideUnchangedWithANoticeAndAFreshStoreWorks) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    const std::string bytes = GetParam().bytes(folder);
    writeBytes(file, bytes);

    std::string notice;
    auto store = ProgressStore::open(file, &notice);

    const std::vector<fs::path> aside = folder.asideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(isAsideName(aside[0], "")) << aside[0];
    EXPECT_EQ(readBytes(aside[0]), bytes);
    EXPECT_THAT(notice, HasSubstr("\"" + file.string() + "\""));
    EXPECT_THAT(notice, HasSubstr("\"" + aside[0].string() + "\""));
    EXPECT_EQ(notice.find('\n'), std::string::npos);

    EXPECT_TRUE(store->keys().empty());
    store->setInt("coins", 3);
    store.reset();
    std::string secondNotice;
    EXPECT_EQ(ProgressStore::open(file, &secondNotice)->getInt("coins"), 3);
    EXPECT_EQ(secondNotice, "");
    EXPECT_EQ(readBytes(aside[0]), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    ProgressStore, BadStoreFile,
    ::testing::Values(
        BadFile{"RandomBytes", [](const TempFolder&) { return randomBytes(); }},
        BadFile{"TextFile", [](const TempFolder&) { return std::string("coins=12\nlevel=3\n"); }},
        BadFile{"DatabaseWithOtherTables",
                [](const TempFolder& folder) {
                    return databaseBytes(folder,
                                         "CREATE TABLE scores (name TEXT, points INTEGER);"
                                         "INSERT INTO scores VALUES ('eagle', 40);");
                }},
        BadFile{"ProgressTableWithOtherColumns",
                [](const TempFolder& folder) {
                    return databaseBytes(folder,
                                         "CREATE TABLE progress (key TEXT PRIMARY KEY, value BLOB);"
                                         "INSERT INTO progress VALUES ('coins', 12);");
                }},
        BadFile{"TruncatedStore", truncatedStoreBytes}, BadFile{"StoreCutTo5000Bytes", cutTo5000Bytes},
        BadFile{"BitFlippedStore", bitFlippedBytes}, BadFile{"StoreWithAZeroedPage", zeroedPageBytes},
        BadFile{"UnsupportedFileFormat", unsupportedFormatBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// The write-ahead log beside a damaged store holds its latest commits, so it goes aside with the store.
TEST(ProgressStoreFiles, TheJournalOfADamagedStoreIsMovedAlongWithIt) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    std::string log;
    {
        auto store = ProgressStore::open(file);
        for (int i = 0; i < 300; ++i) {
            store->setText("level " + std::to_string(i), std::string(100, 'x'));
        }
    }
    {
        auto store = ProgressStore::open(file);
        store->setInt("coins", 40);
        log = readBytes(file.string() + "-wal");  // taken while the store is open, as a kill leaves it
    }
    ASSERT_FALSE(log.empty());
    const std::string whole = readBytes(file);
    const std::string damaged = whole.substr(0, whole.size() / 2);
    writeBytes(file, damaged);
    writeBytes(file.string() + "-wal", log);

    std::string notice;
    auto store = ProgressStore::open(file, &notice);

    const std::vector<fs::path> aside = folder.asideFiles();
    ASSERT_EQ(aside.size(), 1u) << notice;
    EXPECT_EQ(readBytes(aside[0]), damaged);
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), log);
    EXPECT_TRUE(store->keys().empty());
}

std::string stampAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST(ProgressStoreFiles, AnExistingAsideNameIsNeverReplaced) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    // Take the names for the next few seconds, so the store has to count past them.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> taken;
    for (int second = 0; second < 3; ++second) {
        taken.push_back(file.string() + ".unreadable-" + stampAt(now + second));
        writeBytes(taken.back(), "earlier " + std::to_string(second));
    }
    writeBytes(file, "not a store");

    std::string notice;
    ProgressStore::open(file, &notice);

    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(readBytes(taken[i]), "earlier " + std::to_string(i));
    }
    const std::vector<fs::path> aside = folder.asideFiles();
    ASSERT_EQ(aside.size(), taken.size() + 1);
    const auto moved = std::find_if(aside.begin(), aside.end(),
                                    [](const fs::path& p) { return readBytes(p) == "not a store"; });
    ASSERT_NE(moved, aside.end());
    EXPECT_TRUE(isAsideName(*moved, "-2")) << *moved;
}

TEST(ProgressStoreFiles, StartsFreshWithoutNoticeWhereNothingCanBeLost) {
    struct Case {
        const char* name;
        fs::path (*prepare)(const TempFolder&);
    };
    const Case cases[] = {
        {"missing file in missing folders", [](const TempFolder& f) { return f.file("a/b/c/progress.db"); }},
        {"empty file",
         [](const TempFolder& f) {
             writeBytes(f.file("progress.db"), "");
             return f.file("progress.db");
         }},
        {"database without any table",
         [](const TempFolder& f) {
             RawDatabase(f.file("progress.db")).run("PRAGMA user_version = 1");
             return f.file("progress.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = c.prepare(folder);
        std::string notice;
        ProgressStore::open(file, &notice)->setText("name", "Aquila");
        EXPECT_EQ(notice, "");
        EXPECT_EQ(ProgressStore::open(file)->getText("name"), "Aquila");
        EXPECT_TRUE(folder.asideFiles().empty());
    }
}

TEST(ProgressStoreFiles, ThrowsWhenNoStoreCanBeCreated) {
    TempFolder folder;
    writeBytes(folder.file("blocker"), "a file where a folder should be");
    fs::create_directory(folder.file("folder"));
    for (const fs::path& file : {folder.file("blocker") / "progress.db", folder.file("folder")}) {
        SCOPED_TRACE(file);
        try {
            ProgressStore::open(file);
            ADD_FAILURE() << "no StoreError";
        } catch (const StoreError& error) {
            EXPECT_THAT(error.what(), HasSubstr(file.parent_path().filename().string()));
        }
    }
    EXPECT_EQ(readBytes(folder.file("blocker")), "a file where a folder should be");
    EXPECT_TRUE(fs::is_directory(folder.file("folder")));
    EXPECT_TRUE(folder.asideFiles().empty());
}

TEST(ProgressStoreFiles, ThrowsWhenTheFolderIsNotWritable) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    TempFolder folder;
    const fs::path locked = folder.file("locked");
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(ProgressStore::open(locked / "progress.db"), StoreError);
    fs::permissions(locked, fs::perms::owner_all);
}

// A file another program holds locked may well be a good store: it must be left where it is.
TEST(ProgressStoreFiles, ALockedFileIsNeverMovedAside) {
    struct Case {
        const char* name;
        void (*create)(const fs::path&);
    };
    const Case cases[] = {
        {"store", [](const fs::path& file) { ProgressStore::open(file)->setInt("coins", 4); }},
        {"database with other tables",
         [](const fs::path& file) { RawDatabase(file).run("CREATE TABLE scores (points INTEGER)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("progress.db");
        c.create(file);
        const std::string bytes = readBytes(file);
        {
            RawDatabase holder(file);
            holder.run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;");
            try {
                ProgressStore::open(file);
                ADD_FAILURE() << "no StoreError";
            } catch (const StoreError& error) {
                EXPECT_THAT(error.what(), HasSubstr("locked"));
                EXPECT_THAT(error.what(), HasSubstr(file.string()));
            }
            holder.run("COMMIT");
        }
        EXPECT_EQ(readBytes(file), bytes);
        EXPECT_TRUE(folder.asideFiles().empty());
    }
}

TEST(ProgressStoreWrites, AWriteThatCannotBeCommittedIsReportedAndKeptInMemory) {
    struct Case {
        const char* name;
        void (*spoil)(const fs::path&);
    };
    const Case cases[] = {
        {"file removed", [](const fs::path& file) { fs::remove(file); }},
        {"file replaced",
         [](const fs::path& file) {
             fs::rename(file, file.string() + ".old");
             writeBytes(file, "");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("progress.db");
        auto store = ProgressStore::open(file);
        std::vector<std::string> errors;
        store->setErrorHandler([&errors](const std::string& message) { errors.push_back(message); });
        store->setInt("coins", 1);
        EXPECT_TRUE(errors.empty());

        c.spoil(file);
        store->setInt("coins", 2);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], HasSubstr("\"coins\""));
        EXPECT_THAT(errors[0], HasSubstr(file.string()));
        EXPECT_EQ(store->getInt("coins"), 2);
    }
}

// While installed, the default SQLite file system of this program: the same as the real one, except that
// writes into a write-ahead log fail as a full disk makes them fail while `full` is set.
class FullDiskFiles {
  public:
    FullDiskFiles() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "eyrie-full-disk";
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDiskFiles() { sqlite3_vfs_unregister(&vfs_); }
    FullDiskFiles(const FullDiskFiles&) = delete;
    FullDiskFiles& operator=(const FullDiskFiles&) = delete;

    static inline bool full = false;

  private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        const int code = real_->xOpen(real_, name, file, flags, outFlags);
        if (code == SQLITE_OK && (flags & SQLITE_OPEN_WAL) != 0 && file->pMethods != nullptr) {
            realMethods_ = file->pMethods;
            logMethods_ = *file->pMethods;
            logMethods_.xWrite = write;
            file->pMethods = &logMethods_;
        }
        return code;
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        if (full) {
            return SQLITE_FULL;  // what SQLite's own file system answers when a write meets ENOSPC
        }
        return realMethods_->xWrite(file, data, amount, offset);
    }

    static inline sqlite3_vfs* real_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline const sqlite3_io_methods* realMethods_ = nullptr;
    static inline sqlite3_io_methods logMethods_{};
};

TEST(ProgressStoreWrites, AFullDiskIsCalledByItsNameAndTheValueIsSavedOnceThereIsRoom) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    FullDiskFiles disk;
    auto store = ProgressStore::open(file);
    std::vector<std::string> messages;
    store->setErrorHandler([&messages](const std::string& message) { messages.push_back(message); });
    store->setInt("coins", 1);
    ASSERT_TRUE(messages.empty()) << messages.front();

    FullDiskFiles::full = true;
    store->setInt("coins", 2);
    store->setInt("coins", 3);
    FullDiskFiles::full = false;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0], HasSubstr("the disk is full"));
    EXPECT_EQ(store->getInt("coins"), 3);

    EXPECT_TRUE(store->retryUnsaved());
    store.reset();
    EXPECT_EQ(ProgressStore::open(file)->getInt("coins"), 3);
}

// Another program holding the write lock never stalls a frame: the write fails at once, the value is kept
// and reported once, later writes wait with it, and a retry once the lock is free saves them all.
TEST(ProgressStoreWrites, WritesWhileAnotherProgramHoldsTheLockAreKeptAndSavedOnceItIsFree) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    ProgressStore::open(file)->setInt("coins", 1);

    LockHolder other(file, "INSERT OR REPLACE INTO progress VALUES ('other', 'integer', 9, NULL);");
    ASSERT_TRUE(other.holding()) << "the other program did not take the lock";

    auto store = ProgressStore::open(file);
    std::vector<std::string> messages;
    store->setErrorHandler([&messages](const std::string& message) { messages.push_back(message); });
    store->setInt("coins", 5);
    store->setInt("coins", 6);
    store->setText("name", "Aquila");
    EXPECT_FALSE(store->retryUnsaved());
    ASSERT_EQ(messages.size(), 1u) << "reported once while the lock is held";
    EXPECT_THAT(messages[0], HasSubstr("\"coins\""));
    EXPECT_THAT(messages[0], HasSubstr("locked by another program"));
    EXPECT_TRUE(store->hasUnsaved());
    EXPECT_EQ(store->getInt("coins"), 6);

    EXPECT_TRUE(other.release());
    EXPECT_TRUE(store->retryUnsaved());
    EXPECT_FALSE(store->hasUnsaved());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_THAT(messages[1], HasSubstr("works again"));

    const auto reader = ProgressStore::open(file);
    EXPECT_EQ(reader->getInt("coins"), 6);
    EXPECT_EQ(reader->getText("name"), "Aquila");
    EXPECT_EQ(reader->getInt("other"), 9);
}

}  // namespace
}  // namespace eyrie
