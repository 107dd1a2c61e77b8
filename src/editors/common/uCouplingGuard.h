#pragma once
// Couplings between controls act on the user's changes only. While a page is being
// filled, or while a coupling itself moves other controls, the guard is held and every
// coupling that asks it stays quiet.

#include <utility>

namespace zorkan {

class TCouplingGuard {
public:
    class THold {
    public:
        explicit THold(TCouplingGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~THold() { --guard_.depth_; }
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;

    private:
        TCouplingGuard& guard_;
    };

    // True while a page is filled or a coupling runs.
    bool Held() const { return depth_ > 0; }

    // A slot that runs `coupling` for a user's change only, holding the guard meanwhile.
    template <class F> auto UserChange(F coupling) {
        return [this, coupling = std::move(coupling)](auto&&... args) {
            if (Held())
                return;
            const THold hold(*this);
            coupling(std::forward<decltype(args)>(args)...);
        };
    }

    // A toggled slot that runs `action` when the user checks the button.
    template <class F> auto UserCheck(F action) {
        return UserChange([action = std::move(action)](bool checked) {
            if (checked)
                action();
        });
    }

private:
    int depth_ = 0;
};

} // namespace zorkan
