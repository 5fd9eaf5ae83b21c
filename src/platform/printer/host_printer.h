// The printer as the installation sets it up: a line "LPT1: <destination>" in the file
// PRINTER of the program directory. The destination is a file (appended to), a device
// node, or "|command" run by /bin/sh with the printed bytes on its standard input. It is
// the installation's own setting, so the command is run as written; nothing else ever
// becomes part of it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/printer/printer.h"

namespace zq::platform {

struct PrinterDestination {
    enum class Kind { kNone, kPath, kCommand };
    Kind kind = Kind::kNone;
    // kPath: a host path, relative ones taken from the program directory. A path under
    // /dev/, or an existing path that is neither a file nor a directory, is a device:
    // it is written to but never created. Any other path is a file, appended to.
    std::filesystem::path path;
    std::string command;  // kCommand: the shell command without its "|"
    bool operator==(const PrinterDestination&) const = default;
};

inline constexpr std::string_view kPrinterFile = "PRINTER";
// How long a printer may refuse data (or a print command may take to finish) before the
// listing fails with a device time-out.
inline constexpr int kPrinterTimeoutMs = 30000;

// The first "LPT1:" line of a PRINTER file's text; kNone when there is none or it names
// no destination.
PrinterDestination parse_printer_setting(std::string_view text,
                                         const std::filesystem::path& program_dir);
// The PRINTER file of the program directory (its name in any case); kNone when missing.
PrinterDestination read_printer_setting(const std::filesystem::path& program_dir);

class HostPrinter : public Printer {
  public:
    // The destination is read from the PRINTER file at every state test and open, so
    // a changed setting counts from the next listing on.
    explicit HostPrinter(std::filesystem::path program_dir, int timeout_ms = kPrinterTimeoutMs);
    // A fixed destination.
    explicit HostPrinter(PrinterDestination destination, int timeout_ms = kPrinterTimeoutMs);
    ~HostPrinter() override;
    HostPrinter(const HostPrinter&) = delete;
    HostPrinter& operator=(const HostPrinter&) = delete;

    // No destination: kNoCard. A file is ready when it can be appended to or created; a
    // device when it opens for writing without waiting (and a parallel port reports no
    // error); a command when the shell and the command's program can be found.
    PrinterState state() override;
    // The destination is only reached with the first byte written, so a listing that
    // is abandoned before its first byte starts no print job and creates no file.
    void open() override;
    void write(std::string_view bytes) override;
    void close() override;
    void close_quietly() noexcept override;
    bool is_open() const override { return open_; }

  private:
    PrinterDestination destination() const;
    void connect();
    // Ends the job; returns false with `code` set when it failed.
    bool finish(int& code) noexcept;

    std::filesystem::path program_dir_;
    PrinterDestination fixed_;
    bool from_settings_;
    int timeout_ms_;

    bool open_ = false;
    PrinterDestination current_;  // the destination of the open listing
    int fd_ = -1;
    pid_t child_ = -1;
    bool stream_ = false;  // fd_ may refuse data for a while (device, pipe)
};

}  // namespace zq::platform
