// The `eyrie` command as a whole: in-process through runEyrie, and the built binary's exit codes and
// messages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "app/options.h"
#include "app/run.h"
#include "engine/ads.h"
#include "engine/core.h"
#include "engine/store.h"
#include "tests/support/content_fixture.h"

namespace eyrie::app {
namespace {

namespace fs = std::filesystem;

// Runs the whole command and checks its exit code, its two output streams and what it leaves on
// disk. A test calls run() with the arguments a user would type, then reads out_ and err_, which
// hold the text of the latest call alone. Files made with write() and the path from store() lie in
// a scratch folder that lasts as long as the test. The BinaryTest cases further down share that
// folder and those helpers, but start the built executable through a shell, so they see the exit
// code of a real process.
class CommandTest : public testing::Test {
  protected:
    // The folder name joins the test's name and the process id, so test processes running side by
    // side do not share one. A folder left behind under the same name is emptied first, because
    // several tests check that a file does not exist.
    CommandTest() : dir_(fs::path(testing::TempDir()) / ("eyrie-command-" + uniqueName())) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~CommandTest() override { fs::remove_all(dir_); }

    // The current test info is null outside a running test. The fixture is constructed while its
    // test is current, so the constructor may call this.
    static std::string uniqueName() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->name()) + "-" + std::to_string(::getpid());
    }

    // Parent folders in the name are created as needed, so "content/scenes/Only.json" works in one
    // call, and an existing file is overwritten. The stream is a temporary that closes at the end
    // of its statement, so the text is in the file before a run reads it.
    fs::path write(const std::string& name, const std::string& text) const {
        fs::path file = dir_ / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }

    // Both streams are emptied first, so a test must look at the output of one call before making
    // the next.
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return runEyrie(args, out_, err_);
    }

    // Counts line breaks, not lines: a result of 1 means that the message is one line and that the
    // line is ended.
    static long lines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

    // Only names the path. A run creates the file, which is why tests use its existence as proof
    // that the run used this store. Some tests put a damaged file or a folder there first.
    std::string store() const { return (dir_ / "progress.db").string(); }

    fs::path dir_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// Help that was asked for is a result, not an error: the text goes to the output stream and the
// error stream stays empty.
TEST_F(CommandTest, HelpListsTheFlagsAndExitsZero) {
    EXPECT_EQ(run({"--help"}), kExitOk);
    EXPECT_NE(out_.str().find("--scenario FILE"), std::string::npos);
    EXPECT_EQ(err_.str(), "");
}

// Takes the display away for the life of the guard, so the command cannot open a window.
class NoDisplay {
  public:
    NoDisplay() {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            // Only a variable that was set is saved, so one that was absent stays absent
            // afterwards. The value is copied before unsetenv, which may invalidate the pointer
            // that getenv returned.
            if (const char* value = std::getenv(name))
                saved_.emplace_back(name, value);
            unsetenv(name);
        }
    }
    ~NoDisplay() {
        for (const auto& [name, value] : saved_)
            setenv(name.c_str(), value.c_str(), 1);
    }

  private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// The guard is built before the first run and lives to the end of the test, so all three runs go
