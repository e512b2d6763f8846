#include "record/MemoryStream.h"

#include "record/Encoder.h"
#include "toolkit/FileIO.h"
#include "toolkit/SysUtils.h"
#include "toolkit/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

TOOLKIT_CLASS_INFO(TMemoryStream, TObject)

size_t TMemoryStream::Remaining() const {
    return position_ >= Size() ? 0 : static_cast<size_t>(Size() - position_);
}

void TMemoryStream::Write(const void* bytes, size_t count) {
    if (count == 0) return;
    const auto* b = static_cast<const uint8_t*>(bytes);
    const auto at = static_cast<size_t>(position_);
    const size_t end = at + count;
    // What reaches past the end is added there rather than zero-filled and
    // then overwritten; the bytes already there change only once it fits.
    const size_t size = data_.size();
    const size_t over = at < size ? std::min(count, size - at) : 0;
    try {
        if (end > size) {
            if (at > size) data_.resize(at);
            data_.insert(data_.end(), b + over, b + count);
        }
    } catch (const std::bad_alloc&) {
        data_.resize(size);
        throw EStreamError(msg::MemoryStreamError);
    }
    if (over > 0) std::memcpy(data_.data() + at, b, over);
    position_ = static_cast<int64_t>(end);
}

void TMemoryStream::Skip(size_t count) {
    if (count > Remaining()) throw EReadError(msg::ReadError);
    position_ += static_cast<int64_t>(count);
}

void TMemoryStream::Clear() {
    std::vector<uint8_t>().swap(data_);
    position_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& fileName) const {
    // What Load would refuse is not written: the old file, which Load takes, stays.
    if (data_.size() > kMaxFileSize) throw EFCreateError(Format(msg::CreateError, {SystemToBig5(fileName)}));
    WriteFileAtomically(fileName, data_);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    try {
        bytes = ReadWholeFile(fileName, kMaxFileSize);
    } catch (const std::bad_alloc&) {
        throw EStreamError(msg::MemoryStreamError);
    } catch (const EFileTooLarge&) {
        throw EStreamError(msg::MemoryStreamError);
    }
    data_.swap(bytes);
}

void TMemoryStream::WriteComponent(const TComponent& component) {
    if (position_ != Size()) {
        std::vector<uint8_t> bytes = EncodeRecord(component);
        Write(bytes.data(), bytes.size());
        return;
    }
    // At the end, as a save writes record after record, straight into the buffer.
    const size_t start = data_.size();
    try {
        AppendRecord(data_, component);
    } catch (const std::bad_alloc&) {
        data_.resize(start);
        throw EStreamError(msg::MemoryStreamError);
    } catch (...) {
        data_.resize(start);
        throw;
    }
    position_ = Size();
}

