#pragma once
// Which peer shows a control of each class.

#include "toolkit/Object.h"
#include "toolkit/WidgetSet.h"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TControl;

class TPeerTable {
public:
    using Maker = std::unique_ptr<TControlPeer> (*)(TControl&);

    // A control of class Control, or of a class derived from it that has no
    // line of its own, is shown by a Peer.
    template <class Control, class Peer>
    void Add() {
        static_assert(std::is_base_of_v<typename Peer::ControlType, Control>, "the peer shows another class");
        makers_.emplace_back(&Control::StaticClass(), [](TControl& control) -> std::unique_ptr<TControlPeer> {
            return std::make_unique<Peer>(static_cast<Control&>(control));
        });
    }

    // The maker for the class, or for its nearest ancestor that has one; null when none has.
    Maker Find(const TMetaClass* cls) const;

private:
    std::vector<std::pair<const TMetaClass*, Maker>> makers_;
};

// Each family of peers adds a line for each class it shows.
void AddFormPeers(TPeerTable& table);
void AddLabelPeers(TPeerTable& table);
void AddButtonPeers(TPeerTable& table);
void AddEditPeers(TPeerTable& table);
void AddListPeers(TPeerTable& table);
void AddFramePeers(TPeerTable& table);
