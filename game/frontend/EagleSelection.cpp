#include "game/frontend/EagleSelection.h"

#include "game/frontend/PurchaseCelebration.h"
#include "game/services/Panels.h"
#include "game/services/ProgressKeys.h"
#include "game/services/SceneLoading.h"

namespace eyrie::game {
namespace {

// Eagles from this index on have no ownership key of their own and count as owned.
constexpr int kFirstIndexWithoutKey = ProgressKeys::kEagleCount;

void setText(const Ref<Label>& label, const std::string& text) {
    if (label)
        label->text = text;
}

std::string dollars(std::int32_t amount) {
    return std::to_string(amount) + "$";
}

}  // namespace

// ---- lifecycle

void EagleSelection::onCreate() {
    instance = this;
    mainCamera = Camera::main(engine());
}

void EagleSelection::onActivate() {
    show(wCam);
    isLocked = false;
    ProgressStore& store = engine().store();
    store.setInt(ProgressKeys::EagleOwned(1), 1);
    store.setInt(ProgressKeys::Texture, *activeObjectIdx);
}

// Runs once per loaded main-menu scene: each visit of the scene opens on eagle 1.
void EagleSelection::onStart() {
    activeObjectIdx = 0;
}

void EagleSelection::onFrame() {
    i = engine().random().range(1, 3);
    setText(totalEarningTxt, dollars(engine().store().getInt(ProgressKeys::TotalEarning)));
    setLeftRightButtons(*activeObjectIdx, 0, static_cast<int>(eagleList.size()) - 1);
    setLocks();
    if (!isLocked)
        setText(eaglepricetxt, "Unlocked");
}

// Both arrows between the ends; at an end only the arrow that leads back in. With one eagle the last
// rule is the one that holds.
void EagleSelection::setLeftRightButtons(int number, int min, int max) {
    if (number != min && number != max) {
        show(leftButton);
        show(rightButton);
    }
    if (number == min) {
        hide(leftButton);
        show(rightButton);
    }
    if (number == max) {
        hide(rightButton);
        show(leftButton);
    }
}

void EagleSelection::setLocks() {
    hide(buyBtn);
    hide(lockedImage);
    isLocked = false;
    const int index = *activeObjectIdx;
    if (index >= kFirstIndexWithoutKey)
        return;
    if (engine().store().getInt(ProgressKeys::EagleOwned(index + 1)) == 0) {
        show(buyBtn);
        show(lockedImage);
        isLocked = true;
    }
}

// ---- browsing

void EagleSelection::LeftFun() {
    const int last = static_cast<int>(eagleList.size()) - 1;
    int index = *activeObjectIdx - 1;
    // Below the first eagle it wraps to the last; an index left past a shorter list comes back to
    // the list's last eagle rather than pointing at nothing.
    if (index < 0 || index > last)
        index = last;
    if (index < 0)
        index = 0;  // an empty showcase
    activeObjectIdx = index;
    hideAllEagles();
    showEagle(index);
}

void EagleSelection::RightFun() {
    engine().log().info(std::to_string(*activeObjectIdx));
    int index = *activeObjectIdx + 1;
    if (index >= static_cast<int>(eagleList.size()) || index < 0)
        index = 0;
    activeObjectIdx = index;
    hideAllEagles();
    showEagle(index);
}

void EagleSelection::hideAllEagles() {
    for (std::size_t k = 0; k < eagleList.size(); ++k) {
        hide(eagleList[k]);
        if (k < eagles.size())
            hide(eagles[k]);
    }
}

// A list shorter than the showcase leaves that eagle without a partner or a price, never reading
// past the list; a missing price shows no figure rather than the previous eagle's.
void EagleSelection::showEagle(int index) {
    const auto k = static_cast<std::size_t>(index);
    if (k < eagleList.size())
        show(eagleList[k]);
    if (k < eagles.size())
        show(eagles[k]);
    setText(eaglepricetxt, k < eagleprice.size() ? dollars(eagleprice[k]) : std::string());
}

// ---- leaving

void EagleSelection::NextBtnFun() {
    engine().log().info("active index" + std::to_string(*activeObjectIdx));
    // The lock state of the eagle shown now: an arrow pressed earlier in this frame has changed the
    // eagle since the last per-frame refresh, and a locked eagle must never be picked.
    setLocks();
    if (isLocked) {
        showDialogs();
        return;
    }
    show(loading);
    hide(eagleSelectionPanel);
    check = true;
    startRoutine(waitforNext());
}

Routine EagleSelection::waitforNext() {
    hide(wCam);
    co_await wait(0.5);
    hide(loading);
    ProgressStore& store = engine().store();
    store.setInt(ProgressKeys::Eagle, *activeObjectIdx + 1);
    store.setInt(ProgressKeys::Texture, *activeObjectIdx);
    hide(mainMenuScript);
    // This routine's own object goes inactive here; the step still runs to its end.
    hide(eagleSelectionScript);
    SceneLoading::FullBar(loadingbar.get(), loadingPercentageText.get(), "%");
    show(modeSelectionPanel);
    show(modeSelectionScript);
}

void EagleSelection::BackButtonFun() {
    hide(eagleSelectionPanel);
    show(loading);
    check = true;
    startRoutine(waitforback());
}

Routine EagleSelection::waitforback() {
    hide(wCam);
    co_await wait(0.5);
    show(mCam);
    hide(wCam);
    show(mainMenuScript);
    show(mainMenuPanel);
    SceneLoading::FullBar(loadingbar.get(), loadingPercentageText.get(), "%");
    hide(eagleSelectionScript);
    hide(eagleSelectionPanel);
    check = false;
    hide(loading);
}

// ---- buying

std::optional<std::int32_t> EagleSelection::chargedPrice(int number) const {
    switch (number) {
        case 2:
            return eagle2Price;
        case 3:
            return eagle3Price;
        case 4:
            return eagle4Price;
        case 5:
            return eagle5Price;
        case 6:
            return eagle6Price;
        default:
            return std::nullopt;
    }
}

void EagleSelection::showDialogs() {
    const int number = *activeObjectIdx + 1;
    const std::optional<std::int32_t> price = chargedPrice(number);
    ProgressStore& store = engine().store();
    if (price && store.getInt(ProgressKeys::TotalEarning) >= *price &&
        store.getInt(ProgressKeys::EagleOwned(number)) == 0) {
        show(unlockDialog);
        if (unlockDialog)
            if (Entity* first = unlockDialog->child(0))
                first->setActive(true);
        return;
    }
    show(insuficientCash);
}

void EagleSelection::UnlockYesFun() {
    unlockFunction();
    hide(unlockDialog);
}

// The total is read again now, so one that fell below the price since the dialog opened buys
// nothing; an eagle that is owned by now is not paid for twice.
void EagleSelection::unlockFunction() {
    const int number = *activeObjectIdx + 1;
    const std::optional<std::int32_t> price = chargedPrice(number);
    if (!price)
        return;
    ProgressStore& store = engine().store();
    const std::string owned = ProgressKeys::EagleOwned(number);
    if (store.getInt(owned) != 0)
        return;
    const std::int32_t total = store.getInt(ProgressKeys::TotalEarning);
    if (total < *price)
        return;
    store.setInt(ProgressKeys::TotalEarning, total - *price);
    store.setInt(owned, 1);
    setText(eaglepricetxt, "Unlocked");
    // Bought: the shop celebrates it, when the scene gives it a celebration.
    if (PurchaseCelebration* celebration = entity().get<PurchaseCelebration>()) {
        const auto index = static_cast<std::size_t>(*activeObjectIdx);
        celebration->Celebrate(index < eagleList.size() ? eagleList[index].get() : nullptr);
    }
}

void EagleSelection::UnlockNoBtn() {
    hide(unlockDialog);
}

void EagleSelection::CashOKBtnFun() {
    hide(insuficientCash);
}

// ---- advertising

void EagleSelection::GiveReward() {
    ProgressStore& store = engine().store();
    store.setInt(ProgressKeys::TotalEarning, addSaturating(store.getInt(ProgressKeys::TotalEarning), 50));
}

void EagleSelection::showAd() {
    i = engine().random().range(1, 3);
}

// ---- content

void EagleSelection::checkContent(std::vector<std::string>& problems) const {
    if (eagles.size() < eagleList.size())
        problems.push_back("EagleSelection: eagles has " + std::to_string(eagles.size()) +
                           " entries, fewer than the " + std::to_string(eagleList.size()) + " of eagleList");
    if (eagleprice.size() < eagleList.size())
        problems.push_back("EagleSelection: eagleprice has " + std::to_string(eagleprice.size()) +
                           " entries, fewer than the " + std::to_string(eagleList.size()) + " of eagleList");
}

void EagleSelection::reflect(Reflector<EagleSelection>& r) {
    r.instance(&instance);
    r.field("totalEarningTxt", &EagleSelection::totalEarningTxt);
    r.field("eaglepricetxt", &EagleSelection::eaglepricetxt);
    r.field("cameraOffset", &EagleSelection::cameraOffset);
    r.field("lockedImage", &EagleSelection::lockedImage);
    r.property<std::int32_t>(
        "activeObjectIdx", [](const EagleSelection&) { return *activeObjectIdx; }, nullptr);
    r.field("rightButton", &EagleSelection::rightButton);
    r.field("leftButton", &EagleSelection::leftButton);
    r.field("eagleList", &EagleSelection::eagleList);
    r.field("eagles", &EagleSelection::eagles);
    r.field("eagleprice", &EagleSelection::eagleprice);
    r.field("eagle2Price", &EagleSelection::eagle2Price);
    r.field("eagle3Price", &EagleSelection::eagle3Price);
    r.field("eagle4Price", &EagleSelection::eagle4Price);
    r.field("eagle5Price", &EagleSelection::eagle5Price);
    r.field("eagle6Price", &EagleSelection::eagle6Price);
    r.field("unlockDialog", &EagleSelection::unlockDialog);
    r.field("insuficientCash", &EagleSelection::insuficientCash);
    r.field("eagleSelectionPanel", &EagleSelection::eagleSelectionPanel);
    r.field("eagleSelectionScript", &EagleSelection::eagleSelectionScript);
    r.field("mainMenuPanel", &EagleSelection::mainMenuPanel);
    r.field("mainMenuScript", &EagleSelection::mainMenuScript);
    r.field("modeSelectionScript", &EagleSelection::modeSelectionScript);
    r.field("modeSelectionPanel", &EagleSelection::modeSelectionPanel);
    r.field("loading", &EagleSelection::loading);
    r.field("loadingbar", &EagleSelection::loadingbar);
    r.field("loadingPercentageText", &EagleSelection::loadingPercentageText);
    r.field("check", &EagleSelection::check);
    r.field("buyBtn", &EagleSelection::buyBtn);
    r.field("backbutton", &EagleSelection::backbutton);
    r.field("wCam", &EagleSelection::wCam);
    r.field("mCam", &EagleSelection::mCam);
    r.field("Isbuy", &EagleSelection::Isbuy);
    r.field("i", &EagleSelection::i);
    r.method("LeftFun", &EagleSelection::LeftFun);
    r.method("RightFun", &EagleSelection::RightFun);
    r.method("NextBtnFun", &EagleSelection::NextBtnFun);
    r.method("BackButtonFun", &EagleSelection::BackButtonFun);
    r.method("UnlockYesFun", &EagleSelection::UnlockYesFun);
    r.method("UnlockNoBtn", &EagleSelection::UnlockNoBtn);
    r.method("CashOKBtnFun", &EagleSelection::CashOKBtnFun);
    r.method("showAd", &EagleSelection::showAd);
    r.method("GiveReward", &EagleSelection::GiveReward);
    r.check(&EagleSelection::checkContent);
}

}  // namespace eyrie::game
