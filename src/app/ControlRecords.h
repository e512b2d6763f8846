#pragma once
// Controls' records as a Save would write them, taken so that the controls
// can be given that state again: by undo and redo, and by a Load that fails
// while it applies its file.

#include "toolkit/Component.h"
#include "record/Resolver.h"
#include "record/Difference.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A control's record, resolved against it as a Load would; it views bytes.
TResolvedRecord ResolvedRecordOf(const std::vector<uint8_t>& bytes, TComponent& control);

// What turns a control's state from one of its records into another; the
// properties named in kept are left out. The difference views the bytes of to.
TRecordDifference DifferenceBetween(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                                    TComponent& control, const std::vector<std::string>& kept = {});

// The properties that records set, once each, without their values (records
// without bytes): what applying them may have changed, apart from what follows from it.
std::vector<TResolvedRecord> PropertiesSetBy(const std::vector<TResolvedRecord>& records);

// A control's record taken already, kept where it was taken.
struct TTakenRecord {
    const TComponent* Control = nullptr;
    const std::vector<uint8_t>* Bytes = nullptr;
};

class TControlRecords {
public:
    // taken: records of some of the controls, in the same order, that stay
    // where they are while these are kept; the others' records are taken now.
    explicit TControlRecords(std::vector<TComponent*> controls, const std::vector<TTakenRecord>& taken = {});

    // Gives each control, in the order taken and with its loading state set,
    // the state of its record again. touched: the properties changed since,
    // as PropertiesSetBy gives them, in the order of the controls. Only the records taken are decoded,
    // not the state the controls are in, which may be very large.
    void Restore(const std::vector<TResolvedRecord>& touched) const;

private:
    std::vector<TComponent*> controls_;
    std::vector<const std::vector<uint8_t>*> records_;  // one for each control
    std::deque<std::vector<uint8_t>> own_;  // the records taken here, which stay where they are
};
