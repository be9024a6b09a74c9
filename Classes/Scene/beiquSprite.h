// A zone button: the zone's icon over a highlight that shows behind it while pressed, with the
// plate beneath that states the zone's coin value.
#pragma once

#include "engine/base/Selectors.h"
#include "engine/ui/MenuItem.h"

namespace eng {
class LabelTTF;
}

class beiquSprite : public eng::MenuItemSprite {
public:
    // The button of the zone (BEIQU, 0..3): icon and highlight are cached frame names. Deferred-release;
    // null when a picture is missing.
    static beiquSprite* create(const char* icon, const char* highlight, eng::Ref* target,
                               eng::SEL_MenuHandler selector, int zone);

    // Pressed: the highlight shows behind the icon, which stays.
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // The zone the button was made for; the one it enters.
    int GetZone() const { return m_zone; }
    // The coin value its plate shows.
    int GetCoinValue() const { return m_coinValue; }

protected:
    beiquSprite() = default;

private:
    bool initWithZone(const char* icon, const char* highlight, eng::Ref* target, eng::SEL_MenuHandler selector,
                      int zone);
    void AddPlate(double highlightWidth);
    void ShowImages();

    int m_zone = 0;
    int m_coinValue = 0;
};
