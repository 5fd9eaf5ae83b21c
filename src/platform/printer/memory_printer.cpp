/*
 * Stands in for the printer by keeping printed bytes in memory, and raises errors on demand from
 * the state and the failure budget the caller has set. A write needs a successful open first.
 */
#include "platform/error.h"
#include "platform/printer/printer.h"

namespace zq::platform {

namespace {
[[noreturn]] void refuse(PrinterState state) {
    raise(state == PrinterState::kNoCard ? err::kDeviceUnavailable : err::kDeviceFault, "LPT1:");
}
}  // namespace

void MemoryPrinter::fail_after(std::size_t bytes_ok, int code) {
    failing_ = true;
    fail_budget_ = bytes_ok;
    fail_code_ = code;
}

void MemoryPrinter::open() {
    if (state_ != PrinterState::kReady) refuse(state_);
    open_ = true;
    ++opens_;
}

void MemoryPrinter::write(std::string_view bytes) {
    if (!open_) raise(err::kBadFileNumber, "LPT1: not open");
    // A printer switched off in the middle of a listing takes nothing more.
    if (state_ != PrinterState::kReady) refuse(state_);
    // With a budget of 10, a write of 12 bytes keeps the first 10 and raises; later non-empty
    // writes then keep nothing and raise again.
    if (failing_ && bytes.size() > fail_budget_) {
        bytes_.append(bytes.substr(0, fail_budget_));
        fail_budget_ = 0;
        raise(fail_code_, "LPT1:");
    }
    if (failing_) fail_budget_ -= bytes.size();
    bytes_.append(bytes);
}

void MemoryPrinter::close() {
    if (!open_) return;
    open_ = false;
    ++closes_;
}

void MemoryPrinter::close_quietly() noexcept {
    close();
}

}  // namespace zq::platform
