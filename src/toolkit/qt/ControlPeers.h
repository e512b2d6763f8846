#pragma once
// Makers of the peers of each control family.

#include "toolkit/WidgetSet.h"

#include <memory>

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
