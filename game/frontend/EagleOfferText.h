// The words of a dialog of eagle selection, filled in for the eagle on show each time the dialog
// opens and on every frame while it is open (the total can change under it). The texts are content,
// with placeholders: {eagle} the eagle's name (the label of its entry in EagleSelection.eagles),
// {price} the price charged, {total} the running total, {missing} how much the total lacks.
//
//   the buy confirmation:  "Buy the {eagle}?"  /  "{price}$ comes out of your {total}$."
//   not enough earnings:   "You need {missing}$ more for the {eagle}."
#pragma once

#include <cstdint>
#include <string>

#include "engine/core.h"
#include "engine/ui.h"

namespace eyrie::game {

class EagleOfferText : public Component {
  public:
    Ref<Label> headingText;
    std::string heading;  // empty: the heading is left as it is
    Ref<Label> noteText;
    std::string note;

    void onActivate() override { refresh(); }
    void onFrame() override { refresh(); }

    // `text` with its placeholders replaced.
    static std::string Fill(const std::string& text, const std::string& eagle, std::int32_t price,
                            std::int32_t total);

    static void reflect(Reflector<EagleOfferText>& r);

  private:
    void refresh();
};

}  // namespace eyrie::game
