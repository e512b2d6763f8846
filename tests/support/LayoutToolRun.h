#pragma once
// morvane-layout as the layout tool's tests run it, and a layout text made
// into the bytes of a layout file.

#include "layouttool/LayoutTextParser.h"
#include "record/Encoder.h"
#include "support/ProcessRun.h"
#include "support/RecordBytes.h"

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

// Runs morvane-layout with the arguments and nothing on its standard input.
inline TProcessRun Tool(const std::vector<std::string>& args) {
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    return RunToEnd(process, MORVANE_LAYOUT_TOOL, list, 120000);
}

// The bytes of the layout file that a text in the tool's syntax describes.
inline RecordBytes Built(const std::string& text) {
    RecordBytes out;
    for (const auto& record : ParseLayoutText(text)) {
        RecordBytes one = EncodeRecordTree(record);
        out.insert(out.end(), one.begin(), one.end());
    }
    return out;
}
