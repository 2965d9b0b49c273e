/*
 * Turns template strings into dialog words from the live state of the selection screen. A refresh
 * gathers the shown index, its charged price, the stored total and the eagle's name, and passes
 * them through Fill for each text that has both a label and a template. The templates themselves
 * are never written to, so each refresh starts from the placeholders and not from earlier output.
 */
#include "game/frontend/EagleOfferText.h"

#include <algorithm>
#include <utility>

#include "engine/store.h"
#include "game/frontend/EagleSelection.h"
#include "game/services/ProgressKeys.h"

namespace eyrie::game {
namespace {

// The name the screen shows for the eagle at `index`: its entry's label, or "eagle N".
std::string eagleName(const EagleSelection& screen, std::int32_t index) {
    // A negative index would become a huge value here, which is why the test below checks the sign
    // of the original first.
    const auto k = static_cast<std::size_t>(index);
    if (index >= 0 && k < screen.eagles.size() && screen.eagles[k])
        if (const Label* label = screen.eagles[k]->get<Label>())
            return label->text;
    return "eagle " + std::to_string(index + 1);
}

}  // namespace

std::string EagleOfferText::Fill(const std::string& text, const std::string& eagle, std::int32_t price,
                                 std::int32_t total) {
    // Worked out in 64 bits so that a negative total cannot overflow the subtraction. A price of
    // 500 against a total of 380 gives 120; a total of 500 or more gives 0.
    const std::int64_t missing = std::max<std::int64_t>(0, std::int64_t{price} - total);
    const std::pair<std::string_view, std::string> values[] = {{"{eagle}", eagle},
                                                               {"{price}", std::to_string(price)},
                                                               {"{total}", std::to_string(total)},
                                                               {"{missing}", std::to_string(missing)}};
    // One pass, so a value that happens to hold a placeholder's text is never filled in again.
    std::string out;
    // Each turn moves forward by a whole placeholder or by one character, so the loop always ends.
    // An unknown word in braces is copied through unchanged.
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [placeholder, value] : values) {
            if (text.compare(at, placeholder.size(), placeholder) == 0) {
                out += value;
                at += placeholder.size();
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[at++];
    }
    return out;
}

void EagleOfferText::refresh() {
    const EagleSelection* screen = EagleSelection::instance->get();
    if (!screen)
        return;
    const std::int32_t index = *EagleSelection::activeObjectIdx;
    // chargedPrice counts eagles from 1 while the index starts at 0. An eagle without a price is
    // treated as costing 0.
    const std::int32_t price = screen->chargedPrice(index + 1).value_or(0);
    const std::int32_t total = engine().store().getInt(ProgressKeys::TotalEarning);
    const std::string name = eagleName(*screen, index);
    if (headingText && !heading.empty())
        headingText->text = Fill(heading, name, price, total);
    if (noteText && !note.empty())
        noteText->text = Fill(note, name, price, total);
}

void EagleOfferText::reflect(Reflector<EagleOfferText>& r) {
    r.field("headingText", &EagleOfferText::headingText);
    r.field("heading", &EagleOfferText::heading);
    r.field("noteText", &EagleOfferText::noteText);
    r.field("note", &EagleOfferText::note);
}

}  // namespace eyrie::game
