// What the downloader keeps between runs, all in the program directory: its settings
// file HSSETS (eleven quoted text items, the user's quote-service codes among them), the
// remembered database path "defpath", the data-kind code "DATATYPE", and the network
// and quote-host access values of the installation.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zq::downloader {

constexpr int kItemCount = 11;
constexpr int kWaitLimitItem = 0;
constexpr int kPhoneItem = 1;
constexpr int kUserCodeItem = 2;
constexpr int kChargeCodeItem = 3;
constexpr int kPasswordItem = 4;
constexpr int kPrinterItem = 5;
constexpr int kCommPortItem = 6;
constexpr int kBaudItem = 7;
constexpr int kNetworkItem = 8;

inline constexpr std::string_view kSettingsFile = "hsSETS";

// The eleven items, each a text; the numeric ones are read with VAL when used.
struct DialSettings {
    std::array<std::string, kItemCount> items = defaults();

    static std::array<std::string, kItemCount> defaults();

    std::string& operator[](int item) { return items.at(static_cast<size_t>(item)); }
    const std::string& operator[](int item) const { return items.at(static_cast<size_t>(item)); }

    double wait_limit_s() const;  // VAL of item 0; "N" reads as 0
    // Only "2" selects Telenet; every other value is AutoNet.
    bool telenet() const;
    bool operator==(const DialSettings&) const = default;
};

// Items read in order from the file's bytes over `base`: comma-or-line separated values,
// a quoted value taken up to its closing quote (so it may hold commas), blank lines
// skipped. Items the bytes lack keep their text in `base`.
DialSettings parse_settings(std::string_view bytes, DialSettings base = {});
// One line per item: the item in double quotes, then CR LF.
std::string format_settings(const DialSettings& settings);

// The settings file of `dir` over the defaults; a missing or unreadable file leaves the
// defaults (and whatever was read before a failure).
DialSettings read_settings_file(const std::filesystem::path& dir);
// Replaces the settings file, readable by the owner only: it holds the password. A new
// file is called "hsSETS".
void write_settings_file(const std::filesystem::path& dir, const DialSettings& settings);

// Whether an answer can be stored and read back unchanged: a double quote cannot, the
// file quotes every item with it.
bool storable(std::string_view answer);

// The data-kind code: the first value of "DATATYPE"; 1 when the file is missing or
// the value is 0.
int read_data_kind(const std::filesystem::path& dir);

// A database location: drive "X:" and directory below the root ("" for the root).
struct Location {
    std::string drive;
    std::string dir;
    bool operator==(const Location&) const = default;
};

inline constexpr std::string_view kDefPathFile = "defpath";

// The location that "defpath" names ("C:\DIR\SUB\" gives C: and DIR\SUB), when the
// file exists, its line is longer than 4 characters and the data-kind code is 1 or 4.
std::optional<Location> default_location(std::string_view line, int data_kind);
std::optional<Location> read_default_location(const std::filesystem::path& dir, int data_kind);
// Rewrites "defpath" with the full path ("C:\DIR\") when the file exists and the path is
// not empty; the downloader never creates the file. True when it was written.
bool remember_database_path(const std::filesystem::path& dir, std::string_view full_path);

// Most quotes one session keeps, from the conventional memory size in KB.
int quote_capacity(int memory_kb);
// What this machine reports as conventional memory: the full 640 KB of a PC.
constexpr int kConventionalMemoryKb = 640;

// The values the networks and the quote host require besides the user's own codes.
// They are the installation's, kept in a file of their own ("hsNET", readable by the
// owner only, one quoted value per line in the order below), never in the code.
struct AccessValues {
    std::string telenet_connect;   // "C" + blank + host address, access fields
    std::string autonet_account;   // 5 digits, a comma, 1 digit
    std::string autonet_password;  // 3 capital letters
    std::string host_login;        // "AAA.BBB.123"
    std::string host_password;     // 6 capital letters
    bool operator==(const AccessValues&) const = default;
};

inline constexpr std::string_view kAccessFile = "hsNET";

// std::nullopt when the file is missing or holds fewer than five values.
std::optional<AccessValues> read_access_values(const std::filesystem::path& dir);
// Replaces the file, readable by the owner only.
void write_access_values(const std::filesystem::path& dir, const AccessValues& values);

}  // namespace zq::downloader