// without a display.
TEST_F(CommandTest, WithoutADisplayTheWindowedRunsSayHowToRunHeadless) {
    NoDisplay noDisplay;
    EXPECT_EQ(run({"--store", store()}), kExitUsage);
    EXPECT_NE(err_.str().find("eyrie: cannot open the game's window: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("run with --headless"), std::string::npos) << err_.str();
    EXPECT_EQ(lines(err_.str()), 1);
    for (const char* flag : {"--screenshot", "--bench-frames"}) {
        // The screenshot flag takes a file path and the benchmark flag a frame count, hence the
        // choice of value. The flag is wrapped in a std::string so that == compares text and not
        // two pointers.
        EXPECT_EQ(run({flag, std::string(flag) == "--screenshot" ? (dir_ / "shot.png").string() : "5",
                       "--store", store()}),
                  kExitUsage)
            << flag;
        EXPECT_NE(err_.str().find("run with --headless"), std::string::npos) << err_.str();
    }
    // A run that could not open its window must not leave a picture behind.
    EXPECT_FALSE(fs::exists(dir_ / "shot.png"));
}

TEST_F(CommandTest, HeadlessRunsTheFramesWithTheGivenStore) {
    EXPECT_EQ(run({"--headless", "--frames", "5", "--seed=3", "--store", store()}), kExitOk) << err_.str();
    EXPECT_TRUE(fs::exists(store()));
}

// These values are well formed, so parsing the flags accepts them. They turn out bad only when
// compared with the build's scenes or with what is on disk.
TEST_F(CommandTest, BadValuesFoundAfterStartUpExitTwoWithOneLine) {
    EXPECT_EQ(run({"--headless", "--scene", "Nowhere", "--store", store()}), kExitUsage);
    // The whole message is compared, scene list included, so a change to the scenes of the build
    // needs a change here.
    EXPECT_EQ(err_.str(),
              "eyrie: --scene expects a scene of the build (FreeFlightMenu, FreeFlight, Splash, MainMenu, "
              "GamePlay, FishingGameplay, AdTest, Showcase), got \"Nowhere\"\n");

    EXPECT_EQ(run({"--scenario", (dir_ / "missing.scenario").string()}), kExitUsage);
    EXPECT_EQ(err_.str(), "eyrie: --scenario expects a readable scenario file, got \"" +
                              (dir_ / "missing.scenario").string() + "\" (no such file)\n");

    // A store that cannot be created: its folder would have to be made inside a file.
    write("file", "x");
    EXPECT_EQ(run({"--headless", "--store", (dir_ / "file" / "sub" / "p.db").string()}), kExitUsage);
    EXPECT_TRUE(err_.str().starts_with("eyrie: ")) << err_.str();
    EXPECT_EQ(lines(err_.str()), 1) << err_.str();
}

// Only a regular file up to the stated cap is read: a device or a pipe would read or wait for ever.
TEST_F(CommandTest, AScenarioIsReadOnlyFromARegularFileOfBoundedSize) {
    // Opening a pipe for reading waits for a writer, and none ever comes here. If the command
    // opened it before looking at its type, this test would hang.
    const fs::path fifo = dir_ / "no-writer.scenario";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(dir_ / "folder.scenario");
    const fs::path big = dir_ / "big.scenario";
    {
        // Each line is 1023 characters and a line break, 1024 bytes. 4097 of them make 4195328
        // bytes, 1024 more than the cap of 4194304. The inner block closes the stream, so the full
        // size is on disk before the run.
        std::ofstream out(big, std::ios::binary);
        const std::string line(1023, '#');
        for (int i = 0; i < 4 * 1024 + 1; ++i)
            out << line << '\n';
    }
    const fs::path atCap = dir_ / "at-cap.scenario";
    {
        std::ofstream out(atCap, std::ios::binary);
        // Exactly the cap: 9 bytes for the first line, 4194304 - 10 for the filler and 1 for the
        // last line break. The run below must accept it, which shows that the limit itself is
        // still allowed.
        out << "frames 1\n" << std::string((4u << 20) - 10, '#') << '\n';
    }
    const struct {
        std::string file;
        std::string reason;
    } refused[] = {
        {"/dev/zero", "it is not a regular file"},
        {fifo.string(), "it is not a regular file"},
        {(dir_ / "folder.scenario").string(), "it is a folder"},
        {big.string(), "it is larger than 4 MB"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run({"--scenario", c.file}), kExitUsage) << c.file;
        EXPECT_EQ(err_.str(), "eyrie: --scenario expects a readable scenario file, got \"" + c.file + "\" (" +
                                  c.reason + ")\n");
    }
    EXPECT_EQ(run({"--scenario", atCap.string()}), kExitOk) << err_.str();
}

// Problems found in content give exit 1, while a folder or scene that cannot be used at all gives
// exit 2. The report goes on past the first problem and ends with a total.
TEST_F(CommandTest, CheckContentReportsEveryProblemAndExitsOneUnlessThereAreNone) {
    fixture::registerFixtureTypes();
    const std::string bad = fixture::fixtureFolder("bad");
    EXPECT_EQ(run({"--check-content", "--content", bad}), kExitScenarioFailed);
    // A problem is placed twice: by file, line and column, and by the path of the field inside the
    // JSON.
    EXPECT_NE(err_.str().find("scenes/Broken.json:4:81: objects[1].components[0].fields.target: no object at "
                              "\"Missing/Object\"\n"),
              std::string::npos)
        << err_.str();
    // The totals belong to the fixture folder, so adding a file or a mistake to it changes this
    // line.
    EXPECT_NE(err_.str().find("eyrie: 9 problems in 3 scenes and 3 templates of " + bad + "\n"),
              std::string::npos)
        << err_.str();

    // The smallest content that passes: a build naming one scene, and that scene's file under the
    // same name. With no templates the summary says 0, and it uses the singular for one scene.
    write("content/build.json", R"({"scenes": ["Only"], "start": "Only"})");
    write("content/scenes/Only.json", R"({"objects": [{"name": "A", "children": [{"name": "B"}]}]})");
    EXPECT_EQ(run({"--check-content", "--content", (dir_ / "content").string()}), kExitOk) << err_.str();
    EXPECT_EQ(out_.str(),
              "eyrie: content is sound: 1 scene and 0 templates of " + (dir_ / "content").string() + "\n");

    // A scene asked for on the command line that cannot load: exit 2 with its messages.
    EXPECT_EQ(run({"--headless", "--content", bad, "--scene", "Syntax", "--store", store()}), kExitUsage);
    EXPECT_EQ(err_.str(),
              "eyrie: the scene \"Syntax\" could not be loaded\nscenes/Syntax.json:1:32: expected ',' or "
              "']', found '}'\n");
    EXPECT_EQ(run({"--headless", "--content", (dir_ / "nowhere").string()}), kExitUsage);
    EXPECT_NE(err_.str().find("is not a content folder"), std::string::npos) << err_.str();
}

// A copy of the game's own content, to be damaged by a test.
fs::path copyOfTheGamesContent(const fs::path& into) {
    fs::path copy = into / "game-content";
    fs::copy(fs::path(EYRIE_SOURCE_DIR) / "content", copy, fs::copy_options::recursive);
    return copy;
}

// Changes the first match only. Text that is not found fails the test, so a later edit of the
// content cannot turn the damage into nothing unnoticed. The assertion leaves this helper but not
// the test that called it.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file);
    // The file is read to its end before it is opened for writing below, which empties it. The
    // extra parentheses keep this line from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    std::ofstream(file) << text;
}

// A menu that does not build would leave the game on its splash for ever: the game says why and exits 2
// (a window shows the same lines until it is closed).
TEST_F(CommandTest, AGameWhoseContentDoesNotLoadSaysWhyAndExitsTwo) {
    const fs::path content = copyOfTheGamesContent(dir_);
    // The first brace opens the whole file, and a key followed by a comma has no value, so the
    // file is no longer JSON.
    replaceIn(content / "scenes" / "MainMenu.json", "{", "{ \"broken\": ,");
    // The frame limit bounds the run: if the failed load went unnoticed, the test would end with
    // the wrong exit code instead of hanging.
    EXPECT_EQ(run({"--headless", "--frames", "600", "--content", content.string(), "--store", store()}),
              kExitUsage);
    EXPECT_THAT(err_.str(), testing::HasSubstr("scenes/MainMenu.json:"));
    EXPECT_THAT(err_.str(), testing::HasSubstr("eyrie: the game's content has 1 problem"));
}

// What only the code names: the pop-up words' template, loaded by name, and the menu's links as they
// would be opened.
TEST_F(CommandTest, CheckContentReportsATemplateLoadedByNameAndALinkThePlatformWouldRefuse) {
    const fs::path content = copyOfTheGamesContent(dir_);
    fs::remove(content / "resources" / "Prefab" / "PopUptextparent.json");
    // The new link is well formed apart from its scheme, so the scheme alone is what gets it
    // refused. Both faults sit in one copy, so the check has to report the second after finding
    // the first.
    replaceIn(content / "build.json", "https://store.example.com/developer?id=Eyrie",
              "ftp://example.com/eyrie");
    EXPECT_EQ(run({"--check-content", "--content", content.string()}), kExitScenarioFailed);
    EXPECT_THAT(err_.str(), testing::HasSubstr("\"Prefab/PopUptextparent\", loaded by name"));
    EXPECT_THAT(err_.str(), testing::HasSubstr("the link of the setting \"developerPage\" would be refused: "
                                               "only http and https links are opened"));
}

TEST_F(CommandTest, AnUnreadableStoreIsMovedAsideAndTheRunGoesOn) {
    write("progress.db", "this is not a database");
    EXPECT_EQ(run({"--headless", "--frames", "1", "--store", store()}), kExitOk) << err_.str();
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        // The rest of the name varies, so files are matched by prefix. Exactly one shows that the
        // old file was kept and was moved only once.
        if (entry.path().filename().string().starts_with("progress.db.unreadable-"))
            ++asides;
    }
    EXPECT_EQ(asides, 1);
}

