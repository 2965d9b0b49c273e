/*
 * Builds a plain full-screen notice out of UI entities. Registration only stores a builder with
 * the list of problems; the entities are made when the engine runs that builder. It hangs a
 * background, heading, problem list and footer under one detached canvas, then hands the canvas
 * over as the scene's single root.
 */
#include "app/problems_screen.h"

#include <memory>

#include "engine/ui.h"

namespace eyrie::app {

namespace {

constexpr std::size_t kShownProblems = 24;  // lines that fit the reference canvas at the body's size

Entity& element(Engine& engine, Entity& parent, std::string name, const Vec2& anchorMin,
                const Vec2& anchorMax, const Vec2& size, const Vec2& position) {
    Entity& e = engine.adopt(engine.makeDetached(std::move(name)), &parent);
    UiRect& rect = e.add<UiRect>();
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.size = size;
    rect.anchoredPosition = position;
    return e;
}

Label& text(Entity& e, std::string words, std::int32_t size, TextAnchor alignment) {
    Label& label = e.add<Label>();
    label.text = std::move(words);
    label.fontSize = size;
    label.colour = Color{1, 1, 1, 1};
    label.setAlignment(alignment);
    return label;
}

// Joins the lines without a trailing newline. With 30 problems it gives the first 24 and then "...
// and 6 more"; with exactly 24 there is no extra line, and an empty list gives an empty string.
std::string listed(const std::vector<std::string>& problems) {
    std::string lines;
    for (std::size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
        lines += (i == 0 ? "" : "\n") + problems[i];
    if (problems.size() > kShownProblems)
        lines += "\n... and " + std::to_string(problems.size() - kShownProblems) + " more";
    return lines;
}

}  // namespace

void registerProblemsScene(Engine& engine, std::vector<std::string> problems) {
    // The builder owns the moved-in list, since it runs after this function has returned. It only
    // reads the list, so building the scene again shows the same lines.
    engine.registerScene(
        std::string(kProblemsScene),
        [problems = std::move(problems)](Engine& e, std::vector<std::unique_ptr<Entity>>& roots,
                                         std::vector<std::string>&) {
            auto canvas = e.makeDetached("Problems Canvas");
            canvas->add<Canvas>();
            Entity& background = element(e, *canvas, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0});
            background.add<Image>().colour = Color{0.10f, 0.10f, 0.13f, 1};
            text(element(e, *canvas, "Heading", {0, 1}, {1, 1}, {-160, 120}, {0, -100}),
                 "The game's content could not be loaded", 52, TextAnchor::MiddleLeft)
                .bold = true;
            text(element(e, *canvas, "Problems", {0, 0}, {1, 1}, {-160, -380}, {0, 10}), listed(problems), 24,
                 TextAnchor::UpperLeft);
            text(element(e, *canvas, "Footer", {0, 0}, {1, 0}, {-160, 100}, {0, 90}),
                 "Close the window to quit. eyrie --check-content lists every problem.", 30,
                 TextAnchor::MiddleLeft);
            roots.push_back(std::move(canvas));
            return true;
        });
}

}  // namespace eyrie::app
