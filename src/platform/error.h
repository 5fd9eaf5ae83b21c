// The one error type of the suite: a classic BASIC error code plus the source line of
// the failing call, which the problem box shows as "Line No." / "On Line:".
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace zq {

namespace err {
constexpr int kIllegalFunctionCall = 5;  // also: a date or time text the system refuses
constexpr int kOverflow = 6;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kTypeMismatch = 13;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kBadFileNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kDeviceIoError = 57;
constexpr int kFileAlreadyExists = 58;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace err

class Error : public std::runtime_error {
  public:
    explicit Error(int code, std::string detail = {},
                   std::source_location where = std::source_location::current());

    int code() const { return code_; }
    // The statement number the error box shows: the source line of the failing call.
    int line() const { return line_; }
    const std::string& detail() const { return detail_; }

  private:
    int code_;
    int line_;
    std::string detail_;
};

[[noreturn]] void raise(int code, std::string detail = {},
                        std::source_location where = std::source_location::current());

// Host errno -> classic code: ENOENT 53 (76 when a directory is missing), ENOSPC 61,
// EACCES/EPERM/EROFS 70, EIO 57, ENXIO/ENOMEDIUM 71, ENODEV 68, ETIMEDOUT 24.
int code_for_errno(int errno_value, bool directory_missing = false);

[[noreturn]] void raise_errno(int errno_value, std::string detail,
                              std::source_location where = std::source_location::current());

}  // namespace zq
