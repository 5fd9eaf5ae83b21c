/*
 * Loads quotes from CSV text or a market database into one flat list, and turns prices and volumes
 * into six-character numeric text. read_csv and read_database both give dates as YYMMDD without
 * the century; date_key adds it so that dates compare correctly across 2000. The factor stored
 * with a quote has the form encode_price takes: decimal places from 0 up, a binary fraction below
 * 0.
 */
#include "quote_source.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "shared/market/database.h"

namespace zq::quotesim {

namespace {

std::string trim(std::string_view s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string_view::npos) return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(a, b - a + 1));
}

std::string upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// An empty field counts as 0, so optional columns may be left blank. The whole text must be a
// finite number: stod alone would accept "12x" and "inf".
bool read_number(const std::string& s, double& out) {
    if (s.empty()) {
        out = 0;
        return true;
    }
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Set names that are a layout's own columns, not fund symbols.
bool layout_name(const std::string& name) {
    static const char* kNames[] = {"YYMMDD", "DATE",   "OPEN", "HIGH", "LOW",      "CLOSE",
                                   "VOL",    "VOLUME", "OI",   "O/I",  "OPEN INT", "OPENINT"};
    for (const char* n : kNames) {
        if (name == n) return true;
    }
    return false;
}

}  // namespace

// Two-digit years below 50 belong to 2000 and later: 011231 arrives as 11231 and gives 20011231,
// while 991130 gives 19991130.
long date_key(int yymmdd) {
    int yy = yymmdd / 10000;
    return (yy < 50 ? 20000000L : 19000000L) + yymmdd;
}

