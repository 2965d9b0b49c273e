#include "game/services/PoppingTextController.h"

#include <algorithm>

#include "engine/content.h"
#include "engine/render/camera.h"
#include "engine/ui.h"
#include "game/services/FloatingText.h"

namespace eyrie::game {

namespace {

void tell(const std::string& text) {
    Engine::current().log().write("PoppingTextController: " + text);
}

}  // namespace

void PoppingTextController::Initialize() {
    Engine& engine = Engine::current();
    // The canvas belongs to the scene, so every scene's first user finds its own again.
    *canvas = Ref<Entity>(engine.find("Canvas"));
    // The template outlives scenes: it is loaded once per run (loadTemplate says when it is missing).
    if (pointPoptext->empty())
        *pointPoptext = loadTemplate(kTemplatePath);
}

void PoppingTextController::CheckTemplate(std::vector<std::string>& problems) {
    Engine* engine = Engine::currentOrNull();
    const ContentLibrary* content = engine ? ContentLibrary::of(*engine) : nullptr;
    if (!content)
        return;
    const std::vector<std::string> paths = content->templatePaths();
    if (std::find(paths.begin(), paths.end(), kTemplatePath) == paths.end())
        problems.push_back(std::string("its pop-up words are copies of the template \"") + kTemplatePath +
                           "\", loaded by name, which resources/ does not have");
}

Entity* PoppingTextController::Createfloatingtext(const std::string& text, const Entity& location) {
    Engine& engine = Engine::current();
    const std::string word = "the word \"" + text + "\" is not shown";
    if (pointPoptext->empty()) {
        tell(std::string("no pop-up template \"") + kTemplatePath + "\"; " + word);
        return nullptr;
    }
    Entity* parent = canvas->get();
    if (!parent || parent->destroyRequested()) {
        tell("no \"Canvas\" in this scene (Initialize finds it); " + word);
        return nullptr;
    }
    const Camera* camera = Camera::main(engine);
    if (!camera) {
        tell("no main camera to place it; " + word);
        return nullptr;
    }
    // A spot behind the camera would project mirrored onto the screen: such a score shows no word.
    const Vec3 screen = camera->worldToScreenPoint(location.transform().position());
    if (!(screen.z > 0))
        return nullptr;

    // The copy goes live (its FloatingText schedules its removal) before it is moved onto the canvas.
    Entity* popup = instantiate(*pointPoptext, Vec3(0, 0, 0), Quat());
    if (!popup)
        return nullptr;
    popup->setParent(parent, false);
    popup->transform().setPosition(Vec3(screen.x, screen.y, 0));
    if (FloatingText* floating = popup->get<FloatingText>())
        floating->SetText(text);
    return popup;
}

}  // namespace eyrie::game
