#pragma once
// Makers of the peers of each control family.

#include "toolkit/WidgetSet.h"

#include <memory>

class TControl;

// The peer of a control whose class the widget set has matched to it.
template <class Peer>
std::unique_ptr<TControlPeer> MakePeer(TControl& control) {
    return std::make_unique<Peer>(static_cast<typename Peer::ControlType&>(control));
}

std::unique_ptr<TControlPeer> CreateFormPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateLabelPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateButtonPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateRadioButtonPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateSpeedButtonPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateEditPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateMemoPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateListBoxPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateComboBoxPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateGroupBoxPeer(TControl& control);
std::unique_ptr<TControlPeer> CreateStatusBarPeer(TControl& control);
