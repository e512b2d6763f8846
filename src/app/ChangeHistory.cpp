#include "app/ChangeHistory.h"

#include "app/ControlRecords.h"
#include "app/ToolNotices.h"
#include "record/Encoder.h"

#include <utility>

namespace {

TRecordDifference Between(const std::vector<uint8_t>& from, const std::vector<uint8_t>& to,
                          const TWatchedControl& watched) {
    return DifferenceBetween(from, to, *watched.Control, watched.Kept);
}

// Records last taken that are kept beyond twice those of one command, for
// controls that are gone or that the latest commands did not watch.
constexpr size_t kLastRecordsSpare = 1024;

}  // namespace

TChangeHistory::TCommand::TCommand(TChangeHistory& history, std::vector<TWatchedControl> watched)
    : history_(history), watched_(std::move(watched)) {
    revisions_.reserve(watched_.size());
    before_.reserve(watched_.size());
    for (const auto& w : watched_) {
        before_.push_back(history_.RecordOf(*w.Control));
        revisions_.push_back(w.Control->Revision());
    }
}

std::vector<TTakenRecord> TChangeHistory::TCommand::Taken() const {
    std::vector<TTakenRecord> taken;
    taken.reserve(watched_.size());
    for (size_t i = 0; i < watched_.size(); ++i) taken.push_back({watched_[i].Control, before_[i].get()});
    return taken;
}

void TChangeHistory::TCommand::Tell(std::string undone, std::string redone) {
    undone_ = std::move(undone);
    redone_ = std::move(redone);
}

TChangeHistory::TCommand::~TCommand() {
    try {
        TStep step;
        for (size_t i = 0; i < watched_.size(); ++i) {
            if (watched_[i].Control->Revision() == revisions_[i]) continue;
            TRecordBytes after = history_.RecordOf(*watched_[i].Control);
            if (*after == *before_[i]) continue;
            // One writer wrote both records of one control: bytes that differ
            // are a state that differs. Only where some properties are kept
            // out are the records read, to see whether the change is theirs alone.
            if (!watched_[i].Kept.empty() && Between(*before_[i], *after, watched_[i]).Empty()) continue;
            step.Bytes += before_[i]->size() + after->size();
            step.Changes.push_back({watched_[i], std::move(before_[i]), std::move(after)});
        }
        if (!step.Changes.empty()) {
            if (undone_.empty() || redone_.empty()) {
                const TControl& first = *step.Changes.front().Watched.Control;
                undone_ = UndoneText(ChangeText(first));
                redone_ = RedoneText(ChangeText(first));
            }
            step.Undone = std::move(undone_);
            step.Redone = std::move(redone_);
            history_.Add(std::move(step));
        }
    } catch (...) {
        // Out of memory while taking the records: the command stays done, without its step.
    }
    history_.ForgetRecordsBeyond(watched_);
}

TChangeHistory::TRecordBytes TChangeHistory::RecordOf(const TControl& control) {
    TLastRecord& last = last_[&control];
    if (!last.Bytes || last.Revision != control.Revision()) {
        last.Bytes = std::make_shared<const std::vector<uint8_t>>(EncodeRecord(control));
        last.Revision = control.Revision();
    }
    return last.Bytes;
}

void TChangeHistory::ForgetRecordsBeyond(const std::vector<TWatchedControl>& watched) noexcept {
    if (last_.size() <= kLastRecordsSpare + 2 * watched.size()) return;
    try {
        std::unordered_map<const TControl*, TLastRecord> kept;
        kept.reserve(watched.size());
        for (const auto& w : watched)
            if (auto at = last_.find(w.Control); at != last_.end()) kept.insert(*at);
        last_.swap(kept);
    } catch (...) {
        // Out of memory: the records are taken again when next needed.
        last_.clear();
    }
}

void TChangeHistory::Add(TStep step) {
    for (const auto& s : redo_) bytes_ -= s.Bytes;
    redo_.clear();
    bytes_ += step.Bytes;
    undo_.push_back(std::move(step));
    while (undo_.size() > kStepsKept || (bytes_ > kBytesKept && undo_.size() > 1)) {
        bytes_ -= undo_.front().Bytes;
        undo_.pop_front();
    }
}

void TChangeHistory::Restore(const TStep& step, bool back) {
    // Every record is read before any control changes, as a Load reads its file.
    std::vector<TRecordDifference> differences;
    differences.reserve(step.Changes.size());
    for (const auto& c : step.Changes)
        differences.push_back(back ? Between(*c.After, *c.Before, c.Watched) : Between(*c.Before, *c.After, c.Watched));
    for (const auto& d : differences) ApplyDifference(d);
}

std::optional<std::string> TChangeHistory::Take(std::deque<TStep>& from, std::deque<TStep>& to, bool back) {
    if (from.empty()) return std::nullopt;
    Restore(from.back(), back);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return back ? to.back().Undone : to.back().Redone;
}

std::optional<std::string> TChangeHistory::Undo() { return Take(undo_, redo_, true); }

std::optional<std::string> TChangeHistory::Redo() { return Take(redo_, undo_, false); }

void TChangeHistory::Clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}
