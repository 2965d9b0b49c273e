// Opening files that are not a store, files that are locked or cannot be used, and writes that fail.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iostream>
#include <sstream>

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>

#include <cctype>
#include <ctime>
#include <optional>
#include <random>

#include "engine/store.h"
#include "tests/engine/store/store_test_support.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

namespace fs = std::filesystem;
using store_test::LockHolder;
using store_test::Pipe;
using store_test::RawDatabase;
using store_test::readBytes;
using store_test::TempFolder;
using store_test::writeBytes;
using ::testing::HasSubstr;

// The fixed seed makes a failing run repeatable: the C++ standard pins down the output of
// `mt19937`, so these 4096 bytes are the same on each run and platform.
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
        // The block destroys `db` before the file is read, so the bytes are those of a finished
        // database and not of one still in use.
        RawDatabase db(scratch);
        db.run(sql);
    }
    std::string bytes = readBytes(scratch);
    // Clearing the scratch file leaves the folder empty again, so the tests that list or fill the
    // folder start from a known state.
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
        // 300 values of 100 characters are 30,000 bytes of text alone, more than seven pages of
        // 4096. The damage functions below rely on this size: the zeroed page, for one, reaches up
        // to byte 12,288.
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

// One flipped bit turns "TotalEarning" into "totalEarning": every page still reads well, so SQLite's quick
// check passes, but the key now sorts after "UnlockedLevel" and the game's lookups would never find it.
std::string keyOrderFlippedBytes(const TempFolder& folder) {
    const fs::path scratch = folder.file("scratch.db");
    {
        auto store = ProgressStore::open(scratch);
        store->setInt("Level", 7);
        store->setInt("TotalEarning", 4200);
        store->setInt("UnlockedLevel", 3);
    }
    std::string bytes = readBytes(scratch);
    const size_t at = bytes.find("TotalEarning");
    if (at == std::string::npos || bytes.find("TotalEarning", at + 1) != std::string::npos) {
        throw std::logic_error("the store should hold the key once");
    }
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    writeBytes(scratch, bytes);
    if (RawDatabase(scratch).answer("PRAGMA quick_check") != "ok") {
        throw std::logic_error("the flipped bit should pass the quick check");
    }
    fs::remove(scratch);
    return bytes;
}

// A real store with something of another program's beside the game's table.
std::string storeWithATriggerBytes(const TempFolder& folder) {
    const fs::path scratch = folder.file("scratch.db");
    ProgressStore::open(scratch)->setInt("coins", 12);
    RawDatabase(scratch).run(
        "CREATE TRIGGER forget AFTER INSERT ON progress BEGIN DELETE FROM progress; END");
    std::string bytes = readBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

// What a store's write-ahead log holds while the store is open, as a kill leaves it.
std::string storeLogBytes(const TempFolder& folder) {
    const fs::path scratch = folder.file("scratch.db");
    std::string log;
    {
        auto store = ProgressStore::open(scratch);
        store->setInt("coins", 40);
        log = readBytes(scratch.string() + "-wal");
    }
    fs::remove(scratch);
    if (log.empty()) {
        throw std::logic_error("the open store should have a write-ahead log");
    }
    return log;
}

// "progress.db.unreadable-YYYYMMDD-HHMMSS" followed by `counter` (such as "-2").
bool isAsideName(const fs::path& file, std::string_view counter) {
    const std::string name = file.filename().string();
    const std::string_view prefix = "progress.db.unreadable-";
    const std::string_view stampShape = "########-######";
    // The exact length is tested first, which keeps the indexing in the loop below in range and
    // rules out extra characters. With the counter "-2" the name must have 23 + 15 + 2 = 40
    // characters; an empty counter demands 38, so a counted name fails there.
    if (name.size() != prefix.size() + stampShape.size() + counter.size() || !name.starts_with(prefix) ||
        !name.ends_with(counter)) {
        return false;
    }
    for (size_t i = 0; i < stampShape.size(); ++i) {
        const char c = name[prefix.size() + i];
        // A '#' in the shape accepts any digit, and any other character must match itself. The
        // cast is needed because `isdigit` is undefined for negative `char` values.
        if (stampShape[i] == '#' ? !std::isdigit(static_cast<unsigned char>(c)) : c != stampShape[i]) {
            return false;
        }
    }
    return true;
}

struct BadFile {
    const char* name;
    std::string (*bytes)(const TempFolder&);
    std::string (*log)(const TempFolder&) = nullptr;  // a write-ahead log beside it, if any

    // GoogleTest finds this by argument-dependent lookup and prints the case by its name instead
    // of dumping the bytes of its two pointers.
    friend void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }
};

class BadStoreFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadStoreFile, IsMovedAsideUnchangedWithANoticeAndAFreshStoreWorks) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    const std::string bytes = GetParam().bytes(folder);
    const std::string log = GetParam().log ? GetParam().log(folder) : std::string();
    writeBytes(file, bytes);
    if (!log.empty()) {
        writeBytes(file.string() + "-wal", log);
    }

    std::string notice;
    auto store = ProgressStore::open(file, &notice);

    const std::vector<fs::path> aside = folder.asideFiles();
    ASSERT_EQ(aside.size(), 1u) << notice;
    EXPECT_TRUE(isAsideName(aside[0], "")) << aside[0];
    EXPECT_EQ(readBytes(aside[0]), bytes);
    if (!log.empty()) {
        EXPECT_EQ(readBytes(aside[0].string() + "-wal"), log);
    }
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
        BadFile{"UnsupportedFileFormat", unsupportedFormatBytes},
        BadFile{"KeyOrderBrokenByAFlippedBit", keyOrderFlippedBytes},
        BadFile{"ViewNamedProgress",
                [](const TempFolder& folder) {
                    return databaseBytes(folder,
                                         "CREATE TABLE entries (key TEXT, kind TEXT, int_value INTEGER,"
                                         " text_value TEXT);"
                                         "INSERT INTO entries VALUES ('coins', 'integer', 12, NULL);"
                                         "CREATE VIEW progress AS SELECT * FROM entries;");
                }},
        BadFile{"ProgressTableOfTheSameColumnsWithRowids",
                [](const TempFolder& folder) {
                    return databaseBytes(folder,
                                         "CREATE TABLE progress (key TEXT PRIMARY KEY NOT NULL, kind TEXT,"
                                         " int_value INTEGER, text_value TEXT);"
                                         "INSERT INTO progress VALUES ('coins', 'integer', 12, NULL);");
                }},
        BadFile{"StoreWithAnotherProgramsTrigger", storeWithATriggerBytes},
        BadFile{"OneByteFile", [](const TempFolder&) { return std::string("X"); }},
        BadFile{"EmptyFileWithAWriteAheadLog", [](const TempFolder&) { return std::string(); },
                storeLogBytes}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a caller to take the notice, the store says it on standard error itself, and a path from
// outside must not carry control characters to the terminal raw.
TEST(ProgressStoreFiles, ANoticeOnStandardErrorHasItsControlCharactersEscaped) {
    TempFolder folder;
    const fs::path file = folder.file("progress\x1b[31m\r.db");
    writeBytes(file, "X");
    std::ostringstream captured;
    std::streambuf* const terminal = std::cerr.rdbuf(captured.rdbuf());
    auto store = ProgressStore::open(file, nullptr);
    std::cerr.rdbuf(terminal);

    const std::string said = captured.str();
    EXPECT_THAT(said, HasSubstr("progress\\x1B[31m\\x0D.db"));
    EXPECT_EQ(said.find('\x1b'), std::string::npos);
    EXPECT_EQ(said.find('\r'), std::string::npos);
    EXPECT_EQ(said.find('\n'), said.size() - 1);
}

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
        // The first block has closed the store, which folds its log into the main file. The log of
        // this second session therefore holds just the commit of "coins", the latest change that
        // the main file would lack after a kill.
        auto store = ProgressStore::open(file);
        store->setInt("coins", 40);
        log = readBytes(file.string() + "-wal");  // taken while the store is open, as a kill leaves it
    }
    ASSERT_FALSE(log.empty());
    const std::string whole = readBytes(file);
    const std::string damaged = whole.substr(0, whole.size() / 2);
    // Both files are put back after the store has closed, since closing the last connection
    // checkpoints the log and deletes it.
    writeBytes(file, damaged);
    writeBytes(file.string() + "-wal", log);

    std::string notice;
    auto store = ProgressStore::open(file, &notice);

    const std::vector<fs::path> aside = folder.asideFiles();
    // One entry is expected although two files move: the list counts the store itself, and its log
    // is looked up below by the same name plus "-wal", the name under which SQLite would pair them
    // again.
    ASSERT_EQ(aside.size(), 1u) << notice;
    EXPECT_EQ(readBytes(aside[0]), damaged);
    EXPECT_EQ(readBytes(aside[0].string() + "-wal"), log);
    EXPECT_TRUE(store->keys().empty());
}

