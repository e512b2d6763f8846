#include "app/ControlRecords.h"

#include "record/RecordReader.h"
#include "record/Encoder.h"
#include "toolkit/Application.h"

#include <algorithm>
#include <utility>

TResolvedRecord ResolvedRecordOf(const std::vector<uint8_t>& bytes, TComponent& control) {
    size_t consumed = 0;
    return ReadRecord(bytes.data(), bytes.size(), control, FormNamed, consumed);
}

TRecordDifference DifferenceBetween(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                                    TComponent& control, const std::vector<std::string>& kept) {
    return DifferenceOf(ResolvedRecordOf(from, control), ResolvedRecordOf(to, control), kept);
}

std::vector<TResolvedRecord> PropertiesSetBy(const std::vector<TResolvedRecord>& records) {
    std::vector<TResolvedRecord> touched;
    touched.reserve(records.size());
    for (const auto& record : records) {
        TResolvedRecord properties{record.Target, record.Name, {}, {}};
        // A record may set one property many times; a control has few properties.
        for (const auto& entry : record.Entries) {
            bool known = std::any_of(properties.Entries.begin(), properties.Entries.end(), [&](const TResolvedEntry& e) {
                return e.SameProperty(entry);
            });
            if (!known) properties.Entries.push_back({entry.Object, entry.Place});
        }
        touched.push_back(std::move(properties));
    }
    return touched;
}

TControlRecords::TControlRecords(std::vector<TComponent*> controls, const std::vector<TTakenRecord>& taken)
    : controls_(std::move(controls)) {
    records_.reserve(controls_.size());
    size_t next = 0;
    for (const TComponent* control : controls_) {
        if (next < taken.size() && taken[next].Control == control) {
            records_.push_back(taken[next++].Bytes);
        } else {
            own_.push_back(EncodeRecord(*control));
            records_.push_back(&own_.back());
        }
    }
}

void TControlRecords::Restore(const std::vector<TResolvedRecord>& touched) const {
    for (size_t i = 0; i < controls_.size(); ++i) {
        TComponent& control = *controls_[i];
        const std::vector<uint8_t>& record = *records_[i];
        TResolvedRecord before = ResolvedRecordOf(record, control);
        bool set = i < touched.size() && touched[i].Target == &control;
        // Every property of the record is set, whatever its value now; those
        // set since that the record leaves out go back to what that stands for.
        TRecordDifference difference =
            DifferenceOf(set ? touched[i] : TResolvedRecord{&control, before.Name, {}, {}}, before);
        difference.Entries = std::move(before.Entries);
        ApplyDifference(difference);
        // What followed from a property set since (a font that no longer
        // follows its parent) goes back by the whole difference, now small.
        std::vector<uint8_t> now = EncodeRecord(control);
        if (now != record) ApplyDifference(DifferenceBetween(now, record, control));
    }
}
