/*
 * Checks how the ad identifiers among the build settings are validated. Each case takes a complete
 * set that passes, replaces or removes one entry, and expects exactly one problem with its exact
 * text. The last test covers the two inputs that must give no problem at all.
 */
#include <gtest/gtest.h>

#include "game/services/MedaitionSetting.h"
#include "tests/support/case_names.h"

namespace eyrie::game {
namespace {

using test_names::PrintTo;

using Settings = std::map<std::string, std::string, std::less<>>;

// The application and three of its units share the publisher number 3940256099942544, while the
// native unit has a different one, as the check demands. A fresh map is returned each time, so a
// case can edit its own.
Settings wellFormed() {
    return {{"vornaApId", "vorna-app-pub-3940256099942544~3347511713"},
            {"vornaBannerAdId", "vorna-app-pub-3940256099942544/6300978111"},
            {"vornaIntertetitalAdId", "vorna-app-pub-3940256099942544/1033173712"},
            {"vornaRewardedAdId", "vorna-app-pub-3940256099942544/5224354917"},
            {"vornaNativeAdId", "vorna-app-pub-7254618390125537/2247696110"},
            {"testAdDeviceId", "5E3C0A19B7D24F6E8A1C9B3D7F2E4A60"}};
}

struct FormCase {
    const char* key;
    const char* value;  // null: the setting is left out
    const char* problem;
};
// The null value of a left-out setting is replaced before it reaches the text helper.
void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.key << "=" << test_names::caseText(c.value ? c.value : "(absent)");
}

class IdentifierForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(IdentifierForms, NameTheSettingAndWhatWasExpected) {
    Settings settings = wellFormed();
    if (GetParam().value)
        settings[GetParam().key] = GetParam().value;
    else
        settings.erase(GetParam().key);
    const auto problems = MedaitionSetting::CheckForms(settings);
    // Stops the test before problems[0] is read from an empty list, and shows that one wrong entry
    // does not set off complaints about the others.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], GetParam().problem);
}

// Each row breaks one rule: a missing entry, "/" in place of "~", 15 digits in place of 16, a
// publisher number unlike the application's, a native unit that shares it, and lower-case digits.
// With the application's identifier missing, the units are not also reported as mismatched.
INSTANTIATE_TEST_SUITE_P(
    Forms, IdentifierForms,
    ::testing::Values(
        FormCase{"vornaApId", nullptr, "build setting \"vornaApId\" is missing"},
        FormCase{"vornaApId", "vorna-app-pub-3940256099942544/3347511713",
                 "build setting \"vornaApId\": expected \"vorna-app-pub-\", 16 digits, \"~\" and 10 digits, "
                 "found \"vorna-app-pub-3940256099942544/3347511713\""},
        FormCase{"vornaBannerAdId", "vorna-app-pub-394025609994254/6300978111",
                 "build setting \"vornaBannerAdId\": expected \"vorna-app-pub-\", 16 digits, \"/\" and 10 "
                 "digits, found \"vorna-app-pub-394025609994254/6300978111\""},
        FormCase{"vornaRewardedAdId", "vorna-app-pub-1111111111111111/5224354917",
                 "build setting \"vornaRewardedAdId\": expected the application's publisher number "
                 "3940256099942544"},
        FormCase{"vornaNativeAdId", "vorna-app-pub-3940256099942544/2247696110",
                 "build setting \"vornaNativeAdId\": expected the sample unit's own publisher number, not "
                 "the application's"},
        FormCase{"testAdDeviceId", "5e3c0a19b7d24f6e8a1c9b3d7f2e4a60",
                 "build setting \"testAdDeviceId\": expected 32 upper-case hexadecimal digits, found "
                 "\"5e3c0a19b7d24f6e8a1c9b3d7f2e4a60\""}));

TEST(MedaitionSettingForms, WellFormedIdentifiersPassAndABuildWithoutAdsIsNotChecked) {
    EXPECT_TRUE(MedaitionSetting::CheckForms(wellFormed()).empty());
    // None of the ad settings is present here, so their absence is accepted, whereas a single one
    // missing from a full set is a problem.
    EXPECT_TRUE(MedaitionSetting::CheckForms({{"applicationIdentifier", "com.eyrie.game"}}).empty());
}

}  // namespace
}  // namespace eyrie::game
