/*
 * Reads the ad identifiers into one cached record and, separately, checks their forms. Each
 * accessor goes through values(), which fills the record on first use. CheckForms works on the map
 * its caller passes and leaves the record alone, so the two halves share only the setting names,
 * and a renamed setting must change in kKeys and in values() alike.
 */
#include "game/services/MedaitionSetting.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>

#include "engine/content.h"
#include "engine/core.h"

namespace eyrie::game {
namespace {

struct Key {
    std::string_view name;
    char separator;  // '~' for the application, '/' for a unit, 0 for the test device
};
// vornaApId must stay ahead of the units: CheckForms walks this table in order and compares each
// unit with the publisher number taken from the application's entry.
constexpr Key kKeys[] = {{"vornaApId", '~'},         {"vornaBannerAdId", '/'}, {"vornaIntertetitalAdId", '/'},
                         {"vornaRewardedAdId", '/'}, {"vornaNativeAdId", '/'}, {"testAdDeviceId", 0}};

bool digits(std::string_view text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The publisher number of a well-formed identifier, or nothing.
std::optional<std::string_view> publisher(std::string_view id, char separator) {
    if (!id.starts_with(MedaitionSetting::kPrefix))
        return std::nullopt;
    id.remove_prefix(MedaitionSetting::kPrefix.size());
    // After the prefix, 27 characters must remain: digits at 0 to 15, the separator at 16, digits
    // from 17 on. The length is tested first so that id[16] and substr(17) stay within the text.
    if (id.size() != 16 + 1 + 10 || id[16] != separator || !digits(id.substr(0, 16), 16) ||
        !digits(id.substr(17), 10))
        return std::nullopt;
    // The result is a view into the caller's string and must not outlive it; CheckForms keeps such
    // views only while its settings map is in scope.
    return id.substr(0, 16);
}

bool testDevice(std::string_view id) {
    // Lower-case a to f are rejected, since only A to F are accepted beside the digits.
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
           });
}

// Gives an empty string when there is no current engine or no content library.
std::string setting(std::string_view key) {
    if (Engine* engine = Engine::currentOrNull())
        if (const ContentLibrary* content = ContentLibrary::of(*engine))
            return content->setting(key);
    return {};
}

}  // namespace

const MedaitionSetting::Values& MedaitionSetting::values() {
    // The record is filled once and then kept, so a first call made before the content library
    // exists leaves every identifier empty for the rest of the run. The initializers follow the
    // member order of Values.
    static RunStatic<std::optional<Values>> cached;
    if (!*cached) {
        *cached =
            Values{setting("vornaApId"),         setting("vornaBannerAdId"), setting("vornaIntertetitalAdId"),
                   setting("vornaRewardedAdId"), setting("vornaNativeAdId"), setting("testAdDeviceId")};
    }
    return **cached;
}

const std::string& MedaitionSetting::vornaApId() {
    return values().apId;
}
const std::string& MedaitionSetting::vornaBannerAdId() {
    return values().bannerAdId;
}
const std::string& MedaitionSetting::vornaIntertetitalAdId() {
    return values().intertetitalAdId;
}
const std::string& MedaitionSetting::vornaRewardedAdId() {
    return values().rewardedAdId;
}
const std::string& MedaitionSetting::vornaNativeAdId() {
    return values().nativeAdId;
}
const std::string& MedaitionSetting::testAdDeviceId() {
    return values().testDeviceId;
}

std::vector<std::string> MedaitionSetting::CheckForms(
    const std::map<std::string, std::string, std::less<>>& settings) {
    std::vector<std::string> problems;
    // A content folder without any of them has no ads (test fixtures); one with some has a typo.
    const bool any = std::any_of(std::begin(kKeys), std::end(kKeys),
                                 [&](const Key& key) { return settings.contains(key.name); });
    if (!any)
        return problems;
    std::optional<std::string_view> appPublisher, nativePublisher;
    // Each key adds at most one message, because a missing or malformed entry skips the later
    // tests.
    for (const Key& key : kKeys) {
        auto it = settings.find(key.name);
        const std::string where = "build setting \"" + std::string(key.name) + "\"";
        if (it == settings.end()) {
            problems.push_back(where + " is missing");
            continue;
        }
        if (key.separator == 0) {
            if (!testDevice(it->second))
                problems.push_back(where + ": expected 32 upper-case hexadecimal digits, found \"" +
                                   it->second + "\"");
            continue;
        }
        auto number = publisher(it->second, key.separator);
        if (!number) {
            problems.push_back(where + ": expected \"" + std::string(kPrefix) + "\", 16 digits, \"" +
                               key.separator + "\" and 10 digits, found \"" + it->second + "\"");
            continue;
        }
        // Units are compared only when the application's identifier was well formed; if it is
        // missing or malformed, that one message stands and no mismatch is reported. The native
        // unit is set aside for the opposite test after the loop.
        if (key.name == "vornaApId")
            appPublisher = number;
        else if (key.name == "vornaNativeAdId")
            nativePublisher = number;
        else if (appPublisher && *number != *appPublisher)
            problems.push_back(where + ": expected the application's publisher number " +
                               std::string(*appPublisher));
    }
    // Here equality is the problem, and both numbers must have been read for the test to apply.
    if (appPublisher && nativePublisher && *appPublisher == *nativePublisher)
        problems.push_back(
            "build setting \"vornaNativeAdId\": expected the sample unit's own publisher "
            "number, not the application's");
    return problems;
}

}  // namespace eyrie::game
