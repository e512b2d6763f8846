#pragma once
// The tool's undo and redo. A step keeps, for each control that one command
// changed, the control's record as it stood before and after the command:
// the records that a Save would have written then, given back through the
// reader that a Load uses.

#include "app/ControlRecords.h"
#include "toolkit/Control.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A control that a command may change, and the properties of it (paths, as
// a record names them) that no step takes or gives back.
struct TWatchedControl {
    TControl* Control = nullptr;
    std::vector<std::string> Kept;
};

class TChangeHistory {
    // A record's bytes, shared by the steps and the records last taken.
    using TRecordBytes = std::shared_ptr<const std::vector<uint8_t>>;

public:
    // At least this many of the latest steps are kept.
    static constexpr size_t kStepsKept = 1000;
    // Older steps go sooner once the history holds this many bytes, the latest one never.
    static constexpr size_t kBytesKept = size_t{64} << 20;

    // Takes the records of the watched controls when made; when it ends, also
    // through an error, the controls whose records changed become one step.
    // A record the history holds already for the control's revision is not
    // taken again, and a control whose revision stayed did not change.
    class TCommand {
    public:
        TCommand(TChangeHistory& history, std::vector<TWatchedControl> watched);
        ~TCommand();
        TCommand(const TCommand&) = delete;
        TCommand& operator=(const TCommand&) = delete;
        // The records taken when the command began, in the order watched;
        // they stay while the command lasts.
        std::vector<TTakenRecord> Taken() const;
        // What undoing and redoing the step tells the user. Without it, a
        // step tells of a change to the first control it changed.
        void Tell(std::string undone, std::string redone);

    private:
        TChangeHistory& history_;
        std::vector<TWatchedControl> watched_;
        std::vector<uint64_t> revisions_;
        std::vector<TRecordBytes> before_;
        std::string undone_;
        std::string redone_;
    };

    size_t UndoCount() const { return undo_.size(); }
    size_t RedoCount() const { return redo_.size(); }
    // Each gives the controls of the latest step the state on its other side,
    // and returns what the step tells of it; nothing when there is no step to take.
    std::optional<std::string> Undo();
    std::optional<std::string> Redo();
    void Clear();

private:
    struct TChange {
        TWatchedControl Watched;
        TRecordBytes Before;
        TRecordBytes After;
    };
    // A control's record as last taken, and the control's revision then.
    struct TLastRecord {
        uint64_t Revision = 0;
        TRecordBytes Bytes;
    };
    struct TStep {
        std::vector<TChange> Changes;
        size_t Bytes = 0;
        std::string Undone;
        std::string Redone;
    };

    void Add(TStep step);
    // The control's record at its revision now: the one last taken when the
    // revision is still that, else taken now and kept as the last.
    TRecordBytes RecordOf(const TControl& control);
    // Keeps the records last taken to about those a command watches, once
    // many more are kept: a control that is gone leaves its record behind.
    void ForgetRecordsBeyond(const std::vector<TWatchedControl>& watched) noexcept;
    static void Restore(const TStep& step, bool back);
    // Gives the latest step of from its other side and moves it to to.
    static std::optional<std::string> Take(std::deque<TStep>& from, std::deque<TStep>& to, bool back);

    std::deque<TStep> undo_;
    std::deque<TStep> redo_;
    size_t bytes_ = 0;
    // Found by address only: a control made later at the address of one
    // that is gone has a revision that no earlier control had.
    std::unordered_map<const TControl*, TLastRecord> last_;
};
