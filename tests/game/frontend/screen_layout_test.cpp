// Every screen of the real scenes laid out at 800x600, 1280x720 and 1920x1080 with a banner at each
// position the game asks for (top-right in the menus, top in a flying level; a banner stays on screen
// into the next scene, so every screen meets both): no banner covers a piece of the screen, and no
// two pieces of the screen overlap. A piece is an element that draws something and lies directly on
// a full-screen layer (the canvas, a panel or a dialog's backdrop), or a text placed in the world
// (the free flight's points and clocks) where the main camera shows it; what lies under a dialog's
// backdrop is not the screen any more and is not looked at. The screens include the flights' badges
// that show only while the view has climbed or dived past the horizon. The flight's heads-up markers
// are not pieces: they follow what they mark across the view, over any piece as the world itself
// does, and are drawn beneath every screen.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/render/camera.h"
#include "game/fishing/FishHuntingLevelManager.h"
#include "game/flying/CameraRotation.h"
#include "game/flying/LevelManagerScript.h"
#include "game/freeflight/GameLogic.h"
#include "game/freeflight/TextShadow.h"
#include "game/services/FlightHud.h"
#include "game/services/ProgressKeys.h"
#include "tests/game/support/gameplay_run.h"

namespace eyrie::testing {
namespace {

using game::ProgressKeys;

constexpr Vec2 kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}};
constexpr AdPosition kBannerPositions[] = {AdPosition::TopRight, AdPosition::Top};

bool overlap(const Rect2D& a, const Rect2D& b) {
    // Touching edges do not count.
    return a.min.x < b.max().x - 0.5f && b.min.x < a.max().x - 0.5f && a.min.y < b.max().y - 0.5f &&
           b.min.y < a.max().y - 0.5f;
}

std::string describe(const Rect2D& r) {
    std::ostringstream out;
    out << "(" << r.min.x << ", " << r.min.y << " size " << r.size.x << " x " << r.size.y << ")";
    return out.str();
}

class LayoutRun : public GameplayRun {
  public:
    using GameplayRun::at;
    using GameplayRun::engine;
    struct Piece {
        const Entity* entity;
        Rect2D rect;
        bool content;  // holds a text or a button (a bare image may lie under such pieces)
    };

    UiSystem& ui() { return *UiSystem::of(engine); }
    void click(std::string_view path) {
        std::string whyNot;
        ASSERT_TRUE(ui().click(*at(path).get<Button>(), &whyNot)) << path << ": " << whyNot;
        engine.frame();
    }

