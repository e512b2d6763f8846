#pragma once
// The program on the user's session bus, under its application id, when
// there is a session bus: the tool window's commands for scripts.

#include <memory>

class TComponentChangeForm;
class TToolAdaptor;

class TSessionBus {
public:
    // Nothing, and nothing said, when no session bus is there.
    static std::unique_ptr<TSessionBus> Start(TComponentChangeForm& tool);
    ~TSessionBus();
    TSessionBus(const TSessionBus&) = delete;
    TSessionBus& operator=(const TSessionBus&) = delete;

private:
    explicit TSessionBus(std::unique_ptr<TToolAdaptor> adaptor);
    std::unique_ptr<TToolAdaptor> adaptor_;
};
