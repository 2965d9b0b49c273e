// Where screenshots go (the pictures folder from the environment and user-dirs.dirs), their names,
// and PNG files written and read back, or refused with a reason.
#include "engine/window/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

namespace eyrie::testing {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, deleted with everything in it when the test's scope ends, even
// after a failed ASSERT returns early.
class TempFolder {
  public:
    TempFolder() {
        // A writable array, since mkdtemp overwrites the six X's in place with the unique name it
        // made.
        char pattern[] = "/tmp/eyrie-window-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        // The error_code overloads report failure through ec instead of throwing, which a
        // destructor must not do. A folder that cannot be cleaned up is simply left behind.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Stands in for the process environment, so the tests never touch the real one. The map moves into
// the closure, so the lookup stays valid after the argument is gone. An absent name gives nullopt
// while a name set to "" gives an empty string, which lets a case tell the two apart.
EnvironmentLookup table(std::map<std::string, std::string> values) {
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto it = values.find(std::string(name));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

// Makes the parent folders first, so a nested path such as .config/user-dirs.dirs works in an
// empty folder. The temporary stream closes at the end of its statement, so the text can be read
// back straight away.
void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Reads the bytes unchanged, whitespace included. A file that cannot be opened gives "", so a
// comparison with known text then fails.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PicturesFolder, ComesFromTheEnvironmentThenUserDirsThenHome) {
    TempFolder temp;
    const std::string home = (temp.path() / "home").string();
    const std::string otherConfig = (temp.path() / "cfg").string();
    // The two user-dirs files name different folders, so each result below shows which file was
    // read.
    writeFile(fs::path(home) / ".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    writeFile(fs::path(otherConfig) / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        fs::path expected;
    };
    // The last case points XDG_CONFIG_HOME at a folder that was never made. It expects Pictures,
    // not Bilder: an absolute XDG_CONFIG_HOME replaces ~/.config, and its file is not looked for
    // there as well.
    const Case cases[] = {
        {"the variable wins", {{"HOME", home}, {"XDG_PICTURES_DIR", "/data/pics"}}, "/data/pics"},
        {"user-dirs in ~/.config", {{"HOME", home}}, fs::path(home) / "Bilder"},
        {"an empty variable is unset", {{"HOME", home}, {"XDG_PICTURES_DIR", ""}}, fs::path(home) / "Bilder"},
        {"user-dirs in XDG_CONFIG_HOME", {{"HOME", home}, {"XDG_CONFIG_HOME", otherConfig}}, "/srv/shots"},
        {"a relative XDG_CONFIG_HOME is ignored",
         {{"HOME", home}, {"XDG_CONFIG_HOME", "cfg"}},
         fs::path(home) / "Bilder"},
        {"no user-dirs file",
         {{"HOME", home}, {"XDG_CONFIG_HOME", (temp.path() / "none").string()}},
         fs::path(home) / "Pictures"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesFolder(table(c.environment)), c.expected) << c.name;
}

TEST(PicturesFolder, ReadsTheUserDirsLine) {
    const std::string home = "/home/kim";
    struct Case {
        const char* text;
        std::optional<fs::path> expected;
    };
    // Spaces around the name and the equals sign, a trailing carriage return, missing quotes and
    // braces round HOME are all accepted. A relative path or a commented line counts as nothing
    // configured, and of two entries the later one wins.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"", "/home/kim/Pictures"},
        {"  XDG_PICTURES_DIR = \"${HOME}/Fotos/Eyrie\"  \r", "/home/kim/Fotos/Eyrie"},
        {"XDG_PICTURES_DIR=\"/mnt/big disk/pictures\"", "/mnt/big disk/pictures"},
        {"XDG_PICTURES_DIR=$HOME/unquoted", "/home/kim/unquoted"},
        {"#XDG_PICTURES_DIR=\"/commented\"\nXDG_MUSIC_DIR=\"$HOME/Music\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"relative/path\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt},  // not $HOME
        {"XDG_PICTURES_DIR=\"$HOME/\"", std::nullopt},       // the home itself: none configured
        {"XDG_PICTURES_DIR=\"$HOME\"", std::nullopt},
        {"XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"", "/second"},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesDirFromUserDirs(c.text, home), c.expected) << c.text;
}

TEST(ScreenshotName, IsTheLocalTimeAndNeverOverwrites) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and gives the 0307 in the
    // name.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    // Lets mktime work out whether daylight saving applies on that date. A fixed value could move
    // the hour away from 09 in some time zones.
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    EXPECT_EQ(screenshotFileName(t), "eyrie-20240307-090503.png");

    // F12's new file takes the first free name; what already has a name, a dangling link too, is left
    // as it is.
    TempFolder temp;
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    // Without the extension, because the number goes before it: the names tried are base.png,
    // base-2.png, base-3.png and so on.
    const fs::path base = temp.path() / "eyrie-20240307-090503";
    std::string error;
    EXPECT_EQ(writeNewScreenshot(temp.path(), t, 1, 1, pixel, error), fs::path(base.string() + ".png"))
        << error;
    writeFile(base.string() + "-2.png", "x");
    // fs::exists follows links and reports false for this one, so a search relying on it would
    // take -3 as free and writing there would create nowhere.png. With -2 and -3 both taken, the
    // next name must be -4.
    fs::create_symlink(temp.path() / "nowhere.png", base.string() + "-3.png");
    EXPECT_EQ(writeNewScreenshot(temp.path(), t, 1, 1, pixel, error), fs::path(base.string() + "-4.png"))
        << error;
    EXPECT_EQ(readFile(base.string() + "-2.png"), "x");
    EXPECT_FALSE(fs::exists(temp.path() / "nowhere.png"));

    EXPECT_FALSE(writeNewScreenshot(temp.path() / "missing", t, 1, 1, pixel, error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// What is already at the name: a regular file is replaced only when that is allowed; a link (dangling
// or not), a folder or a pipe never is, and the link's target is never written. A pipe without a
// reader must not hold the writer either.
TEST(WritePng, WritesThroughNoLinkAndReplacesOnlyARegularFile) {
    TempFolder temp;
    const fs::path elsewhere = temp.path() / "elsewhere";
    writeFile(elsewhere, "kept");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // puts the thing at the name (nothing for "free")
        const char* replacing;                      // the reason with ReplaceRegular; empty: written
        const char* creating;                       // the reason with Refuse; empty: written
    };
    // The lambdas that make links hold temp and elsewhere by reference, which is fine as both
    // outlive the loop. An ASSERT inside a lambda leaves only that lambda, not the test.
    const Case cases[] = {
        {"free", [](const fs::path&) {}, "", ""},
        {"regular file", [](const fs::path& f) { writeFile(f, "old"); }, "", "File exists"},
        {"link to a file", [&](const fs::path& f) { fs::create_symlink(elsewhere, f); }, "symbolic link",
         "File exists"},
        {"dangling link", [&](const fs::path& f) { fs::create_symlink(temp.path() / "nowhere", f); },
         "symbolic link", "File exists"},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory", "File exists"},
        {"pipe", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "not a regular file",
         "File exists"},
    };
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    // Gives each run its own name, shot0 to shot11 for six cases in two modes, so nothing left by
    // one run can affect the next.
    int n = 0;
    for (const Case& c : cases) {
        for (const ExistingFile existing : {ExistingFile::ReplaceRegular, ExistingFile::Refuse}) {
            const std::string reason = existing == ExistingFile::Refuse ? c.creating : c.replacing;
            SCOPED_TRACE(std::string(c.name) +
                         (existing == ExistingFile::Refuse ? ", new file" : ", replacing"));
            const fs::path file = temp.path() / ("shot" + std::to_string(n++) + ".png");
            c.make(file);
            std::string error;
            const bool written = writePng(file, 1, 1, pixel, error, existing);
            EXPECT_EQ(written, reason.empty()) << error;
            if (reason.empty()) {
                // symlink_status looks at the name itself, so a link to a regular file would not
                // pass.
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
                EXPECT_TRUE(readFile(file).starts_with("\x89PNG"));
            } else {
                EXPECT_NE(error.find("cannot write " + file.string() + ": "), std::string::npos) << error;
                EXPECT_NE(error.find(reason), std::string::npos) << error;
            }
            // Checked after every run, so a write that went through a link shows up even if
            // writePng reported a refusal.
            EXPECT_EQ(readFile(elsewhere), "kept");
            EXPECT_FALSE(fs::exists(temp.path() / "nowhere"));
        }
    }
}

TEST(WritePng, WritesPixelsThatReadBackTheSame) {
    TempFolder temp;
    // Width and height differ, so swapping them would show.
    constexpr int kWidth = 3, kHeight = 2;
    // Rows from the top: red, green, blue / white, half-transparent grey, black.
    const std::vector<std::uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0, 255, 255,
                                            255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0,   255};
    const fs::path file = temp.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(writePng(file, kWidth, kHeight, rgba, error)) << error;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so the buffer has as many
    // bytes as rgba when the sizes match. The buffer belongs to stb_image and goes back through
    // stbi_image_free.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + rgba.size()), rgba);
    stbi_image_free(pixels);
}

TEST(WritePng, RefusesWhatItCannotWriteAndSaysWhy) {
    TempFolder temp;
    writeFile(temp.path() / "a-file", "x");
    const fs::path locked = temp.path() / "locked";
    fs::create_directories(locked);
    // Without the owner's write permission no file can be created inside. The folder stays empty,
    // so TempFolder can still remove it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write anywhere on a disk; /sys refuses new files even to root.
    const fs::path noPermission = geteuid() == 0 ? fs::path("/sys/eyrie-shot.png") : locked / "shot.png";
    struct Case {
        fs::path file;
        std::string reason;
    };
    // No mode is passed below, and the folder case expects "Is a directory". That is the
    // ReplaceRegular answer, as Refuse says "File exists" there.
    const Case cases[] = {
        {temp.path() / "missing/shot.png", (temp.path() / "missing").string() + " does not exist"},
        {temp.path() / "a-file/shot.png", (temp.path() / "a-file").string() + " is not a folder"},
        {noPermission, "Permission denied"},
        {temp.path(), "Is a directory"},
    };
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.file, 1, 1, pixel, error)) << c.file;
        EXPECT_NE(error.find("cannot write " + c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // A 2 x 2 picture needs 16 bytes and pixel has 4, so the size check must refuse it.
    EXPECT_FALSE(writePng(temp.path() / "short.png", 2, 2, pixel, error));
    EXPECT_NE(error.find("wrong number"), std::string::npos) << error;
}

}  // namespace
}  // namespace eyrie::testing
