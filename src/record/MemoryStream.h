#pragma once
// A stream of bytes held in memory, with a position.

#include "toolkit/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TComponent;

class TMemoryStream : public TObject {
    TOOLKIT_CLASS(TMemoryStream)

public:
    int64_t Size() const { return static_cast<int64_t>(data_.size()); }
    int64_t Position() const { return position_; }
    void SetPosition(int64_t value) { position_ = value < 0 ? 0 : value; }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    // The bytes from the position on.
    size_t Remaining() const;
    const uint8_t* Current() const { return data_.data() + (data_.size() - Remaining()); }

    // Writes at the position, overwriting and extending; the position follows.
    void Write(const void* bytes, size_t count);
    void Skip(size_t count);
    void Clear();

    // The whole content into a file, whatever the position; EFCreateError when
    // it cannot be written, or when it holds more than kMaxFileSize, which
    // LoadFromFile would refuse. The old file stays as it was until the new one is whole.
    void SaveToFile(const std::string& fileName) const;
    // The file's bytes in place of the content; the position stays. EFOpenError
    // when it cannot be read, EStreamError "Out of memory while expanding memory
    // stream" when it does not fit or holds more than kMaxFileSize; either way
    // the content stays.
    void LoadFromFile(const std::string& fileName);
    // The largest file that Save writes and Load reads: twice the largest
    // layout file a session could make (a list of a million lines is some
    // 8 MB), and small enough that checking one stays within a few hundred
    // megabytes.
    static constexpr size_t kMaxFileSize = size_t{32} << 20;

    // The record of one component at the position.
    void WriteComponent(const TComponent& component);
    // The record at the position applied to an existing component; the
    // position then stands after it.
    void ReadComponent(TComponent& component);

private:
    std::vector<uint8_t> data_;
    int64_t position_ = 0;
};
