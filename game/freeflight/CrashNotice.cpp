#include "game/freeflight/CrashNotice.h"

#include <optional>

namespace eyrie::game {

namespace {
// The game time of the last fall in a run, if there was one: a value of the running engine, so it
// outlives the scene and a new run starts without one.
const char kLastCrash = 0;

std::optional<double>& lastCrash(Engine& engine) {
    return engine.runSlot<std::optional<double>>(&kLastCrash, std::nullopt);
}
}  // namespace

void CrashNotice::Raise(Engine& engine) {
    lastCrash(engine) = engine.clock().time();
}

bool CrashNotice::showing() const {
    const std::optional<double>& crash = lastCrash(engine());
    return crash && engine().clock().time() < *crash + static_cast<double>(seconds);
}

// Before the first frame's steps, so a reloaded scene's first picture already has the notice (its
// object cannot be switched while the scene's activation runs).
void CrashNotice::onStart() {
    update();
}

void CrashNotice::onFrame() {
    update();
}

void CrashNotice::update() {
    const bool shown = showing();
    if (message && message->activeSelf() != shown)
        message->setActive(shown);
}

void CrashNotice::checkBuilt(std::vector<std::string>& problems) const {
    if (!message)
        problems.push_back("needs a message object to show after a fall");
    else if (message.get() == &entity())
        problems.push_back("its message must be another object: hiding its own object would stop it");
    if (!(seconds > 0))
        problems.push_back("seconds must be above 0, found " + formatNumber(seconds));
}

void CrashNotice::reflect(Reflector<CrashNotice>& r) {
    r.field("message", &CrashNotice::message);
    r.field("seconds", &CrashNotice::seconds);
    r.checkBuilt(&CrashNotice::checkBuilt);
}

}  // namespace eyrie::game
