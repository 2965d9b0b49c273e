// The frame loop and the progress store: values a write could not commit while another program held the
// store's lock are saved by a later frame once the lock is free, and no frame waits for it.
#include <gtest/gtest.h>

#include "engine/core.h"
#include "tests/engine/store/store_test_support.h"

namespace eyrie {
namespace {

TEST(EngineStore, ALaterFrameSavesWhatAWriteCouldNotOnceTheLockIsFree) {
    store_test::TempFolder folder;
    const std::filesystem::path file = folder.file("progress.db");
    ProgressStore::open(file)->setInt("coins", 1);
    store_test::LockHolder other(file, "SELECT 1;");
    ASSERT_TRUE(other.holding()) << "the other program did not take the lock";

    Engine engine({.echoLog = false});
    engine.setStore(ProgressStore::open(file));
    Log& log = engine.log();
    engine.store().setErrorHandler([&log](const StoreNotice& notice) { log.write(notice.message); });
    engine.store().setInt("coins", 7);
    engine.runFrames(60);
    EXPECT_TRUE(engine.store().hasUnsaved()) << "still locked";

    ASSERT_TRUE(other.release());
    engine.runFrames(60);  // a second of frames: the retry comes within it
    EXPECT_FALSE(engine.store().hasUnsaved());
    EXPECT_EQ(log.count("Could not save \"coins\""), 1);
    EXPECT_EQ(log.count("works again"), 1);
    EXPECT_EQ(ProgressStore::open(file)->getInt("coins"), 7);
}

}  // namespace
}  // namespace eyrie