// A kill while a store was being set aside can leave its write-ahead log behind without the file; SQLite
// would delete it as soon as a fresh store is created in its place.
TEST(ProgressStoreFiles, AWriteAheadLogLeftWithoutItsFileIsKeptAside) {
    TempFolder folder;
    const fs::path file = folder.file("progress.db");
    const std::string log = storeLogBytes(folder);
    writeBytes(file.string() + "-wal", log);

    std::string notice;
    auto store = ProgressStore::open(file, &notice);

    EXPECT_THAT(notice, HasSubstr("write-ahead log"));
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (readBytes(entry.path()) == log) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u) << notice;
    EXPECT_THAT(notice, HasSubstr("\"" + kept[0].string() + "\""));
    store->setInt("coins", 3);
    store.reset();
    EXPECT_EQ(ProgressStore::open(file)->getInt("coins"), 3);
}

// Formats local time in the shape that `isAsideName` checks, 15 characters such as
// "20240131-235959", so the buffer of 32 leaves ample room.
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
    // The returned store is dropped at once; the move under test happens inside `open`.
    ProgressStore::open(file, &notice);

    for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(readBytes(taken[i]), "earlier " + std::to_string(i));
    }
    const std::vector<fs::path> aside = folder.asideFiles();
    ASSERT_EQ(aside.size(), taken.size() + 1);
    // The file is found by its content, because its name depends on the second in which the store
    // was opened.
    const auto moved = std::find_if(aside.begin(), aside.end(),
                                    [](const fs::path& p) { return readBytes(p) == "not a store"; });
    ASSERT_NE(moved, aside.end());
    // The plain name counts as the first, so the first counter tried is "-2".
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
             // SQLite treats a file of zero bytes as an empty database, so there is nothing to set
             // aside.
             writeBytes(f.file("progress.db"), "");
             return f.file("progress.db");
         }},
        {"database without any table",
         [](const TempFolder& f) {
             // Setting `user_version` makes SQLite write its header page. The file is thus not
             // empty, yet it has no table whose rows could be lost.
             RawDatabase(f.file("progress.db")).run("PRAGMA user_version = 1");
             return f.file("progress.db");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = c.prepare(folder);
        std::string notice;
        // The temporary store is closed at the end of this statement, so the second open reads
        // what reached the disk.
        ProgressStore::open(file, &notice)->setText("name", "Aquila");
        EXPECT_EQ(notice, "");
        EXPECT_EQ(ProgressStore::open(file)->getText("name"), "Aquila");
        EXPECT_TRUE(folder.asideFiles().empty());
    }
}

// A store with a value in it, as the game leaves it.
fs::path makeStore(const fs::path& file) {
    ProgressStore::open(file)->setInt("coins", 4);
    return file;
}

// Runs `body` in a child process and returns the text it sends back, or nothing when the child could not
// set its case up (it ends with kCannotSetUp). The child may drop its privileges or mount file systems of
// its own without the test program noticing.
constexpr int kCannotSetUp = 77;
std::optional<std::string> inChild(const std::function<std::string()>& body) {
    Pipe answer;
    store_test::ChildProcess child([&] {
        answer.closeRead();
        const std::string text = body();
        return answer.writeAll(text.data(), text.size()) ? 0 : 1;
    });
    answer.closeWrite();
    std::string text;
    while (answer.readUntil(SIZE_MAX, std::chrono::seconds(20), text)) {
    }
    const int status = child.wait();
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotSetUp) {
        return std::nullopt;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return text;
}

// Opens the store and tells what happened: the error's reason, whether its message names the file, and
// whether the file (if there was one) still holds what it held.
std::string tryToOpen(const fs::path& file) {
    std::error_code failure;
    const bool regular = fs::is_regular_file(file, failure);
    const std::string before = regular ? readBytes(file) : std::string();
    std::string told;
    try {
        ProgressStore::open(file);
        told = "opened";
    } catch (const StoreError& error) {
        told = error.reason();
        if (std::string(error.what()).find(file.string()) == std::string::npos &&
            std::string(error.what()).find(file.parent_path().string()) == std::string::npos) {
            told += " (the message names no path: " + std::string(error.what()) + ")";
        }
    }
    if (regular && readBytes(file) != before) {
        told += " (the file was changed)";
    }
    return told;
}

