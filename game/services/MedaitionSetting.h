// The ad identifiers every request uses, read once per run from the build settings
// (content/build.json "settings"). The forms: the network's prefix "vorna-app-pub-", a 16-digit
// publisher number, then "~" and a 10-digit number for the application, "/" and a 10-digit number
// for a unit; the native unit has a publisher number of its own (the network's sample unit, so the
// native panel is served test ads); the test device is 32 upper-case hexadecimal digits.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eyrie::game {

class MedaitionSetting {
  public:
    static const std::string& vornaApId();
    static const std::string& vornaBannerAdId();
    static const std::string& vornaIntertetitalAdId();
    static const std::string& vornaRewardedAdId();
    static const std::string& vornaNativeAdId();
    static const std::string& testAdDeviceId();

    static constexpr std::string_view kPrefix = "vorna-app-pub-";
    // What is wrong with the build settings' identifiers, one message each (none: all good, or a
    // build without any of them, which has no ads).
    static std::vector<std::string> CheckForms(
        const std::map<std::string, std::string, std::less<>>& settings);

  private:
    struct Values {
        std::string apId, bannerAdId, intertetitalAdId, rewardedAdId, nativeAdId, testDeviceId;
    };
    static const Values& values();
};

}  // namespace eyrie::game
