/*
 * Turns the small text files of the program directory into values and back. ValueReader cuts a
 * buffer into items for the settings, the access values and the data kind, and quoted_lines writes
 * the form it reads, so the two have to change together. Reading functions answer a missing or
 * unreadable file with defaults, 1 or std::nullopt, while the writing ones catch nothing.
 */
#include "downloader/dial_settings.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/dos/files.h"
#include "shared/number.h"
#include "shared/settings/settings.h"

namespace zq::downloader {

namespace {

constexpr char kEndOfFile = 26;  // the old editors' end mark

// Values of a text file read one after another the way the settings were always read:
// blanks and line ends before a value skipped, a quoted value up to its closing quote
// (anything after it up to the separator dropped), a bare value up to a comma or the
// line end with its trailing blanks cut.
class ValueReader {
  public:
    // Keeps a view, not a copy, so the bytes must outlive the reader; an end mark cuts them off
    // even inside quotes.
    explicit ValueReader(std::string_view bytes) : s_(bytes) {
        if (size_t z = s_.find(kEndOfFile); z != std::string_view::npos) s_ = s_.substr(0, z);
    }

    // std::nullopt means the bytes are used up, while an empty string is a value. The bytes "A,B"
    // x,12 and a line end give A,B, then 12, then std::nullopt.
    std::optional<std::string> next() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\r' || s_[at_] == '\n')) ++at_;
        if (at_ >= s_.size()) return std::nullopt;
        std::string value;
        if (s_[at_] == '"') {
            size_t close = s_.find('"', at_ + 1);
            // An unclosed quote takes the rest, line ends included; at_ then ends one past the
            // size, which the comparisons here allow for.
            if (close == std::string_view::npos) close = s_.size();
            value = std::string(s_.substr(at_ + 1, close - at_ - 1));
            at_ = close + 1;
            while (at_ < s_.size() && !separator(s_[at_])) ++at_;
        } else {
            size_t end = at_;
            while (end < s_.size() && !separator(s_[end])) ++end;
            value = std::string(s_.substr(at_, end - at_));
            // For an empty value the search gives npos, and npos + 1 wraps to 0, so erase leaves
            // it empty.
            value.erase(value.find_last_not_of(' ') + 1);
            at_ = end;
        }
        skip_separator();
        return value;
    }

  private:
    static bool separator(char c) { return c == ',' || c == '\r' || c == '\n'; }
    void skip_separator() {
        if (at_ >= s_.size()) return;
        const char c = s_[at_++];
        if (c == '\r' && at_ < s_.size() && s_[at_] == '\n') ++at_;
    }

    std::string_view s_;
    size_t at_ = 0;
};

// Nothing is escaped: a double quote inside a text would end it early on reading, hence
// storable().
std::string quoted_lines(const std::string* first, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += "\"" + first[i] + "\"\r\n";
    return out;
}

std::filesystem::path file_in(const std::filesystem::path& dir, std::string_view name) {
    if (auto found = settings::find_file(dir, name)) return *found;
    return dir / std::string(name);
}

}  // namespace

// The order is that of the item constants and of the lines in the file; moving an entry would give
// saved values another meaning.
std::array<std::string, kItemCount> DialSettings::defaults() {
    return {"N",
            "TELENET NUMBER",
            "USER CODE",
            "CHARGE CODE",
            "PASSWORD",
            "PRINTER PORT (1 OR 2)",
            "COMM PORT (1 OR 2)",
            "300 OR 1200",
            "N",
            "N",
            "N"};
}

double DialSettings::wait_limit_s() const {
    return num::val((*this)[kWaitLimitItem]);
}

bool DialSettings::telenet() const {
    return num::val((*this)[kNetworkItem]) == 2;
}

// An empty value still replaces the item in base; only running out of values keeps it. With two
// values, items 0 and 1 change and 2 to 10 stay.
DialSettings parse_settings(std::string_view bytes, DialSettings base) {
    ValueReader reader(bytes);
    for (auto& item : base.items) {
        std::optional<std::string> value = reader.next();
        if (!value) break;
        item = std::move(*value);
    }
    return base;
}