    // The pieces of what is on screen now.
    std::vector<Piece> pieces() {
        const Vec2 screen = engine.screenSize();
        const std::vector<UiDrawItem>& items = ui().drawList();
        // Only what is drawn above the last full-screen layer that hides or dims the rest.
        std::size_t first = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (fullScreen(items[i].screenRect, screen) && items[i].colour.a >= 0.5f)
                first = i;
        }
        std::vector<Piece> found;
        // Texts in the world are drawn beneath the whole canvas: a full-screen layer hides them too.
        const bool layered = fullScreen(items.empty() ? Rect2D{} : items[first].screenRect, screen) &&
                             items[first].colour.a >= 0.5f;
        if (!layered)
            worldTextPieces(found);
        for (std::size_t i = first; i < items.size(); ++i) {
            const UiDrawItem& item = items[i];
            if (item.colour.a < 0.02f || fullScreen(item.screenRect, screen))
                continue;
            const Label* label = item.label();
            if (label && label->text.empty())
                continue;
            const Entity* piece = pieceOf(*item.entity, screen);
            if (!piece || marksTheWorld(*item.entity))
                continue;
            auto it = std::find_if(found.begin(), found.end(),
                                   [piece](const Piece& p) { return p.entity == piece; });
            const bool content = label || item.entity->get<Button>() || hasButtonAbove(*item.entity, *piece);
            if (it == found.end())
                found.push_back({piece, extent(*piece, item.scale), content});
            else
                it->content = it->content || content;
        }
        return found;
    }

    // What the current screen gets wrong at this size, one line each.
    std::vector<std::string> faults(const std::string& where) {
        std::vector<std::string> out;
        const Vec2 screen = engine.screenSize();
        const std::vector<Piece> all = pieces();
        for (const AdPosition position : kBannerPositions) {
            const PixelRect ad = adRect(AdSize::Banner, position, screen);
            const Rect2D banner{{ad.min.x, screen.y - ad.min.y - ad.size.y}, ad.size};
            for (const Piece& p : all) {
                if (overlap(p.rect, banner))
                    out.push_back(where + ": the " + std::string(adPositionName(position)) + " banner " +
                                  describe(banner) + " covers " + p.entity->path() + " " + describe(p.rect));
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            for (std::size_t j = i + 1; j < all.size(); ++j) {
                if (all[i].content && all[j].content && overlap(all[i].rect, all[j].rect))
                    out.push_back(where + ": " + all[i].entity->path() + " " + describe(all[i].rect) +
                                  " overlaps " + all[j].entity->path() + " " + describe(all[j].rect));
            }
        }
        return out;
    }

  private:
    // Each text in the world that the main camera shows, with what its letters take on the screen
    // (as for a label: 0.6 of its pixel size per letter, 1.2 per line), placed about its point as
    // its anchor says. A shadow copy beneath a text is part of that text.
    void worldTextPieces(std::vector<Piece>& found) {
        const Camera* camera = Camera::main(engine);
        if (!camera)
            return;
        const Vec2 screen = engine.screenSize();
        const CameraView view = camera->view();
        for (const WorldText* text : ui().worldTexts()) {
            if (text->text.empty() || text->colour.a < 0.02f || text->entity().get<game::TextShadow>())
                continue;
            const Vec3 at = camera->worldToScreenPoint(text->entity().transform().position());
            if (at.z <= view.nearPlane)
                continue;
            const float unit = screen.y / (2 * std::tan(glm::radians(view.fieldOfViewDegrees) / 2) * at.z);
            const float pixels = static_cast<float>(text->fontSize) * text->characterSize * unit;
            std::size_t longest = 0;
            std::size_t lines = 1;
            std::size_t run = 0;
            for (const char ch : text->text) {
                run = ch == '\n' ? 0 : run + 1;
                lines += ch == '\n' ? 1 : 0;
                longest = std::max(longest, run);
            }
            const Vec2 size{0.6f * pixels * static_cast<float>(longest),
                            1.2f * pixels * static_cast<float>(lines)};
            const int anchor = static_cast<int>(text->anchor());
            const float across[] = {0, 0.5f, 1};
            const float up[] = {1, 0.5f, 0};  // upper: the point is the text's top
            const Vec2 min{at.x - size.x * across[anchor % 3], at.y - size.y * up[anchor / 3]};
            found.push_back({&text->entity(), {min, size}, true});
        }
    }

    // A piece's rectangle; for a text, what its letters take of it (about 0.6 of the font size per
    // letter, 1.2 of it per line), placed as its alignment says: a text box wider than its text may
    // reach over its neighbours.
    static Rect2D extent(const Entity& piece, float scale) {
        Rect2D box = piece.get<UiRect>()->screenRect();
        const Label* label = piece.get<Label>();
        if (!label)
            return box;
        const float size = static_cast<float>(label->fontSize) * scale;
        const Vec2 text{std::min(box.size.x, 0.6f * size * static_cast<float>(label->text.size())),
                        std::min(box.size.y, 1.2f * size)};
        Vec2 at = box.min + (box.size - text) * 0.5f;
        const int column = static_cast<int>(label->alignment()) % 3;  // left, centre, right
        if (column == 0)
            at.x = box.min.x;
        else if (column == 2)
            at.x = box.max().x - text.x;
        return {at, text};
    }
    static bool fullScreen(const Rect2D& r, const Vec2& screen) {
        return r.size.x * r.size.y >= 0.9f * screen.x * screen.y;
    }
    // The element under the nearest full-screen layer that holds this one (null: none or itself full).
    static const Entity* pieceOf(const Entity& entity, const Vec2& screen) {
        const Entity* piece = nullptr;
        for (const Entity* e = &entity; e; e = e->parent()) {
            if (e->get<Canvas>())
                return piece;
            const UiRect* rect = e->get<UiRect>();
            if (rect && fullScreen(rect->screenRect(), screen))
                return piece;
            if (rect)
                piece = e;
        }
        return nullptr;  // not on a canvas
    }
    static bool marksTheWorld(const Entity& entity) {
        for (const Entity* e = &entity; e; e = e->parent())
            if (e->get<game::FlightHud>())
                return true;
        return false;
    }
    static bool hasButtonAbove(const Entity& entity, const Entity& piece) {
        for (const Entity* e = &entity; e; e = e->parent()) {
            if (e->get<Button>())
                return true;
            if (e == &piece)
                break;
        }
        return false;
    }
};

