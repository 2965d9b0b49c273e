// Where screenshots go (the pictures folder from the environment and user-dirs.dirs), their names,
// and PNG files written and read back, or refused with a reason.
#include "engine/window/screenshot.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>

namespace eyrie::testing {
namespace {

namespace fs = std::filesystem;

// Runs the screenshot code on made-up surroundings: table() turns a map into the environment
// lookup that picturesFolder and screenshotPath take, and TempFolder gives a test its own folder
// under /tmp, deleted when the scope ends. The folder and name tests compare whole paths, with
// writeFile laying out the files they depend on. The PNG tests pass bytes to writePng, then decode
// the result with stb_image or search the error text for the reason.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array, not a
        // pointer to a literal.
        char pattern[] = "/tmp/eyrie-window-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempFolder() {
        std::error_code ec;
        // Removing entries needs write and search rights on the folder, so the owner gets them
        // first. Failures go into ec, since a destructor must not throw.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

EnvironmentLookup table(std::map<std::string, std::string> values) {
    // The lambda owns its map, so the lookup still works after the caller's map is gone.
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        auto it = values.find(std::string(name));
        if (it == values.end())
            return std::nullopt;
        return it->second;
    };
}

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tested code reads it.
    std::ofstream(file) << text;
}

TEST(PicturesFolder, ComesFromTheEnvironmentThenUserDirsThenHome) {
    TempFolder temp;
    const std::string home = (temp.path() / "home").string();
    const std::string otherConfig = (temp.path() / "cfg").string();
    // Each source gives a different folder: Bilder here, /srv/shots in the other config, Pictures
    // as the fallback. The result therefore shows which one was used.
    writeFile(fs::path(home) / ".config/user-dirs.dirs",
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
              "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    writeFile(fs::path(otherConfig) / "user-dirs.dirs", "XDG_PICTURES_DIR=\"/srv/shots\"\n");
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        fs::path expected;
    };
    // The last row shows that XDG_CONFIG_HOME replaces ~/.config: the file under home still says
    // Bilder, yet Pictures is expected.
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
    // In the second row the spaces around the equals sign and the trailing carriage return are
    // dropped and ${HOME} becomes /home/kim. When the key appears twice, the later line wins.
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
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 stand for March 2024.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 3;
    // A negative value lets mktime work out daylight saving. A fixed 0 would shift the hour where
    // it is in force, and the name would not say 090503.
    when.tm_isdst = -1;
    const std::time_t t = std::mktime(&when);
    EXPECT_EQ(screenshotFileName(t), "eyrie-20240307-090503.png");

    TempFolder temp;
    const auto environment = table({{"XDG_PICTURES_DIR", temp.path().string()}});
    EXPECT_EQ(screenshotPath(environment, t), temp.path() / "eyrie-20240307-090503.png");
    // The plain name and -2 are both taken, so the search must go on to -3.
    writeFile(temp.path() / "eyrie-20240307-090503.png", "x");
    writeFile(temp.path() / "eyrie-20240307-090503-2.png", "x");
    EXPECT_EQ(screenshotPath(environment, t), temp.path() / "eyrie-20240307-090503-3.png");
}

TEST(WritePng, WritesPixelsThatReadBackTheSame) {
    TempFolder temp;
    constexpr int kWidth = 3, kHeight = 2;
    // Rows from the top: red, green, blue / white, half-transparent grey, black.
    const std::vector<std::uint8_t> rgba = {255, 0,   0,   255, 0,   255, 0,   255, 0, 0, 255, 255,
                                            255, 255, 255, 255, 128, 128, 128, 128, 0, 0, 0,   255};
    const fs::path file = temp.path() / "shot.png";
    std::string error;
    ASSERT_TRUE(writePng(file, kWidth, kHeight, rgba, error)) << error;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    // The grey pixel has alpha 128, so multiplying colour by alpha on the way would turn its 128s
    // into about 64 and fail here.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels, pixels + rgba.size()), rgba);
    stbi_image_free(pixels);
}

TEST(WritePng, RefusesWhatItCannotWriteAndSaysWhy) {
    TempFolder temp;
    writeFile(temp.path() / "a-file", "x");
    const fs::path locked = temp.path() / "locked";
    fs::create_directories(locked);
    // Without the write bit no file can be created inside, but the folder can still be found, so
    // the refusal is about permission.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write anywhere on a disk; /sys refuses new files even to root.
    const fs::path noPermission = geteuid() == 0 ? fs::path("/sys/eyrie-shot.png") : locked / "shot.png";
    struct Case {
        fs::path file;
        std::string reason;
    };
    const Case cases[] = {
        {temp.path() / "missing/shot.png", (temp.path() / "missing").string() + " does not exist"},
        {temp.path() / "a-file/shot.png", (temp.path() / "a-file").string() + " is not a folder"},
        {noPermission, "Permission denied"},
        {temp.path(), "Is a directory"},
    };
    // Four bytes are exactly one RGBA pixel, so in the 1 x 1 cases only the path can be at fault.
    const std::vector<std::uint8_t> pixel = {1, 2, 3, 4};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(writePng(c.file, 1, 1, pixel, error)) << c.file;
        EXPECT_NE(error.find("cannot write " + c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // A 2 x 2 picture needs 16 bytes and gets 4, while the path itself is fine.
    EXPECT_FALSE(writePng(temp.path() / "short.png", 2, 2, pixel, error));
    EXPECT_NE(error.find("wrong number"), std::string::npos) << error;
}

}  // namespace
}  // namespace eyrie::testing