std::vector<Quote> read_csv(std::string_view text, int default_factor) {
    std::vector<Quote> out;
    size_t pos = 0;
    int line_no = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trim(text.substr(pos, end - pos));
        pos = end + 1;
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f;
        size_t start = 0;
        while (true) {
            size_t comma = line.find(',', start);
            f.push_back(trim(line.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        const std::string where = "CSV line " + std::to_string(line_no);
        if (f.size() < 6 || f.size() > 9 || f[0].empty() || f[0].size() > 8) {
            throw std::runtime_error(where + ": want SYMBOL,YYMMDD,OPEN,HIGH,LOW,CLOSE[,...]");
        }
        Quote q;
        q.symbol = upper(f[0]);
        q.factor = default_factor;
        // v[i - 1] holds field i, from the date in v[0] to the factor in v[7]. The zeros stand for
        // volume and open interest when a line ends early.
        double v[8] = {};
        for (size_t i = 1; i < f.size(); ++i) {
            if (!read_number(f[i], v[i - 1])) throw std::runtime_error(where + ": not a number");
        }
        // The length is checked on the text because the number loses leading zeros: "000103"
        // becomes 103.
        if (f[1].size() != 6 || v[0] < 0 || v[0] > 991231) {
            throw std::runtime_error(where + ": the date must be YYMMDD");
        }
        q.date = static_cast<int>(v[0]);
        q.open = static_cast<float>(v[1]);
        q.high = static_cast<float>(v[2]);
        q.low = static_cast<float>(v[3]);
        q.close = static_cast<float>(v[4]);
        q.volume = static_cast<float>(v[5]);
        q.open_interest = static_cast<float>(v[6]);
        if (f.size() == 9) {
            if (v[7] < -9 || v[7] > 9) throw std::runtime_error(where + ": factor outside -9 to 9");
            q.factor = static_cast<int>(v[7]);
        }
        out.push_back(q);
    }
    return out;
}

std::vector<Quote> read_database(const std::filesystem::path& dir, int default_factor) {
    const market::Database db(dir);
    const market::Catalogue cat = db.read_catalogue();
    std::vector<Quote> out;
    for (const auto& name : cat.names) {
        const auto file = std::make_unique<market::DataFile>(db.load(name));
        auto col = [&](int set, int r) {
            return file->v[static_cast<size_t>(set)][static_cast<size_t>(r)];
        };
        for (int r = 1; r <= file->n; ++r) {
            Quote q;
            q.symbol = file->name;
            q.factor = default_factor;
            // Drops the leading century digit: 1011231 becomes 11231, which date_key turns back
            // into a date in 2001.
            q.date = static_cast<int>(std::lround(col(0, r))) % 1000000;
            // f counts the columns with the date, so f 5 is date, high, low, close and volume, 6
            // adds open interest and 7 an open. Stored volumes are multiplied by 100 on the way
            // out.
            switch (file->f) {
                case 2:
                    q.close = col(1, r);
                    break;
                case 3:
                    q.close = col(1, r), q.volume = col(2, r) * 100;
                    break;
                case 4:
                    q.high = col(1, r), q.low = col(2, r), q.close = col(3, r);
                    break;
                case 5:
                case 6:
                    q.high = col(1, r), q.low = col(2, r), q.close = col(3, r);
                    q.volume = col(4, r) * 100;
                    if (file->f == 6) q.open_interest = col(5, r);
                    break;
                default:
                    if (file->f >= 7) {
                        q.open = col(1, r), q.high = col(2, r), q.low = col(3, r);
                        q.close = col(4, r), q.volume = col(5, r) * 100,
                        q.open_interest = col(6, r);
                    }
                    break;
            }
            out.push_back(q);
            // Closes-only files: each fund answers under its own symbol.
            for (int s = 1; s < file->f && s < static_cast<int>(file->set_names.size()); ++s) {
                std::string fund = upper(trim(file->set_names[static_cast<size_t>(s)]));
                // Skips blank names, names over 8 characters (read_csv has the same limit), layout
                // columns and the file's own name, which is already quoted above.
                if (fund.empty() || fund.size() > 8 || layout_name(fund) || fund == file->name)
                    continue;
                Quote fq;
                fq.symbol = fund;
                fq.factor = default_factor;
                fq.date = q.date;
                fq.close = col(s, r);
                out.push_back(fq);
            }
        }
    }
    return out;
}

std::string encode_price(float price, int factor) {
    char buf[64];
    double p = std::max(0.0, static_cast<double>(price));
    if (factor >= 0) {
        // Decimal form with no point written: 104.25 with factor 2 gives "010425".
        long v = std::lround(p * std::pow(10.0, factor));
        std::snprintf(buf, sizeof buf, "%06ld", std::clamp(v, 0L, 999999L));
        return buf;
    }
    const long divisor = 1L << std::min(-factor, 20);
    // Enough digits for the largest numerator, divisor - 1: 7 for eighths, 31 for 32nds, 511 for
    // factor -9. With factor -5, 62.625 is 62 and 20/32, written "006220".
    const int digits = divisor <= 8 ? 1 : divisor <= 64 ? 2 : 3;
    long whole = static_cast<long>(std::floor(p));
    long frac = std::lround((p - static_cast<double>(whole)) * static_cast<double>(divisor));
    // Rounding can fill the fraction: 0.99 in 32nds is 31.68, rounded to 32, so 10.99 carries to
    // 11 and 0.
    if (frac >= divisor) {
        ++whole;
        frac = 0;
    }
    long whole_max = 1;
    for (int i = 0; i < 6 - digits; ++i) whole_max *= 10;
    whole = std::clamp(whole, 0L, whole_max - 1);
    std::snprintf(buf, sizeof buf, "%0*ld%0*ld", 6 - digits, whole, digits, frac);
    return buf;
}

// One digit of exponent and five of mantissa: 1234567 is divided by 10 twice, to 12346, and gives
// "212346". Volumes above 99999 lose their last digits, and e stops at 9 to stay one digit.
std::string encode_volume(float volume) {
    double m = std::max(0.0, std::round(static_cast<double>(volume)));
    int e = 0;
    while (m > 99999 && e < 9) {
        m = std::round(m / 10);
        ++e;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d%05ld", e, std::min(99999L, static_cast<long>(m)));
    return buf;
}

}  // namespace zq::quotesim