struct ScreenCase {
    const char* name;
    const char* scene;
    std::function<void(LayoutRun&)> open;              // from the scene's first frame to the screen
    std::function<void(LayoutRun&)> before = nullptr;  // on the loaded scene, before its first frame
    double settle = 1;  // seconds run once the screen is open (dialogs pop in, panels settle)
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenLayout : public LayoutRun, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenLayout, IsCleanAtEverySizeWithABannerAtEachPosition) {
    const ScreenCase& c = GetParam();
    store().setInt(ProgressKeys::Level, 3);  // a prey level: its hints are on the flight's screen too
    store().setInt(ProgressKeys::TotalEarning, 2000);
    if (std::string(c.scene) == "MainMenu") {
        for (const char* scene : {"GamePlay", "FishingGameplay"})
            engine.registerScene(scene, [](Engine&, auto&, auto&) { return true; });
    }
    start(c.scene);
    if (c.before)
        c.before(*this);
    engine.frame();
    c.open(*this);
    engine.runSeconds(c.settle);
    ASSERT_EQ(engine.activeSceneName(), c.scene) << "the screen was left before it was looked at";
    std::vector<std::string> found;
    for (const Vec2& size : kSizes) {
        engine.setScreenSize(size);
        engine.frame();
        const std::string where = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
        for (std::string& fault : faults(where))
            found.push_back(std::move(fault));
    }
    std::string all;
    for (const std::string& f : found)
        all += "\n  " + f;
    EXPECT_TRUE(found.empty()) << c.name << ":" << all;
}

void none(LayoutRun&) {}
void play(LayoutRun& r) {
    r.click("Canvas/Main Menu Panel/Play Button");
    r.engine.runSeconds(0.6);
}
void flyingLevels(LayoutRun& r) {
    play(r);
    r.click("Canvas/Mode Selection Panel/Flying Button");
}
void eagles(LayoutRun& r) {
    r.click("Canvas/Main Menu Panel/Eagles Button");
}
void fly(LayoutRun& r) {
    r.click("Canvas/Objective Panel/Card/Ok Button");
    r.engine.runSeconds(1);
}
template <class Manager>
void callManager(LayoutRun& r, void (Manager::*operation)()) {
    auto managers = r.engine.findAll<Manager>();
    if (managers.size() != 1u) {
        ADD_FAILURE() << "no level manager";
        return;
    }
    (managers.front()->*operation)();
    r.engine.runSeconds(3);
}

// The flight's view turned far down (positive pitch) or up and held there: the horizon is off the
// screen and its badge shows.
void look(LayoutRun& r, float pitch) {
    for (game::CameraRotation* rotation : r.engine.findAll<game::CameraRotation>())
        rotation->pitch = pitch;
    r.engine.frame();
    r.engine.clock().setTimeScale(0);  // held there: the eagle does not dive into the ground
}

