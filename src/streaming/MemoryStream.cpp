/*
 * Keeps a growing run of bytes with one position that reading and writing share. A component is
 * written by encoding it whole and then copying the record in at the position; it is read by
 * resolving a whole record before any of it is applied.
 */
#include "streaming/MemoryStream.h"

#include "streaming/RecordReader.h"
#include "streaming/RecordWriter.h"
#include "toolkit/FileIO.h"
#include "toolkit/SysUtils.h"

#include <cstring>
#include <new>

const TMetaClass& TMemoryStream::StaticClass() {
    static const TMetaClass cls("TMemoryStream", &TObject::StaticClass());
    return cls;
}

size_t TMemoryStream::Remaining() const {
    // The position may stand past the end, for instance after a shorter file is loaded, and the
    // unsigned result must not wrap then.
    return position_ >= Size() ? 0 : static_cast<size_t>(Size() - position_);
}

void TMemoryStream::Write(const void* bytes, size_t count) {
    if (count == 0) return;
    size_t end = static_cast<size_t>(position_) + count;
    try {
        // Writing in the middle overwrites what is there; the data grows only when the write ends
        // beyond it.
        if (end > data_.size()) data_.resize(end);
    } catch (const std::bad_alloc&) {
        throw EStreamError(msg::MemoryStreamError);
    }
    std::memcpy(data_.data() + position_, bytes, count);
    position_ = static_cast<int64_t>(end);
}

void TMemoryStream::Skip(size_t count) {
    if (count > Remaining()) throw EReadError(msg::ReadError);
    position_ += static_cast<int64_t>(count);
}

void TMemoryStream::Clear() {
    // The swap gives the memory back, which clear() would not.
    std::vector<uint8_t>().swap(data_);
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const { WriteFileAtomically(fileName, data_); }

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(fileName, kMaxFileSize);
    } catch (const std::bad_alloc&) {
        throw EStreamError(msg::MemoryStreamError);
    } catch (const EFileTooLarge&) {
        throw EStreamError(msg::MemoryStreamError);
    }
    // Reached only after the whole file is read, so a failed load keeps the old data.
    data_.swap(bytes);
}

void TMemoryStream::WriteComponent(const TComponent& component) {
    std::vector<uint8_t> bytes = EncodeRecord(component);
    Write(bytes.data(), bytes.size());
}

void TMemoryStream::ReadComponent(TComponent& component) { ApplyRecord(ReadRecord(*this, component)); }
