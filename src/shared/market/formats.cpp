#include "shared/market/formats.h"

#include <cstring>
#include <vector>

#include "platform/dos/files.h"
#include "shared/market/mbf.h"
#include "shared/number.h"

namespace zq::market {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The items of a text file, blanks skipped, with a cursor that refuses to run past the
// last line (error 62, as reading past the end of a file was).
class Items {
  public:
    explicit Items(std::string_view bytes) : lines_(platform::split_lines(bytes)) {}
    bool more() const { return next_ < lines_.size(); }
    std::string take() {
        if (!more()) raise(err::kInputPastEnd, "file ends early");
        return std::string(trim(lines_[next_++]));
    }
    // A count: a whole number, written " 12 " by the programs; "12.0" and "+12" pass too.
    int take_count(int lo, int hi) {
        const std::string s = take();
        size_t i = 0;
        bool negative = false;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
        long v = 0;
        size_t digits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) {
            if (v < 100000) v = v * 10 + (s[i] - '0');
        }
        if (i < s.size() && s[i] == '.') {
            for (++i; i < s.size() && s[i] == '0'; ++i) {
            }
        }
        if (digits == 0 || i != s.size()) raise(err::kTypeMismatch, "count is not a number");
        if (negative) v = -v;
        if (v < lo || v > hi) raise(err::kSubscriptOutOfRange, "count out of range");
        return static_cast<int>(v);
    }

  private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

// A text item holds one line; a line break inside it would shift every later item.
const std::string& checked_text(const std::string& s) {
    if (s.find_first_of("\r\n") != std::string::npos) {
        raise(err::kIllegalFunctionCall, "line break inside a text item");
    }
    return s;
}

void add_line(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

void add_count(std::string& out, int v) {
    add_line(out, num::item(static_cast<float>(v)));
}

void check_sets(int f) {
    if (f < kMinSets || f > kMaxSets) raise(err::kSubscriptOutOfRange, "data sets out of range");
}

std::string_view need(std::string_view bytes, size_t length) {
    if (bytes.size() < length) raise(err::kInputPastEnd, "record file ends early");
    return bytes;
}

}  // namespace

Catalogue parse_catalogue(std::string_view bytes) {
    Items in(bytes);
    Catalogue cat;
    const int m = in.take_count(0, kMaxFiles);
    for (int i = 0; i < m; ++i) {
        std::string name = upper_name(in.take());
        // Names become file names: one that could leave the database is never used.
        if (!valid_name(name)) {
            raise(err::kBadFileName, "catalogue entry " + std::to_string(i + 1));
        }
        cat.names.push_back(std::move(name));
    }
    for (int i = 0; i < m; ++i) cat.labels.push_back(in.more() ? in.take() : cat.names[i]);
    int read = 0;
    for (; read < kPortfolioItems && in.more(); ++read) {
        cat.portfolio_labels[static_cast<size_t>(read)] = in.take();
    }
    // Labels 1 to 15 are fixed; missing ones take their defaults.
    const PortfolioTexts& defaults = default_portfolio_labels();
    for (int i = 0; i < kPortfolioItems; ++i) {
        if ((i >= 1 && i <= 15) || i >= read) {
            cat.portfolio_labels[static_cast<size_t>(i)] = defaults[static_cast<size_t>(i)];
        }
    }
    return cat;
}

std::string format_catalogue(const Catalogue& cat) {
    if (cat.m() > kMaxFiles) raise(err::kSubscriptOutOfRange, "too many data files");
    std::string out;
    add_count(out, cat.m());
    for (const auto& name : cat.names) {
        if (!valid_name(name)) raise(err::kBadFileName, name);
        add_line(out, upper_name(name));
    }
    for (size_t i = 0; i < cat.names.size(); ++i) {
        add_line(out, i < cat.labels.size() ? checked_text(cat.labels[i]) : cat.names[i]);
    }
    for (const auto& label : cat.portfolio_labels) add_line(out, checked_text(label));
    return out;
}

void parse_header(std::string_view bytes, std::string_view name, DataFile& file) {
    Items in(bytes);
    const int f = in.take_count(kMinSets, kMaxSets);
    std::vector<std::string> set_names;
    for (int i = 0; i < f; ++i) set_names.push_back(in.take());
    const std::string file_name = upper_name(name);
    std::vector<std::string> set_labels;
    for (int i = 0; i < f; ++i) {
        set_labels.push_back(in.more()
                                 ? in.take()
                                 : default_set_label(file_name, set_names[static_cast<size_t>(i)]));
    }
    PortfolioTexts items;
    for (auto& item : items) item = in.more() ? in.take() : "0";

    file.name = file_name;
    file.f = f;
    file.set_names = std::move(set_names);
    file.set_labels = std::move(set_labels);
    file.items = std::move(items);
}

int parse_header_count(std::string_view bytes) {
    Items in(bytes);
    return in.take_count(kMinSets, kMaxSets);
}

std::string format_header(const DataFile& file) {
    check_sets(file.f);
    const auto f = static_cast<size_t>(file.f);
    if (file.set_names.size() < f) raise(err::kSubscriptOutOfRange, "set names missing");
    std::string out;
    add_count(out, file.f);
    for (size_t i = 0; i < f; ++i) add_line(out, checked_text(file.set_names[i]));
    for (size_t i = 0; i < f; ++i) {
        add_line(out, i < file.set_labels.size()
                          ? checked_text(file.set_labels[i])
                          : default_set_label(upper_name(file.name), file.set_names[i]));
    }
    for (const auto& item : file.items) add_line(out, checked_text(item));
    return out;
}

RecordFileHeader parse_record_header(std::string_view bytes, int f) {
    check_sets(f);
    need(bytes, record_length(f));
    RecordFileHeader h{get_i16(bytes, 0), get_mbf(bytes, 2)};
    if (h.n < 0) raise(err::kBadRecordNumber, "negative record count");
    if (h.n > kMaxRecords) throw TooManyRecords(h.n);
    return h;
}

void parse_records(std::string_view bytes, DataFile& file) {
    const RecordFileHeader h = parse_record_header(bytes, file.f);
    const size_t length = record_length(file.f);
    need(bytes, (static_cast<size_t>(h.n) + 1) * length);
    file.v = {};
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    for (int r = 1; r <= h.n; ++r) {
        const uint8_t* record = data + static_cast<size_t>(r) * length;
        for (int s = 0; s < file.f; ++s) {
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r)] = from_mbf(record + 4 * s);
        }
    }
    file.n = h.n;
    file.weekday = {};
    file.compute_weekdays();
}

std::string format_records(const DataFile& file) {
    check_sets(file.f);
    if (file.n < 0 || file.n > kMaxRecords) raise(err::kSubscriptOutOfRange, "record count");
    const size_t length = record_length(file.f);
    std::string out;
    out.reserve((static_cast<size_t>(file.n) + 1) * length);
    // Record 1: the count, the date of the last record in file order, CR CR, blanks.
    put_i16(out, file.n);
    put_mbf(out, file.last_date());
    out += "\r\r";
    out.append(length - 8, ' ');
    out.resize((static_cast<size_t>(file.n) + 1) * length);
    char* at = out.data() + length;
    for (int r = 1; r <= file.n; ++r) {
        for (int s = 0; s < file.f; ++s, at += 4) {
            const Mbf b = to_mbf(file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
            std::memcpy(at, b.data(), b.size());
        }
    }
    return out;
}

}  // namespace zq::market
