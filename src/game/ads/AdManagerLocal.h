#pragma once
// The in-house cross-promotion panel: one promotion card shown at a time, a
// close button that swaps it for a card picked at random, and one link per
// promoted app that opens its store page.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace curbside {

class AdManagerLocal : public Behaviour {
public:
    static constexpr int kPromoCount = 22;

    std::vector<Ref<GameObject>> ads;  ///< the promotion cards
    int adCounter = 0;                 ///< the card taken to be shown now
    Ref<GameObject> cancelBtn;         ///< the panel's close button
    /// Store page of each promoted app, in the order of OpenPromoApp01..22 (configuration).
    std::array<std::string, kPromoCount> promoLinks;

    void start() override;

    void CloseAd();
    void CancelBtn();
    /// Opens promoted app `n` (1..22); what OpenPromoAppNN does.
    void openPromoApp(int n);

    void OpenPromoApp01();
    void OpenPromoApp02();
    void OpenPromoApp03();
    void OpenPromoApp04();
    void OpenPromoApp05();
    void OpenPromoApp06();
    void OpenPromoApp07();
    void OpenPromoApp08();
    void OpenPromoApp09();
    void OpenPromoApp10();
    void OpenPromoApp11();
    void OpenPromoApp12();
    void OpenPromoApp13();
    void OpenPromoApp14();
    void OpenPromoApp15();
    void OpenPromoApp16();
    void OpenPromoApp17();
    void OpenPromoApp18();
    void OpenPromoApp19();
    void OpenPromoApp20();
    void OpenPromoApp21();
    void OpenPromoApp22();
};

}  // namespace curbside
