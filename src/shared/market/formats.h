// The bytes of the native database files, apart from any disk access: the text files
// (catalogue BASENAME, header NAME.HDR) and the record file NAME.NDX. Database reads and
// writes the files through these; the fuzzers feed them arbitrary bytes.
//
// Text files: one item per line, CR LF ends (LF alone and a final Ctrl-Z are accepted),
// blanks around an item are skipped, integers written in the number display form (" 12 "),
// texts unchanged. Parsers leave their output untouched when they raise.
#pragma once

#include <string>
#include <string_view>

#include "platform/error.h"
#include "shared/market/data_file.h"

namespace zq::market {

// A record file whose header says N > 1600: the caller shows the "UNABLE--" screen
// (show_too_many_records) and loads nothing. Its code() is kTooManyRecords.
constexpr int kTooManyRecords = 1600;
class TooManyRecords : public Error {
  public:
    explicit TooManyRecords(int n, std::source_location where = std::source_location::current())
        : Error(kTooManyRecords, "record file holds " + std::to_string(n) + " records", where),
          n_(n) {}
    int records() const { return n_; }

  private:
    int n_;
};

struct RecordFileHeader {
    int n = 0;
    float last_date = 0;
};

Catalogue parse_catalogue(std::string_view bytes);
std::string format_catalogue(const Catalogue& cat);

// `name` is the data file's name, used for the default set labels.
void parse_header(std::string_view bytes, std::string_view name, DataFile& file);
int parse_header_count(std::string_view bytes);
std::string format_header(const DataFile& file);

// Record 1 of a record file of f data sets; N is checked (negative, above 1600).
RecordFileHeader parse_record_header(std::string_view bytes, int f);
// All records into file.v (file.f already set): sets n, the values and the weekdays.
void parse_records(std::string_view bytes, DataFile& file);
std::string format_records(const DataFile& file);
inline size_t record_length(int f) {
    return 4 * static_cast<size_t>(f);
}

}  // namespace zq::market
