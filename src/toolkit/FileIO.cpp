#include "toolkit/FileIO.h"

#include "toolkit/SysUtils.h"

#include <QFile>
#include <QSaveFile>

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
    if (Fails(TWriteStep::Open) || !file.open(QIODevice::WriteOnly)) throw failed();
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
    QByteArray all = file.readAll();
    if (file.error() != QFileDevice::NoError) throw EFOpenError(Format(msg::OpenError, {fileName}));
    return std::vector<uint8_t>(all.begin(), all.end());
}
