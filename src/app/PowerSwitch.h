// Powering the machine off after a job, behind an interface tests replace so nothing is ever switched off.
#pragma once

#include <QString>
#include <functional>

namespace slidecaster {

// GUI thread only.
class PowerSwitch {
public:
    virtual ~PowerSwitch() = default;
    // Asks for a power-off and returns at once; `refused` later gets the reason when it is turned down.
    virtual void RequestPowerOff(std::function<void(const QString& reason)> refused) = 0;
};

// The login manager's (logind) ordinary power-off: inhibitors are respected, nothing is forced and no
// password is asked for; a refusal comes back as its reason.
class LogindPowerSwitch final : public PowerSwitch {
public:
    void RequestPowerOff(std::function<void(const QString& reason)> refused) override;
};

} // namespace slidecaster