// A store that cannot be opened at all stops a headless run with the plain reason; a window starts on
// an in-memory store instead, and the player is told once, on screen, that progress will not be kept.
TEST_F(CommandTest, AStoreThatCannotBeOpenedStopsAHeadlessRunButNotAWindow) {
    // A folder where the store file belongs cannot be opened as one. Unlike an unreadable file it
    // is not moved aside, as the last line of this test checks.
    fs::create_directory(store());
    EXPECT_EQ(run({"--headless", "--frames", "1", "--store", store()}), kExitUsage);
    EXPECT_THAT(err_.str(), testing::HasSubstr("\"" + store() + "\": it is a folder"));

    Engine engine{{.echoLog = false}};
    installAds(engine, {.delivery = AdsDelivery::Held, .viewer = AdsViewer::Nobody});
    Options options;
    options.store = store();
    std::ostringstream err;
    // Called directly, with true for a windowed run, so that no real window is needed. The
    // headless run above fails on the same path; here the call must succeed.
    ASSERT_TRUE(openRunStore(engine, options, err, true));
    // An empty path marks the in-memory store. The write and read after it show that it works as a
    // store for this run.
    EXPECT_EQ(engine.store().path(), fs::path());
    engine.store().setInt("coins", 3);
    EXPECT_EQ(engine.store().getInt("coins"), 3);
    const std::vector<std::string> toasts = ToastPlugin::instance(engine)->history();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0],
              "Progress will not be kept this time\nThe save file cannot be opened: it is a folder");
    // The path goes into the log, once, while the message on screen gives only the reason.
    EXPECT_EQ(engine.log().count(store()), 1);
    EXPECT_TRUE(fs::is_directory(store()));
}

