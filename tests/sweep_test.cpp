// A real saved layout file, damaged in every place it can be with one cut or
// one byte: each damaged file is loaded through the Load button and must be
// applied whole or refused with one message and nothing changed.

#include "fuzz/LoadCheck.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

// The largest single allocation while a load runs: a length field must never
// be taken at its word.
namespace {
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
}  // namespace

void* operator new(size_t size) {
    if (watching.load(std::memory_order_relaxed) && size > largest.load(std::memory_order_relaxed))
        largest.store(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using namespace hardening;
using Clock = std::chrono::steady_clock;

// Room for what a load allocates whatever the file: the records' bookkeeping.
constexpr size_t kAllocationSlack = 4096;
// A load that applies also updates the widgets, and Qt allocates for them.
constexpr size_t kAppliedAllocationBound = size_t{1} << 20;
// Far more than any load of a file this size takes, even under the sanitizers.
constexpr auto kSlowLoad = std::chrono::seconds(2);
// One broken property is enough to show; the sweep stops after a few.
constexpr int kMaxReported = 10;

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

class SweepTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        Prepare();
    }

    void TearDown() override {
        std::printf("[ sweep    ] %d damaged files of %zu bytes: %d refused, %d applied; largest allocation %zu "
                    "bytes in a refused load, %zu in an applied one\n",
                    tried_, good_.size(), refused_, applied_, largest_refused_, largest_applied_);
        ProgramTest::TearDown();
    }

    // The state that the sweep starts from: a varied session saved, the
    // tool window shown again.
    void Prepare() {
        MakeVariedState();
        Click(*ComponentChangeForm->btnSave);
        good_ = ReadFile(LayoutFile());
        ASSERT_GT(good_.size(), 1000u);
        RunButton2Click();
        current_ = RecordsOfSavedControls();
        ASSERT_EQ(current_.size(), 35u);
        boxes_.Clear();
    }

    // Loads one damaged file and judges the outcome against the records of
    // just before. A file that applied is the saved file but for one byte, so
    // it brings back what the one before it changed; the tool window, closed
    // by the load, is shown again for the next.
    LoadOutcome Try(const RecordBytes& file, const std::string& what) {
        ++tried_;
        WriteFile(LayoutFile(), file);
        boxes_.Clear();
        largest.store(0);
        watching.store(true);
        Clock::time_point start = Clock::now();
        PressLoad();
        Clock::duration took = Clock::now() - start;
        watching.store(false);
        LoadOutcome outcome = LoadOutcome::Refused;
        std::string problem = JudgeLoad(boxes_, current_, outcome);
        // A refused load runs the reader alone; an applied one also updates the
        // widgets, where Qt fills caches of its own.
        size_t& seen = outcome == LoadOutcome::Refused ? largest_refused_ : largest_applied_;
        seen = std::max(seen, largest.load());
        size_t bound = outcome == LoadOutcome::Refused ? file.size() + kAllocationSlack : kAppliedAllocationBound;
        if (problem.empty() && largest.load() > bound)
            problem = "one allocation of " + std::to_string(largest.load()) + " bytes";
        if (problem.empty() && took > kSlowLoad) problem = "the load took too long";
        if (!problem.empty()) {
            ADD_FAILURE() << what << ": " << problem;
            ++reported_;
        }
        if (outcome == LoadOutcome::Applied) {
            ++applied_;
            RunButton2Click();
            // What the event loop does between two clicks: the widgets of the
            // freed lists go at once, the windows repaint now and then.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (applied_ % 64 == 0) QApplication::processEvents();
        } else {
            ++refused_;
        }
        if (outcome == LoadOutcome::Applied || !problem.empty()) current_ = RecordsOfSavedControls();
        return outcome;
    }

    bool TooManyReported() const { return reported_ >= kMaxReported; }

    RecordBytes good_;
    Records current_;  // every control's record before the next load
    int tried_ = 0, refused_ = 0, applied_ = 0, reported_ = 0;
    size_t largest_refused_ = 0, largest_applied_ = 0;
};

TEST_F(SweepTest, TheSavedFileCutAtEveryLengthIsRefusedAsAShortStream) {
    for (size_t length = 0; length < good_.size() && !TooManyReported(); ++length) {
        RecordBytes cut(good_.begin(), good_.begin() + static_cast<std::ptrdiff_t>(length));
        std::string what = "cut at " + std::to_string(length);
        EXPECT_EQ(Try(cut, what), LoadOutcome::Refused) << what;
        if (!boxes_.Shown().empty()) {
            // The loaded part is whole, so the bytes run out wherever it is cut.
            EXPECT_NE(boxes_.Shown()[0].Text.find("Stream read error"), std::string::npos)
                << what << ": " << boxes_.Shown()[0].Text;
        }
    }
}

// The bytes in parts, so that ctest can run the parts side by side.
constexpr int kParts = 16;

class ByteSweepTest : public SweepTest, public ::testing::WithParamInterface<int> {};

TEST_P(ByteSweepTest, EveryByteOfTheSavedFileReplacedLoadsWholeOrNotAtAll) {
    std::vector<uint8_t> values = {0x00, 0xFF};
    for (uint8_t code = 0x01; code <= 0x13; ++code) values.push_back(code);
    size_t from = good_.size() * static_cast<size_t>(GetParam()) / kParts;
    size_t to = good_.size() * static_cast<size_t>(GetParam() + 1) / kParts;
    RecordBytes file = good_;
    for (size_t at = from; at < to && !TooManyReported(); ++at) {
        uint8_t original = good_[at];
        std::vector<uint8_t> replacements = values;
        for (int bit = 0; bit < 8; ++bit) replacements.push_back(static_cast<uint8_t>(original ^ (1u << bit)));
        std::sort(replacements.begin(), replacements.end());
        replacements.erase(std::unique(replacements.begin(), replacements.end()), replacements.end());
        for (uint8_t value : replacements) {
            if (value == original) continue;
            file[at] = value;
            Try(file, "byte " + std::to_string(at) + " (" + Hex(original) + ") set to " + Hex(value));
        }
        file[at] = original;
    }
}

INSTANTIATE_TEST_SUITE_P(Part, ByteSweepTest, ::testing::Range(0, kParts));

}  // namespace
