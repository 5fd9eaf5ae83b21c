/*
 * Turns a failure into a thrown Error that carries a classic code, a text and the line it came
 * from. raise takes the code as given, while raise_errno maps a host errno through code_for_errno
 * and adds the system's wording. The location is a default argument, filled in where the outer
 * call stands, so both pass it on.
 */
#include "platform/error.h"

#include <cerrno>
#include <cstring>

namespace zq {

namespace {
std::string message_for(int code, const std::string& detail) {
    std::string m = "error " + std::to_string(code);
    if (!detail.empty()) m += ": " + detail;
    return m;
}
}  // namespace

// The base class is built first, so message_for reads detail before the last initialiser moves it
// away.
Error::Error(int code, std::string detail, std::source_location where)
    : std::runtime_error(message_for(code, detail)),
      code_(code),
      line_(static_cast<int>(where.line())),
      detail_(std::move(detail)) {}

void raise(int code, std::string detail, std::source_location where) {
    throw Error(code, std::move(detail), where);
}

int code_for_errno(int errno_value, bool directory_missing) {
    switch (errno_value) {
        case ENOENT:
            return directory_missing ? err::kPathNotFound : err::kFileNotFound;
        case ENOTDIR:
            return err::kPathNotFound;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return err::kDiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return err::kPermissionDenied;
        case EIO:
            return err::kDeviceIoError;
        case ENXIO:
        case ENOMEDIUM:
            return err::kDiskNotReady;
        case ENODEV:
            return err::kDeviceUnavailable;
        case ETIMEDOUT:
            return err::kDeviceTimeout;
        case EEXIST:
            return err::kFileAlreadyExists;
        case EISDIR:
            return err::kPathFileAccessError;
        default:
            return err::kDeviceIoError;
    }
}

void raise_errno(int errno_value, std::string detail, std::source_location where) {
    std::string d = std::move(detail);
    d += d.empty() ? "" : ": ";
    d += std::strerror(errno_value);
    // directory_missing stays false here, so ENOENT becomes 53; a caller that wants 76 has to
    // choose the code itself.
    throw Error(code_for_errno(errno_value), std::move(d), where);
}

}  // namespace zq