// The script reads back the value it wrote, so it passes with either kind of store. The files on
// disk tell which kind was used.
TEST_F(CommandTest, ScenariosKeepProgressInMemoryUnlessAStoreIsNamed) {
    const fs::path script = write("s.scenario", "store int coins 5\nexpect store.coins == 5\n");
    const char* previous = std::getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    // An expectation, not an assertion: a failure must not leave the test before the environment
    // is put back.
    EXPECT_EQ(run({"--scenario", script.string()}), kExitOk) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ / "data"));
    // The old pointer is only tested for null here. The value comes from the copy, since setenv
    // may have invalidated the string it pointed to.
    previous ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(run({"--scenario", script.string(), "--store", store()}), kExitOk) << err_.str();
    EXPECT_TRUE(fs::exists(store()));
}

// A restart ends the run and starts the game again on the same progress: the store file (read
// again from disk) or the in-memory store handed over.
TEST_F(CommandTest, ARestartedRunReadsTheSameProgress) {
    // The total is checked in the store and on the menu's label, so the restarted game must have
    // loaded it too. The first restart names a scene, and the second names none and begins at the
    // splash. Frame 0 straight after a restart shows that time starts again.
    const fs::path script = write("restart.scenario",
                                  "store int TotalEarning 120\n"
                                  "seconds 1\n"
                                  "expect scene.name == \"Splash\"\n"
                                  "restart MainMenu\n"
                                  "expect time.frame == 0\n"
                                  "frames 1\n"
                                  "expect scene.name == \"MainMenu\"\n"
                                  "expect store.TotalEarning == 120\n"
                                  "expect Label@\"Canvas/Main Menu Panel/Earnings/Total\".text == \"120$\"\n"
                                  "restart\n"
                                  "expect scene.name == \"Splash\"\n");
    // The same script runs twice, first with the in-memory store and then with the store file.
    EXPECT_EQ(run({"--scenario", script.string()}), kExitOk) << err_.str();
    EXPECT_EQ(run({"--scenario", script.string(), "--store", store()}), kExitOk) << err_.str();
}

// A value with a line break is shown escaped, so the message stays one line.
TEST_F(CommandTest, MessagesEscapeControlCharactersInValues) {
    EXPECT_EQ(run({"--headless", "--scene", "Main\nMenu", "--store", store()}), kExitUsage);
    EXPECT_EQ(lines(err_.str()), 1) << err_.str();
    // The expected text holds a backslash and the letter n, two characters, where the value had
    // one line break.
    EXPECT_NE(err_.str().find("got \"Main\\nMenu\""), std::string::npos) << err_.str();
}

// Store messages name a path from outside; what reaches the terminal, through the log or the
// command's own message, has its control characters escaped.
TEST_F(CommandTest, StorePathsReachTheTerminalEscaped) {
    const std::string folder = "odd\x1B[31m\rname";
    const std::string shown = "odd\\x1B[31m\\rname";
    write(folder + "/progress.db", "this is not a database");
    // The store's warning is written to the process's own error stream, not to err_, so it has to
    // be captured there.
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--headless", "--frames", "1", "--store", (dir_ / folder / "progress.db").string()}),
              kExitOk);
    const std::string terminal = testing::internal::GetCapturedStderr();
    EXPECT_THAT(terminal, testing::HasSubstr(shown + "/progress.db\" could not be read"));

    // A regular file whose name contains the control characters. A store below it needs a folder
    // that cannot be made, so the name ends up in the command's own message.
    write("a-file" + folder, "x");
    EXPECT_EQ(run({"--headless", "--store", (dir_ / ("a-file" + folder) / "progress.db").string()}),
              kExitUsage);
    EXPECT_THAT(err_.str(),
                testing::HasSubstr("Cannot create the folder \"" + (dir_ / ("a-file" + shown)).string()));
    // The first text comes from the first run's log and the second from the second run's message.
    // Line breaks are legitimate in both, so only the escape and the carriage return are searched
    // for.
    for (const std::string& text : {terminal, err_.str()}) {
        EXPECT_EQ(text.find('\x1B'), std::string::npos) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << text;
    }
}

