/*
 * Turns each link result into a toast. Open answers at once and remembers the page name of a
 * launched link by its url; Poll later collects the links the platform reports as failed and looks
 * that name up.
 */
#include "game/services/LinkNotice.h"

#include <map>

#include "engine/ads.h"
#include "engine/platform.h"

namespace eyrie::game {
namespace {

// The page each link of this run was opened for, so a later failure can name it.
RunStatic<std::map<std::string, std::string, std::less<>>> pages;

void toast(Engine& engine, std::string text) {
    // With no toast plugin the message is dropped, though the link has already been opened or
    // refused.
    if (ToastPlugin* plugin = ToastPlugin::instance(engine))
        plugin->showLongToast(std::move(text));
}

std::string noBrowser(std::string_view page) {
    return "No browser could be started for " + std::string(page);
}

}  // namespace

void LinkNotice::Open(Engine& engine, const std::string& url, std::string_view page) {
    Platform* platform = Platform::of(engine);
    if (!platform)
        return;
    switch (platform->openLink(url)) {
        case LinkResult::Launched:
            (*pages)[url] = std::string(page);
            // Reopening the same url under another page name replaces the stored one, so a later
            // failure names the latest.
            toast(engine, "Opened " + std::string(page) + " in your browser");
            break;
        case LinkResult::Recorded:
            toast(engine, "Opened " + std::string(page));
            break;
        case LinkResult::NoLauncher:
            toast(engine, noBrowser(page));
            break;
        case LinkResult::Refused:
            toast(engine, "The link to " + std::string(page) + " is not set up");
            break;
    }
}

void LinkNotice::Poll(Engine& engine) {
    Platform* platform = Platform::of(engine);
    if (!platform)
        return;
    for (const std::string& url : platform->takeFailedLinks()) {
        auto it = pages->find(url);
        // Entries stay in the map after a failure; a url that was never stored is called "the
        // page".
        toast(engine, noBrowser(it != pages->end() ? it->second : std::string("the page")));
    }
}

}  // namespace eyrie::game
