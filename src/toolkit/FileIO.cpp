#include "toolkit/FileIO.h"

#include "toolkit/SysUtils.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

TWriteFault& Fault() {
    static TWriteFault fault;
    return fault;
}

bool Fails(TWriteStep step) { return Fault() && Fault()(step); }

}  // namespace

void SetWriteFault(TWriteFault fault) { Fault() = std::move(fault); }

void WriteFileAtomically(const std::string& fileName, const std::vector<uint8_t>& bytes) {
    auto failed = [&] { return EFCreateError(Format(msg::CreateError, {fileName})); };
    QSaveFile file(QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size())));
    // Unbuffered: a failing write (a full disk) must fail here. Buffered, the
    // bytes would go out in commit()'s flush, whose failure QSaveFile does not
    // heed: it would rename an empty file over the old one and report success.
    if (Fails(TWriteStep::Open) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw failed();
    const char* data = reinterpret_cast<const char*>(bytes.data());
    qint64 size = static_cast<qint64>(bytes.size());
    if (Fails(TWriteStep::Write) || file.write(data, size) != size) {
        file.cancelWriting();
        throw failed();
    }
    if (Fails(TWriteStep::Commit)) {
        file.cancelWriting();
        file.commit();  // discards the temporary file
        throw failed();
    }
    if (!file.commit()) throw failed();
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName) {
    QFile file(QString::fromLocal8Bit(fileName.data(), static_cast<qsizetype>(fileName.size())));
    if (!file.open(QIODevice::ReadOnly)) throw EFOpenError(Format(msg::OpenError, {fileName}));
    // Straight into the result, so that a big file is held once, not twice.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<qint64>(file.size(), 0)));
    qint64 got = bytes.empty() ? 0 : file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    if (got < 0) throw EFOpenError(Format(msg::OpenError, {fileName}));
    bytes.resize(static_cast<size_t>(got));
    // A file that grew since its size was taken is read to its end.
    char chunk[65536];
    while ((got = file.read(chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < 0) throw EFOpenError(Format(msg::OpenError, {fileName}));
    return bytes;
}