// A play run's log file is in the user's state folder.
TEST(LogFilePath, IsInTheStateFolder) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::optional<fs::path> file;
    };
    // An absolute state folder wins. A relative or empty one counts as not set, and the path is
    // then built from the home folder. With an empty or absent home there is no log file at all.
    const Case cases[] = {
        {{{"XDG_STATE_HOME", "/state"}, {"HOME", "/home/a"}}, "/state/eyrie/eyrie.log"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/a"}}, "/home/a/.local/state/eyrie/eyrie.log"},
        {{{"XDG_STATE_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.local/state/eyrie/eyrie.log"},
        {{{"HOME", "/home/a"}}, "/home/a/.local/state/eyrie/eyrie.log"},
        {{{"HOME", ""}}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // The lookup reads the row's map and not the process environment, so the rows cannot
        // affect each other. It keeps a variable set to nothing apart from one that is absent.
        const auto lookup = [&](std::string_view name) -> std::optional<std::string> {
            const auto found = c.environment.find(std::string(name));
            return found == c.environment.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(logFilePath(lookup), c.file) << (c.file ? c.file->string() : "none");
    }
}

// ---------------------------------------------------------------- the built binary

struct Exit {
    // Stays -1 unless a normal exit was seen. Real exit codes run from 0 to 255, so the two cannot
    // be confused.
    int code = -1;
    std::string out;
    std::string err;
};

class BinaryTest : public CommandTest {
  protected:
    // The arguments go into a shell command as they are, so callers put quotes round their own
    // paths. The output files are replaced on each call.
    Exit runBinary(const std::string& args) {
        const std::string binary = EYRIE_BINARY_DIR "/app/eyrie";
        if (!fs::exists(binary)) {
            // An ASSERT cannot be used in a function that returns a value, so the failure is
            // recorded and an empty result returned.
            ADD_FAILURE() << binary << " is missing: build the eyrie target before the tests";
            return {};
        }
        const fs::path out = dir_ / "stdout.txt";
        const fs::path err = dir_ / "stderr.txt";
        const std::string command =
            "'" + binary + "' " + args + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        Exit exit;
        // std::system returns a wait status, not an exit code, and the code has to be taken out of
        // it.
        exit.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        exit.out = read(out);
        exit.err = read(err);
        return exit;
    }

    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::ostringstream text;
        // An empty file inserts nothing and sets the stream's fail bit, but the text is still read
        // correctly as empty.
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(BinaryTest, ABadFlagExitsTwoWithOneLine) {
    const Exit exit = runBinary("--headless --frames abc");
    // The plain numbers here and below pin the codes that a calling script sees, whatever the
    // constants are named.
    EXPECT_EQ(exit.code, 2);
    EXPECT_EQ(exit.err, "eyrie: --frames expects a whole number from 1 to 2147483647, got \"abc\"\n");
    EXPECT_EQ(exit.out, "");
}

TEST_F(BinaryTest, AScenarioExitsZeroWhenEveryExpectationHolds) {
    const fs::path script =
        write("ok.scenario", "frames 2\nexpect time.frame == 2\nexpect scene.name == \"Splash\"\n");
    const Exit exit = runBinary("--scenario '" + script.string() + "'");
    EXPECT_EQ(exit.code, 0) << exit.err;
}

TEST_F(BinaryTest, AFailingScenarioExitsOneNamingTheLine) {
    const fs::path script = write("bad.scenario", "# two frames\nframes 2\n  expect time.frame == 99  \n");
    const Exit exit = runBinary("--scenario '" + script.string() + "'");
    EXPECT_EQ(exit.code, 1);
    // The failure is the last thing said (the splash's own log lines come before it).
    EXPECT_THAT(exit.err,
                ::testing::EndsWith(script.string() +
                                    ":3: expect time.frame == 99\nexpected time.frame == 99, found 2\n"));
}

}  // namespace
}  // namespace eyrie::app