// Takes this process down to an unprivileged user, so that permissions hold as they do for a player.
void becomeUnprivileged() {
    if (geteuid() != 0) {
        return;
    }
    const passwd* nobody = getpwnam("nobody");
    const uid_t user = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t group = nobody != nullptr ? nobody->pw_gid : 65534;
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) {
        _exit(kCannotSetUp);
    }
}

// Where no store can be opened at all, the error says why in a player's words, names the path, and
// leaves everything there as it was. Permissions do not hold for root, so the store is opened as an
// unprivileged user in a child process (the modes also stop the owner, for a developer who is not root).
TEST(ProgressStoreFiles, WhereNoStoreCanBeOpenedTheReasonIsPlainAndNothingIsTouched) {
    struct Case {
        const char* name;
        fs::path (*prepare)(const TempFolder&);
        bool unprivileged;
        const char* reason;
    };
    const Case cases[] = {
        {"a folder in its place",
         [](const TempFolder& f) {
             fs::create_directory(f.file("progress.db"));
             return f.file("progress.db");
         },
         false, "it is a folder"},
        {"a file where its folder should be",
         [](const TempFolder& f) {
             writeBytes(f.file("blocker"), "a file where a folder should be");
             return f.file("blocker") / "progress.db";
         },
         false, "a folder on its path is a file"},
        {"a store the player may not write",
         [](const TempFolder& f) {
             fs::path file = makeStore(f.file("progress.db"));
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             return file;
         },
         true, "permission denied"},
        {"a store the player may not read",
         [](const TempFolder& f) {
             fs::path file = makeStore(f.file("progress.db"));
             fs::permissions(file, fs::perms::none);
             return file;
         },
         true, "permission denied"},
        {"a folder the player may not write in",
         [](const TempFolder& f) {
             const fs::path locked = f.file("locked");
             fs::create_directory(locked);
             fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                         fs::perms::others_exec);
             return locked / "progress.db";
         },
         true, "permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        fs::permissions(folder.path(), fs::perms::all);  // every user may reach into it
        const fs::path file = c.prepare(folder);
        const auto told = inChild([&] {
            if (c.unprivileged) {
                becomeUnprivileged();
            }
            return tryToOpen(file);
        });
        ASSERT_TRUE(told) << "the child could not take an unprivileged user's place";
        EXPECT_EQ(*told, c.reason);
        EXPECT_TRUE(folder.asideFiles().empty());
        for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

// A read-only file system, made in the child's own mount namespace: a tmpfs is mounted over the scratch
// folder, given its files, and mounted again read-only.
TEST(ProgressStoreFiles, AReadOnlyFileSystemIsCalledByItsName) {
    struct Case {
        const char* name;
        bool storeThere;
    };
    const Case cases[] = {{"a store on it", true}, {"no store yet", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.file("progress.db");
        const auto told = inChild([&] {
            if (unshare(CLONE_NEWNS) != 0 ||
                mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                mount("tmpfs", folder.path().c_str(), "tmpfs", 0, nullptr) != 0) {
                _exit(kCannotSetUp);
            }
            if (c.storeThere) {
                makeStore(file);
            }
            if (mount(nullptr, folder.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
                _exit(kCannotSetUp);
            }
            return tryToOpen(file);
        });
        if (!told) {
            GTEST_SKIP() << "this process may not mount a file system of its own";
        }
        EXPECT_EQ(*told, "read-only file system");
    }
}

// Where the file system cannot do WAL, a store keeps SQLite's rollback journal, and a kill in the middle of
// a commit leaves that journal hot: it must be played back, not taken for damage, and the store reads as
// it was before the commit.
TEST(ProgressStoreFiles, AStoreKilledInTheMiddleOfARollbackCommitOpensAsItWasBefore) {
    TempFolder folder;
    const fs::path file = makeStore(folder.file("progress.db"));
    RawDatabase(file).run("PRAGMA journal_mode = DELETE");
    Pipe started;
    store_test::ChildProcess writer([&] {
        started.closeRead();
        RawDatabase db(file);
        // A small cache makes SQLite write changed pages into the file itself before the commit.
        db.run(
            "PRAGMA cache_size = 2; BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
            " INSERT INTO progress SELECT 'level ' || i, 'text', NULL, printf('%.100c', 'x') FROM n;"
            "UPDATE progress SET int_value = 99 WHERE key = 'coins';");
        const char ready = 1;
        started.writeAll(&ready, 1);
        pause();
        return 0;
    });
    started.closeWrite();
    std::string ready;
    started.readUntil(1, std::chrono::seconds(20), ready);
    ASSERT_EQ(ready.size(), 1u) << "the writer did not get into its commit";
    writer.killNow();
    writer.wait();
    ASSERT_TRUE(fs::exists(file.string() + "-journal")) << "the kill left no journal to play back";

    std::string notice;
    const auto store = ProgressStore::open(file, &notice);
    EXPECT_EQ(notice, "");
    EXPECT_EQ(store->getInt("coins"), 4);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"coins"});
    EXPECT_TRUE(folder.asideFiles().empty());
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
        // Read before the lock is taken: on POSIX systems, closing any descriptor of a file drops
        // the locks the process holds on it, so reading inside the block could release the very
        // lock under test.
        const std::string bytes = readBytes(file);
        {
            RawDatabase holder(file);
            // In write-ahead mode `BEGIN EXCLUSIVE` alone still admits readers; the exclusive
            // locking mode shuts them out too, so even looking into the file fails.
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
        store->setErrorHandler([&errors](const StoreNotice& notice) { errors.push_back(notice.message); });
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
    // The copy keeps the real system's other functions, its private data and its file size, so
    // SQLite allocates enough room for the real file objects. The name must differ because SQLite
    // looks file systems up by name, and the final 1 makes this one the default.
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

    // Static, like the rest of the state, because SQLite calls back through plain C function
    // pointers. One instance at a time can therefore be installed.
    static inline bool full = false;

  private:
    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        const int code = real_->xOpen(real_, name, file, flags, outFlags);
        // Only log files get the altered method table; the main database keeps the real one.
        // `pMethods` may be null when an open has failed.
        if (code == SQLITE_OK && (flags & SQLITE_OPEN_WAL) != 0 && file->pMethods != nullptr) {
            // The real table is saved before the pointer is replaced, or `write` would end up
            // calling itself. The copy keeps the remaining methods, so reading, syncing and
            // closing behave as usual.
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
    std::vector<StoreNotice> notices;
    store->setErrorHandler([&notices](const StoreNotice& notice) { notices.push_back(notice); });
    store->setInt("coins", 1);
    ASSERT_TRUE(notices.empty()) << notices.front().message;

    FullDiskFiles::full = true;
    store->setInt("coins", 2);
    store->setInt("coins", 3);
    FullDiskFiles::full = false;
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, StoreNotice::Kind::Unsaved);
    EXPECT_TRUE(notices[0].diskFull());
    EXPECT_THAT(notices[0].message, HasSubstr("the disk is full"));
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
    std::vector<StoreNotice> notices;
    store->setErrorHandler([&notices](const StoreNotice& notice) { notices.push_back(notice); });
    store->setInt("coins", 5);
    store->setInt("coins", 6);
    store->setText("name", "Aquila");
    EXPECT_FALSE(store->retryUnsaved());
    ASSERT_EQ(notices.size(), 1u) << "reported once while the lock is held";
    EXPECT_EQ(notices[0].kind, StoreNotice::Kind::Unsaved);
    EXPECT_FALSE(notices[0].diskFull());
    EXPECT_THAT(notices[0].message, HasSubstr("\"coins\""));
    EXPECT_THAT(notices[0].reason, HasSubstr("locked by another program"));
    EXPECT_TRUE(store->hasUnsaved());
    EXPECT_EQ(store->getInt("coins"), 6);

    EXPECT_TRUE(other.release());
    EXPECT_TRUE(store->retryUnsaved());
    EXPECT_FALSE(store->hasUnsaved());
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].kind, StoreNotice::Kind::SavedAgain);
    EXPECT_THAT(notices[1].message, HasSubstr("works again"));

    const auto reader = ProgressStore::open(file);
    EXPECT_EQ(reader->getInt("coins"), 6);
    EXPECT_EQ(reader->getText("name"), "Aquila");
    EXPECT_EQ(reader->getInt("other"), 9);
}

}  // namespace
}  // namespace eyrie
