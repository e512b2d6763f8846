/*
 * Runs a layout file, or bytes in memory, through the record check and turns the outcome into a
 * TLoadVerdict. Both overloads fill a stream and hand it to Checked, which catches a refusal and
 * takes its message from the program windows. Messages arrive in Big5 and leave here as UTF-8.
 */
#include "layouttool/LoadVerdict.h"

#include "app/Unit2.h"
#include "layouttool/LayoutTool.h"
#include "record/MemoryStream.h"
#include "toolkit/Application.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

namespace {

std::string Utf8(const std::string& big5) { return FromBig5(big5).toStdString(); }

TLoadVerdict Checked(TMemoryStream& stream, TProgramWindows& windows) {
    TLoadVerdict verdict;
    TLayoutPlace place;
    try {
        // CheckLayoutRecords keeps place up to date as it goes, so place still names the failing
        // record after a throw.
        verdict.Records = CheckLayoutRecords(stream, place).Count;
    } catch (...) {
        // Shown as the Load button's failure is shown, by the application's exception display.
        const size_t shown = windows.Messages().size();
        Application->HandleException();
        verdict.Record = place.Record;
        verdict.Offset = place.Offset;
        verdict.Message = windows.Messages().size() > shown ? Utf8(windows.Messages().back()) : "(no message)";
        return verdict;
    }
    verdict.Applies = true;
    // With 1500 bytes and 100 left unread, End is 1400.
    verdict.End = stream.Bytes().size() - stream.Remaining();
    verdict.Bytes = stream.Bytes();
    return verdict;
}

}  // namespace

TLoadVerdict LoadVerdictOf(const std::string& file, TProgramWindows& windows) {
    TMemoryStream stream;
    try {
        stream.LoadFromFile(file);
    } catch (const EFOpenError& e) {
        throw EToolError{Utf8(ExceptionText(e))};
    } catch (const Exception& e) {
        // A file larger than Load takes is refused before any record is read.
        TLoadVerdict verdict;
        verdict.Message = Utf8(ExceptionText(e));
        return verdict;
    }
    return Checked(stream, windows);
}

TLoadVerdict LoadVerdictOf(const std::vector<uint8_t>& bytes, TProgramWindows& windows) {
    TMemoryStream stream;
    stream.Write(bytes.data(), bytes.size());
    // Back to the start, since Checked reads from the current position.
    stream.SetPosition(0);
    return Checked(stream, windows);
}

std::string RefusalText(const std::string& file, const TLoadVerdict& verdict) {
    std::string where = verdict.Record == 0 ? ""
                                            : "record " + std::to_string(verdict.Record) + " at offset " +
                                                  std::to_string(verdict.Offset) + ": ";
    return file + ": Load would refuse it: " + where + verdict.Message;
}
