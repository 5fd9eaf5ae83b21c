// The printer on the first parallel port ("LPT1:"). Listings, control codes and bit
// images go to it unchanged. Programs test it before printing (no printer card, not
// ready, ready), open it for one listing and close it at the end of that listing or
// when their menu comes back, so it is never held open between listings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zq::platform {

enum class PrinterState {
    kNoCard,    // no printer port configured
    kNotReady,  // configured, but it cannot take data now
    kReady,
};

// Errors: open() on a printer that is not ready raises 68 (device unavailable) with no
// printer configured and 25 (device fault) otherwise; write() raises 24 (device timeout)
// when the printer takes no data for the time-out, 61 (disk full) when a file
// destination's disk is full, a file's own error code for its other failures and 25 for
// any other failure of a device or command; close() raises 25 when the job failed (a
// print command that ended with an error). Nothing is sent to a printer that is not
// ready.
class Printer {
  public:
    virtual ~Printer() = default;

    virtual PrinterState state() = 0;
    virtual void open() = 0;
    virtual void write(std::string_view bytes) = 0;
    virtual void close() = 0;
    // The error trap's close: releases the destination and never raises.
    virtual void close_quietly() noexcept = 0;
    virtual bool is_open() const = 0;
};

// A printer for tests: captures every byte and takes whatever state it is told.
class MemoryPrinter : public Printer {
  public:
    explicit MemoryPrinter(PrinterState state = PrinterState::kReady) : state_(state) {}

    void set_state(PrinterState state) { state_ = state; }
    // After `bytes_ok` more bytes, writes fail with error `code` (paper out, cable pulled).
    void fail_after(std::size_t bytes_ok, int code);

    PrinterState state() override { return state_; }
    void open() override;
    void write(std::string_view bytes) override;
    void close() override;
    void close_quietly() noexcept override;
    bool is_open() const override { return open_; }

    const std::string& bytes() const { return bytes_; }
    void clear_bytes() { bytes_.clear(); }
    int opens() const { return opens_; }
    int closes() const { return closes_; }

  private:
    PrinterState state_;
    bool open_ = false;
    std::string bytes_;
    int opens_ = 0;
    int closes_ = 0;
    bool failing_ = false;
    std::size_t fail_budget_ = 0;
    int fail_code_ = 0;
};

}  // namespace zq::platform
