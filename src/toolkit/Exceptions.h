#pragma once
// The toolkit's exception classes. Every error raised by the toolkit is one of
// these; the application object's exception display shows its message.

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

#define TOOLKIT_EXCEPTION(Name, Base)   \
    class Name : public Base {          \
    public:                             \
        using Base::Base;               \
    }

TOOLKIT_EXCEPTION(EAbort, Exception);           // silent: the exception display drops it
TOOLKIT_EXCEPTION(EConvertError, Exception);
TOOLKIT_EXCEPTION(EIntOverflow, Exception);
TOOLKIT_EXCEPTION(EStringListError, Exception);
TOOLKIT_EXCEPTION(EComponentError, Exception);
TOOLKIT_EXCEPTION(EStreamError, Exception);
TOOLKIT_EXCEPTION(EReadError, EStreamError);
TOOLKIT_EXCEPTION(EFCreateError, EStreamError);
TOOLKIT_EXCEPTION(EFOpenError, EStreamError);
TOOLKIT_EXCEPTION(EOutOfMemory, Exception);

#undef TOOLKIT_EXCEPTION

// Messages the toolkit raises, kept in one place because files and users see them.
namespace msg {
inline constexpr const char* ListIndexError = "List index out of bounds (%d)";
inline constexpr const char* InvalidInteger = "'%s' is not a valid integer value";
inline constexpr const char* IntOverflow = "Integer overflow";
inline constexpr const char* InvalidName = "''%s'' is not a valid component name";
inline constexpr const char* DuplicateName = "A component named %s already exists";
inline constexpr const char* InvalidStreamFormat = "Invalid stream format";
inline constexpr const char* ReadError = "Stream read error";
inline constexpr const char* InvalidPropertyPath = "Invalid property path";
inline constexpr const char* UnknownProperty = "Property does not exist";
inline constexpr const char* ReadOnlyProperty = "Property is read-only";
inline constexpr const char* InvalidPropertyValue = "Invalid property value";
inline constexpr const char* ErrorReading = "Error reading %s%s%s: %s";
inline constexpr const char* CreateError = "Cannot create file %s";
inline constexpr const char* OpenError = "Cannot open file %s";
inline constexpr const char* MemoryStreamError = "Out of memory while expanding memory stream";
}  // namespace msg