// The free flight started at a phase, its message shown from the first frame.
std::function<void(LayoutRun&)> phase(int gameMode) {
    return [gameMode](LayoutRun& r) {
        game::GameLogic* logic = r.engine.findFirst<game::GameLogic>();
        ASSERT_NE(logic, nullptr);
        logic->gameMode = gameMode;
        logic->GL_Mes_View = false;
    };
}
game::GameLogic& logic(LayoutRun& r) {
    return *r.engine.findFirst<game::GameLogic>();
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, ScreenLayout,
    ::testing::Values(
        ScreenCase{"MainMenu", "MainMenu", none},
        ScreenCase{"Settings", "MainMenu",
                   [](LayoutRun& r) { r.click("Canvas/Main Menu Panel/Settings Button"); }},
        ScreenCase{"Exit", "MainMenu", [](LayoutRun& r) { r.click("Canvas/Main Menu Panel/Exit Button"); }},
        ScreenCase{"ModeSelection", "MainMenu", play}, ScreenCase{"FlyingLevels", "MainMenu", flyingLevels},
        ScreenCase{"FishingLevels", "MainMenu",
                   [](LayoutRun& r) {
                       play(r);
                       r.click("Canvas/Mode Selection Panel/Fishing Button");
                   }},
        ScreenCase{"LockedLevel", "MainMenu",
                   [](LayoutRun& r) {
                       flyingLevels(r);
                       r.click("Canvas/Level Selection Panel/Levels/Level 5");
                   }},
        ScreenCase{"Eagles", "MainMenu", eagles},
        ScreenCase{"Buy", "MainMenu",
                   [](LayoutRun& r) {
                       eagles(r);
                       r.click("Canvas/Eagle Selection Panel/Right Button");
                       r.click("Canvas/Eagle Selection Panel/Next Button");
                   }},
        ScreenCase{"NotEnough", "MainMenu",
                   [](LayoutRun& r) {
                       eagles(r);
                       for (int i = 0; i < 5; ++i)
                           r.click("Canvas/Eagle Selection Panel/Right Button");
                       r.click("Canvas/Eagle Selection Panel/Next Button");
                   }},
        ScreenCase{"Objective", "GamePlay", none}, ScreenCase{"Flight", "GamePlay", fly},
        ScreenCase{"Pause", "GamePlay",
                   [](LayoutRun& r) {
                       fly(r);
                       r.click("Canvas/Player Controls/Pause Button");
                   }},
        ScreenCase{"Completed", "GamePlay",
                   [](LayoutRun& r) {
                       fly(r);
                       callManager(r, &game::LevelManagerScript::LevelCompleted);
                   }},
        ScreenCase{"Failed", "GamePlay",
                   [](LayoutRun& r) {
                       fly(r);
                       callManager(r, &game::LevelManagerScript::LevelFailed);
                   }},
        ScreenCase{"FishingFlight", "FishingGameplay", [](LayoutRun& r) { r.engine.runSeconds(1); }},
        ScreenCase{"FishingCompleted", "FishingGameplay",
                   [](LayoutRun& r) { callManager(r, &game::FishHuntingLevelManager::LevelCompleted); }},
        // The flights' horizon badges, with the hint and the objective banner they share the top with.
        ScreenCase{"FlightHorizonAbove", "GamePlay",
                   [](LayoutRun& r) {
                       fly(r);
                       look(r, 80);
                   }},
        ScreenCase{"FlightHorizonBelow", "GamePlay",
                   [](LayoutRun& r) {
                       fly(r);
                       look(r, -80);
                   }},
        ScreenCase{"FishingHorizonAbove", "FishingGameplay", [](LayoutRun& r) { look(r, 80); }},
        ScreenCase{"FishingHorizonBelow", "FishingGameplay", [](LayoutRun& r) { look(r, -80); }},
        // The free flight: its menu, each phase's message with the points text, the feather clock,
        // the turbo clock, the pause panel and the logo at the end.
        ScreenCase{"FreeFlightMenu", "FreeFlightMenu", none},
        ScreenCase{"FreeFlightExplore", "FreeFlight", none, phase(0)},
        ScreenCase{"FreeFlightFeathers", "FreeFlight", none, phase(1)},
        ScreenCase{"FreeFlightFeatherClock", "FreeFlight", [](LayoutRun& r) { r.engine.runSeconds(6.5); },
                   phase(1)},
        ScreenCase{"FreeFlightRace", "FreeFlight", none, phase(2)},
        ScreenCase{"FreeFlightTurbo", "FreeFlight",
                   [](LayoutRun& r) {
                       logic(r).turbo = true;
                       logic(r).TimeBonus = 5;
                   },
                   phase(2)},
        ScreenCase{"FreeFlightPause", "FreeFlight",
                   [](LayoutRun& r) {
                       r.engine.input().feedKey("Escape", true);
                       r.engine.frame();
                       r.engine.input().feedKey("Escape", false);
                   },
                   phase(0)},
        ScreenCase{"FreeFlightLogo", "FreeFlight", [](LayoutRun& r) { logic(r).ShowEnding = true; }, phase(2),
                   0.5}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace eyrie::testing