std::string format_settings(const DialSettings& settings) {
    return quoted_lines(settings.items.data(), settings.items.size());
}

DialSettings read_settings_file(const std::filesystem::path& dir) {
    auto path = settings::find_file(dir, kSettingsFile);
    if (!path) return {};
    try {
        return parse_settings(platform::read_file(*path));
    } catch (const std::exception&) {
        // A file that cannot be read counts as missing.
        return {};
    }
}

void write_settings_file(const std::filesystem::path& dir, const DialSettings& settings) {
    platform::write_file_atomic(file_in(dir, kSettingsFile), format_settings(settings),
                                platform::FileMode::kOwnerOnly);
}

bool storable(std::string_view answer) {
    return answer.find('"') == std::string_view::npos;
}

int read_data_kind(const std::filesystem::path& dir) {
    auto path = settings::find_file(dir, "DATATYPE");
    if (!path) return 1;
    std::optional<std::string> first;
    try {
        // The reader views a temporary that ends with this statement; next() returns a string of
        // its own, so first stays valid.
        first = ValueReader(platform::read_file(*path)).next();
    } catch (const std::exception&) {
        return 1;
    }
    // Clamped first: a number beyond every integer ("9E99") is no kind code either.
    const double value = std::clamp(first ? num::val(*first) : 0.0, -1e9, 1e9);
    // The clamp keeps the cast within int: "9E99" becomes 1000000000, a kind default_location
    // refuses. An empty file counts as 0 and so gives 1.
    const auto kind = static_cast<int>(num::int_floor(value));
    return kind == 0 ? 1 : kind;
}

std::optional<Location> default_location(std::string_view line, int data_kind) {
    if (line.size() <= 4 || (data_kind != 1 && data_kind != 4)) return std::nullopt;
    // The line ends with the closing backslash; one without keeps its last character.
    const size_t end = line.back() == '\\' ? line.size() - 1 : line.size();
    return Location{std::string(line.substr(0, 2)), std::string(line.substr(3, end - 3))};
}

std::optional<Location> read_default_location(const std::filesystem::path& dir, int data_kind) {
    auto path = settings::find_file(dir, kDefPathFile);
    if (!path) return std::nullopt;
    std::vector<std::string> lines;
    try {
        lines = platform::read_lines(*path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (lines.empty()) return std::nullopt;
    std::string line = lines.front();
    // Trailing blanks would hide the closing backslash and count towards the length.
    line.erase(line.find_last_not_of(' ') + 1);
    return default_location(line, data_kind);
}

bool remember_database_path(const std::filesystem::path& dir, std::string_view full_path) {
    if (full_path.empty()) return false;
    auto path = settings::find_file(dir, kDefPathFile);
    if (!path) return false;
    platform::write_file_atomic(*path, std::string(full_path) + "\r\n");
    return true;
}

// The limits are inclusive: 384 gives 1000, 385 gives 2000 and 640 gives 3000.
int quote_capacity(int memory_kb) {
    if (memory_kb <= 384) return 1000;
    if (memory_kb <= 512) return 2000;
    return 3000;
}

std::optional<AccessValues> read_access_values(const std::filesystem::path& dir) {
    auto path = settings::find_file(dir, kAccessFile);
    if (!path) return std::nullopt;
    std::string bytes;
    try {
        bytes = platform::read_file(*path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    ValueReader reader(bytes);
    AccessValues v;
    // The order must match write_access_values; too few values discard those already read.
    for (std::string* field : {&v.telenet_connect, &v.autonet_account, &v.autonet_password,
                               &v.host_login, &v.host_password}) {
        std::optional<std::string> value = reader.next();
        if (!value) return std::nullopt;
        *field = std::move(*value);
    }
    return v;
}

void write_access_values(const std::filesystem::path& dir, const AccessValues& v) {
    const std::string values[] = {v.telenet_connect, v.autonet_account, v.autonet_password,
                                  v.host_login, v.host_password};
    // The count must equal the number of values above.
    platform::write_file_atomic(file_in(dir, kAccessFile), quoted_lines(values, 5),
                                platform::FileMode::kOwnerOnly);
}

}  // namespace zq::downloader
