// What a store reads back: absent keys, kinds, ordering, persistence across a reopen, the default file.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/store.h"
#include "tests/engine/store/store_test_support.h"
#include "tests/support/case_names.h"

namespace eyrie {
namespace {

using test_names::PrintTo;

using store_test::EnvironmentGuard;
using store_test::TempFolder;
using Kind = ProgressStore::Kind;

// The same behaviour is expected from the in-memory store and from a store on disk.
class EitherStore : public ::testing::TestWithParam<bool> {
  protected:
    // Bool parameter true opens a file in this test's own scratch folder, so no earlier progress
    // is there to read; false takes the in-memory store. Tests that run against both must
    // therefore hold without a file.
    void SetUp() override {
        store = GetParam() ? ProgressStore::open(folder.file("progress.db")) : ProgressStore::inMemory();
    }

    // Declared before the store on purpose: members are destroyed in reverse order, so the store
    // is closed before its folder is removed.
    TempFolder folder;
    std::unique_ptr<ProgressStore> store;
};

// A missing key reads the same as a stored 0 or empty text, so kind() is what tells the two apart.
TEST_P(EitherStore, AbsentKeysReadAsZeroAndEmpty) {
    EXPECT_EQ(store->getInt("level"), 0);
    EXPECT_EQ(store->getText("level"), "");
    EXPECT_EQ(store->kind("level"), Kind::Absent);
    EXPECT_TRUE(store->keys().empty());
}

// A key holds one value of one kind. The getter of the other kind does not convert; it answers as
// if the key were absent, so text "seven" reads as 0 and the number 7 reads as "".
TEST_P(EitherStore, WritingTheOtherKindReplacesTheValue) {
    store->setInt("best", 7);
    EXPECT_EQ(store->kind("best"), Kind::Integer);
    EXPECT_EQ(store->getText("best"), "");

    store->setText("best", "seven");
    EXPECT_EQ(store->kind("best"), Kind::Text);
    EXPECT_EQ(store->getText("best"), "seven");
    EXPECT_EQ(store->getInt("best"), 0);

    store->setInt("best", -3);
    EXPECT_EQ(store->kind("best"), Kind::Integer);
    EXPECT_EQ(store->getInt("best"), -3);
    EXPECT_EQ(store->getText("best"), "");
    EXPECT_EQ(store->keys(), std::vector<std::string>{"best"});
}

TEST_P(EitherStore, KeysAreListedSortedOncePerKey) {
    store->setInt("level", 2);
    store->setText("Name", "eagle");
    store->setInt("coins", 10);
    store->setInt("level", 3);
    // The order is by byte value, not alphabetical without case: 'N' (0x4E) comes before 'c'
    // (0x63). The second write to "level" replaces the first and adds no entry.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"Name", "coins", "level"}));
}

TEST_P(EitherStore, PathIsTheFileOrEmptyInMemory) {
    EXPECT_EQ(store->path(), GetParam() ? folder.file("progress.db") : std::filesystem::path());
}

// Bool() yields false and true, so each TEST_P above runs twice, with the suffix InMemory or File
// in its name.
INSTANTIATE_TEST_SUITE_P(ProgressStore, EitherStore, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "InMemory"; });

struct StoredValue {
    std::string key;
    // The alternative held here decides which setter is used and which kind is expected back.
    std::variant<int32_t, std::string> value;
};

const std::vector<StoredValue>& valuesThatMustRoundTrip() {
    // The text with a nul byte passes its length, 3, because construction from a plain C string
    // would stop at the nul and keep just "a". The empty string is listed as a key in its own
    // right.
    static const std::vector<StoredValue> values{
        {"zero", 0},
        {"largest", INT32_MAX},
        {"smallest", INT32_MIN},
        {"empty text", std::string()},
        {"unicode", std::string("Adlerhorst \xC3\xBC \xF0\x9F\xA6\x85")},
        {"with a nul byte", std::string("a\0b", 3)},
        {"", 5},
        {"key with 'quotes' and ; semicolons", std::string("DROP TABLE progress;")},
    };
    return values;
}

void write(ProgressStore& store, const StoredValue& entry) {
    if (const auto* number = std::get_if<int32_t>(&entry.value)) {
        store.setInt(entry.key, *number);
    } else {
        store.setText(entry.key, std::get<std::string>(entry.value));
    }
}

// The kind is checked besides the value, since a lost "zero" or "empty text" entry would still
// read back as 0 or "".
void expectHolds(const ProgressStore& store, const StoredValue& entry) {
    SCOPED_TRACE("key \"" + entry.key + "\"");
    if (const auto* number = std::get_if<int32_t>(&entry.value)) {
        EXPECT_EQ(store.kind(entry.key), Kind::Integer);
        EXPECT_EQ(store.getInt(entry.key), *number);
    } else {
        EXPECT_EQ(store.kind(entry.key), Kind::Text);
        EXPECT_EQ(store.getText(entry.key), std::get<std::string>(entry.value));
    }
}

TEST(ProgressStorePersistence, ValuesAndKindsSurviveCloseAndReopen) {
    TempFolder folder;
    const auto file = folder.file("progress.db");
    {
        // The enclosing block destroys this store before the file is opened again, so the values
        // below must come from disk.
        auto store = ProgressStore::open(file);
        for (const StoredValue& entry : valuesThatMustRoundTrip()) {
            // Each key first holds the other kind, so the stored kind must be replaced too.
            if (std::holds_alternative<int32_t>(entry.value)) {
                store->setText(entry.key, "earlier text");
            } else {
                store->setInt(entry.key, 99);
            }
            write(*store, entry);
        }
    }
    std::string notice;
    const auto reopened = ProgressStore::open(file, &notice);
    EXPECT_EQ(notice, "");
    for (const StoredValue& entry : valuesThatMustRoundTrip()) {
        expectHolds(*reopened, entry);
    }
    // Eight keys were written twice each; a count above eight would mean that the earlier value of
    // the other kind stayed behind as its own entry.
    EXPECT_EQ(reopened->keys().size(), valuesThatMustRoundTrip().size());
}

TEST(ProgressStorePersistence, AWriteIsCommittedBeforeTheStoreCloses) {
    TempFolder folder;
    const auto file = folder.file("progress.db");
    // The writer stays open until the end of the test, so its closing cannot be what makes the
    // values visible to the reader.
    auto writer = ProgressStore::open(file);
    writer->setInt("coins", 12);
    writer->setText("name", "Aquila");
    const auto reader = ProgressStore::open(file);  // a second connection sees only what was committed
    EXPECT_EQ(reader->getInt("coins"), 12);
    EXPECT_EQ(reader->getText("name"), "Aquila");
}

TEST(ProgressStoreDefaultPath, UsesXdgDataHomeWhenItIsAbsolute) {
    // The guard has to come before the first set(), because its constructor records the values
    // that its destructor puts back.
    EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
    EnvironmentGuard::set("XDG_DATA_HOME", "/srv/data");
    EnvironmentGuard::set("HOME", "/home/eagle");
    EXPECT_EQ(ProgressStore::defaultPath(), std::filesystem::path("/srv/data/eyrie/progress.db"));
}

TEST(ProgressStoreDefaultPath, FallsBackToHomeWhenXdgDataHomeIsUnsetEmptyOrRelative) {
    EnvironmentGuard guard({"XDG_DATA_HOME", "HOME"});
    EnvironmentGuard::set("HOME", "/home/eagle");
    // The three cases are unset (nullopt), set but empty, and a relative path; each must give the
    // same path under HOME.
    for (const std::optional<std::string>& dataHome :
         {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("data")}) {
        SCOPED_TRACE(dataHome ? "XDG_DATA_HOME=\"" + *dataHome + "\"" : "XDG_DATA_HOME unset");
        EnvironmentGuard::set("XDG_DATA_HOME", dataHome);
        EXPECT_EQ(ProgressStore::defaultPath(),
                  std::filesystem::path("/home/eagle/.local/share/eyrie/progress.db"));
    }
}

}  // namespace
}  // namespace eyrie
